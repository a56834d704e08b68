#include "platform/Text.h"

#include <QCollator>
#include <QLocale>
#include <array>

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the other bytes are Latin-1. Holes map to
// the C1 control of the same value, as the system's conversion does.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t ToUnicode(unsigned char c)
{
    return c >= 0x80 && c < 0xA0 ? HighControls[c - 0x80] : char16_t(c);
}

char FromUnicode(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    for (std::size_t i = 0; i < HighControls.size(); ++i)
        if (HighControls[i] == u)
            return char(0x80 + i);
    return '?';
}

}  // namespace

QString FromAnsi(const AnsiString& text)
{
    QString out;
    out.reserve(qsizetype(text.size()));
    for (unsigned char c : text)
        out.append(QChar(ToUnicode(c)));
    return out;
}

AnsiString ToAnsi(const QString& text)
{
    AnsiString out;
    out.reserve(std::size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;  // one character outside the code page, one '?'
        out.push_back(FromUnicode(c.unicode()));
    }
    return out;
}

std::string AnsiToUtf8(const AnsiString& text)
{
    return FromAnsi(text).toStdString();
}

AnsiString Utf8ToAnsi(const std::string& text)
{
    return ToAnsi(QString::fromStdString(text));
}

AnsiString ShortString(const AnsiString& text)
{
    return text.substr(0, ShortStringMax);
}

char AnsiUpperChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z')
        return char(u - 32);
    switch (u) {
    case 0x9A: return char(0x8A);  // š
    case 0x9C: return char(0x8C);  // œ
    case 0x9E: return char(0x8E);  // ž
    case 0xFF: return char(0x9F);  // ÿ
    default: break;
    }
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
        return char(u - 32);
    return c;
}

AnsiString AnsiUpperCase(const AnsiString& text)
{
    AnsiString out(text);
    for (char& c : out)
        c = AnsiUpperChar(c);
    return out;
}

AnsiString AnsiLowerCase(const AnsiString& text)
{
    return ToAnsi(FromAnsi(text).toLower());
}

bool SameText(const AnsiString& a, const AnsiString& b)
{
    return AnsiUpperCase(a) == AnsiUpperCase(b);
}

int AnsiCompareText(const AnsiString& a, const AnsiString& b)
{
    // The program's own French order whatever the environment's locale:
    // stored list positions must find the same entries on every run.
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::French, QLocale::France)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const int r = collator.compare(FromAnsi(a), FromAnsi(b));
    return r != 0 ? r : AnsiUpperCase(a).compare(AnsiUpperCase(b));
}

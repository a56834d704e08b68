#include "platform/Text.h"

#include <array>

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the other bytes are Latin-1. Holes map to
// the C1 control of the same value, as the system's conversion does.
constexpr std::array<char16_t, 32> HighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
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

// The length of the valid UTF-8 sequence at `at`, and its code point; 0 when
// the byte there starts none (a stray, overlong or surrogate form).
std::size_t Utf8Sequence(std::string_view text, std::size_t at, char32_t& code)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    return length;
}

// Decodes as Utf8ToAnsi does; `lost` tells whether a character became '?'.
AnsiString DecodeName(std::string_view text, bool& lost)
{
    AnsiString out;
    out.reserve(text.size());
    lost = false;
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0;
        const std::size_t length = Utf8Sequence(text, i, code);
        if (length == 0) {
            out.push_back(text[i++]);
            continue;
        }
        const char c = code > 0xFFFF ? '?' : FromUnicode(char16_t(code));
        lost = lost || (c == '?' && code != '?');
        out.push_back(c);
        i += length;
    }
    return out;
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
    // Every path the program opens goes through here: no detour by UTF-16.
    std::string out;
    out.reserve(text.size());
    for (const unsigned char c : text) {
        const char16_t u = ToUnicode(c);
        if (u < 0x80) {
            out.push_back(char(u));
        } else if (u < 0x800) {
            out.push_back(char(0xC0 | (u >> 6)));
            out.push_back(char(0x80 | (u & 0x3F)));
        } else {
            out.push_back(char(0xE0 | (u >> 12)));
            out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(char(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

AnsiString Utf8ToAnsi(std::string_view text)
{
    bool lost = false;
    return DecodeName(text, lost);
}

std::optional<AnsiString> NameFromDisk(std::string_view bytes)
{
    bool lost = false;
    AnsiString name = DecodeName(bytes, lost);
    if (lost)
        return std::nullopt;
    return name;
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
    case 0x9A:
        return char(0x8A);  // š
    case 0x9C:
        return char(0x8C);  // œ
    case 0x9E:
        return char(0x8E);  // ž
    case 0xFF:
        return char(0x9F);  // ÿ
    default:
        break;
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

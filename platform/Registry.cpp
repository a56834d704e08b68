#include "platform/Registry.h"

#include "platform/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace {

constexpr std::string_view Header = "Windows Registry Editor Version 5.00";
constexpr std::string_view Bom = "\xEF\xBB\xBF";
constexpr std::string_view DwordTag = "dword:";
constexpr std::string_view HexTag = "hex";
constexpr std::string_view SoftwarePrefix = "Software\\";
// A settings file holds a few hundred bytes; a far larger one is not ours.
constexpr qint64 MaxFileSize = 1 << 20;

// Characters written as a backslash and a letter. A line break or a NUL
// written as itself would cut the line.
constexpr std::pair<char, char> Escapes[] = {
    {'\\', '\\'}, {'"', '"'}, {'\n', 'n'}, {'\r', 'r'}, {'\0', '0'}};

// A value of another type (binary, expandable or multiple strings, ...),
// kept as written: reading it is reading the wrong type.
struct TOtherData {
    std::string Text;  // "hex:..." or "hex(N):...", on one line
};

// A dword, a string as UTF-8 text, or another type.
using TData = std::variant<std::uint32_t, std::string, TOtherData>;

struct TValue {
    std::string Name;  // UTF-8, spelled as first written
    TData Data;
};
using TValues = std::vector<TValue>;

[[noreturn]] void Fail(const char* what, const AnsiString& name)
{
    throw ERegistryException(std::string(what) + " for '" + name + "'");
}

TValues::iterator Find(TValues& values, const AnsiString& name)
{
    return std::find_if(values.begin(), values.end(),
                        [&](const TValue& v) { return SameText(Utf8ToAnsi(v.Name), name); });
}

// Replaces the value of that name where it stands, or adds it at the end.
void Put(TValues& values, std::string name, TData data)
{
    const auto it = Find(values, Utf8ToAnsi(name));
    if (it != values.end())
        it->Data = std::move(data);
    else
        values.push_back({std::move(name), std::move(data)});
}

std::string Quote(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto e = std::find_if(std::begin(Escapes), std::end(Escapes),
                                    [c](const auto& p) { return p.first == c; });
        if (e != std::end(Escapes)) {
            out += '\\';
            out += e->second;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// The quoted string at the start of `line`, which loses it.
std::optional<std::string> Unquote(std::string_view& line)
{
    if (!line.starts_with('"'))
        return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            line.remove_prefix(i + 1);
            return out;
        }
        if (c == '\\') {
            if (++i == line.size())
                return std::nullopt;
            const char letter = line[i];
            const auto e = std::find_if(std::begin(Escapes), std::end(Escapes),
                                        [letter](const auto& p) { return p.second == letter; });
            if (e == std::end(Escapes))
                return std::nullopt;
            c = e->first;
        }
        out += c;
    }
    return std::nullopt;
}

std::string DataText(const TData& data)
{
    if (const auto* text = std::get_if<std::string>(&data))
        return Quote(*text);
    if (const auto* other = std::get_if<TOtherData>(&data))
        return other->Text;
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", unsigned(std::get<std::uint32_t>(data)));
    return std::string(DwordTag) + digits;
}

bool IsHexDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(uchar(c)); });
}

// "hex:" or "hex(N):" and bytes of two hex digits between commas.
bool IsHexData(std::string_view text)
{
    if (!text.starts_with(HexTag))
        return false;
    text.remove_prefix(HexTag.size());
    if (text.starts_with('(')) {
        const std::size_t close = text.find(')');
        if (close == std::string_view::npos || !IsHexDigits(text.substr(1, close - 1)))
            return false;
        text.remove_prefix(close + 1);
    }
    if (!text.starts_with(':'))
        return false;
    text.remove_prefix(1);
    while (!text.empty()) {
        const std::size_t comma = std::min(text.find(','), text.size());
        if (comma != 2 || !IsHexDigits(text.substr(0, 2)))
            return false;
        text.remove_prefix(std::min(comma + 1, text.size()));
    }
    return true;
}

std::optional<TData> ParseData(std::string_view text)
{
    if (IsHexData(text))
        return TData(TOtherData{std::string(text)});
    if (text.starts_with('"')) {
        std::optional<std::string> string = Unquote(text);
        if (!string || !text.empty())
            return std::nullopt;
        return TData(std::move(*string));
    }
    if (!text.starts_with(DwordTag))
        return std::nullopt;
    text.remove_prefix(DwordTag.size());
    std::uint32_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number, 16);
    if (error != std::errc() || stop != end || text.size() > 8)
        return std::nullopt;
    return TData(number);
}

bool ParseValue(std::string_view line, TValues& values)
{
    std::optional<std::string> name = Unquote(line);
    if (!name || !line.starts_with('='))
        return false;
    std::optional<TData> data = ParseData(line.substr(1));
    if (!data)
        return false;
    // A name given twice keeps the later value, as an import would.
    Put(values, std::move(*name), std::move(*data));
    return true;
}

bool IsSection(std::string_view line, const std::string& section)
{
    if (line.size() < 2 || !line.starts_with('[') || !line.ends_with(']'))
        return false;
    const std::string_view name = line.substr(1, line.size() - 2);
    return QString::fromUtf8(name.data(), qsizetype(name.size()))
               .compare(QString::fromStdString(section), Qt::CaseInsensitive) == 0;
}

// The next line of `text`, which loses it, without its line break and
// trailing blanks.
std::string_view NextLine(std::string_view& text)
{
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line;
}

// The line and those it continues onto: a long hex value goes on after a
// final backslash, on lines indented by blanks.
std::string JoinedLine(std::string_view first, std::string_view& text)
{
    std::string line(first);
    while (line.ends_with('\\') && !text.empty()) {
        line.pop_back();
        std::string_view next = NextLine(text);
        while (!next.empty() && (next.front() == ' ' || next.front() == '\t'))
            next.remove_prefix(1);
        line += next;
    }
    return line;
}

// The header line, the key's section line, then one value a line; blank
// lines anywhere.
std::optional<TValues> Parse(std::string_view text, const std::string& section)
{
    if (text.starts_with(Bom))
        text.remove_prefix(Bom.size());
    enum { WantHeader, WantSection, InSection } stage = WantHeader;
    TValues values;
    while (!text.empty()) {
        const std::string joined = JoinedLine(NextLine(text), text);
        const std::string_view line = joined;
        if (line.empty())
            continue;
        if (stage == WantHeader) {
            if (line != Header)
                return std::nullopt;
            stage = WantSection;
        } else if (stage == WantSection) {
            if (!IsSection(line, section))
                return std::nullopt;
            stage = InSection;
        } else if (!ParseValue(line, values)) {
            return std::nullopt;
        }
    }
    if (stage != InSection)
        return std::nullopt;
    return values;
}

bool IsUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);  // decoding is what finds the error
    return !decoder.hasError();
}

// The values in the key's file as it is on disk now: none when the file is
// missing, nothing when no key is open or the file cannot be read or
// understood.
std::optional<TValues> Load(const QString& path, const std::string& section)
{
    if (path.isEmpty())
        return std::nullopt;
    if (!QFileInfo::exists(path))
        return TValues{};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > MaxFileSize || !IsUtf8(bytes))
        return std::nullopt;
    return Parse(std::string_view(bytes.constData(), std::size_t(bytes.size())), section);
}

std::string Serialize(const std::string& section, const TValues& values)
{
    std::string text = std::string(Header) + "\n\n[" + section + "]\n";
    for (const TValue& v : values)
        text += Quote(v.Name) + '=' + DataText(v.Data) + '\n';
    return text;
}

// Writes a temporary file beside the old one, flushes it to disk and renames
// it over the old one, so a failure or a crash never leaves half a file.
bool Save(const QString& path, const std::string& section, const TValues& values)
{
    const std::string text = Serialize(section, values);
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QSaveFile file(path);
    // commit() alone would rename a file whose buffered tail failed to reach
    // the disk: flush first and give up on the first failure.
    return file.open(QIODevice::WriteOnly) &&
           file.write(text.data(), qint64(text.size())) == qint64(text.size()) && file.flush() &&
           file.commit();
}

template <class T>
T Fetch(const QString& path, const std::string& section, const AnsiString& name)
{
    std::optional<TValues> values = Load(path, section);
    if (!values)
        Fail("Failed to get data", name);
    const auto it = Find(*values, name);
    if (it == values->end())
        Fail("Failed to get data", name);
    if (const T* data = std::get_if<T>(&it->Data))
        return *data;
    Fail("Invalid data type", name);
}

// Changes one value in the file as it is on disk now, so that values
// written meanwhile by another running copy stay. A file removed since the
// key was opened is written anew.
void Store(const QString& path, const std::string& section, const AnsiString& name, TData data)
{
    std::optional<TValues> values = Load(path, section);
    if (!values)
        Fail("Failed to set data", name);
    Put(*values, AnsiToUtf8(name), std::move(data));
    if (!Save(path, section, *values))
        Fail("Failed to set data", name);
}

std::string_view WithoutLeadingDelimiter(std::string_view key)
{
    if (key.starts_with('\\'))
        key.remove_prefix(1);
    return key;
}

// The configuration folder, then the key's path without "Software\", with
// '/' for '\', then ".reg".
std::optional<QString> KeyFile(const AnsiString& key)
{
    std::string_view rest = WithoutLeadingDelimiter(key);
    if (rest.size() >= SoftwarePrefix.size() &&
        SameText(AnsiString(rest.substr(0, SoftwarePrefix.size())), AnsiString(SoftwarePrefix)))
        rest.remove_prefix(SoftwarePrefix.size());
    const QStringList parts = FromAnsi(AnsiString(rest)).split(u'\\');
    for (const QString& part : parts)
        if (part.isEmpty() || part == u"." || part == u".." || part.contains(u'/') ||
            part.contains(QChar(0)))
            return std::nullopt;  // no file name, or one outside the folder
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return std::nullopt;
    return config + u'/' + parts.join(u'/') + QStringLiteral(".reg");
}

std::string SectionOf(const AnsiString& key)
{
    return "HKEY_CURRENT_USER\\" + AnsiToUtf8(AnsiString(WithoutLeadingDelimiter(key)));
}

}  // namespace

void TRegistry::SetRootKey(TRootKey root)
{
    if (root == RootKey_)
        return;
    CloseKey();
    RootKey_ = root;
}

bool TRegistry::OpenKey(const AnsiString& key, bool canCreate)
{
    if (RootKey_ != HKEY_CURRENT_USER)
        return false;
    const std::optional<QString> path = KeyFile(key);
    if (!path)
        return false;
    const std::string section = SectionOf(key);
    const bool opened = QFileInfo::exists(*path) ? Load(*path, section).has_value()
                                                 : canCreate && Save(*path, section, {});
    if (opened) {
        Path_ = *path;
        Section_ = section;
    }
    return opened;
}

void TRegistry::CloseKey()
{
    Path_.clear();
    Section_.clear();
}

bool TRegistry::ValueExists(const AnsiString& name) const
{
    std::optional<TValues> values = Load(Path_, Section_);
    return values && Find(*values, name) != values->end();
}

int TRegistry::ReadInteger(const AnsiString& name) const
{
    return static_cast<int>(Fetch<std::uint32_t>(Path_, Section_, name));
}

bool TRegistry::ReadBool(const AnsiString& name) const
{
    return Fetch<std::uint32_t>(Path_, Section_, name) != 0;
}

AnsiString TRegistry::ReadString(const AnsiString& name) const
{
    return Utf8ToAnsi(Fetch<std::string>(Path_, Section_, name));
}

void TRegistry::WriteInteger(const AnsiString& name, int value)
{
    Store(Path_, Section_, name, static_cast<std::uint32_t>(value));
}

void TRegistry::WriteBool(const AnsiString& name, bool value)
{
    Store(Path_, Section_, name, std::uint32_t(value ? 1 : 0));
}

void TRegistry::WriteString(const AnsiString& name, const AnsiString& value)
{
    Store(Path_, Section_, name, AnsiToUtf8(value));
}

AnsiString TRegistry::FileName(const AnsiString& key)
{
    const std::optional<QString> path = KeyFile(key);
    return path ? ToAnsi(*path) : AnsiString();
}

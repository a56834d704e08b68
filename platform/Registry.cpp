#include "platform/Registry.h"

#include "platform/FileIdentity.h"
#include "platform/Files.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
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
constexpr std::size_t MaxFileSize = 1 << 20;

// Characters written as a backslash and a letter. A line break or a NUL
// written as itself would cut the line.
constexpr std::pair<char, char> Escapes[] = {{'\\', '\\'}, {'"', '"'}, {'\n', 'n'}, {'\r', 'r'}, {'\0', '0'}};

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

// The values in file order, found by name without regard to case.
class TValues {
public:
    const TValue* Find(const AnsiString& name) const
    {
        const auto at = ByName_.find(Key(name));
        return at == ByName_.end() ? nullptr : &List_[at->second];
    }
    // Replaces the value of that name where it stands, or adds it at the end.
    void Put(std::string name, TData data)
    {
        const auto [at, added] = ByName_.try_emplace(Key(Utf8ToAnsi(name)), List_.size());
        if (added)
            List_.push_back({std::move(name), std::move(data)});
        else
            List_[at->second].Data = std::move(data);
    }
    const std::vector<TValue>& List() const { return List_; }
    void Reserve(std::size_t count)
    {
        List_.reserve(count);
        ByName_.reserve(count);
    }

private:
    static AnsiString Key(const AnsiString& name) { return AnsiUpperCase(name); }

    std::vector<TValue> List_;
    std::unordered_map<AnsiString, std::size_t> ByName_;
};

[[noreturn]] void Fail(const char* what, const AnsiString& name)
{
    throw ERegistryException(std::string(what) + " for '" + name + "'");
}

std::string Quote(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto* const e =
            std::find_if(std::begin(Escapes), std::end(Escapes), [c](const auto& p) { return p.first == c; });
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
            const auto* const e = std::find_if(std::begin(Escapes), std::end(Escapes),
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
    values.Put(std::move(*name), std::move(*data));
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
    values.Reserve(std::size_t(std::count(text.begin(), text.end(), '\n')));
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

bool IsUtf8(std::string_view bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));  // decoding finds the error
    return !decoder.hasError();
}

std::string Serialize(const std::string& section, const TValues& values)
{
    std::string text = std::string(Header) + "\n\n[" + section + "]\n";
    for (const TValue& v : values.List())
        text += Quote(v.Name) + '=' + DataText(v.Data) + '\n';
    return text;
}

// At most `limit` bytes from the start of the file; false on a read error.
bool ReadAtMost(int fd, std::size_t limit, std::string& bytes)
{
    char buffer[1 << 16];
    while (bytes.size() < limit) {
        const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
        if (got == 0)
            return true;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        bytes.append(buffer, std::size_t(got));
    }
    return true;
}

// A stat error that means the file is not there (also below a plain file).
bool IsAbsence(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

// The values of a file as read once, with what the file was then.
struct TSnapshot {
    TSnapshot() = default;
    TSnapshot(const TSnapshot&) = delete;
    TSnapshot& operator=(const TSnapshot&) = delete;
    ~TSnapshot()
    {
        if (Fd >= 0)
            ::close(Fd);
    }

    // Held open, so that no later file can take its inode while the file
    // on disk is compared with it.
    int Fd = -1;
    TFileIdentity State;
    TValues Values;
};

// The file's values, or null when it is not a regular file, cannot be read
// or is not a settings file of this key.
std::unique_ptr<TSnapshot> Read(const TNativePath& file, const std::string& section)
{
    auto snapshot = std::make_unique<TSnapshot>();
    struct stat st;
    snapshot->Fd = OpenRegularFile(file, O_RDONLY, &st);
    std::string bytes;
    if (snapshot->Fd < 0 || !ReadAtMost(snapshot->Fd, MaxFileSize + 1, bytes) || bytes.size() > MaxFileSize ||
        !IsUtf8(bytes))
        return nullptr;
    std::optional<TValues> values = Parse(bytes, section);
    if (!values)
        return nullptr;
    snapshot->State = IdentityOf(st);
    snapshot->Values = std::move(*values);
    return snapshot;
}

// Writes the whole file beside the old one and renames it over it (see
// TFileReplacement).
bool Save(const TNativePath& file, const std::string& text)
{
    return QDir().mkpath(QFileInfo(QFile::decodeName(QByteArray::fromStdString(file.Str()))).path()) &&
           ReplaceFile(file, text);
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
        if (part.isEmpty() || part == u"." || part == u".." || part.contains(u'/') || part.contains(QChar(0)))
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

// The file of an open key.
class TRegistry::TKeyFile {
public:
    TKeyFile(TNativePath file, std::string section) : File_(std::move(file)), Section_(std::move(section)) {}

    bool Missing() const
    {
        struct stat st;
        return ::stat(File_.c_str(), &st) != 0 && IsAbsence(errno);
    }

    // The values as the file holds them now: none when it is missing, null
    // when it cannot be used. Read again only when the file changed.
    const TValues* Values()
    {
        if (Pending_)
            return &*Pending_;
        static const TValues None;
        struct stat now;
        if (::stat(File_.c_str(), &now) != 0) {
            Snapshot_.reset();
            return IsAbsence(errno) ? &None : nullptr;
        }
        if (!Snapshot_ || Snapshot_->State != IdentityOf(now))
            Snapshot_ = Read(File_, Section_);
        return Snapshot_ ? &Snapshot_->Values : nullptr;
    }

    // Changes one value in the file as it is on disk now, so that values
    // written meanwhile by another running copy stay. A file removed since
    // the key was opened is written anew.
    void Store(const AnsiString& name, TData data)
    {
        const TValues* current = Values();
        if (!current)
            Fail("Failed to set data", name);
        TValues values = *current;
        values.Put(AnsiToUtf8(name), std::move(data));
        // A file the reader would refuse is never written.
        const std::string text = Serialize(Section_, values);
        if (text.size() > MaxFileSize)
            throw ERegistryWriteError("Failed to set data for '" + name + "'");
        if (Pending_) {
            Pending_ = std::move(values);
            PendingName_ = name;
        } else if (!Save(File_, text)) {
            throw ERegistryWriteError("Failed to set data for '" + name + "'");
        }
    }

    void Begin()
    {
        const TValues* current = Values();
        if (!current)
            Fail("Failed to set data", "");
        Pending_ = *current;
        PendingName_.reset();
    }
    void Cancel() { Pending_.reset(); }
    void End()
    {
        if (!Pending_)
            return;
        const TValues values = std::move(*Pending_);
        Pending_.reset();
        if (PendingName_ && !Save(File_, Serialize(Section_, values)))
            throw ERegistryWriteError("Failed to set data for '" + *PendingName_ + "'");
    }

    bool Create() { return Save(File_, Serialize(Section_, {})); }

private:
    TNativePath File_;
    std::string Section_;
    std::unique_ptr<TSnapshot> Snapshot_;
    std::optional<TValues> Pending_;         // the values of an update under way
    std::optional<AnsiString> PendingName_;  // the last value it wrote, if any
};

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() = default;
TRegistry::TRegistry(TRegistry&&) noexcept = default;
TRegistry& TRegistry::operator=(TRegistry&&) noexcept = default;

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
    auto file = std::make_unique<TKeyFile>(TNativePath(QFile::encodeName(*path).toStdString()), SectionOf(key));
    if (file->Missing()) {
        if (!canCreate)
            return false;
        file->Create();  // when it cannot be, the writes say so
    } else if (!file->Values()) {
        return false;
    }
    Key_ = std::move(file);
    return true;
}

void TRegistry::CloseKey()
{
    Key_.reset();
}

template <class T>
T TRegistry::Fetch(const AnsiString& name) const
{
    const TValues* values = Key_ ? Key_->Values() : nullptr;
    if (!values)
        Fail("Failed to get data", name);
    const TValue* value = values->Find(name);
    if (!value)
        Fail("Failed to get data", name);
    if (const T* data = std::get_if<T>(&value->Data))
        return *data;
    Fail("Invalid data type", name);
}

bool TRegistry::ValueExists(const AnsiString& name) const
{
    const TValues* values = Key_ ? Key_->Values() : nullptr;
    return values && values->Find(name);
}

int TRegistry::ReadInteger(const AnsiString& name) const
{
    return static_cast<int>(Fetch<std::uint32_t>(name));
}

bool TRegistry::ReadBool(const AnsiString& name) const
{
    return Fetch<std::uint32_t>(name) != 0;
}

AnsiString TRegistry::ReadString(const AnsiString& name) const
{
    return Utf8ToAnsi(Fetch<std::string>(name));
}

TRegistry::TKeyFile& TRegistry::KeyForWriting(const AnsiString& name)
{
    if (!Key_)
        Fail("Failed to set data", name);
    return *Key_;
}

void TRegistry::BeginUpdate()
{
    KeyForWriting("").Begin();
}

void TRegistry::EndUpdate()
{
    if (Key_)
        Key_->End();
}

void TRegistry::CancelUpdate()
{
    if (Key_)
        Key_->Cancel();
}

void TRegistry::WriteInteger(const AnsiString& name, int value)
{
    KeyForWriting(name).Store(name, static_cast<std::uint32_t>(value));
}

void TRegistry::WriteBool(const AnsiString& name, bool value)
{
    KeyForWriting(name).Store(name, std::uint32_t(value ? 1 : 0));
}

void TRegistry::WriteString(const AnsiString& name, const AnsiString& value)
{
    KeyForWriting(name).Store(name, AnsiToUtf8(value));
}

AnsiString TRegistry::FileName(const AnsiString& key)
{
    const std::optional<QString> path = KeyFile(key);
    return path ? ToAnsi(*path) : AnsiString();
}

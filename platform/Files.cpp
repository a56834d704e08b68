#include "platform/Files.h"

#include "platform/FolderIndex.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

bool IsDelimiter(char c)
{
    return c == '\\' || c == '/';
}

AnsiString Slashes(AnsiString path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

bool Exists(const TNativePath& native)
{
    struct stat st;
    return ::lstat(native.c_str(), &st) == 0;
}

// `path` with '/' delimiters, each component that does not exist as
// written in UTF-8 spelled as the entry its name stands for in its folder.
TNativePath Respell(const AnsiString& path)
{
    std::string done = path[0] == '/' ? "/" : "";
    std::size_t start = done.size();
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == AnsiString::npos)
            end = path.size();
        const AnsiString part = path.substr(start, end - start);
        std::string native = AnsiToUtf8(part);
        if (!part.empty() && part != "." && part != ".." && !Exists(TNativePath(done + native))) {
            // A component found under no spelling stays as written, so that
            // a new file goes into the existing folder of another case.
            if (const auto index = IndexFolder(TNativePath(done.empty() ? "." : done)))
                if (const TFolderEntry* entry = index->Find(part))
                    native = entry->Disk;
        }
        done += native;
        if (end < path.size())
            done += '/';
        start = end + 1;
    }
    return TNativePath(std::move(done));
}

// `path` with '/' delimiters, spelled as on disk: as written in UTF-8 when
// that exists, else respelled.
TNativePath Resolve(const AnsiString& path)
{
    TNativePath spelled(AnsiToUtf8(path));
    if (path.empty() || Exists(spelled))
        return spelled;
    return Respell(path);
}

bool IsHidden(const std::string& name)
{
    return !name.empty() && name[0] == '.';
}

int Attributes(const std::string& name, const struct stat& st)
{
    int attr = 0;
    if (S_ISDIR(st.st_mode))
        attr |= faDirectory;
    else
        attr |= faArchive;
    if (IsHidden(name))
        attr |= faHidden;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        attr |= faReadOnly;
    return attr;
}

bool MatchFrom(const AnsiString& name, std::size_t n, const AnsiString& mask, std::size_t m)
{
    if (m == mask.size())
        return n == name.size();
    const char c = mask[m];
    if (c == '*') {
        for (std::size_t k = n; k <= name.size(); ++k)
            if (MatchFrom(name, k, mask, m + 1))
                return true;
        return false;
    }
    if (c == '?') {
        // A '?' stands for one character other than a dot, or for none at
        // the end of the name or before a dot: "????" finds "200" but not
        // "2.04".
        if (n == name.size() || name[n] == '.')
            return MatchFrom(name, n, mask, m + 1);
        return MatchFrom(name, n + 1, mask, m + 1);
    }
    return n < name.size() && AnsiUpperChar(name[n]) == AnsiUpperChar(c) && MatchFrom(name, n + 1, mask, m + 1);
}

// The source's bytes and permissions into the new file.
bool CopyInto(int in, TFileReplacement& out)
{
    struct stat st;
    if (::fstat(in, &st) != 0 || !out.SetMode(st.st_mode & 07777))
        return false;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || !out.Write(buffer, std::size_t(got)))
            return false;
    }
}

// Another file system: a whole copy takes the new name, never replacing an
// entry that appeared meanwhile, before the source goes. A source that
// cannot go takes its copy with it.
bool MoveAcross(const TNativePath& source, const TNativePath& target)
{
    if (!CopyNew(source, target))
        return false;
    if (::unlink(source.c_str()) == 0)
        return true;
    const int error = errno;
    ::unlink(target.c_str());
    errno = error;
    return false;
}

// Whether an entry is a folder: from its listing, or for a link (followed)
// and an entry the listing gives no type for, from a look at it. Nothing
// when it cannot be looked at: vanished, or a dangling link.
std::optional<bool> IsFolder(const TNativePath& folder, const TFolderEntry& e)
{
    if (e.Type != DT_LNK && e.Type != DT_UNKNOWN)
        return e.Type == DT_DIR;
    struct stat st;
    if (::stat((folder / e.Disk).c_str(), &st) != 0)
        return std::nullopt;
    return S_ISDIR(st.st_mode);
}

// The folder part of a pattern (with its delimiter) and its mask.
std::pair<AnsiString, AnsiString> SplitPattern(const AnsiString& pattern)
{
    AnsiString folder = ExtractFilePath(pattern);
    AnsiString mask = pattern.substr(folder.size());
    return {std::move(folder), std::move(mask)};
}

TNativePath NativeFolder(const AnsiString& folder)
{
    return NativePath(folder.empty() ? AnsiString(".") : folder);
}

// Calls `take(entry, isFolder)` for each entry of the native folder that
// FindEntries lists with the mask, in listing order.
template <typename Take>
void ScanFolder(const TNativePath& folder, const AnsiString& mask, int attr, Take&& take)
{
    // In a folder that may be read but not searched, no entry can be looked
    // at or opened: none is listed.
    const std::shared_ptr<const TFolderIndex> index = IndexFolder(folder);
    if (!index || ::faccessat(AT_FDCWD, folder.c_str(), X_OK, AT_EACCESS) != 0)
        return;
    const int special = faHidden | faSysFile | faDirectory;
    for (const TFolderEntry& e : index->Entries()) {
        if (!MatchesMask(e.Name, mask) || !index->Owns(e))
            continue;
        const std::optional<bool> directory = IsFolder(folder, e);
        if (!directory)
            continue;
        const int entryAttr = (*directory ? faDirectory : 0) | (IsHidden(e.Disk) ? faHidden : 0);
        if ((entryAttr & special & ~attr) == 0)
            take(e, *directory);
    }
}

std::vector<TListedName> ListNative(const TNativePath& folder, const AnsiString& mask, int attr)
{
    std::vector<TListedName> found;
    ScanFolder(folder, mask, attr, [&](const TFolderEntry& e, bool directory) {
        found.push_back({e.Name, directory, e.Disk});
    });
    return found;
}

int OpenRegularAt(int folder, const char* path, int access, struct stat* st)
{
    const int fd = ::openat(folder, path, access | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        return -1;
    struct stat own;
    if (!st)
        st = &own;
    int error = 0;
    if (::fstat(fd, st) != 0)
        error = errno;
    else if (!S_ISREG(st->st_mode))
        error = S_ISDIR(st->st_mode) ? EISDIR : EINVAL;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

}  // namespace

bool MatchesMask(const AnsiString& name, const AnsiString& mask)
{
    return MatchFrom(name, 0, mask, 0);
}

TNativePath NativePath(const AnsiString& path)
{
    return Resolve(Slashes(path));
}

std::vector<TSearchRec> FindEntries(const AnsiString& pattern, int attr)
{
    const auto [folder, mask] = SplitPattern(pattern);
    const TNativePath native = NativeFolder(folder);
    std::vector<TSearchRec> found;
    ScanFolder(native, mask, attr, [&](const TFolderEntry& e, bool) {
        struct stat st;
        if (::stat((native / e.Disk).c_str(), &st) == 0)  // else vanished since
            found.push_back({e.Name, Attributes(e.Disk, st), std::int64_t(st.st_size)});
    });
    return found;
}

std::vector<TListedName> ListNames(const AnsiString& pattern, int attr)
{
    const auto [folder, mask] = SplitPattern(pattern);
    return ListNative(NativeFolder(folder), mask, attr);
}

TOpenFolder::TOpenFolder(const AnsiString& folder)
    : Path_(folder), Native_(NativeFolder(folder)), Fd_(::open(Native_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
}

TOpenFolder::~TOpenFolder()
{
    if (Fd_ >= 0)
        ::close(Fd_);
}

std::vector<TListedName> TOpenFolder::List(const AnsiString& mask, int attr) const
{
    return Fd_ < 0 ? std::vector<TListedName>() : ListNative(Native_, mask, attr);
}

int TOpenFolder::OpenToRead(const TListedName& entry, struct stat* st) const
{
    return OpenRegularAt(Fd_, entry.Disk.c_str(), O_RDONLY, st);
}

int OpenRegularFile(const TNativePath& nativePath, int access, struct stat* st)
{
    return OpenRegularAt(AT_FDCWD, nativePath.c_str(), access, st);
}

int OpenFileToRead(const AnsiString& path, struct stat* st)
{
    // Resolve keeps a path that exists as spelled, so a spelling found at
    // once is the file it would name. '\\' is the same byte in UTF-8.
    std::string bytes = AnsiToUtf8(path);
    std::replace(bytes.begin(), bytes.end(), '\\', '/');
    const TNativePath spelled(std::move(bytes));
    const int fd = OpenRegularFile(spelled, O_RDONLY, st);
    if (fd >= 0 || errno != ENOENT || path.empty())
        return fd;
    const TNativePath native = Respell(Slashes(path));
    if (native == spelled) {
        errno = ENOENT;
        return -1;
    }
    return OpenRegularFile(native, O_RDONLY, st);
}

bool FileExists(const AnsiString& path)
{
    struct stat st;
    return ::stat(NativePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const AnsiString& path)
{
    struct stat st;
    return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CopyFile(const AnsiString& from, const AnsiString& to)
{
    // A read-only attribute; the access check says EROFS on a read-only disk.
    errno = EACCES;
    if (FileIsReadOnly(to))
        return false;
    const int in = OpenRegularFile(NativePath(from));
    if (in < 0)
        return false;
    TFileReplacement out(NativePath(to));
    const bool copied = CopyInto(in, out) && out.Commit();
    const int error = errno;
    ::close(in);
    errno = error;
    return copied;
}

bool MoveFile(const AnsiString& from, const AnsiString& to)
{
    const TNativePath source = NativePath(from);
    const TNativePath target = NativePath(to);
    if (!Exists(source) || Exists(target))
        return false;
    if (RenameWithoutReplacing(source, target))
        return true;
    return errno == EXDEV && MoveAcross(source, target);
}

bool FileIsReadOnly(const AnsiString& path)
{
    const TNativePath native = NativePath(path);
    struct stat st;
    if (::stat(native.c_str(), &st) != 0)
        return false;
    // The attribute, and what this user may do: a rename would replace a
    // file that the user has no right to write.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
           ::faccessat(AT_FDCWD, native.c_str(), W_OK, AT_EACCESS) != 0;
}

bool CopyNew(const TNativePath& from, const TNativePath& to)
{
    struct stat st;
    const int in = OpenRegularFile(from, O_RDONLY, &st);
    if (in < 0)
        return false;
    TFileReplacement out(to);
    const timespec times[2] = {st.st_atim, st.st_mtim};
    const bool copied = CopyInto(in, out) && out.SetTimes(times) && out.CommitNew();
    ::close(in);
    return copied;
}

bool DeleteFile(const AnsiString& path)
{
    return FileExists(path) && ::unlink(NativePath(path).c_str()) == 0;
}

bool CreateDir(const AnsiString& path)
{
    return ::mkdir(NativePath(path).c_str(), 0777) == 0;
}

AnsiString GetCurrentDir()
{
    std::string buffer(4096, '\0');
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return Utf8ToAnsi(buffer.c_str());
}

AnsiString ExtractFilePath(const AnsiString& path)
{
    std::size_t cut = path.size();
    while (cut > 0 && !IsDelimiter(path[cut - 1]))
        --cut;
    return path.substr(0, cut);
}

AnsiString ExtractFileName(const AnsiString& path)
{
    return path.substr(ExtractFilePath(path).size());
}

AnsiString ExtractFileExt(const AnsiString& path)
{
    const AnsiString name = ExtractFileName(path);
    const std::size_t dot = name.rfind('.');
    return dot == AnsiString::npos ? AnsiString() : name.substr(dot);
}

AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& ext)
{
    const AnsiString old = ExtractFileExt(path);
    return path.substr(0, path.size() - old.size()) + ext;
}

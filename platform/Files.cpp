#include "platform/Files.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsDelimiter(char c) { return c == '\\' || c == '/'; }

std::string Slashes(const AnsiString& path)
{
    std::string out = AnsiToUtf8(path);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

bool Exists(const std::string& native)
{
    struct stat st;
    return ::lstat(native.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` without regard to case.
std::string FindIgnoringCase(const std::string& folder, const std::string& name)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    const AnsiString wanted = Utf8ToAnsi(name);
    std::string found;
    while (const dirent* e = ::readdir(dir)) {
        if (SameText(Utf8ToAnsi(e->d_name), wanted)) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

std::string Resolve(const std::string& path)
{
    if (path.empty() || Exists(path))
        return path;
    std::string done = path[0] == '/' ? "/" : "";
    std::size_t start = done.size();
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        if (!part.empty() && part != "." && part != ".." && !Exists(done + part)) {
            // A component found under no spelling stays as written, so that
            // a new file goes into the existing folder of another case.
            std::string other = FindIgnoringCase(done.empty() ? "." : done, part);
            if (!other.empty())
                part = other;
        }
        done += part;
        if (end < path.size())
            done += '/';
        start = end + 1;
    }
    return done;
}

int Attributes(const std::string& name, const struct stat& st)
{
    int attr = 0;
    if (S_ISDIR(st.st_mode))
        attr |= faDirectory;
    else
        attr |= faArchive;
    if (!name.empty() && name[0] == '.')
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
    return n < name.size() && AnsiUpperChar(name[n]) == AnsiUpperChar(c) &&
           MatchFrom(name, n + 1, mask, m + 1);
}

bool CopyContents(const std::string& from, int out)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer + done, std::size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                ok = false;
                break;
            }
            done += put;
        }
        if (!ok)
            break;
    }
    ::close(in);
    return ok;
}

mode_t ModeOf(const std::string& native)
{
    struct stat st;
    return ::stat(native.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
}

}  // namespace

bool MatchesMask(const AnsiString& name, const AnsiString& mask)
{
    return MatchFrom(name, 0, mask, 0);
}

std::string NativePath(const AnsiString& path)
{
    return Resolve(Slashes(path));
}

std::vector<TSearchRec> FindEntries(const AnsiString& pattern, int attr)
{
    std::size_t cut = pattern.size();
    while (cut > 0 && !IsDelimiter(pattern[cut - 1]))
        --cut;
    const AnsiString mask = pattern.substr(cut);
    const std::string folder = NativePath(cut == 0 ? AnsiString(".") : pattern.substr(0, cut));
    std::vector<TSearchRec> found;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return found;
    const int special = faHidden | faSysFile | faDirectory;
    while (const dirent* e = ::readdir(dir)) {
        const AnsiString name = Utf8ToAnsi(e->d_name);
        if (!MatchesMask(name, mask))
            continue;
        struct stat st;
        if (::stat((folder + "/" + e->d_name).c_str(), &st) != 0)
            continue;  // vanished, or a dangling link
        const int entryAttr = Attributes(e->d_name, st);
        if ((entryAttr & special & ~attr) != 0)
            continue;
        found.push_back({name, entryAttr, std::int64_t(st.st_size)});
    }
    ::closedir(dir);
    return found;
}

int OpenRegularFile(const std::string& nativePath)
{
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat st;
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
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
    const std::string source = NativePath(from);
    if (!FileExists(from))
        return false;
    if (FileIsReadOnly(to))
        return false;
    const std::string target = NativePath(to);
    std::string temp = target + ".XXXXXX";
    const int out = ::mkstemp(temp.data());
    if (out < 0)
        return false;
    bool ok = CopyContents(source, out);
    ok = ::fchmod(out, ModeOf(source)) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

bool MoveFile(const AnsiString& from, const AnsiString& to)
{
    const std::string source = NativePath(from);
    const std::string target = NativePath(to);
    if (!Exists(source) || Exists(target))
        return false;
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EINVAL || errno == ENOSYS) {
        // No exclusive rename here: a hard link claims the new name first.
        if (::link(source.c_str(), target.c_str()) == 0) {
            if (::unlink(source.c_str()) == 0)
                return true;
            ::unlink(target.c_str());
            return false;
        }
        // Nor hard links (folders, some file systems): check, then rename.
        return errno != EEXIST && !Exists(target) && ::rename(source.c_str(), target.c_str()) == 0;
    }
    if (errno != EXDEV || !FileExists(from))
        return false;
    // Another file system: copy beside the target, then remove the source.
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ModeOf(source));
    if (out < 0)
        return false;
    bool ok = CopyContents(source, out);
    ok = ::close(out) == 0 && ok;
    if (!ok) {
        ::unlink(target.c_str());
        return false;
    }
    return ::unlink(source.c_str()) == 0;
}

bool FileIsReadOnly(const AnsiString& path)
{
    const std::string native = NativePath(path);
    struct stat st;
    if (::stat(native.c_str(), &st) != 0)
        return false;
    // The attribute, and what this user may do: a rename would replace a
    // file that the user has no right to write.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
           ::faccessat(AT_FDCWD, native.c_str(), W_OK, AT_EACCESS) != 0;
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

#include "platform/Album.h"

#include "platform/Exceptions.h"
#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<AnsiString> ListFolders(const AnsiString& pattern, std::size_t length)
{
    std::vector<AnsiString> names;
    for (const TSearchRec& entry : FindEntries(pattern, faDirectory))
        if ((entry.Attr & faDirectory) != 0 && entry.Name.size() == length && entry.Name[0] != '.')
            names.push_back(entry.Name);
    SortNames(names);
    return names;
}

[[noreturn]] void CannotOpen(const AnsiString& fileName, int error)
{
    throw EFOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(error));
}

[[noreturn]] void CannotCreate(const AnsiString& fileName, int error)
{
    throw EFCreateError("Cannot create file \"" + fileName + "\". " + std::strerror(error));
}

class Descriptor {
public:
    explicit Descriptor(int fd) : Fd_(fd) {}
    ~Descriptor()
    {
        if (Fd_ >= 0)
            ::close(Fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return Fd_; }
    // Closing reports a write that failed late.
    bool Close()
    {
        const int fd = Fd_;
        Fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int Fd_;
};

// A new file beside `target`, with the default permissions; `path` is empty
// when none could be created, and errno says why.
int CreateBeside(const std::string& target, std::string& path)
{
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = target + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            break;
    }
    path.clear();
    return -1;
}

// The new contents of a file, written beside it and renamed onto it at the
// end, so that the file is replaced whole or not at all.
class Replacement {
public:
    explicit Replacement(const std::string& target) : Target_(target), File_(CreateBeside(target, Path_)) {}
    ~Replacement()
    {
        if (!Path_.empty())
            ::unlink(Path_.c_str());
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    bool Created() const { return File_.Get() >= 0; }
    bool Write(const AnsiString& bytes)
    {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t put = ::write(File_.Get(), bytes.data() + done, bytes.size() - done);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return false;
            done += std::size_t(put);
        }
        return true;
    }
    bool SetMode(mode_t mode) { return ::fchmod(File_.Get(), mode) == 0; }
    bool Finish() { return ::fsync(File_.Get()) == 0 && File_.Close(); }
    bool Commit()
    {
        if (::rename(Path_.c_str(), Target_.c_str()) != 0)
            return false;
        Path_.clear();
        return true;
    }

private:
    std::string Target_;
    std::string Path_;
    Descriptor File_;
};

// Lines as the string list reads them: CR LF, CR or LF ends a line. Joined
// again by CR LF, a final break adds no empty line.
AnsiString JoinLines(const AnsiString& text)
{
    AnsiString out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = std::min(text.find_first_of("\r\n", i), text.size());
        if (i > 0)
            out += "\r\n";
        out.append(text, i, end - i);
        i = end;
        if (i < text.size() && text[i] == '\r')
            ++i;
        if (i < text.size() && text[i] == '\n')
            ++i;
    }
    return out;
}

}  // namespace

void SortNames(std::vector<AnsiString>& names)
{
    std::sort(names.begin(), names.end(), [](const AnsiString& a, const AnsiString& b) {
        const int order = AnsiCompareText(a, b);
        return order != 0 ? order < 0 : a < b;  // names equal but for case: a fixed order
    });
}

std::vector<AnsiString> ListYears(const AnsiString& root)
{
    return ListFolders(root + "\\????", 4);
}

std::vector<AnsiString> ListMonths(const AnsiString& root, const AnsiString& year)
{
    return ListFolders(root + "\\" + year + "\\??", 2);
}

std::vector<AnsiString> ListPhotos(const AnsiString& root, const AnsiString& year,
                                   const AnsiString& month)
{
    std::vector<AnsiString> names;
    for (const TSearchRec& entry : FindEntries(root + "\\" + year + "\\" + month + "\\*.jpg", faAnyFile))
        names.push_back(ChangeFileExt(entry.Name, ""));
    SortNames(names);
    return names;
}

AnsiString PhotoPath(const AnsiString& year, const AnsiString& month, const AnsiString& photo)
{
    return ShortString(year + "\\" + month + "\\" + photo);
}

AnsiString ReadComment(const AnsiString& fileName)
{
    // Non-blocking, so that a pipe in the comment's place cannot hang the
    // program; only a plain file is a comment.
    Descriptor file(::open(NativePath(fileName).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0)
        CannotOpen(fileName, errno);
    struct stat st;
    if (::fstat(file.Get(), &st) != 0)
        CannotOpen(fileName, errno);
    if (!S_ISREG(st.st_mode))
        CannotOpen(fileName, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);

    AnsiString bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got == 0)
            return JoinLines(bytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EReadError("Stream read error");
        bytes.append(buffer, std::size_t(got));
    }
}

void WriteComment(const AnsiString& fileName, const AnsiString& text)
{
    const std::string target = NativePath(fileName);
    struct stat old;
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode))
        CannotCreate(fileName, EISDIR);
    if (replacing && FileIsReadOnly(fileName))
        CannotCreate(fileName, EACCES);

    Replacement file(target);
    if (!file.Created())
        CannotCreate(fileName, errno);
    if ((replacing && !file.SetMode(old.st_mode & 07777)) || !file.Write(text) || !file.Finish())
        throw EWriteError("Stream write error");
    if (!file.Commit())
        CannotCreate(fileName, errno);
}

QString CommentToEditor(const AnsiString& comment)
{
    QString text = FromAnsi(comment);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

AnsiString EditorToComment(const QString& text)
{
    AnsiString comment;
    for (const char c : ToAnsi(text)) {
        if (c == '\n')
            comment += '\r';
        comment += c;
    }
    return comment;
}

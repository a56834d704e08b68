#include "platform/SafeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool SyncFolder(const std::string& path)
{
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

TFileReplacement::TFileReplacement(std::string target) : Target_(std::move(target))
{
    Fd_ = CreateBeside(Target_, Path_);
}

TFileReplacement::~TFileReplacement()
{
    if (Fd_ >= 0)
        ::close(Fd_);
    if (!Path_.empty())
        ::unlink(Path_.c_str());
}

bool TFileReplacement::Write(const void* data, std::size_t size)
{
    if (Fd_ < 0)
        return false;
    const char* bytes = static_cast<const char*>(data);
    for (std::size_t done = 0; done < size;) {
        const ssize_t put = ::write(Fd_, bytes + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = ENOSPC;
            return false;
        }
        done += std::size_t(put);
    }
    return true;
}

bool TFileReplacement::SetMode(mode_t mode)
{
    return Fd_ >= 0 && ::fchmod(Fd_, mode) == 0;
}

bool TFileReplacement::Commit()
{
    if (Fd_ < 0 || ::fsync(Fd_) != 0)
        return false;
    const int fd = Fd_;
    Fd_ = -1;
    if (::close(fd) != 0 || ::rename(Path_.c_str(), Target_.c_str()) != 0)
        return false;
    Path_.clear();
    // The rename is done; a folder that cannot be synced only makes it less
    // durable, it does not undo it.
    SyncFolder(Target_);
    return true;
}

bool ReplaceFile(const std::string& target, std::string_view bytes)
{
    struct stat old;
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    TFileReplacement file(target);
    return file.Created() && (!replacing || file.SetMode(old.st_mode & 07777)) && file.Write(bytes) &&
           file.Commit();
}

#include "platform/SafeFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr unsigned Slots = 16;
// A temporary name must stay within the system's 255 bytes a name.
constexpr std::size_t StemMax = 200;

std::atomic<bool> UnnamedAllowed{true};

TNativePath FolderOf(const TNativePath& path)
{
    const std::size_t slash = path.Str().rfind('/');
    if (slash == std::string::npos)
        return TNativePath(".");
    return TNativePath(slash == 0 ? "/" : path.Str().substr(0, slash));
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when `path` still names the file open at `fd`.
bool StillNamed(int fd, const TNativePath& path)
{
    struct stat held, named;
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && SameFile(held, named);
}

// A temporary whose writer is gone holds no lock any more: remove it.
void RemoveIfAbandoned(const TNativePath& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, path))
        ::unlink(path.c_str());
    ::close(fd);
}

// Where the system has no exclusive rename: a look, then the rename.
bool RenameAfterLook(const TNativePath& from, const TNativePath& to)
{
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// A locked file without a name in the target's folder, or -1.
int CreateUnnamed(const TNativePath& target)
{
    if (!UnnamedAllowed || ::access("/proc/self/fd", X_OK) != 0)  // naming it goes through /proc
        return -1;
    const int fd = ::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A locked file under the first free temporary name, or -1 with errno set.
int CreateNamed(const TNativePath& target, TNativePath& path)
{
    for (unsigned slot = 0; slot < Slots; ++slot) {
        path = TemporaryBeside(target, slot);
        // Another writer's sweep may remove a new file before it is locked:
        // it is then created again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd < 0 && errno == EEXIST)
                break;
            if (fd < 0) {
                path = {};
                return -1;
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, path))
                return fd;
            ::close(fd);
        }
    }
    path = {};
    errno = EEXIST;
    return -1;
}

// Gives the unnamed file at `fd` the name `path`, never replacing.
bool Link(int fd, const TNativePath& path)
{
    const std::string open = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, open.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

bool SyncDirectory(const TNativePath& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

TNativePath TemporaryBeside(const TNativePath& target, unsigned slot)
{
    const std::string& path = target.Str();
    const std::size_t cut = path.rfind('/') + 1;  // 0 without a folder
    return TNativePath(path.substr(0, cut) + "." + path.substr(cut, StemMax) + ".pellimar" + std::to_string(slot) +
                       ".tmp");
}

void AllowUnnamedTemporaries(bool allowed)
{
    UnnamedAllowed = allowed;
}

void RemoveAbandonedBeside(const TNativePath& target)
{
    for (unsigned slot = 0; slot < Slots; ++slot)
        RemoveIfAbandoned(TemporaryBeside(target, slot));
}

TFileReplacement::TFileReplacement(TNativePath target) : Target_(std::move(target))
{
    RemoveAbandonedBeside(Target_);
    Fd_ = CreateUnnamed(Target_);
    if (Fd_ < 0)
        Fd_ = CreateNamed(Target_, Path_);
}

TFileReplacement::~TFileReplacement()
{
    Discard();
}

void TFileReplacement::Discard()
{
    const int error = errno;
    // Unlinked while still locked: once unlocked, the name may be another
    // writer's.
    if (!Path_.empty())
        ::unlink(Path_.c_str());
    Path_ = {};
    if (Fd_ >= 0)
        ::close(Fd_);
    Fd_ = -1;
    errno = error;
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

bool TFileReplacement::SetTimes(const struct timespec times[2])
{
    return Fd_ >= 0 && ::futimens(Fd_, times) == 0;
}

bool TFileReplacement::NameBeside()
{
    for (unsigned slot = 0; slot < Slots; ++slot) {
        TNativePath path = TemporaryBeside(Target_, slot);
        if (Link(Fd_, path)) {
            Path_ = std::move(path);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool TFileReplacement::Commit()
{
    return Finish(true);
}

bool TFileReplacement::CommitNew()
{
    return Finish(false);
}

bool TFileReplacement::Finish(bool replacing)
{
    bool done = Fd_ >= 0 && ::fsync(Fd_) == 0;
    if (done && replacing)
        done = (!Path_.empty() || NameBeside()) && ::rename(Path_.c_str(), Target_.c_str()) == 0;
    else if (done)
        done = Path_.empty() ? Link(Fd_, Target_) : RenameWithoutReplacing(Path_, Target_);
    if (done)
        Path_ = {};
    Discard();
    // The new file is in place; a folder that cannot be synced only makes
    // it less durable, it does not undo it.
    if (done)
        SyncDirectory(FolderOf(Target_));
    return done;
}

bool ReplaceFile(const TNativePath& target, std::string_view bytes)
{
    struct stat old;
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    TFileReplacement file(target);
    return file.Created() && (!replacing || file.SetMode(old.st_mode & 07777)) && file.Write(bytes) && file.Commit();
}

bool RenameWithoutReplacing(const TNativePath& from, const TNativePath& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // No exclusive rename here: a hard link claims the new name first.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0)
            return true;
        const int error = errno;
        ::unlink(to.c_str());
        errno = error;
        return false;
    }
    if (errno == EEXIST)
        return false;
    // Nor hard links (folders, some file systems).
    return RenameAfterLook(from, to);
}

bool RenameWithoutLink(const TNativePath& from, const TNativePath& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    return (errno == EINVAL || errno == ENOSYS) && RenameAfterLook(from, to);
}

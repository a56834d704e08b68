#include "platform/Links.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Status(const std::string& path, struct stat& st)
{
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool LinkFile(const std::string& existing, const std::string& newName)
{
    return ::link(existing.c_str(), newName.c_str()) == 0;
}

bool RenameWithinFolder(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // No exclusive rename on this file system: a link claims the new name.
    if (!LinkFile(from, to))
        return false;
    if (::unlink(from.c_str()) == 0)
        return true;
    ::unlink(to.c_str());
    return false;
}

int LinkCount(const std::string& path)
{
    struct stat st;
    return Status(path, st) ? int(st.st_nlink) : 0;
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first, second;
    return Status(a, first) && Status(b, second) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

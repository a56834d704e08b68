#include "platform/Links.h"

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

#include "platform/Links.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Status(const TNativePath& path, struct stat& st)
{
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool LinkFile(const TNativePath& existing, const TNativePath& newName)
{
    return ::link(existing.c_str(), newName.c_str()) == 0;
}

int LinkCount(const TNativePath& path)
{
    struct stat st;
    return Status(path, st) ? int(st.st_nlink) : 0;
}

bool SameFile(const TNativePath& a, const TNativePath& b)
{
    struct stat first, second;
    return Status(a, first) && Status(b, second) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

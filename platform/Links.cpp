#include "platform/Links.h"

#include "platform/Files.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Status(const AnsiString& path, struct stat& st)
{
    return ::lstat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool LinkFile(const AnsiString& existing, const AnsiString& newName)
{
    return ::link(NativePath(existing).c_str(), NativePath(newName).c_str()) == 0;
}

int LinkCount(const AnsiString& path)
{
    struct stat st;
    return Status(path, st) ? int(st.st_nlink) : 0;
}

bool SameFile(const AnsiString& a, const AnsiString& b)
{
    struct stat first, second;
    return Status(a, first) && Status(b, second) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

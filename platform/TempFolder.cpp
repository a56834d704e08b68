#include "platform/TempFolder.h"

#include "platform/NativePath.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// $TMPDIR when it names a folder whose path the album's code page can
// spell, else /tmp.
std::string SystemTempFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    if (tmp && *tmp == '/' && AnsiToUtf8(Utf8ToAnsi(tmp)) == tmp && ::access(tmp, W_OK | X_OK) == 0)
        return tmp;
    return "/tmp";
}

// Removes the entries of a folder that are not folders themselves, then
// the folder; what another program left in a subfolder keeps it.
void RemoveFolder(const TNativePath& path)
{
    if (DIR* dir = ::opendir(path.c_str())) {
        const int fd = ::dirfd(dir);
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..")
                ::unlinkat(fd, e->d_name, 0);
        }
        ::closedir(dir);
    }
    ::rmdir(path.c_str());
}

}  // namespace

TTempFolder::TTempFolder()
{
    // mkdtemp makes the folder with mode 0700 under a random name.
    std::string pattern = SystemTempFolder() + "/pellimar-XXXXXX";
    if (::mkdtemp(pattern.data()))
        Path_ = Utf8ToAnsi(pattern);
}

TTempFolder::~TTempFolder()
{
    if (Created())
        RemoveFolder(TNativePath(AnsiToUtf8(Path_)));
}

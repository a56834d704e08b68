#include "platform/FileBytes.h"

#include "platform/Exceptions.h"
#include "platform/Files.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

AnsiString ReadFileBytes(const AnsiString& fileName)
{
    const int fd = OpenRegularFile(NativePath(fileName));
    if (fd < 0)
        throw EFOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(errno));
    const struct Closer {
        int Fd;
        ~Closer() { ::close(Fd); }
    } closer{fd};
    AnsiString bytes;
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        bytes.reserve(std::size_t(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            bytes.append(buffer, std::size_t(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EReadError("Stream read error");
        return bytes;
    }
}

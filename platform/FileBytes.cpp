#include "platform/FileBytes.h"

#include "platform/Exceptions.h"
#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads to the end of the file. Room for one byte beyond the size it had
// when opened lets a file of that size end in one read; a file that grew,
// or that the system reads short, reads on.
AnsiString ReadToEnd(int fd, std::int64_t size)
{
    const std::size_t expected = std::size_t(std::max<std::int64_t>(size, 0));
    AnsiString bytes(expected + 1, '\0');
    std::size_t done = 0;
    for (;;) {
        const std::size_t asked = bytes.size() - done;
        const ssize_t got = ::read(fd, bytes.data() + done, asked);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EReadError("Stream read error");
        done += std::size_t(got);
        if (got == 0 || (std::size_t(got) < asked && done >= expected))
            break;
        if (done == bytes.size())
            bytes.resize(bytes.size() * 2);
    }
    bytes.resize(done);
    return bytes;
}

// The bytes of a file just opened (or not: `fd` -1 with errno set).
AnsiString ReadOpened(int fd, const struct stat& st, const AnsiString& fileName)
{
    if (fd < 0) {
        const int error = errno;
        throw EFOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(error));
    }
    const struct Closer {
        int Fd;
        ~Closer() { ::close(Fd); }
    } closer{fd};
    return ReadToEnd(fd, st.st_size);
}

}  // namespace

AnsiString ReadFileBytes(const AnsiString& fileName)
{
    struct stat st;
    const int fd = OpenFileToRead(fileName, &st);
    return ReadOpened(fd, st, fileName);
}

AnsiString ReadFileBytes(const TOpenFolder& folder, const TListedName& entry)
{
    struct stat st;
    const int fd = folder.OpenToRead(entry, &st);
    return ReadOpened(fd, st, folder.Path() + entry.Name);
}

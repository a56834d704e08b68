#include "platform/Streams.h"

#include "platform/Exceptions.h"
#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

std::int64_t TStream::Size()
{
    const std::int64_t here = Seek(0, soCurrent);
    const std::int64_t end = Seek(0, soEnd);
    Seek(here, soBeginning);
    return end;
}

void TStream::ReadBuffer(void* buffer, std::int64_t count)
{
    if (count != 0 && Read(buffer, count) != count)
        throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count)
{
    if (count != 0 && Write(buffer, count) != count)
        throw EWriteError("Stream write error");
}

namespace {

// Reading takes only a regular file, opened without blocking, so that a pipe
// or a device under a file's name cannot hang the program.
std::FILE* OpenForReading(const std::string& path)
{
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file)
        ::close(fd);
    return file;
}

}  // namespace

TFileStream::TFileStream(const AnsiString& fileName, std::uint16_t mode) : FileName_(fileName)
{
    const bool create = mode == fmCreate || (mode & 0xFF00) == fmCreate;
    const bool write = (mode & 3) == fmOpenWrite || (mode & 3) == fmOpenReadWrite;
    const std::string path = NativePath(fileName);
    File_ = create ? std::fopen(path.c_str(), "w+b") : write ? std::fopen(path.c_str(), "r+b") : OpenForReading(path);
    if (!File_) {
        const std::string reason = std::strerror(errno);
        if (create)
            throw EFCreateError("Cannot create file \"" + fileName + "\". " + reason);
        throw EFOpenError("Cannot open file \"" + fileName + "\". " + reason);
    }
}

TFileStream::~TFileStream()
{
    std::fclose(File_);
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count)
{
    return count <= 0 ? 0 : std::int64_t(std::fread(buffer, 1, std::size_t(count), File_));
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count)
{
    return count <= 0 ? 0 : std::int64_t(std::fwrite(buffer, 1, std::size_t(count), File_));
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    if (std::fseek(File_, long(offset), whence) != 0)
        return -1;
    return std::ftell(File_);
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count)
{
    const std::int64_t size = std::int64_t(Data_.size());
    const std::int64_t n = std::clamp<std::int64_t>(size - Position_, 0, std::max<std::int64_t>(count, 0));
    if (n > 0)
        std::memcpy(buffer, Data_.data() + Position_, std::size_t(n));
    Position_ += n;
    return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count)
{
    if (count <= 0)
        return 0;
    if (Position_ + count > std::int64_t(Data_.size()))
        Data_.resize(std::size_t(Position_ + count));
    std::memcpy(Data_.data() + Position_, buffer, std::size_t(count));
    Position_ += count;
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    const std::int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? Position_ : std::int64_t(Data_.size());
    Position_ = std::max<std::int64_t>(0, base + offset);
    return Position_;
}

void TMemoryStream::SetSize(std::int64_t size)
{
    Data_.resize(std::size_t(std::max<std::int64_t>(size, 0)));
    Position_ = std::min(Position_, std::int64_t(Data_.size()));
}

void TMemoryStream::Clear()
{
    Data_.clear();
    Position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream)
{
    stream.SetPosition(0);
    SetSize(stream.Size());
    stream.ReadBuffer(Data_.data(), std::int64_t(Data_.size()));
    Position_ = 0;
}

void TMemoryStream::LoadFromFile(const AnsiString& fileName)
{
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const AnsiString& fileName)
{
    TFileStream file(fileName, fmCreate);
    file.WriteBuffer(Data_.data(), std::int64_t(Data_.size()));
}

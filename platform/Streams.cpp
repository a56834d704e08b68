#include "platform/Streams.h"

#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

void RaiseCannotCreate(const AnsiString& fileName, int error)
{
    throw EFCreateError("Cannot create file \"" + fileName + "\". " + std::strerror(error));
}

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

TFileStream::TFileStream(const AnsiString& fileName, std::uint16_t mode) : FileName_(fileName)
{
    const char* how = "rb";
    int access = O_RDONLY;
    if (mode == fmCreate || (mode & 0xFF00) == fmCreate) {
        how = "w+b";
        access = O_RDWR | O_CREAT | O_TRUNC;
    } else if ((mode & 3) == fmOpenWrite || (mode & 3) == fmOpenReadWrite) {
        how = "r+b";
        access = O_RDWR;
    }
    const int fd = OpenRegularFile(NativePath(fileName), access);
    File_ = fd < 0 ? nullptr : ::fdopen(fd, how);
    if (!File_) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        if (access & O_CREAT)
            RaiseCannotCreate(fileName, error);
        throw EFOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(error));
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
    const std::string_view bytes(reinterpret_cast<const char*>(Data_.data()), Data_.size());
    if (!ReplaceFile(NativePath(fileName), bytes))
        RaiseCannotCreate(fileName, errno);
}

#pragma once
// The class library's streams: a byte stream with a position, a file
// stream, and a stream in memory.

#include "platform/Text.h"

#include <cstdint>
#include <cstdio>
#include <vector>

// Raises EFCreateError: Cannot create file "<fileName>". and the error's text.
[[noreturn]] void RaiseCannotCreate(const AnsiString& fileName, int error);

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

enum : std::uint16_t {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareDenyWrite = 0x0020,
    fmShareDenyNone = 0x0040,
    fmCreate = 0xFF00,
};

class TStream {
public:
    virtual ~TStream() = default;
    virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
    virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

    std::int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(std::int64_t value) { Seek(value, soBeginning); }
    std::int64_t Size();
    // Whole transfers; a short one raises EReadError or EWriteError.
    void ReadBuffer(void* buffer, std::int64_t count);
    void WriteBuffer(const void* buffer, std::int64_t count);
};

class TFileStream : public TStream {
public:
    // Opens regular files only, never blocking on a special one. Raises
    // EFOpenError, or EFCreateError with fmCreate.
    TFileStream(const AnsiString& fileName, std::uint16_t mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    const AnsiString& FileName() const { return FileName_; }

private:
    AnsiString FileName_;
    std::FILE* File_ = nullptr;
};

class TMemoryStream : public TStream {
public:
    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

    void SetSize(std::int64_t size);
    void Clear();
    const std::uint8_t* Memory() const { return Data_.data(); }
    std::uint8_t* Memory() { return Data_.data(); }
    void LoadFromStream(TStream& stream);
    void LoadFromFile(const AnsiString& fileName);
    // Replaces the file whole or not at all; raises EFCreateError.
    void SaveToFile(const AnsiString& fileName);

private:
    std::vector<std::uint8_t> Data_;
    std::int64_t Position_ = 0;
};

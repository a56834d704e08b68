#pragma once
// Reads bytes, 16-bit and 32-bit words from a file at arbitrary offsets
// through a 1024-byte window, in a byte order chosen at run time. A read
// where the file has no byte raises "Out of bounds".

#include "platform/Streams.h"
#include "platform/Text.h"

#include <cstdint>
#include <memory>

class TvxFileStream {
public:
    // Opens the file with the given open mode; EFOpenError when it cannot.
    TvxFileStream(const AnsiString& fileName, std::uint16_t mode);
    virtual ~TvxFileStream();
    TvxFileStream(const TvxFileStream&) = delete;
    TvxFileStream& operator=(const TvxFileStream&) = delete;

    bool InBuffer(std::uint32_t offset) const;
    // Moves the window to start at offset unless offset already lies in it.
    void Fill(std::uint32_t offset);
    bool NoData() const { return BufferCount == 0; }

    std::uint8_t ReadByteAt(std::uint32_t offset);
    std::uint8_t ReadByte() { return ReadByteAt(Position); }
    char ReadChar() { return char(ReadByte()); }
    std::uint16_t ReadWord();
    std::uint32_t ReadLong();
    // Copies up to count bytes from Position into buffer and returns how
    // many it copied: fewer when the file ends first.
    int ReadBytes(char* buffer, int count);
    // Neither checks nor fills; the next read does.
    virtual void SetPosition(std::uint32_t value);

    AnsiString FileName;
    std::unique_ptr<TFileStream> Stream;
    std::int32_t BufferSize = 1024;
    std::unique_ptr<std::uint8_t[]> Buffer;
    std::uint32_t BufferStart = 0;
    std::int32_t BufferCount = 0;
    std::uint32_t Position = 0;
    // 1: most significant byte first; any other value: least significant first.
    std::uint8_t BigEndian = 1;
};

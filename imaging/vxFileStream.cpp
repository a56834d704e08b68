#include "imaging/vxFileStream.h"

#include "platform/Exceptions.h"

#include <algorithm>

namespace {

// Offsets from 2^31 on never hold a byte, whatever the file's size: the
// window stops short of them.
constexpr std::uint32_t FirstUnreadableOffset = 0x80000000u;

}  // namespace

TvxFileStream::TvxFileStream(const AnsiString& fileName, std::uint16_t mode)
    : FileName(fileName),
      Stream(std::make_unique<TFileStream>(fileName, mode)),
      Buffer(std::make_unique<std::uint8_t[]>(std::size_t(BufferSize)))
{
    BufferStart = std::uint32_t(Stream->Position());
    BufferCount = std::int32_t(Stream->Read(Buffer.get(), BufferSize));
}

TvxFileStream::~TvxFileStream() = default;

bool TvxFileStream::InBuffer(std::uint32_t offset) const
{
    return BufferStart <= offset && offset - BufferStart < std::uint32_t(BufferCount);
}

void TvxFileStream::Fill(std::uint32_t offset)
{
    if (InBuffer(offset))
        return;
    BufferStart = offset;
    BufferCount = 0;
    if (offset >= FirstUnreadableOffset || Stream->Seek(offset, soBeginning) != offset)
        return;
    const std::int64_t room = std::min<std::int64_t>(BufferSize, FirstUnreadableOffset - offset);
    BufferCount = std::int32_t(Stream->Read(Buffer.get(), room));
}

std::uint8_t TvxFileStream::ReadByteAt(std::uint32_t offset)
{
    Fill(offset);
    if (NoData())
        throw Exception("Out of bounds");
    Position = offset + 1;
    return Buffer[offset - BufferStart];
}

std::uint16_t TvxFileStream::ReadWord()
{
    const std::uint16_t b1 = ReadByte();
    const std::uint16_t b2 = ReadByte();
    return BigEndian == 1 ? std::uint16_t(b1 << 8 | b2) : std::uint16_t(b1 | b2 << 8);
}

std::uint32_t TvxFileStream::ReadLong()
{
    const std::uint32_t w1 = ReadWord();
    const std::uint32_t w2 = ReadWord();
    return BigEndian == 1 ? w1 << 16 | w2 : w1 | w2 << 16;
}

int TvxFileStream::ReadBytes(char* buffer, int count)
{
    int copied = 0;
    for (; copied < count; ++copied) {
        // Looking ahead lets the copy stop at the end of the file instead
        // of raising there.
        Fill(Position);
        if (NoData())
            break;
        buffer[copied] = ReadChar();
    }
    return copied;
}

void TvxFileStream::SetPosition(std::uint32_t value)
{
    Position = value;
}

#include "imaging/vxFileStream.h"

#include "platform/Exceptions.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Byte i of a patterned file, so that every offset shows where it came from.
char PatternByte(std::size_t i)
{
    return char((i * 7 + i / 256) & 0xFF);
}

std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = PatternByte(i);
    return bytes;
}

template <typename Read>
void ExpectOutOfBounds(Read read)
{
    try {
        read();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Out of bounds");
    }
}

class FileStreamTest : public ::testing::Test {
protected:
    std::string File(const std::string& bytes) { return Dir.File("data.bin", bytes); }

    TempDir Dir;
};

TEST_F(FileStreamTest, EmptyFileHasNoDataAndEveryReadFails)
{
    TvxFileStream stream(File(""), fmOpenRead);
    EXPECT_TRUE(stream.NoData());
    EXPECT_EQ(stream.BufferCount, 0);
    ExpectOutOfBounds([&] { stream.ReadByte(); });
    ExpectOutOfBounds([&] { stream.ReadChar(); });
    ExpectOutOfBounds([&] { stream.ReadWord(); });
    ExpectOutOfBounds([&] { stream.ReadLong(); });
    ExpectOutOfBounds([&] { stream.ReadByteAt(0); });
    EXPECT_EQ(stream.Position, 0u);
    char buffer[4];
    EXPECT_EQ(stream.ReadBytes(buffer, 4), 0);
}

TEST_F(FileStreamTest, MissingFileRaisesOpenError)
{
    EXPECT_THROW(TvxFileStream(Dir / "absent.bin", fmOpenRead | fmShareDenyWrite), EFOpenError);
}

TEST_F(FileStreamTest, WindowRefillsExactlyAtTheRequestedOffset)
{
    TvxFileStream stream(File(Pattern(2000)), fmOpenRead);
    EXPECT_EQ(stream.BufferStart, 0u);
    EXPECT_EQ(stream.BufferCount, 1024);
    EXPECT_EQ(stream.Position, 0u);
    EXPECT_EQ(stream.BigEndian, 1);

    EXPECT_EQ(char(stream.ReadByteAt(1500)), PatternByte(1500));
    EXPECT_EQ(stream.BufferStart, 1500u);
    EXPECT_EQ(stream.BufferCount, 500);
    EXPECT_EQ(stream.Position, 1501u);

    EXPECT_EQ(char(stream.ReadByteAt(10)), PatternByte(10));
    EXPECT_EQ(stream.BufferStart, 10u);
    EXPECT_EQ(stream.BufferCount, 1024);

    // Inside the window: no refill.
    EXPECT_EQ(char(stream.ReadByteAt(1033)), PatternByte(1033));
    EXPECT_EQ(stream.BufferStart, 10u);
    EXPECT_TRUE(stream.InBuffer(10));
    EXPECT_TRUE(stream.InBuffer(1033));
    EXPECT_FALSE(stream.InBuffer(1034));
    EXPECT_FALSE(stream.InBuffer(9));
}

struct OrderCase {
    std::uint8_t BigEndian;
    std::uint16_t Word;
    std::uint32_t Long;
};

class ByteOrderTest : public FileStreamTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(ByteOrderTest, WordsAndLongs)
{
    // The long straddles the first window's end, so it also reads across a refill.
    std::string bytes(1020, '\0');
    bytes += "\x12\x34\x56\x78";
    TvxFileStream stream(File("\x12\x34" + bytes), fmOpenRead);
    stream.BigEndian = GetParam().BigEndian;
    EXPECT_EQ(stream.ReadWord(), GetParam().Word);
    stream.SetPosition(1022);
    EXPECT_EQ(stream.ReadLong(), GetParam().Long);
    EXPECT_EQ(stream.Position, 1026u);
    EXPECT_EQ(stream.BufferStart, 1024u);
}

INSTANTIATE_TEST_SUITE_P(Orders, ByteOrderTest,
                         ::testing::Values(OrderCase{1, 0x1234, 0x12345678}, OrderCase{0, 0x3412, 0x78563412},
                                           OrderCase{2, 0x3412, 0x78563412}, OrderCase{255, 0x3412, 0x78563412}));

TEST_F(FileStreamTest, FailedReadsKeepThePositionButNotTheBytesTaken)
{
    TvxFileStream stream(File(Pattern(2000)), fmOpenRead);
    stream.SetPosition(5000);  // accepted past the end; the read fails
    EXPECT_EQ(stream.Position, 5000u);
    ExpectOutOfBounds([&] { stream.ReadByte(); });
    EXPECT_EQ(stream.Position, 5000u);

    stream.SetPosition(1999);
    ExpectOutOfBounds([&] { stream.ReadWord(); });
    EXPECT_EQ(stream.Position, 2000u);

    stream.SetPosition(1997);
    ExpectOutOfBounds([&] { stream.ReadLong(); });
    EXPECT_EQ(stream.Position, 2000u);
}

TEST_F(FileStreamTest, ReadBytesStopsAtTheEndOfTheFile)
{
    const std::string pattern = Pattern(2000);
    TvxFileStream stream(File(pattern), fmOpenRead);
    stream.SetPosition(1020);
    char buffer[10];
    EXPECT_EQ(stream.ReadBytes(buffer, 10), 10);
    EXPECT_EQ(std::string(buffer, 10), pattern.substr(1020, 10));

    char tail[30];
    stream.SetPosition(1990);
    EXPECT_EQ(stream.ReadBytes(tail, 30), 10);
    EXPECT_EQ(std::string(tail, 10), pattern.substr(1990));
    EXPECT_EQ(stream.Position, 2000u);
}

// Offsets from 2^31 on have no byte even when the file is that long: a
// sparse file holds a byte on each side of the limit.
TEST_F(FileStreamTest, OffsetsFromTwoToTheThirtyFirstAreOutOfBounds)
{
    const std::string path = Dir / "sparse.bin";
    {
        std::ofstream out(path, std::ios::binary);
        out.seekp(0x7FFFFFFF);
        out.write("\x5A\x6B", 2);
        ASSERT_TRUE(out.good());
    }
    ASSERT_EQ(std::filesystem::file_size(path), 0x80000001u);

    TvxFileStream stream(path, fmOpenRead);
    EXPECT_EQ(stream.ReadByteAt(0x7FFFFFFF), 0x5A);
    EXPECT_EQ(stream.Position, 0x80000000u);
    for (const std::uint32_t offset : {0x80000000u, 0x80000400u, 0xFFFFFFFFu}) {
        ExpectOutOfBounds([&] { stream.ReadByteAt(offset); });
        EXPECT_EQ(stream.Position, 0x80000000u) << offset;
    }
    char buffer[4];
    EXPECT_EQ(stream.ReadBytes(buffer, 4), 0);
}

}  // namespace

#include "platform/Graphics.h"
#include "platform/Text.h"

#include "FileSizeLimit.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(GraphicSaveToFile, AFailedSaveLeavesTheOldFileWhole)
{
    TempDir dir;
    const std::string path = dir / "photo.bmp";
    std::ofstream(path, std::ios::binary) << "old picture";
    TBitmap bitmap;
    bitmap.SetSize(64, 64);
    {
        const ScopedFileSizeLimit full(100);  // far less than the bitmap
        EXPECT_ANY_THROW(bitmap.SaveToFile(Utf8ToAnsi(path)));
    }
    EXPECT_EQ(Contents(path), "old picture");
    bitmap.SaveToFile(Utf8ToAnsi(path));
    EXPECT_GT(Contents(path).size(), 64u * 64u * 3u);
}

#include "platform/Graphics.h"
#include "platform/Text.h"

#include "FileSizeLimit.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

TEST(GraphicSaveToFile, AFailedSaveLeavesTheOldFileWhole)
{
    TempDir dir;
    const std::string path = dir.File("photo.bmp", "old picture");
    TBitmap bitmap;
    bitmap.SetSize(64, 64);
    {
        const ScopedFileSizeLimit full(100);  // far less than the bitmap
        EXPECT_ANY_THROW(bitmap.SaveToFile(Utf8ToAnsi(path)));
    }
    EXPECT_EQ(ReadFile(path), "old picture");
    bitmap.SaveToFile(Utf8ToAnsi(path));
    EXPECT_GT(ReadFile(path).size(), 64u * 64u * 3u);
}

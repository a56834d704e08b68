// The shown photo within the read bound: loaded at the largest scale that
// fits, said too large in French when none does.

#include "app/PhotoFit.h"

#include "FixtureAlbum.h"
#include "JpegEncoder.h"
#include "TempDir.h"

#include "imaging/IJpeg.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t MiB = std::int64_t(1) << 20;

TEST(PhotoFit, APhotoOverTheBoundShowsAtTheLargestScaleThatFitsAndTheNextAtFullSize)
{
    TempDir dir;
    const std::string big = dir.File("big.jpg", EncodeJpeg(1000, 800, 0xE02010));
    const std::string small = dir.File("small.jpg", EncodeJpeg(64, 48, 0x1030D0));
    TIJpeg jpeg;
    // 2.4 MB at full size, 600 kB at one half.
    LoadToFit(jpeg, big, MiB);
    EXPECT_EQ(jpeg.Scale(), 1);
    EXPECT_EQ(jpeg.GetWidth(), 500);
    EXPECT_EQ(jpeg.GetHeight(), 400);
    TBitmap target;
    target.SetSize(500, 400);
    target.Canvas().Draw(0, 0, jpeg);
    EXPECT_GT(qRed(target.Image().pixel(250, 200)), 200);
    LoadToFit(jpeg, small, MiB);
    EXPECT_EQ(jpeg.Scale(), 0);
    EXPECT_EQ(jpeg.GetWidth(), 64);
}

// Turned, a photo holds its stored pixels beside the upright ones while it
// is decoded: 4.8 MB at full size, over a bound that admits it untagged.
TEST(PhotoFit, ATurnedPhotoCountsItsStoredPixelsToo)
{
    TempDir dir;
    const QImage stored = MarkedCorners(800, 1000, 64, 6);
    const std::string tagged = dir.File("tagged.jpg", OrientedJpeg(stored, 6));
    const std::string plain = dir.File("plain.jpg", EncodeJpeg(stored, 95));
    TIJpeg jpeg;
    LoadToFit(jpeg, plain, 3 * MiB);
    EXPECT_EQ(jpeg.Scale(), 0);
    LoadToFit(jpeg, tagged, 3 * MiB);
    EXPECT_EQ(jpeg.Scale(), 1);
    EXPECT_EQ(jpeg.GetWidth(), 400);
    EXPECT_EQ(jpeg.GetHeight(), 500);
    TBitmap target;
    target.SetSize(400, 500);
    target.Canvas().Draw(0, 0, jpeg);
    EXPECT_GT(qRed(target.Image().pixel(4, 4)), 200);
}

TEST(PhotoFit, APhotoOverTheBoundAtEveryScaleIsSaidTooLargeWithItsNameAndSize)
{
    TempDir dir;
    // Its coefficients alone, needed at every scale, are 2.4 MB.
    dir.File("2004/05/012.jpg", Libjpeg(1000, 800, JCS_RGB, {0xE0, 0x20, 0x10}, {0x10, 0x30, 0xD0},
                                        [](jpeg_compress_struct& c) { jpeg_simple_progression(&c); }));
    TIJpeg jpeg;
    try {
        LoadToFit(jpeg, Utf8ToAnsi(dir.Path()) + "\\2004\\05\\012.jpg", MiB);
        ADD_FAILURE() << "loaded";
    } catch (const EReadError& e) {
        EXPECT_EQ(AnsiToUtf8(e.Message),
                  "La photo « " + dir.Path() +
                      "/2004/05/012.jpg » est trop grande pour être affichée (1000 × 800 pixels).");
    }
}

// Under the machine's bound a 20000 x 15000 photo always fits at one half
// at least.
TEST(PhotoFit, TheMachinesBoundAdmitsA300MegapixelPhoto)
{
    TempDir dir;
    std::string header = EncodeJpeg(16, 16, 0xE02010);
    const std::size_t sof = header.find("\xFF\xC0");
    header.replace(sof + 5, 4, std::string("\x3A\x98\x4E\x20", 4));  // 15000 rows of 20000
    const std::string claimed = dir.File("claimed.jpg", header);
    TIJpeg jpeg;
    LoadToFit(jpeg, claimed);
    EXPECT_EQ(jpeg.GetWidth() << jpeg.Scale(), 20000);
    EXPECT_EQ(jpeg.GetHeight() << jpeg.Scale(), 15000);
}

// A file that is no JPEG is reported by the decode of the size it keeps;
// with no size to draw, the decode that reports it comes at once.
TEST(PhotoFit, AFileThatIsNoJpegIsReportedWhereNoDrawWouldReportIt)
{
    TempDir dir;
    const std::string photo = dir.File("photo.jpg", EncodeJpeg(64, 48, 0x1030D0));
    const std::string text = dir.File("text.jpg", "Ceci n'est pas une photo");
    TIJpeg shown;
    LoadToFit(shown, photo);
    EXPECT_NO_THROW(LoadToFit(shown, text));
    EXPECT_EQ(shown.GetWidth(), 64);
    TIJpeg fresh;
    try {
        LoadToFit(fresh, text);
        ADD_FAILURE() << "nothing raised";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message, "Error reading JPEG from file \"" + text + "\"");
    }
}

}  // namespace

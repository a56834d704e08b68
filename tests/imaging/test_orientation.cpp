// Photos turned upright by their EXIF orientation as they are decoded.

#include "imaging/IJpeg.h"
#include "imaging/Orientation.h"

#include "AutoOrientation.h"
#include "FixtureAlbum.h"
#include "TempDir.h"

#include <QImage>
#include <QTransform>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>

namespace {

// Both sides divide by 8, the largest reduction tested, so scale 3 gives exactly 6x4 and no
// rounding enters the expected sizes. Width and height differ so that a missing quarter turn also
// shows in the size.
constexpr int kWidth = 48;  // the upright picture, in whole 16-pixel blocks
constexpr int kHeight = 32;
constexpr int kMark = 16;

// The decode a view makes: a load, the scale, a draw over a bitmap of the
// size reported before decoding.
QImage Decode(const std::string& path, std::uint8_t scale = 0)
{
    TIJpeg jpeg;
    jpeg.LoadFromFile(path);
    jpeg.SetScale(scale);
    // The target takes its size after SetScale, so it is already the reduced one: a 48x32 photo at
    // scale 3 is drawn over a 6x4 bitmap.
    TBitmap target;
    target.SetSize(jpeg.GetWidth(), jpeg.GetHeight());
    target.Canvas().Draw(0, 0, jpeg);
    return target.Image();
}

bool Near(QRgb pixel, int r, int g, int b)
{
    // JPEG is lossy, so each channel may be off by up to 39: a red of 230 accepts 191 and more.
    return std::abs(qRed(pixel) - r) < 40 && std::abs(qGreen(pixel) - g) < 40 && std::abs(qBlue(pixel) - b) < 40;
}

// Qt's own turns, as the reference the codec's pixels must equal exactly.
QImage QtUpright(const QImage& stored, int orientation)
{
    // QTransform turns clockwise for positive angles, because y grows downwards in an image.
    const QTransform quarter = QTransform().rotate(90);
    const QTransform threeQuarters = QTransform().rotate(270);
    switch (orientation) {
    case 2:
        return stored.mirrored(true, false);
    case 3:
        return stored.mirrored(true, true);
    case 4:
        return stored.mirrored(false, true);
    // The turn followed by the mirror swaps the axes: a stored pixel (x, y) goes to (height - 1 -
    // y, x) and then to (y, x). Mirroring first would give the result of case 7 instead.
    case 5:
        return stored.transformed(quarter).mirrored(true, false);
    case 6:
        return stored.transformed(quarter);
    case 7:
        return stored.transformed(threeQuarters).mirrored(true, false);
    case 8:
        return stored.transformed(threeQuarters);
    default:
        return stored;
    }
}

class MarkedCornerTest : public ::testing::TestWithParam<std::tuple<int, std::uint8_t, ExifByteOrder>> {
protected:
    TempDir Dir;
};

TEST_P(MarkedCornerTest, EndsUprightWithTheMarkTopLeft)
{
    // The picture is made for the orientation and then tagged with it, so all parameter sets must
    // end as the same upright picture.
    const auto [orientation, scale, order] = GetParam();
    const std::string path =
        Dir.File("photo.jpg", OrientedJpeg(MarkedCorners(kWidth, kHeight, kMark, orientation), orientation, order));
    TIJpeg header;
    header.LoadFromFile(path);
    EXPECT_EQ(header.GetWidth(), kWidth);  // before any decode
    EXPECT_EQ(header.GetHeight(), kHeight);

    const QImage upright = Decode(path, scale);
    // These stop the test on a wrong size, since the corner reads below rely on it.
    ASSERT_EQ(upright.width(), kWidth >> scale);
    ASSERT_EQ(upright.height(), kHeight >> scale);
    const int right = upright.width() - 1, bottom = upright.height() - 1;
    EXPECT_TRUE(Near(upright.pixel(0, 0), 230, 20, 20)) << std::hex << upright.pixel(0, 0);
    EXPECT_TRUE(Near(upright.pixel(right, 0), 20, 200, 20)) << std::hex << upright.pixel(right, 0);
    EXPECT_TRUE(Near(upright.pixel(0, bottom), 128, 128, 128));
    EXPECT_TRUE(Near(upright.pixel(right, bottom), 128, 128, 128));
}

// Range leaves out its end, so orientations 1 to 8 with four scales and two byte orders make 64
// cases.
INSTANTIATE_TEST_SUITE_P(Orientations, MarkedCornerTest,
                         ::testing::Combine(::testing::Range(1, 9), ::testing::Values(0, 1, 2, 3),
                                            ::testing::Values(ExifByteOrder::Intel, ExifByteOrder::Motorola)),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // differ: 6, 3 and Motorola give "Orientation6Scale3MM".
                             return "Orientation" + std::to_string(std::get<0>(info.param)) + "Scale" +
                                    std::to_string(int(std::get<1>(info.param))) +
                                    (std::get<2>(info.param) == ExifByteOrder::Intel ? "II" : "MM");
                         });

// A photo large enough to be decoded in stripes and turned in bands: each
// value gives Qt's turn of the stored pixels, to the byte.
TEST(Orientation, StripedDecodeTurnsExactly)
{
    TempDir dir;
    JpegEncoding encoding;
    encoding.Width = 2048;
    encoding.Height = 1536;
    // The compressor's input order matches Format_BGR888, so the texture's scan lines are handed
    // over as they are.
    encoding.Input = JCS_EXT_BGR;
    const QImage texture = TexturedImage(encoding.Width, encoding.Height, 3).convertToFormat(QImage::Format_BGR888);
    // A restart marker after each row of blocks gives the decoder places where it can start afresh
    // inside the stream.
    encoding.Adjust = [](jpeg_compress_struct& cinfo) { cinfo.restart_in_rows = 1; };
    for (int orientation = 1; orientation <= 8; ++orientation) {
        ExifIfd ifd0;
        ifd0.Orientation(std::uint16_t(orientation));
        encoding.Markers = {{JPEG_APP0 + 1, ExifPayload(ifd0, ExifByteOrder::Intel)}};
        const std::string path =
            dir.File("striped.jpg", CompressJpeg(encoding, [&](int y) { return texture.constScanLine(y); }));
        QImage stored;
        {
            // The scope ends before the second decode, which must turn. Both decodes read the same
            // file, so the compression loss is equal and the comparison can be exact.
            const TAutoOrientationScope off(false);
            stored = Decode(path);
        }
        EXPECT_TRUE(Decode(path) == QtUpright(stored, orientation)) << orientation;
    }
}

TEST(Orientation, TurnCopiesEveryPixelOfOddSizes)
{
    QImage stored = TexturedImage(37, 23, 5).convertToFormat(QImage::Format_BGR888);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const QImage expected = QtUpright(stored, orientation);
        QImage upright(expected.size(), QImage::Format_BGR888);
        // The strides are passed because rows are padded: 37 pixels take 111 bytes, but QImage
        // keeps 112 per line.
        TurnUpright({stored.bits(), stored.width(), stored.height(), stored.bytesPerLine()},
                    {upright.bits(), upright.width(), upright.height(), upright.bytesPerLine()}, orientation);
        EXPECT_TRUE(upright == expected) << orientation;
    }
}

// Off, a tagged photo decodes to the very pixels of the same photo without
// its tag, and reports the stored size.
TEST(Orientation, OffKeepsTheStoredPixels)
{
    TempDir dir;
    // Orientation 6 is a quarter turn, so the stored picture is 32 wide. Left unturned it reports
    // 32 at scale 0 and 4 at scale 3, where a turn would give 48 and 6.
    const QImage stored = MarkedCorners(kWidth, kHeight, kMark, 6);
    const std::string tagged = dir.File("tagged.jpg", OrientedJpeg(stored, 6));
    const std::string plain = dir.File("plain.jpg", EncodeJpeg(stored, 95));
    const TAutoOrientationScope off(false);
    for (const std::uint8_t scale : {0, 3}) {
        const QImage pixels = Decode(tagged, scale);
        EXPECT_EQ(pixels.width(), kHeight >> scale);
        EXPECT_TRUE(pixels == Decode(plain, scale)) << int(scale);
    }
}

// A load keeps the choice of its time, and its copies decode as it does.
TEST(Orientation, ALoadKeepsItsTurnAndItsCopiesShareIt)
{
    TempDir dir;
    const std::string path = dir.File("photo.jpg", OrientedJpeg(MarkedCorners(kWidth, kHeight, kMark, 8), 8));
    TIJpeg jpeg;
    jpeg.LoadFromFile(path);
    // Switched off between the load and the copy, so a copy that asked the setting again would
    // report 1 instead of 8.
    const TAutoOrientationScope off(false);
    TIJpeg copy;
    copy.Assign(&jpeg);
    EXPECT_EQ(copy.Orientation(), 8);
    TBitmap target;
    target.SetSize(copy.GetWidth(), copy.GetHeight());
    target.Canvas().Draw(0, 0, copy);
    ASSERT_EQ(target.GetWidth(), kWidth);
    EXPECT_TRUE(Near(target.Image().pixel(0, 0), 230, 20, 20));
    // A new load into the same object takes the setting of now: no turn, and the stored width of
    // 32.
    jpeg.LoadFromFile(path);
    EXPECT_EQ(jpeg.Orientation(), 1);
    EXPECT_EQ(jpeg.GetWidth(), kHeight);
}

}  // namespace

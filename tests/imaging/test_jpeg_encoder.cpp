// The fixtures' encoder: libjpeg's refusals come back as exceptions (the
// default handler would end the test binary), and every input form gives
// the same file for the same pixels.

#include "JpegEncoder.h"

#include <QImage>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(JpegEncoder, RefusalsThrowInsteadOfEndingTheProgram)
{
    const Samples red = {0xFF, 0, 0};
    struct Case {
        const char* Name;
        int Width;
        Samples Pixel;
    };
    const Case cases[] = {
        {"no columns", 0, red},
        {"wider than JPEG allows", 70000, red},
        {"one sample for RGB", 16, {0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_THROW(Libjpeg(c.Width, 16, JCS_RGB, c.Pixel, c.Pixel), std::runtime_error);
    }
    QImage image(8, 8, QImage::Format_RGB888);
    image.fill(Qt::red);
    EXPECT_THROW(EncodeJpeg(image, 90, {{JPEG_APP0 + 1, std::string(65534, 'x')}}), std::runtime_error);
    // Still usable after a refusal.
    const std::string jpeg = EncodeJpeg(16, 16, 0xFF0000);
    EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(jpeg.substr(jpeg.size() - 2), "\xFF\xD9");
}

TEST(JpegEncoder, BgrRowsAndPicturesGiveTheFileOfRgbSamples)
{
    const std::string rgb = EncodeJpeg(24, 16, 0x3366CC, 85);

    const Samples bgrPixel = {0xCC, 0x66, 0x33};
    JpegEncoding bgr;
    bgr.Width = 24;
    bgr.Height = 16;
    bgr.Input = JCS_EXT_BGR;
    bgr.Quality = 85;
    Samples row;
    for (int x = 0; x < bgr.Width; ++x)
        row.insert(row.end(), bgrPixel.begin(), bgrPixel.end());
    EXPECT_EQ(CompressJpeg(bgr, [&](int) { return row.data(); }), rgb);

    QImage image(24, 16, QImage::Format_ARGB32);
    image.fill(QColor(0x33, 0x66, 0xCC));
    EXPECT_EQ(EncodeJpeg(image, 85), rgb);
}

TEST(JpegEncoder, MarkersFollowTheHeaderInOrder)
{
    QImage image(8, 8, QImage::Format_RGB888);
    image.fill(Qt::blue);
    const std::string exif = std::string("Exif\0\0", 6) + "II*";
    const std::string jpeg = EncodeJpeg(image, 90, {{JPEG_APP0 + 1, exif}, {JPEG_COM, "note"}});
    const std::string app1 = std::string("\xFF\xE1\x00\x0B", 4) + exif;
    const std::string com = std::string("\xFF\xFE\x00\x06", 4) + "note";
    const std::size_t at = jpeg.find(app1);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(jpeg.compare(at + app1.size(), com.size(), com), 0);
    // After the encoder's own JFIF header, before its tables.
    EXPECT_EQ(jpeg.compare(2, 2, "\xFF\xE0"), 0);
    EXPECT_LT(at, jpeg.find("\xFF\xDB"));
}

}  // namespace

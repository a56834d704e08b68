#include "imaging/IJpeg.h"

#include "imaging/IJL.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

#include "FixtureAlbum.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr std::uint32_t kRed = 0xE02010;
constexpr std::uint32_t kBlue = 0x1030D0;

const Samples kRedRgb = {0xE0, 0x20, 0x10};
const Samples kBlueRgb = {0x10, 0x30, 0xD0};

std::string TwoBands(int width, int height)
{
    return Libjpeg(width, height, JCS_RGB, kRedRgb, kBlueRgb);
}

std::uint32_t Rgb(TColor c)
{
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

void ExpectColour(TColor actual, std::uint32_t rgb, int tolerance = 12)
{
    const std::uint32_t got = Rgb(actual);
    for (const int shift : {16, 8, 0})
        EXPECT_NEAR(int(got >> shift & 0xFF), int(rgb >> shift & 0xFF), tolerance)
            << std::hex << "got " << got << ", want " << rgb;
}

// The graphic drawn into a bitmap of its current size.
std::unique_ptr<TBitmap> Drawn(TIJpeg& jpeg)
{
    auto target = std::make_unique<TBitmap>();
    target->SetSize(jpeg.GetWidth(), jpeg.GetHeight());
    target->Canvas().Draw(0, 0, jpeg);
    return target;
}

void ExpectBands(TBitmap& bitmap)
{
    const int w = bitmap.GetWidth();
    const int h = bitmap.GetHeight();
    ExpectColour(bitmap.Canvas().Pixel(0, 0), kRed);
    ExpectColour(bitmap.Canvas().Pixel(w / 2, h / 4), kRed);
    ExpectColour(bitmap.Canvas().Pixel(w - 1, h - 1), kBlue);
}

// The read error of a file names it.
std::string FileReadError(const std::string& path)
{
    return "Error reading JPEG from file \"" + path + "\"";
}

void ExpectReadError(TIJpeg& jpeg, TCanvas& canvas, const std::string& message)
{
    try {
        jpeg.Draw(canvas, Rect(0, 0, 4, 4));
        ADD_FAILURE() << "no EReadError";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message, message);
    }
}

template <typename E>
void ExpectThrowWithMessage(const std::function<void()>& action, const std::string& message)
{
    try {
        action();
        ADD_FAILURE() << "nothing raised, expected: " << message;
    } catch (const E& e) {
        EXPECT_EQ(e.Message, message);
    }
}

// A baseline or progressive JPEG whose frame header claims another size.
std::string WithClaimedSize(std::string jpeg, int width, int height)
{
    const std::size_t sof = std::min(jpeg.find("\xFF\xC0"), jpeg.find("\xFF\xC2"));
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width);
    return jpeg;
}

class Source {
public:
    Source(bool fromFile, const std::string& bytes) : FromFile(fromFile)
    {
        if (fromFile)
            WriteFile(Path, bytes);
        else
            Stream.Write(bytes.data(), std::int64_t(bytes.size()));
    }
    void LoadInto(TIJpeg& jpeg)
    {
        if (FromFile) {
            jpeg.LoadFromFile(Path);
        } else {
            Stream.SetPosition(0);
            jpeg.LoadFromStream(Stream);
        }
    }
    std::string ReadError() const { return FromFile ? FileReadError(Path) : "Error reading JPEG from stream"; }

    bool FromFile;
    TempDir Dir;
    std::string Path = Dir / "photo.jpg";
    TMemoryStream Stream;
};

}  // namespace

TEST(IJpegState, FreshEmptiedAndRefilled)
{
    TIJpeg jpeg;
    EXPECT_EQ(jpeg.GetWidth(), 0);
    EXPECT_EQ(jpeg.GetHeight(), 0);
    EXPECT_FALSE(jpeg.GetEmpty());
    EXPECT_FALSE(jpeg.Decoded());
    TBitmap target;
    target.SetSize(4, 4);
    // A decode without a source reports nothing and counts as done.
    jpeg.Draw(target.Canvas(), Rect(0, 0, 4, 4));
    EXPECT_TRUE(jpeg.Decoded());

    jpeg.Assign(nullptr);
    EXPECT_EQ(jpeg.GetWidth(), -1);
    EXPECT_EQ(jpeg.GetHeight(), -1);
    EXPECT_TRUE(jpeg.GetEmpty());
    jpeg.Draw(target.Canvas(), Rect(0, 0, 4, 4));

    // Without a bitmap a header sizes nothing; the decode brings a new one.
    Source source(true, TwoBands(30, 20));
    source.LoadInto(jpeg);
    EXPECT_EQ(jpeg.GetWidth(), -1);
    jpeg.Decode();
    EXPECT_EQ(jpeg.GetWidth(), 30);
    EXPECT_EQ(jpeg.GetHeight(), 20);
    ExpectBands(*Drawn(jpeg));
}

class IJpegScales : public testing::TestWithParam<std::tuple<bool, int>> {};

TEST_P(IJpegScales, HeaderSizeThenDecodeAtTheScale)
{
    const auto [fromFile, scale] = GetParam();
    Source source(fromFile, TwoBands(101, 75));
    TIJpeg jpeg;
    source.LoadInto(jpeg);
    EXPECT_EQ(jpeg.GetWidth(), 101);
    EXPECT_EQ(jpeg.GetHeight(), 75);
    EXPECT_FALSE(jpeg.Decoded());
    jpeg.SetScale(std::uint8_t(scale));
    const TScaledSize size = ScaleDimensions(101, 75, scale);
    EXPECT_EQ(jpeg.GetWidth(), int(size.Width));
    EXPECT_EQ(jpeg.GetHeight(), int(size.Height));
    EXPECT_FALSE(jpeg.Decoded());

    TBitmap target;
    target.SetSize(int(size.Width), int(size.Height));
    target.Canvas().Draw(0, 0, jpeg);
    EXPECT_TRUE(jpeg.Decoded());
    EXPECT_EQ(jpeg.GetWidth(), int(size.Width));
    ExpectBands(target);
}

INSTANTIATE_TEST_SUITE_P(FileAndStream, IJpegScales, testing::Combine(testing::Bool(), testing::Values(0, 1, 2, 3)));

TEST(IJpegScale, AppliesToTheCurrentSizeWhileTheDecodeUsesTheHeader)
{
    Source source(true, EncodeJpeg(1001, 750, kRed));
    TIJpeg jpeg;
    source.LoadInto(jpeg);
    jpeg.SetScale(3);
    EXPECT_EQ(jpeg.GetWidth(), 126);
    EXPECT_EQ(jpeg.GetHeight(), 94);
    jpeg.SetScale(3);
    EXPECT_EQ(jpeg.GetWidth(), 16);
    EXPECT_EQ(jpeg.GetHeight(), 12);
    jpeg.Decode();
    EXPECT_EQ(jpeg.GetWidth(), 126);
    EXPECT_EQ(jpeg.GetHeight(), 94);

    Source odd(false, EncodeJpeg(7, 5, kBlue));
    TIJpeg half;
    odd.LoadInto(half);
    half.SetScale(1);
    EXPECT_EQ(half.GetWidth(), 4);
    ExpectColour(Drawn(half)->Canvas().Pixel(3, 2), kBlue);
    EXPECT_EQ(half.GetWidth(), 4);
    EXPECT_EQ(half.GetHeight(), 3);

    // A load takes the scale already set.
    odd.LoadInto(jpeg);
    EXPECT_EQ(jpeg.GetWidth(), 1);
}

TEST(IJpegLoad, ASecondLoadAfterADrawDecodesTheSecondImage)
{
    TempDir dir;
    WriteFile(dir / "a.jpg", EncodeJpeg(30, 20, kRed));
    WriteFile(dir / "b.jpg", EncodeJpeg(40, 10, kBlue));
    TIJpeg jpeg;
    jpeg.LoadFromFile(dir / "a.jpg");
    ExpectColour(Drawn(jpeg)->Canvas().Pixel(5, 5), kRed);
    jpeg.LoadFromFile(dir / "b.jpg");
    EXPECT_FALSE(jpeg.Decoded());
    EXPECT_EQ(jpeg.GetWidth(), 40);
    EXPECT_EQ(jpeg.GetHeight(), 10);
    ExpectColour(Drawn(jpeg)->Canvas().Pixel(5, 5), kBlue);
}

TEST(IJpegLoad, APendingCopyDecodesFromTheSameFileWhenDrawn)
{
    TempDir dir;
    const std::string path = dir.File("photo.jpg", EncodeJpeg(30, 20, kRed));
    TIJpeg jpeg;
    jpeg.Comment = "ignored";
    jpeg.Quality = 42;
    jpeg.LoadFromFile(path);
    jpeg.SetScale(1);

    TPicture picture;
    picture.SetGraphic(&jpeg);
    auto* copy = dynamic_cast<TIJpeg*>(picture.Graphic());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->Decoded());
    EXPECT_EQ(copy->Scale(), 1);
    EXPECT_EQ(copy->Quality, 42);
    EXPECT_EQ(copy->GetWidth(), 15);

    // The file changes before the copy is drawn: the copy shows what it holds then.
    WriteFile(path, EncodeJpeg(30, 20, kBlue));
    ExpectColour(Drawn(*copy)->Canvas().Pixel(3, 3), kBlue);
    EXPECT_FALSE(jpeg.Decoded());

    // Assigning a graphic to itself leaves its pending load alone.
    jpeg.Assign(&jpeg);
    EXPECT_FALSE(jpeg.Decoded());
    ExpectColour(Drawn(jpeg)->Canvas().Pixel(3, 3), kBlue);
}

TEST(IJpegLoad, CopiesOfOnePendingLoadDecodeItOnce)
{
    TempDir dir;
    const std::string path = dir.File("photo.jpg", EncodeJpeg(30, 20, kRed));
    TIJpeg jpeg;
    jpeg.LoadFromFile(path);
    TIJpeg first, second;
    first.Assign(&jpeg);
    second.Assign(&jpeg);
    const auto drawn = Drawn(first);

    // The file is gone: the second copy and the original take the pixels
    // the first decoded, shared rather than copied.
    std::remove(path.c_str());
    const auto again = Drawn(second);
    ExpectColour(again->Canvas().Pixel(3, 3), kRed);
    EXPECT_EQ(again->Image().constBits(), drawn->Image().constBits());
    TIJpeg later;
    later.Assign(&jpeg);
    EXPECT_NO_THROW(Drawn(later));

    // A new load, or another scale, decodes anew.
    jpeg.LoadFromFile(path);
    TIJpeg fresh;
    fresh.Assign(&jpeg);
    EXPECT_THROW(Drawn(fresh), EReadError);
    WriteFile(path, EncodeJpeg(30, 20, kBlue));
    jpeg.LoadFromFile(path);
    TIJpeg full;
    full.Assign(&jpeg);
    Drawn(full);
    jpeg.SetScale(1);
    std::remove(path.c_str());
    TIJpeg half;
    half.Assign(&jpeg);
    EXPECT_THROW(Drawn(half), EReadError);
}

TEST(IJpegLoad, PicturesOpenJpgFilesAsTIJpeg)
{
    TempDir dir;
    WriteFile(dir / "PHOTO.JPG", EncodeJpeg(24, 18, kRed));
    TPicture picture;
    picture.LoadFromFile(dir / "PHOTO.JPG");
    auto* jpeg = dynamic_cast<TIJpeg*>(picture.Graphic());
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(picture.Width(), 24);
    EXPECT_FALSE(jpeg->Decoded());
}

TEST(IJpegLoad, CommentComesWithTheHeaderCutAt1023)
{
    const std::string longText(2000, 'c');
    for (const std::string& text : {std::string("Plage d'\xE9t\xE9"), longText}) {
        Source source(true, Libjpeg(16, 16, JCS_RGB, kRedRgb, kRedRgb, nullptr));
        // Rewrite with a comment: a COM marker right after SOI.
        std::string bytes = ReadFile(source.Path);
        const std::size_t length = text.size() + 2;
        bytes.insert(2, "\xFF\xFE" + std::string(1, char(length >> 8)) + char(length & 0xFF) + text);
        WriteFile(source.Path, bytes);
        TIJpeg jpeg;
        source.LoadInto(jpeg);
        EXPECT_EQ(jpeg.Comment, text.substr(0, 1023));
    }
}

struct ColourCase {
    const char* Name;
    std::string Jpeg;
    std::uint32_t Top, Bottom;
};

TEST(IJpegColourSpaces, EveryKindDecodesIntoTheBitmap)
{
    // CMYK inks for red and blue, plain (0 = no ink) and as Adobe stores them.
    const Samples redInk = {0x1F, 0xDF, 0xEF, 0x00}, blueInk = {0xEF, 0xCF, 0x2F, 0x00};
    auto inverted = [](Samples s) {
        for (auto& v : s)
            v = std::uint8_t(255 - v);
        return s;
    };
    const ColourCase cases[] = {
        {"grey", Libjpeg(24, 16, JCS_GRAYSCALE, {0x30}, {0xC0}), 0x303030, 0xC0C0C0},
        {"progressive",
         Libjpeg(24, 16, JCS_RGB, kRedRgb, kBlueRgb, [](jpeg_compress_struct& c) { jpeg_simple_progression(&c); }),
         kRed, kBlue},
        {"RGB stored as RGB",
         Libjpeg(24, 16, JCS_RGB, kRedRgb, kBlueRgb, [](jpeg_compress_struct& c) { jpeg_set_colorspace(&c, JCS_RGB); }),
         kRed, kBlue},
        {"Adobe CMYK", Libjpeg(24, 16, JCS_CMYK, inverted(redInk), inverted(blueInk)), kRed, kBlue},
        {"plain CMYK",
         Libjpeg(24, 16, JCS_CMYK, redInk, blueInk, [](jpeg_compress_struct& c) { c.write_Adobe_marker = FALSE; }),
         kRed, kBlue},
        {"YCCK",
         Libjpeg(24, 16, JCS_CMYK, inverted(redInk), inverted(blueInk),
                 [](jpeg_compress_struct& c) { jpeg_set_colorspace(&c, JCS_YCCK); }),
         kRed, kBlue},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const int scale : {0, 3}) {
            Source source(false, c.Jpeg);
            TIJpeg jpeg;
            source.LoadInto(jpeg);
            jpeg.SetScale(std::uint8_t(scale));
            const auto drawn = Drawn(jpeg);
            ExpectColour(drawn->Canvas().Pixel(0, 0), c.Top, 14);
            ExpectColour(drawn->Canvas().Pixel(drawn->GetWidth() - 1, drawn->GetHeight() - 1), c.Bottom, 14);
        }
    }
}

TEST(IJpegColourSpaces, OtherChannelCountsAreRefused)
{
    Source source(true, Libjpeg(16, 16, JCS_UNKNOWN, {10, 200}, {10, 200}));
    TIJpeg jpeg;
    source.LoadInto(jpeg);
    EXPECT_EQ(jpeg.GetWidth(), 16);
    TBitmap target;
    ExpectReadError(jpeg, target.Canvas(), source.ReadError());
}

TEST(IJpegErrors, BadDataLoadsQuietlyAndFailsAtEveryDraw)
{
    const std::string good = EncodeJpeg(64, 48, kRed);
    const std::string cases[] = {"This is no JPEG at all", "", good.substr(0, 100)};
    for (const bool fromFile : {true, false})
        for (const std::string& bytes : cases) {
            SCOPED_TRACE(testing::Message() << (fromFile ? "file, " : "stream, ") << bytes.size() << " bytes");
            Source source(fromFile, bytes);
            TIJpeg jpeg;
            source.LoadInto(jpeg);
            EXPECT_EQ(jpeg.GetWidth(), 0);
            TBitmap target;
            target.SetSize(4, 4);
            ExpectReadError(jpeg, target.Canvas(), source.ReadError());
            ExpectReadError(jpeg, target.Canvas(), source.ReadError());
            EXPECT_FALSE(jpeg.Decoded());
        }
}

TEST(IJpegErrors, AMissingFileFailsAtTheDrawAndALoadWithoutDeferralFailsAtOnce)
{
    TempDir dir;
    TIJpeg jpeg;
    jpeg.LoadFromFile(dir / "gone.jpg");
    TBitmap target;
    ExpectReadError(jpeg, target.Canvas(), FileReadError(dir / "gone.jpg"));

    WriteFile(dir / "bad.jpg", "not a JPEG");
    jpeg.DeferredDecoding = false;
    ExpectThrowWithMessage<EReadError>([&] { jpeg.LoadFromFile(dir / "bad.jpg"); }, FileReadError(dir / "bad.jpg"));
    WriteFile(dir / "good.jpg", EncodeJpeg(8, 6, kBlue));
    jpeg.LoadFromFile(dir / "good.jpg");
    EXPECT_TRUE(jpeg.Decoded());
    ExpectColour(Drawn(jpeg)->Canvas().Pixel(4, 3), kBlue);
}

// Whether every pixel of the image is black.
bool AllBlack(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* row = image.constScanLine(y);
        if (std::any_of(row, row + image.width() * 3, [](std::uint8_t b) { return b != 0; }))
            return false;
    }
    return true;
}

TEST(IJpegErrors, AFailedDecodeLeavesBlackPixelsWhereverItDecodes)
{
    // The header reads, the decode fails once the pixels are claimed.
    Source source(true, Libjpeg(64, 64, JCS_UNKNOWN, {10, 200}, {10, 200}));
    const std::size_t bytes = std::size_t(DibAlignedRowBytes(64, 3)) * 64;
    struct Case {
        const char* Name;
        bool Copy;
        bool SameSizeTarget;
    };
    const Case cases[] = {
        {"its own bitmap", false, false},
        {"a copy of a pending load", true, false},
        {"a target of the image's size", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TIJpeg loaded;
        source.LoadInto(loaded);
        TIJpeg copy;
        copy.Assign(&loaded);
        TIJpeg& jpeg = c.Copy ? copy : loaded;
        TBitmap target;
        target.SetSize(c.SameSizeTarget ? 64 : 4, c.SameSizeTarget ? 64 : 4);
        target.Canvas().BrushColor = clWhite;
        target.Canvas().FillRect(Rect(0, 0, target.GetWidth(), target.GetHeight()));
        // Memory that held an earlier picture, free for the decode's pixels.
        std::free(std::memset(std::malloc(bytes), 0xAB, bytes));
        EXPECT_THROW(jpeg.Draw(target.Canvas(), Rect(0, 0, target.GetWidth(), target.GetHeight())), EReadError);
        QImage pixels;
        jpeg.SaveToClipboardFormat(pixels);
        EXPECT_EQ(pixels.width(), 64);
        EXPECT_TRUE(AllBlack(pixels));
        if (c.SameSizeTarget) {
            EXPECT_TRUE(AllBlack(target.Image()));
        }
    }
}

TEST(IJpegErrors, TruncatedImageDataStillDraws)
{
    const std::string jpeg = TwoBands(64, 64);
    const std::size_t scan = jpeg.find("\xFF\xDA");
    Source source(true, jpeg.substr(0, scan + (jpeg.size() - scan) / 2));
    TIJpeg graphic;
    source.LoadInto(graphic);
    ExpectColour(Drawn(graphic)->Canvas().Pixel(10, 3), kRed);
}

TEST(IJpegErrors, TheReadBoundIsAQuarterOfTheMachinesMemoryAndAtLeast512MiB)
{
    constexpr std::int64_t MiB = std::int64_t(1) << 20;
    EXPECT_EQ(IJL_ReadBoundFor(0), 512 * MiB);
    EXPECT_EQ(IJL_ReadBoundFor(1024 * MiB), 512 * MiB);
    EXPECT_EQ(IJL_ReadBoundFor(8192 * MiB), 2048 * MiB);
    EXPECT_GE(IJL_MaxReadBytes(), 512 * MiB);
}

// What the header of a claimed size costs at each scale, as the bound counts
// it: the pixels at the scale, and for a progressive 4:2:0 file the
// coefficients of every block at full size.
std::int64_t ClaimedCost(int width, int height, bool progressive, int scale)
{
    const int w = (width + (1 << scale) - 1) >> scale;
    const int h = (height + (1 << scale) - 1) >> scale;
    std::int64_t bytes = std::int64_t(DibAlignedRowBytes(w, 3)) * h;
    if (progressive) {
        const std::int64_t lumaBlocks = (std::int64_t(width + 15) / 16 * 2) * (std::int64_t(height + 15) / 16 * 2);
        const std::int64_t chromaBlocks = std::int64_t(width + 15) / 16 * ((height + 15) / 16);
        bytes += (lumaBlocks + 2 * chromaBlocks) * 64 * 2;
    }
    return bytes;
}

// A photo of 20000 x 15000 is read where a scale fits the bound; at a scale
// over the bound the load keeps the size it had and the draw fails, before
// any memory is claimed for the pixels.
TEST(IJpegErrors, ImagesOverTheReadBoundAtTheirScaleKeepTheSizeAndFailToDraw)
{
    const std::string baseline = EncodeJpeg(16, 16, kRed);
    const std::string progressive =
        Libjpeg(16, 16, JCS_RGB, kRedRgb, kRedRgb, [](jpeg_compress_struct& c) { jpeg_simple_progression(&c); });
    struct Case {
        const char* Name;
        int Width, Height;
        bool Progressive;
    };
    const Case cases[] = {
        {"20000 x 15000", 20000, 15000, false},
        {"65500 x 65500", 65500, 65500, false},
        {"progressive 20000 x 17000", 20000, 17000, true},
        {"progressive 65500 x 65500", 65500, 65500, true},
    };
    for (const Case& c : cases)
        for (const bool fromFile : {true, false}) {
            Source good(fromFile, EncodeJpeg(64, 48, kBlue));
            Source claimed(fromFile, WithClaimedSize(c.Progressive ? progressive : baseline, c.Width, c.Height));
            for (const std::uint8_t scale : {0, 1, 2, 3}) {
                SCOPED_TRACE(testing::Message()
                             << c.Name << (fromFile ? ", file" : ", stream") << ", scale " << int(scale));
                const std::int64_t cost = ClaimedCost(c.Width, c.Height, c.Progressive, scale);
                TIJpeg jpeg;
                jpeg.SetScale(scale);
                good.LoadInto(jpeg);
                claimed.LoadInto(jpeg);
                EXPECT_EQ(jpeg.HeaderCost().Width, c.Width);
                EXPECT_EQ(jpeg.HeaderCost().Height, c.Height);
                EXPECT_EQ(jpeg.HeaderCost().Bytes[scale], cost);
                if (cost <= IJL_MaxReadBytes()) {
                    // Only the header is read here.
                    const TScaledSize size = ScaleDimensions(std::uint32_t(c.Width), std::uint32_t(c.Height), scale);
                    EXPECT_EQ(jpeg.GetWidth(), int(size.Width));
                    EXPECT_EQ(jpeg.GetHeight(), int(size.Height));
                    continue;
                }
                const TScaledSize size = ScaleDimensions(64, 48, scale);
                EXPECT_EQ(jpeg.GetWidth(), int(size.Width));
                EXPECT_EQ(jpeg.GetHeight(), int(size.Height));
                TBitmap target;
                ExpectReadError(jpeg, target.Canvas(), claimed.ReadError());
            }
        }
    // Within the bound at one eighth on every machine.
    TIJpeg small;
    small.SetScale(3);
    Source(false, WithClaimedSize(baseline, 20000, 15000)).LoadInto(small);
    EXPECT_EQ(small.GetWidth(), 2500);
}

TEST(IJpegDraw, SameSizeTargetsAndStretchedTargetsGetThePixels)
{
    Source source(false, TwoBands(40, 30));
    struct Case {
        const char* Name;
        int TargetW, TargetH;
        TRect Where;
        bool SharedTarget;
    };
    const Case cases[] = {
        {"same size", 40, 30, Rect(0, 0, 40, 30), false},
        {"same size, pixels shared with another bitmap", 40, 30, Rect(0, 0, 40, 30), true},
        {"stretched", 80, 60, Rect(0, 0, 80, 60), false},
        {"offset", 50, 40, Rect(10, 10, 50, 40), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TIJpeg jpeg;
        source.LoadInto(jpeg);
        TBitmap target;
        target.SetSize(c.TargetW, c.TargetH);
        TBitmap other;
        if (c.SharedTarget)
            other.Assign(&target);
        target.Canvas().StretchDraw(c.Where, jpeg);
        // A bitmap that shared the target's pixels keeps its own.
        if (c.SharedTarget) {
            EXPECT_EQ(other.Canvas().Pixel(2, 2), clBlack);
        }
        EXPECT_EQ(target.GetWidth(), c.TargetW);
        ExpectColour(target.Canvas().Pixel(c.Where.Left + 2, c.Where.Top + 2), kRed);
        ExpectColour(target.Canvas().Pixel(c.Where.Right - 2, c.Where.Bottom - 2), kBlue);
        if (c.Where.Left > 0) {
            EXPECT_EQ(target.Canvas().Pixel(2, 2), clBlack);
        }
        // The target's pixels are its own: drawing on it leaves the graphic alone.
        target.Canvas().SetPixel(c.Where.Left + 1, c.Where.Top + 1, clWhite);
        ExpectColour(Drawn(jpeg)->Canvas().Pixel(1, 1), kRed);
    }
}

TEST(IJpegCopies, AssignToBitmapsDecodesAndBitmapsAssignIn)
{
    Source source(true, TwoBands(20, 12));
    TIJpeg jpeg;
    source.LoadInto(jpeg);
    jpeg.DeferredDecoding = false;  // AssignTo decodes whatever this says
    TBitmap bitmap;
    bitmap.Assign(&jpeg);
    EXPECT_TRUE(jpeg.Decoded());
    ASSERT_EQ(bitmap.GetWidth(), 20);
    ExpectBands(bitmap);

    TIJpeg fromBitmap;
    fromBitmap.Assign(&bitmap);
    EXPECT_TRUE(fromBitmap.Decoded());
    ExpectBands(*Drawn(fromBitmap));

    TIJpeg emptied;
    emptied.Assign(nullptr);
    bitmap.Assign(&emptied);
    EXPECT_TRUE(bitmap.GetEmpty());
}

TEST(IJpegCopies, EqualsOnlyTheSameBitmapObject)
{
    Source source(true, EncodeJpeg(8, 8, kRed));
    TIJpeg jpeg;
    source.LoadInto(jpeg);
    TIJpeg copy;
    copy.Assign(&jpeg);
    TBitmap bitmap;
    EXPECT_TRUE(jpeg.Equals(&jpeg));
    EXPECT_FALSE(jpeg.Equals(&copy));
    EXPECT_FALSE(jpeg.Equals(nullptr));
    EXPECT_FALSE(jpeg.Equals(&bitmap));

    TIJpeg empty;
    empty.Assign(nullptr);
    EXPECT_TRUE(empty.Equals(nullptr));
    EXPECT_FALSE(empty.Equals(&empty));
    EXPECT_FALSE(empty.Equals(&jpeg));
}

TEST(IJpegSave, RoundTripKeepsPixelsCommentAndProgression)
{
    TempDir dir;
    Source source(true, TwoBands(48, 32));
    TIJpeg jpeg;
    source.LoadInto(jpeg);
    jpeg.Decode();  // a decode reads the file's comment into Comment
    jpeg.Comment = "Anniversaire de L\xE9on";
    jpeg.Progressive = true;
    jpeg.Quality = 90;
    jpeg.SaveToFile(dir / "saved.jpg");

    TIJpeg again;
    again.LoadFromFile(dir / "saved.jpg");
    EXPECT_EQ(again.Comment, "Anniversaire de L\xE9on");
    ExpectBands(*Drawn(again));
    std::string bytes = ReadFile(dir / "saved.jpg");
    EXPECT_NE(bytes.find("\xFF\xC2"), std::string::npos) << "no progressive frame";

    // Streams: written at the current position, read from it.
    TMemoryStream stream;
    stream.Write("abc", 3);
    again.SaveToStream(stream);
    stream.SetPosition(3);
    TIJpeg fromStream;
    fromStream.LoadFromStream(stream);
    EXPECT_EQ(fromStream.Comment, "Anniversaire de L\xE9on");
    ExpectBands(*Drawn(fromStream));
}

TEST(IJpegSave, GreyPixelFormatSavesTheLuminance)
{
    Source source(false, EncodeJpeg(16, 16, kRed));
    TIJpeg jpeg;
    source.LoadInto(jpeg);
    jpeg.PixelFormat = 1;
    TMemoryStream stream;
    jpeg.SaveToStream(stream);
    stream.SetPosition(0);
    TIJpeg grey;
    grey.LoadFromStream(stream);
    const std::uint32_t luminance = (77 * 0xE0 + 150 * 0x20 + 29 * 0x10 + 128) >> 8;
    ExpectColour(Drawn(grey)->Canvas().Pixel(8, 8), luminance * 0x010101, 6);
}

TEST(IJpegSave, FailuresRaiseWithTheirMessages)
{
    TempDir dir;
    TIJpeg tiny;
    TBitmap pixel;
    pixel.SetSize(1, 1);
    tiny.Assign(&pixel);
    TMemoryStream stream;
    ExpectThrowWithMessage<EWriteError>([&] { tiny.SaveToStream(stream); },
                                        std::string("Error writing JPEG to stream. ") +
                                            ijlErrorStr(IJL_BUFFER_TOO_SMALL));
    EXPECT_EQ(stream.Size(), 0);
    ExpectThrowWithMessage<EWriteError>([&] { tiny.SaveToFile(dir / "no/folder/x.jpg"); },
                                        std::string("Error writing JPEG to file. ") + ijlErrorStr(IJL_FILE_ERROR));
    tiny.PixelFormat = 2;
    ExpectThrowWithMessage<EInvalidOperation>([&] { tiny.SaveToFile(dir / "x.jpg"); },
                                              "Cannot save bitmap as JPEG with specified PixelFormat");
    EXPECT_FALSE(PathExists(dir / "x.jpg"));

    TIJpeg empty;
    empty.Assign(nullptr);
    ExpectThrowWithMessage<EWriteError>([&] { empty.SaveToFile(dir / "y.jpg"); },
                                        std::string("Error writing JPEG to file. ") + ijlErrorStr(IJL_INVALID_DIB));
    EXPECT_TRUE(empty.GetEmpty());

    // A pending image is decoded first; one that cannot be stays pending.
    Source bad(true, "junk");
    TIJpeg pending;
    bad.LoadInto(pending);
    ExpectThrowWithMessage<EReadError>([&] { pending.SaveToStream(stream); }, bad.ReadError());
    EXPECT_FALSE(pending.Decoded());
}

#include "imaging/IJL.h"

#include "FileSizeLimit.h"
#include "FixtureAlbum.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A codec record for one call, freed afterwards.
struct Record {
    Record()
    {
        std::memset(&p, 0, sizeof p);
        EXPECT_EQ(ijlInit(&p), IJL_OK);
    }
    ~Record() { ijlFree(&p); }
    JPEG_CORE_PROPERTIES p;
};

// Top-down BGR rows aligned to 4 bytes, as our bitmaps hold them.
struct Pixels {
    Pixels(int w, int h, int channels = 3)
        : Width(w),
          Height(h),
          Channels(channels),
          Stride(DibAlignedRowBytes(w, channels)),
          Bytes(std::size_t(Stride) * h)
    {
    }
    std::uint8_t* At(int x, int y) { return Bytes.data() + std::size_t(Stride) * y + std::size_t(Channels) * x; }
    void Lend(JPEG_CORE_PROPERTIES& p, bool bottomUp = false)
    {
        p.DIBBytes = Bytes.data();
        p.DIBWidth = Width;
        p.DIBHeight = bottomUp ? Height : -Height;
        p.DIBPadBytes = DibPadBytes(Width, Channels);
        p.DIBChannels = Channels;
        p.DIBColor = Channels == 3 ? IJL_BGR : IJL_G;
    }
    int Width, Height, Channels, Stride;
    std::vector<std::uint8_t> Bytes;
};

constexpr std::uint32_t kRed = 0xE02010;
constexpr std::uint32_t kBlue = 0x1030D0;

// rgb as 0xRRGGBB, written as BGR.
void Put(std::uint8_t* bgr, std::uint32_t rgb)
{
    bgr[0] = rgb & 0xFF;
    bgr[1] = (rgb >> 8) & 0xFF;
    bgr[2] = (rgb >> 16) & 0xFF;
}

// The upper half red, the lower half blue: shows both colour and row order.
Pixels TwoBands(int w, int h)
{
    Pixels pixels(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Put(pixels.At(x, y), y < h / 2 ? kRed : kBlue);
    return pixels;
}

struct EncodeOptions {
    const char* Comment = nullptr;
    bool Progressive = false;
    int Quality = 90;
};

std::string Encode(Pixels& pixels, const EncodeOptions& options = {})
{
    Record r;
    pixels.Lend(r.p);
    std::vector<std::uint8_t> out(std::size_t(pixels.Width) * pixels.Height * 3 + 4096);
    r.p.JPGBytes = out.data();
    r.p.JPGSizeBytes = out.size();
    r.p.JPGWidth = pixels.Width;
    r.p.JPGHeight = pixels.Height;
    r.p.jquality = options.Quality;
    std::string comment = options.Comment ? options.Comment : "";
    r.p.jprops.jpeg_comment = comment.data();
    r.p.jprops.jpeg_comment_size = std::uint16_t(comment.size() + 1);
    r.p.jprops.progressive_found = options.Progressive ? 1 : 0;
    EXPECT_EQ(ijlWrite(&r.p, IJL_JBUFF_WRITEWHOLEIMAGE), IJL_OK);
    return std::string(reinterpret_cast<const char*>(out.data()), r.p.JPGSizeBytes);
}

void LendJpeg(JPEG_CORE_PROPERTIES& p, std::string& jpeg)
{
    p.JPGBytes = reinterpret_cast<std::uint8_t*>(jpeg.data());
    p.JPGSizeBytes = jpeg.size();
}

int Decode(std::string jpeg, int mode, Pixels& into, bool bottomUp = false)
{
    Record r;
    LendJpeg(r.p, jpeg);
    into.Lend(r.p, bottomUp);
    return ijlRead(&r.p, mode);
}

void ExpectColour(const std::uint8_t* bgr, std::uint32_t rgb, int tolerance = 12)
{
    EXPECT_NEAR(bgr[2], int((rgb >> 16) & 0xFF), tolerance);
    EXPECT_NEAR(bgr[1], int((rgb >> 8) & 0xFF), tolerance);
    EXPECT_NEAR(bgr[0], int(rgb & 0xFF), tolerance);
}

// Bytes this process has read through system calls so far.
long long BytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

}  // namespace

TEST(IjlRowSizes, AlignToFourBytes)
{
    struct Case {
        int Width, Channels, Row, Aligned, Pad;
    };
    const Case cases[] = {
        {1, 3, 3, 4, 1}, {2, 3, 6, 8, 2}, {3, 3, 9, 12, 3}, {4, 3, 12, 12, 0},
        {5, 1, 5, 8, 3}, {8, 1, 8, 8, 0}, {0, 3, 0, 0, 0},  {1001, 3, 3003, 3004, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Channels);
        EXPECT_EQ(DibRowBytes(c.Width, c.Channels), c.Row);
        EXPECT_EQ(DibAlignedRowBytes(c.Width, c.Channels), c.Aligned);
        EXPECT_EQ(DibPadBytes(c.Width, c.Channels), c.Pad);
    }
}

TEST(IjlScaleDimensions, RoundsUpAndLeavesOtherScales)
{
    struct Case {
        std::uint32_t W, H;
        int Scale;
        std::uint32_t ExpectW, ExpectH;
    };
    const Case cases[] = {
        {1001, 750, 0, 1001, 750}, {1001, 750, 1, 501, 375},
        {1001, 750, 2, 251, 188},  {1001, 750, 3, 126, 94},
        {126, 94, 3, 16, 12},      {7, 5, 1, 4, 3},
        {1, 1, 3, 1, 1},           {0, 0, 3, 0, 0},
        {1001, 750, 4, 1001, 750}, {1001, 750, -1, 1001, 750},
        {8, 16, 3, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << " x " << c.H << " at " << c.Scale);
        const TScaledSize s = ScaleDimensions(c.W, c.H, c.Scale);
        EXPECT_EQ(s.Width, c.ExpectW);
        EXPECT_EQ(s.Height, c.ExpectH);
    }
}

TEST(IjlRead, HeaderReportsSizeChannelsCommentAndProgression)
{
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        Pixels pixels = TwoBands(37, 21);
        std::string jpeg = Encode(pixels, {"Vacances \xE0 Nice", progressive});
        Record r;
        LendJpeg(r.p, jpeg);
        char comment[64];
        std::memset(comment, 'x', sizeof comment);
        r.p.jprops.jpeg_comment = comment;
        r.p.jprops.jpeg_comment_size = sizeof comment;
        ASSERT_EQ(ijlRead(&r.p, IJL_JBUFF_READPARAMS), IJL_OK);
        EXPECT_EQ(r.p.JPGWidth, 37);
        EXPECT_EQ(r.p.JPGHeight, 21);
        EXPECT_EQ(r.p.JPGChannels, 3);
        EXPECT_EQ(r.p.jprops.progressive_found, progressive ? 1 : 0);
        EXPECT_STREQ(comment, "Vacances \xE0 Nice");
    }
}

TEST(IjlRead, CommentIsCutToTheBufferAndTerminated)
{
    Pixels pixels = TwoBands(8, 8);
    std::string jpeg = Encode(pixels, {"abcdefgh"});
    Record r;
    LendJpeg(r.p, jpeg);
    char comment[5] = {'x', 'x', 'x', 'x', 'x'};
    r.p.jprops.jpeg_comment = comment;
    r.p.jprops.jpeg_comment_size = sizeof comment;
    ASSERT_EQ(ijlRead(&r.p, IJL_JBUFF_READPARAMS), IJL_OK);
    EXPECT_STREQ(comment, "abcd");

    // Without a comment in the file the buffer holds an empty text.
    std::string plain = EncodeJpeg(8, 8, kRed);
    LendJpeg(r.p, plain);
    ASSERT_EQ(ijlRead(&r.p, IJL_JBUFF_READPARAMS), IJL_OK);
    EXPECT_STREQ(comment, "");
}

struct ScaledMode {
    int Mode;
    int Scale;
};

class IjlScaledRead : public testing::TestWithParam<ScaledMode> {};

TEST_P(IjlScaledRead, DecodesAtTheScaleIntoEitherRowOrder)
{
    Pixels source = TwoBands(1001, 750);
    const std::string jpeg = Encode(source);
    const TScaledSize size = ScaleDimensions(1001, 750, GetParam().Scale);
    for (const bool bottomUp : {false, true}) {
        SCOPED_TRACE(bottomUp ? "bottom-up" : "top-down");
        Pixels out(int(size.Width), int(size.Height));
        ASSERT_EQ(Decode(jpeg, GetParam().Mode, out, bottomUp), IJL_OK);
        const int last = out.Height - 1;
        // Memory row 0 is the image's top row, or its bottom row when bottom-up.
        ExpectColour(out.At(0, 0), bottomUp ? kBlue : kRed);
        ExpectColour(out.At(out.Width - 1, last), bottomUp ? kRed : kBlue);
        ExpectColour(out.At(out.Width / 2, out.Height / 4), bottomUp ? kBlue : kRed);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, IjlScaledRead,
                         testing::Values(ScaledMode{IJL_JBUFF_READWHOLEIMAGE, 0}, ScaledMode{IJL_JBUFF_READONEHALF, 1},
                                         ScaledMode{IJL_JBUFF_READONEQUARTER, 2},
                                         ScaledMode{IJL_JBUFF_READONEEIGHTH, 3}));

TEST(IjlRead, RefusesSectionsThatDoNotFit)
{
    const std::string jpeg = EncodeJpeg(16, 10, kRed);
    struct Case {
        const char* Name;
        void (*Spoil)(JPEG_CORE_PROPERTIES&);
        int Expect;
    };
    const Case cases[] = {
        {"full-size section for a half read", nullptr, IJL_INVALID_DIB},
        {"no pixels", [](JPEG_CORE_PROPERTIES& p) { p.DIBBytes = nullptr; }, IJL_INVALID_DIB},
        {"negative padding", [](JPEG_CORE_PROPERTIES& p) { p.DIBPadBytes = -1; }, IJL_INVALID_DIB},
        {"four channels",
         [](JPEG_CORE_PROPERTIES& p) {
             p.DIBChannels = 4;
             p.DIBColor = IJL_RGBA_FPX;
         },
         IJL_UNSUPPORTED_COLOR},
        {"grey pixels",
         [](JPEG_CORE_PROPERTIES& p) {
             p.DIBChannels = 1;
             p.DIBColor = IJL_G;
         },
         IJL_UNSUPPORTED_COLOR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Record r;
        std::string bytes = jpeg;
        LendJpeg(r.p, bytes);
        Pixels out(16, 10);
        out.Lend(r.p);
        if (c.Spoil)
            c.Spoil(r.p);
        EXPECT_EQ(ijlRead(&r.p, c.Spoil ? IJL_JBUFF_READWHOLEIMAGE : IJL_JBUFF_READONEHALF), c.Expect);
    }
}

TEST(IjlRead, DamagedDataFailsCleanly)
{
    const std::string good = EncodeJpeg(64, 48, kRed);
    struct Case {
        const char* Name;
        std::string Bytes;
    };
    const Case cases[] = {
        {"not a JPEG", "GIF89a, certainly not a JPEG"},
        {"nothing", ""},
        {"SOI alone", "\xFF\xD8"},
        {"cut in the header", good.substr(0, 120)},
        {"impossible frame size", "\xFF\xD8\xFF\xC0\x00\x11\x08\xFF\xFF\x00\x00\x03\x01\x22\x00\x02\x11\x01\x03\x11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const int mode : {IJL_JBUFF_READPARAMS, IJL_JBUFF_READWHOLEIMAGE}) {
            Pixels out(64, 48);
            const int code = Decode(c.Bytes, mode, out);
            EXPECT_LT(code, 0);
            EXPECT_STRNE(ijlErrorStr(code), ijlErrorStr(12345));
        }
    }
}

TEST(IjlRead, TruncatedImageDataDecodesWhatIsThere)
{
    Pixels source = TwoBands(64, 64);
    const std::string jpeg = Encode(source);
    const std::size_t scan = jpeg.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    Pixels out(64, 64);
    ASSERT_EQ(Decode(jpeg.substr(0, scan + (jpeg.size() - scan) / 2), IJL_JBUFF_READWHOLEIMAGE, out), IJL_OK);
    ExpectColour(out.At(10, 2), kRed);
    // Garbage in the entropy data still ends in a result, not a crash.
    std::string garbled = jpeg;
    for (std::size_t i = garbled.size() / 2; i < garbled.size() - 2; i += 7)
        garbled[i] = char(0xFF);
    const int code = Decode(garbled, IJL_JBUFF_READWHOLEIMAGE, out);
    EXPECT_TRUE(code == IJL_OK || code == IJL_BAD_JPEG) << code;
}

TEST(IjlRead, FromFileReadsOnlyTheHeaderForParams)
{
    TempDir dir;
    const std::string path = dir / "tail.jpg";
    Pixels source = TwoBands(320, 240);
    // A 10 MB tail of garbage after the image: a header read must not touch it,
    // and an image read stops at the end of the image.
    WriteFile(path, Encode(source) + std::string(10 << 20, '\x5A'));

    Record r;
    const TNativePath file(path);
    r.p.JPGFile = &file;
    const long long before = BytesReadSoFar();
    ASSERT_EQ(ijlRead(&r.p, IJL_JFILE_READPARAMS), IJL_OK);
    const long long read = BytesReadSoFar() - before;
    EXPECT_EQ(r.p.JPGWidth, 320);
    EXPECT_EQ(r.p.JPGHeight, 240);
    EXPECT_GT(read, 0);
    EXPECT_LT(read, 16 << 10);

    Pixels out(160, 120);
    out.Lend(r.p);
    const long long beforeImage = BytesReadSoFar();
    ASSERT_EQ(ijlRead(&r.p, IJL_JFILE_READONEHALF), IJL_OK);
    EXPECT_LT(BytesReadSoFar() - beforeImage, 1 << 20);
    ExpectColour(out.At(5, 5), kRed);
    ExpectColour(out.At(150, 110), kBlue);
}

TEST(IjlRead, MissingFileIsAFileError)
{
    TempDir dir;
    const std::string path = dir / "absent.jpg";
    Record r;
    const TNativePath file(path);
    r.p.JPGFile = &file;
    EXPECT_EQ(ijlRead(&r.p, IJL_JFILE_READPARAMS), IJL_FILE_ERROR);
    r.p.JPGFile = nullptr;
    EXPECT_EQ(ijlRead(&r.p, IJL_JFILE_READPARAMS), IJL_INVALID_ARGUMENT);
}

TEST(IjlWrite, BufferWritesStayWithinTheCapacityAndAnExactFitSucceeds)
{
    Pixels pixel(1, 1);
    Put(pixel.At(0, 0), kRed);
    const std::string whole = Encode(pixel);
    const std::size_t n = whole.size();
    for (const std::size_t capacity : {std::size_t(0), std::size_t(1), std::size_t(3), n - 1, n, n + 1}) {
        SCOPED_TRACE(testing::Message() << "capacity " << capacity << " for " << n << " bytes");
        constexpr std::uint8_t kGuard = 0xA5;
        std::vector<std::uint8_t> out(capacity + 256, kGuard);
        Record r;
        pixel.Lend(r.p);
        r.p.JPGBytes = out.data();
        r.p.JPGSizeBytes = capacity;
        r.p.JPGWidth = r.p.JPGHeight = 1;
        r.p.jquality = 90;
        const int code = ijlWrite(&r.p, IJL_JBUFF_WRITEWHOLEIMAGE);
        if (capacity >= n) {
            EXPECT_EQ(code, IJL_OK);
            EXPECT_EQ(r.p.JPGSizeBytes, n);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), n), whole);
        } else {
            EXPECT_EQ(code, IJL_BUFFER_TOO_SMALL);
        }
        EXPECT_EQ(std::count(out.begin() + std::ptrdiff_t(capacity), out.end(), kGuard), 256)
            << "written past the capacity";
    }
}

TEST(IjlWrite, RefusesInconsistentRecords)
{
    struct Case {
        const char* Name;
        void (*Spoil)(JPEG_CORE_PROPERTIES&);
        int Expect;
    };
    const Case cases[] = {
        {"quality above 100", [](JPEG_CORE_PROPERTIES& p) { p.jquality = 101; }, IJL_INVALID_QUALITY},
        {"negative quality", [](JPEG_CORE_PROPERTIES& p) { p.jquality = -1; }, IJL_INVALID_QUALITY},
        {"JPEG wider than the section", [](JPEG_CORE_PROPERTIES& p) { p.JPGWidth = 9; }, IJL_INVALID_DIB},
        {"empty image", [](JPEG_CORE_PROPERTIES& p) { p.JPGWidth = p.DIBWidth = 0; }, IJL_INVALID_SIZE},
        {"no pixels", [](JPEG_CORE_PROPERTIES& p) { p.DIBBytes = nullptr; }, IJL_INVALID_DIB},
        {"grey JPEG asked",
         [](JPEG_CORE_PROPERTIES& p) {
             p.JPGChannels = 1;
             p.JPGColor = IJL_G;
         },
         IJL_UNSUPPORTED_COLOR},
        {"four-channel pixels", [](JPEG_CORE_PROPERTIES& p) { p.DIBChannels = 4; }, IJL_UNSUPPORTED_COLOR},
        {"no output buffer", [](JPEG_CORE_PROPERTIES& p) { p.JPGBytes = nullptr; }, IJL_INVALID_ARGUMENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Pixels pixels = TwoBands(8, 8);
        Record r;
        pixels.Lend(r.p);
        std::vector<std::uint8_t> out(4096);
        r.p.JPGBytes = out.data();
        r.p.JPGSizeBytes = out.size();
        r.p.JPGWidth = r.p.JPGHeight = 8;
        c.Spoil(r.p);
        EXPECT_EQ(ijlWrite(&r.p, IJL_JBUFF_WRITEWHOLEIMAGE), c.Expect);
    }
}

TEST(IjlWrite, GreyPixelsAndQualityExtremesRoundTrip)
{
    Pixels grey(10, 6, 1);
    std::fill(grey.Bytes.begin(), grey.Bytes.end(), std::uint8_t(0x60));
    const std::string fromGrey = Encode(grey);
    Pixels out(10, 6);
    ASSERT_EQ(Decode(fromGrey, IJL_JBUFF_READWHOLEIMAGE, out), IJL_OK);
    ExpectColour(out.At(4, 3), 0x606060, 3);

    for (const int quality : {0, 100}) {
        SCOPED_TRACE(quality);
        Pixels source = TwoBands(16, 16);
        Pixels decoded(16, 16);
        ASSERT_EQ(Decode(Encode(source, {nullptr, false, quality}), IJL_JBUFF_READWHOLEIMAGE, decoded), IJL_OK);
        ExpectColour(decoded.At(8, 15), kBlue, quality == 0 ? 60 : 4);
    }
}

TEST(IjlWrite, ToFileAndBack)
{
    TempDir dir;
    const std::string path = dir / "out.jpg";
    Pixels source = TwoBands(40, 30);
    Record r;
    source.Lend(r.p);
    const TNativePath file(path);
    r.p.JPGFile = &file;
    r.p.JPGWidth = 40;
    r.p.JPGHeight = 30;
    ASSERT_EQ(ijlWrite(&r.p, IJL_JFILE_WRITEWHOLEIMAGE), IJL_OK);

    Pixels out(20, 15);
    out.Lend(r.p);
    ASSERT_EQ(ijlRead(&r.p, IJL_JFILE_READONEHALF), IJL_OK);
    ExpectColour(out.At(10, 2), kRed);
    ExpectColour(out.At(10, 13), kBlue);

    // A refused record leaves an existing file alone; an unwritable path is a
    // file error.
    const std::string before = ReadFile(path);
    source.Lend(r.p);
    r.p.jquality = 200;
    EXPECT_EQ(ijlWrite(&r.p, IJL_JFILE_WRITEWHOLEIMAGE), IJL_INVALID_QUALITY);
    EXPECT_EQ(ReadFile(path), before);
    r.p.jquality = 75;
    const TNativePath nowhere(dir / "no/such/folder/out.jpg");
    r.p.JPGFile = &nowhere;
    EXPECT_EQ(ijlWrite(&r.p, IJL_JFILE_WRITEWHOLEIMAGE), IJL_FILE_ERROR);
}

TEST(IjlWrite, AFailedOverwriteLeavesTheOldFileWhole)
{
    TempDir dir;
    const std::string path = dir / "001.jpg";
    const std::string old = EncodeJpeg(16, 16, kBlue);
    WriteFile(path, old);
    // Noise compresses badly: far more than the limit.
    Pixels noise(200, 200);
    std::uint32_t seed = 1;
    for (std::uint8_t& b : noise.Bytes)
        b = std::uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
    Record r;
    noise.Lend(r.p);
    const TNativePath file(path);
    r.p.JPGFile = &file;
    r.p.JPGWidth = r.p.JPGHeight = 200;
    r.p.jquality = 95;
    {
        ScopedFileSizeLimit full(8192);
        EXPECT_EQ(ijlWrite(&r.p, IJL_JFILE_WRITEWHOLEIMAGE), IJL_FILE_ERROR);
    }
    EXPECT_TRUE(ReadFile(path) == old) << "the old file is not whole";
    EXPECT_EQ(QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files).join(' ').toStdString(), "001.jpg");

    ASSERT_EQ(ijlWrite(&r.p, IJL_JFILE_WRITEWHOLEIMAGE), IJL_OK);
    EXPECT_GT(ReadFile(path).size(), 8192u);
}

TEST(IjlRecord, CallsNeedAnInitialisedRecordAndAKnownMode)
{
    JPEG_CORE_PROPERTIES raw;
    std::memset(&raw, 0, sizeof raw);
    EXPECT_EQ(ijlRead(&raw, IJL_JBUFF_READPARAMS), IJL_NOT_INITIALIZED);
    EXPECT_EQ(ijlWrite(&raw, IJL_JBUFF_WRITEWHOLEIMAGE), IJL_NOT_INITIALIZED);
    EXPECT_EQ(ijlFree(&raw), IJL_NOT_INITIALIZED);
    EXPECT_EQ(ijlInit(nullptr), IJL_INVALID_ARGUMENT);
    EXPECT_EQ(ijlRead(nullptr, IJL_JBUFF_READPARAMS), IJL_INVALID_ARGUMENT);

    ASSERT_EQ(ijlInit(&raw), IJL_OK);
    EXPECT_EQ(ijlRead(&raw, 4), IJL_INVALID_ARGUMENT);
    EXPECT_EQ(ijlWrite(&raw, IJL_JBUFF_READWHOLEIMAGE), IJL_INVALID_ARGUMENT);
    EXPECT_EQ(ijlFree(&raw), IJL_OK);
    EXPECT_EQ(ijlRead(&raw, IJL_JBUFF_READPARAMS), IJL_NOT_INITIALIZED);
}

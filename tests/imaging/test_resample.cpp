#include "imaging/U_resample.h"

#include "platform/Exceptions.h"
#include "ResampleReference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

void Fill(TBitmap& bitmap, int width, int height, const std::vector<TColor>& pixels)
{
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.Canvas().SetPixel(x, y, pixels[std::size_t(y) * width + x]);
}

std::vector<TColor> PixelsOf(TBitmap& bitmap)
{
    std::vector<TColor> pixels;
    for (int y = 0; y < bitmap.GetHeight(); ++y)
        for (int x = 0; x < bitmap.GetWidth(); ++x)
            pixels.push_back(bitmap.Canvas().Pixel(x, y));
    return pixels;
}

void FillRandom(TBitmap& bitmap, int width, int height, std::mt19937& random)
{
    bitmap.SetSize(width, height);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int k = 0; k < 3 * width; ++k)
            row[k] = std::uint8_t(byte(random));
    }
}

// Compares the pixel bytes (not the row padding) and names the first
// differing pixel.
testing::AssertionResult SamePixels(const TBitmap& actual, const TBitmap& expected)
{
    if (actual.GetWidth() != expected.GetWidth() || actual.GetHeight() != expected.GetHeight())
        return testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < actual.GetHeight(); ++y) {
        const std::uint8_t* a = actual.ScanLine(y);
        const std::uint8_t* e = expected.ScanLine(y);
        for (int x = 0; x < actual.GetWidth(); ++x)
            if (std::memcmp(a + 3 * x, e + 3 * x, 3) != 0)
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is BGR " << int(a[3 * x]) << ' ' << int(a[3 * x + 1]) << ' '
                       << int(a[3 * x + 2]) << ", expected " << int(e[3 * x]) << ' ' << int(e[3 * x + 1]) << ' '
                       << int(e[3 * x + 2]);
    }
    return testing::AssertionSuccess();
}

TColor Grey(int level)
{
    return RVBToColor(level, level, level);
}

TEST(ColorConversion, SplitsAndJoinsTheChannels)
{
    constexpr TRVB rvb = ColorToRVB(0xAB332211);
    EXPECT_EQ(rvb.r, 0x11);
    EXPECT_EQ(rvb.v, 0x22);
    EXPECT_EQ(rvb.b, 0x33);
    EXPECT_EQ(RVBToColor(0x11, 0x22, 0x33), 0x332211u);
    // Each channel is masked to its byte.
    EXPECT_EQ(RVBToColor(0x111, -1, 0x233), 0x33FF11u);
}

struct ExampleCase {
    std::string Name;
    int SourceWidth, SourceHeight;
    std::vector<TColor> Source;
    int Width, Height;
    std::vector<TColor> Expected;
};

void PrintTo(const ExampleCase& example, std::ostream* out)
{
    *out << example.Name;
}

class ResampleExample : public testing::TestWithParam<ExampleCase> {};

// The reference is checked against the same hand-worked results, since the
// random comparisons below trust it.
TEST_P(ResampleExample, GivesTheWorkedResult)
{
    const ExampleCase& example = GetParam();
    TBitmap source, fast, reference;
    Fill(source, example.SourceWidth, example.SourceHeight, example.Source);
    fast.SetSize(example.Width, example.Height);
    reference.SetSize(example.Width, example.Height);

    Resample(source, fast);
    ResampleReference(source, reference);

    EXPECT_EQ(PixelsOf(fast), example.Expected);
    EXPECT_EQ(PixelsOf(reference), example.Expected);
}

const TColor k1 = 0x0A1400, k2 = 0x1E2832, k3 = 0x3C4650, k4 = 0x5A6478, k5 = 0x8C96A0, k6 = 0xBEC8D2;

INSTANTIATE_TEST_SUITE_P(
    Worked, ResampleExample,
    testing::Values(
        // Quarter steps across black | white: 63.75, 127.5 (a tie, to even) and 191.25.
        ExampleCase{"BlackWhiteWidened",
                    2,
                    2,
                    {clBlack, clWhite, clBlack, clWhite},
                    4,
                    2,
                    {Grey(0), Grey(64), Grey(128), Grey(191), Grey(0), Grey(64), Grey(128), Grey(191)}},
        // Same width is no copy: positions 0, 0.75, 1.5 and 2.25.
        ExampleCase{"SameSize",
                    4,
                    1,
                    {Grey(0), Grey(100), Grey(200), Grey(40)},
                    4,
                    1,
                    {Grey(0), Grey(75), Grey(150), Grey(160)}},
        // Halfway between 2 and 3 gives 2, between 3 and 4 gives 4, across columns and rows.
        ExampleCase{"TiesToEvenAcross",
                    2,
                    1,
                    {RVBToColor(2, 3, 7), RVBToColor(3, 4, 7)},
                    2,
                    1,
                    {RVBToColor(2, 3, 7), RVBToColor(2, 4, 7)}},
        ExampleCase{"TiesToEvenDown",
                    1,
                    2,
                    {RVBToColor(2, 5, 0), RVBToColor(3, 6, 0)},
                    1,
                    2,
                    {RVBToColor(2, 5, 0), RVBToColor(2, 6, 0)}},
        // A one-pixel-wide source repeats its column; rows at 0, 2/3, 4/3.
        ExampleCase{"OneColumnSource",
                    1,
                    3,
                    {Grey(0), Grey(30), Grey(90)},
                    3,
                    3,
                    {Grey(0), Grey(0), Grey(0), Grey(20), Grey(20), Grey(20), Grey(50), Grey(50), Grey(50)}},
        ExampleCase{"OneRowSource",
                    3,
                    1,
                    {Grey(0), Grey(30), Grey(90)},
                    3,
                    2,
                    {Grey(0), Grey(20), Grey(50), Grey(0), Grey(20), Grey(50)}},
        ExampleCase{"OnePixelSource", 1, 1, {k4}, 3, 2, {k4, k4, k4, k4, k4, k4}},
        ExampleCase{"OnePixelDestination", 3, 2, {k1, k2, k3, k4, k5, k6}, 1, 1, {k1}}),
    [](const testing::TestParamInfo<ExampleCase>& info) { return info.param.Name; });

struct SizeCase {
    int SourceWidth, SourceHeight, Width, Height;
};

void ExpectMatchesReference(const SizeCase& size, std::mt19937& random)
{
    SCOPED_TRACE(testing::Message() << size.SourceWidth << 'x' << size.SourceHeight << " -> " << size.Width << 'x'
                                    << size.Height);
    TBitmap source, fast, reference;
    FillRandom(source, size.SourceWidth, size.SourceHeight, random);
    fast.SetSize(size.Width, size.Height);
    reference.SetSize(size.Width, size.Height);
    Resample(source, fast);
    ResampleReference(source, reference);
    EXPECT_TRUE(SamePixels(fast, reference));
}

TEST(Resample, MatchesTheReferenceBitForBit)
{
    std::mt19937 random(20240611);
    const SizeCase sizes[] = {
        {17, 13, 40, 31},        // enlarged, odd sizes
        {40, 31, 17, 13},        // reduced
        {23, 19, 23, 19},        // same size
        {3, 3, 4, 4},            // half steps: every other value is a tie
        {5, 9, 9, 17},           // ratios of exactly one half
        {1, 7, 6, 11},           // one-pixel-wide source
        {7, 1, 11, 6},           // one-pixel-high source
        {1, 1, 5, 3},            // one-pixel source
        {29, 31, 1, 1},          // one-pixel destination
        {64, 48, 1, 37},         // one-pixel-wide destination
        {64, 48, 37, 1},         // one-pixel-high destination
        {1000, 700, 997, 1201},  // large enough to be shared among threads
        {1203, 805, 301, 199},
    };
    for (const SizeCase& size : sizes)
        ExpectMatchesReference(size, random);

    std::uniform_int_distribution<int> side(1, 90);
    for (int i = 0; i < 40; ++i)
        ExpectMatchesReference({side(random), side(random), side(random), side(random)}, random);
}

TEST(Resample, EmptyDestinationRaisesZeroDivide)
{
    std::mt19937 random(7);
    TBitmap source, before, destination;
    FillRandom(source, 5, 4, random);
    before.Assign(&source);

    EXPECT_THROW(Resample(source, destination), EZeroDivide);
    EXPECT_TRUE(destination.GetEmpty());
    EXPECT_TRUE(SamePixels(source, before));
}

TEST(Resample, EmptySourceRaisesAndLeavesTheDestination)
{
    std::mt19937 random(8);
    const TBitmap source;
    TBitmap destination, before;
    FillRandom(destination, 6, 5, random);
    before.Assign(&destination);

    EXPECT_THROW(Resample(source, destination), EInvalidOperation);
    EXPECT_TRUE(SamePixels(destination, before));
}

// The source is read while the destination is written: a destination that
// is, or shares pixels with, the source must still see the original source.
TEST(Resample, DestinationOverlappingTheSource)
{
    std::mt19937 random(9);
    TBitmap original, expected;
    FillRandom(original, 31, 23, random);
    expected.SetSize(31, 23);
    ResampleReference(original, expected);

    TBitmap same;
    same.Assign(&original);
    Resample(same, same);
    EXPECT_TRUE(SamePixels(same, expected));

    TBitmap source, sharing;
    source.Assign(&original);
    sharing.Assign(&source);
    Resample(source, sharing);
    EXPECT_TRUE(SamePixels(sharing, expected));
    EXPECT_TRUE(SamePixels(source, original));
}

// A part of the destination is exactly that part of the whole, so that a
// large view can be resampled only where it is seen.
TEST(ResampleArea, GivesTheWholeDestinationsPixelsInTheArea)
{
    std::mt19937 random(20240612);
    struct AreaCase {
        SizeCase Size;
        TRect Area;
    };
    const AreaCase cases[] = {
        {{17, 13, 40, 31}, Rect(0, 0, 40, 31)},               // the whole
        {{17, 13, 40, 31}, Rect(39, 30, 40, 31)},             // the last pixel
        {{40, 31, 17, 13}, Rect(3, 5, 11, 6)},                // one row of a reduction
        {{1, 7, 6, 11}, Rect(2, 1, 5, 10)},                   // one-pixel-wide source
        {{300, 200, 1500, 1000}, Rect(611, 397, 1500, 801)},  // an enlargement, shared among threads
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Area.Left << ',' << c.Area.Top << ' ' << c.Area.Width() << 'x'
                                        << c.Area.Height() << " of " << c.Size.Width << 'x' << c.Size.Height);
        TBitmap source, whole, area, expected;
        FillRandom(source, c.Size.SourceWidth, c.Size.SourceHeight, random);
        whole.SetSize(c.Size.Width, c.Size.Height);
        Resample(source, whole);
        area.SetSize(c.Area.Width(), c.Area.Height());
        ResampleArea(source, c.Size.Width, c.Size.Height, c.Area, area);
        expected.SetSize(c.Area.Width(), c.Area.Height());
        expected.Canvas().Draw(-c.Area.Left, -c.Area.Top, whole);
        EXPECT_TRUE(SamePixels(area, expected));
    }
}

TEST(ResampleArea, AnAreaThatIsNotThePartOfTheDestinationRaisesBeforeWriting)
{
    std::mt19937 random(10);
    TBitmap source, destination, before;
    FillRandom(source, 5, 4, random);
    FillRandom(destination, 3, 2, random);
    before.Assign(&destination);
    EXPECT_THROW(ResampleArea(source, 10, 8, Rect(8, 0, 11, 2), destination), EInvalidOperation);  // past the right
    EXPECT_THROW(ResampleArea(source, 10, 8, Rect(-1, 0, 2, 2), destination), EInvalidOperation);
    EXPECT_THROW(ResampleArea(source, 10, 8, Rect(0, 0, 3, 3), destination), EInvalidOperation);  // another size
    EXPECT_THROW(ResampleArea(source, 0, 8, Rect(0, 0, 3, 2), destination), EZeroDivide);
    EXPECT_TRUE(SamePixels(destination, before));
}

}  // namespace

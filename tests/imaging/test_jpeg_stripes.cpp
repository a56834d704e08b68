// Decoding in stripes: which files allow it, how an image is split, and
// pixels and results identical to the decode in one piece.

#include "imaging/IJL.h"
#include "imaging/JpegRead.h"
#include "imaging/JpegStripes.h"
#include "imaging/TaskPool.h"

#include "JpegEncoder.h"
#include "StripeDecoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = kStripeWidth;
constexpr int kHeight = kStripeHeight;

// Every kind of upsampling, markers every row, every few rows and every few
// MCUs that do not divide a row.
const Encoding kEncodings[] = {
    {"4:2:0, every row", JCS_RGB, 3, [](jpeg_compress_struct& c) { c.restart_in_rows = 1; }},
    {"4:2:0, every 2 rows", JCS_RGB, 3, [](jpeg_compress_struct& c) { c.restart_in_rows = 2; }},
    {"4:2:0, every 5 MCUs", JCS_RGB, 3, [](jpeg_compress_struct& c) { c.restart_interval = 5; }},
    {"4:2:2, every row", JCS_RGB, 3,
     [](jpeg_compress_struct& c) {
         Sample(c, 2, 1);
         c.restart_in_rows = 1;
     }},
    {"4:4:0, every row", JCS_RGB, 3,
     [](jpeg_compress_struct& c) {
         Sample(c, 1, 2);
         c.restart_in_rows = 1;
     }},
    {"4:1:1, every row", JCS_RGB, 3,
     [](jpeg_compress_struct& c) {
         Sample(c, 4, 1);
         c.restart_in_rows = 1;
     }},
    {"4:4:4, every 7 MCUs", JCS_RGB, 3,
     [](jpeg_compress_struct& c) {
         Sample(c, 1, 1);
         c.restart_interval = 7;
     }},
    {"grey, every 3 MCUs", JCS_GRAYSCALE, 1, [](jpeg_compress_struct& c) { c.restart_interval = 3; }},
    {"Adobe CMYK, every row", JCS_CMYK, 4, [](jpeg_compress_struct& c) { c.restart_in_rows = 1; }},
    {"YCCK, every row", JCS_CMYK, 4,
     [](jpeg_compress_struct& c) {
         jpeg_set_colorspace(&c, JCS_YCCK);
         c.restart_in_rows = 1;
     }},
};

std::size_t PlannedFor(const std::string& jpeg, int stripes)
{
    TRestartLayout layout;
    if (!FindRestartLayout(reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size(), layout))
        return 0;
    return PlanStripes(layout, stripes).size();
}

}  // namespace

TEST(JpegStripesLayout, OnlyWholeSingleScansWithMarkersAllowStripes)
{
    const std::string rows = Encode(kEncodings[0]);
    TRestartLayout layout;
    ASSERT_TRUE(FindRestartLayout(reinterpret_cast<const std::uint8_t*>(rows.data()), rows.size(), layout));
    EXPECT_EQ(layout.Width, kWidth);
    EXPECT_EQ(layout.Height, kHeight);
    EXPECT_EQ(layout.McuHeight, 16);
    EXPECT_EQ(layout.McusPerRow, 13);
    EXPECT_EQ(layout.McuRows, 33);
    EXPECT_EQ(layout.Interval, 13);
    EXPECT_EQ(layout.Restarts.size(), 32u);
    EXPECT_EQ(rows.substr(layout.ScanEnd), "\xFF\xD9");

    std::string outOfTurn = rows;
    outOfTurn[layout.Restarts[5] + 1] = char(0xD7);
    std::string empty = rows;
    empty.insert(layout.Restarts[2] + 2, "\xFF\xD3");
    struct Case {
        const char* Name;
        std::string Jpeg;
        bool Allowed;
    };
    const Case cases[] = {
        {"markers every row", rows, true},
        {"grey", Encode(kEncodings[7]), true},
        {"CMYK", Encode(kEncodings[8]), true},
        {"no markers", Encode({"", JCS_RGB, 3, nullptr}), false},
        {"progressive",
         Encode({"", JCS_RGB, 3,
                 [](jpeg_compress_struct& c) {
                     c.restart_in_rows = 1;
                     jpeg_simple_progression(&c);
                 }}),
         false},
        {"arithmetic coding",
         Encode({"", JCS_RGB, 3,
                 [](jpeg_compress_struct& c) {
                     c.restart_in_rows = 1;
                     c.arith_code = TRUE;
                 }}),
         false},
        {"one scan a component",
         Encode({"", JCS_RGB, 3,
                 [](jpeg_compress_struct& c) {
                     static const jpeg_scan_info scans[] = {
                         {1, {0}, 0, 63, 0, 0}, {1, {1}, 0, 63, 0, 0}, {1, {2}, 0, 63, 0, 0}};
                     c.scan_info = scans;
                     c.num_scans = 3;
                     c.restart_in_rows = 1;
                 }}),
         false},
        {"cut in the scan", rows.substr(0, rows.size() * 2 / 3), false},
        {"cut before the last marker", rows.substr(0, layout.ScanEnd), false},
        {"a marker out of turn", outOfTurn, false},
        {"an interval without data", empty, false},
        {"not a JPEG", "GIF89a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TRestartLayout found;
        EXPECT_EQ(FindRestartLayout(reinterpret_cast<const std::uint8_t*>(c.Jpeg.data()), c.Jpeg.size(), found),
                  c.Allowed);
    }
}

TEST(JpegStripesPlan, StripesStartAtMarkersAndOverlapTheirNeighbours)
{
    struct Case {
        int McusPerRow, McuRows, Interval, Count;
        int Period;  // rows of MCUs between two rows that start with a marker
        std::size_t Stripes;
    };
    const Case cases[] = {
        {13, 33, 13, 4, 1, 4},        {13, 33, 26, 4, 2, 4}, {13, 33, 5, 8, 5, 3}, {375, 250, 375, 15, 1, 15},
        {375, 250, 375, 300, 1, 125}, {13, 33, 13, 1, 1, 0}, {13, 3, 13, 8, 1, 0}, {13, 33, 13 * 17, 8, 17, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.McusPerRow << " MCUs a row, " << c.McuRows << " rows, interval "
                                        << c.Interval << ", " << c.Count << " stripes asked");
        TRestartLayout layout;
        layout.McusPerRow = c.McusPerRow;
        layout.McuRows = c.McuRows;
        layout.Interval = c.Interval;
        const std::vector<TStripe> stripes = PlanStripes(layout, c.Count);
        ASSERT_EQ(stripes.size(), c.Stripes);
        for (std::size_t i = 0; i < stripes.size(); ++i) {
            const TStripe& s = stripes[i];
            EXPECT_EQ(s.First, i == 0 ? 0 : stripes[i - 1].Last);
            EXPECT_EQ(s.First % c.Period, 0);
            EXPECT_GE(s.Last - s.First, 2 * c.Period);
            EXPECT_EQ(s.DecodeFirst, i == 0 ? 0 : s.First - c.Period);
            EXPECT_EQ(s.DecodeEnd, std::min(s.Last + 1, c.McuRows));
        }
        if (!stripes.empty()) {
            EXPECT_EQ(stripes.back().Last, c.McuRows);
        }
    }
}

class JpegStripesDecode : public testing::TestWithParam<Encoding> {};

TEST_P(JpegStripesDecode, SamePixelsAsInOnePieceAtEveryScale)
{
    const std::string jpeg = Encode(GetParam());
    for (const int denominator : {1, 2, 4, 8}) {
        const Decoded whole = DecodeJpeg(jpeg, denominator, 0);
        ASSERT_EQ(whole.Code, IJL_OK);
        for (const int stripes : {2, 3, 8, 100}) {
            SCOPED_TRACE(testing::Message() << "1/" << denominator << ", " << stripes << " stripes asked");
            ASSERT_GE(PlannedFor(jpeg, stripes), 2u);
            ExpectSame(DecodeJpeg(jpeg, denominator, stripes), whole);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, JpegStripesDecode, testing::ValuesIn(kEncodings), EncodingName);

TEST(JpegStripesDecodeRows, BottomUpSectionsGetTheSameRows)
{
    const std::string jpeg = Encode(kEncodings[0]);
    ExpectSame(DecodeJpeg(jpeg, 1, 5, nullptr, true), DecodeJpeg(jpeg, 1, 0, nullptr, true));
}

TEST(JpegStripesDecodeDamage, DamagedDataGivesTheResultOfTheDecodeInOnePiece)
{
    const std::string jpeg = Encode(kEncodings[0]);
    TRestartLayout layout;
    ASSERT_TRUE(FindRestartLayout(reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size(), layout));
    // Cut anywhere, garbage in the entropy data that keeps every marker (the
    // stripes decode it as the whole decode does, through its
    // resynchronisation at markers), a marker damaged (the decode in one
    // piece for both).
    const std::vector<std::string> damaged =
        DamagedCopies(jpeg, layout.ScanStart, layout.ScanEnd, layout.Restarts[7] + 1);
    int striped = 0;
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "damaged file " << i);
        striped += PlannedFor(damaged[i], 4) >= 2;
        for (const int denominator : {1, 8})
            ExpectSame(DecodeJpeg(damaged[i], denominator, 4), DecodeJpeg(damaged[i], denominator, 0));
    }
    EXPECT_GE(striped, 30) << "too few damaged files went through the stripes";
}

TEST(JpegStripesProgram, PhotosWithMarkersAreDecodedInStripesFromFilesAndBuffers)
{
    if (TTaskPool::Shared().Size() < 2)
        GTEST_SKIP() << "one core: no stripes";
    const Encoding rows = kEncodings[3];
    const std::string jpeg = Encode(rows, 1280, 960);
    const auto bytes = [](const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); };
    EXPECT_GE(PlannedStripes(bytes(jpeg), jpeg.size()), 2);
    // A thumbnail-sized photo is not worth it.
    const std::string small = Encode(rows, 200, 150);
    EXPECT_EQ(PlannedStripes(bytes(small), small.size()), 0);

    ExpectProgramDecodesAsInOnePiece(jpeg);
}

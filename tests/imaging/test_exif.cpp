#include "imaging/vxJpegInfo.h"

#include "platform/Exceptions.h"
#include "tools/ExifWriter.h"
#include "FixtureAlbum.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using Lines = std::vector<AnsiString>;

constexpr ExifByteOrder Orders[] = {ExifByteOrder::Intel, ExifByteOrder::Motorola};
constexpr std::uint16_t Other = 0x0200;  // a tag without a name

const std::string& PlainJpeg()
{
    static const std::string jpeg = EncodeJpeg(16, 16, 0x336699);
    return jpeg;
}

std::string Segment(std::uint8_t marker, const std::string& payload)
{
    const std::size_t length = payload.size() + 2;
    return std::string{char(0xFF), char(marker), char(length >> 8), char(length & 0xFF)} + payload;
}

std::string JpegWith(const std::string& segments)
{
    return InsertAfterSoi(PlainJpeg(), segments);
}

std::string JpegWith(const ExifIfd& ifd0, ExifByteOrder order = ExifByteOrder::Intel, std::size_t minSize = 0)
{
    return JpegWith(ExifApp1(ifd0, order, minSize));
}

struct Outcome {
    bool Read = false;
    Lines List;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome)
{
    out << (outcome.Read ? "true" : "false") << " {";
    for (const AnsiString& line : outcome.List)
        out << " \"" << line << "\"";
    return out << " }";
}

bool operator==(const Outcome& a, const Outcome& b)
{
    return a.Read == b.Read && a.List == b.List;
}

class ExifTest : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes) { return Dir.File("photo.jpg", bytes); }

    Outcome Read(const std::string& bytes)
    {
        TStringList list;
        const bool read = ReadExif(Write(bytes), list);
        return {read, list.Lines()};
    }

    // The message of the exception that leaves ReadExif, or nothing.
    std::string Raised(const std::string& bytes)
    {
        TStringList list;
        try {
            ReadExif(Write(bytes), list);
        } catch (const Exception& e) {
            return e.Message;
        }
        return {};
    }

    TempDir Dir;
};

// --- A camera's EXIF block ---------------------------------------------

class CameraFileTest : public ExifTest, public ::testing::WithParamInterface<ExifByteOrder> {};

TEST_P(CameraFileTest, ReadsEveryDirectoryDepthFirst)
{
    ExifIfd interop;
    interop.Ascii(0x0001, "R98");
    ExifIfd gps;
    gps.Add(0x0000, Tiff::Byte, {2, 2, 0, 0});
    ExifIfd exif;
    exif.Add(0x829A, Tiff::Rational, {1, 60})
        .Add(0x9000, Tiff::Undefined, {'0', '2', '2', '0'})
        .Ascii(0x9003, "2003:12:14 12:01:44")
        .MakerNote(CanonMakerNote("Andreas Huggel"))
        .Add(0xA001, Tiff::Short, {1})
        .SubIfd(0xA005, interop);
    ExifIfd thumbnail;
    thumbnail.Add(0x0103, Tiff::Short, {6}).Orientation(8).Add(0x0201, Tiff::Long, {5000});
    ExifIfd ifd0;
    ifd0.Ascii(0x010F, "Canon")
        .Ascii(0x0110, "Canon PowerShot S40")
        .Orientation(6)
        .Add(0x011A, Tiff::Rational, {180, 1})
        .Ascii(0x0132, "2003:12:14 12:01:44")
        .SubIfd(0x8769, exif)
        .SubIfd(0x8825, gps)
        .Then(thumbnail);

    const Lines expected = {
        "Make=Canon",
        "Model=Canon PowerShot S40",
        "Orientation=6",
        "=180/1",
        "DateTime=2003:12:14 12:01:44",
        // EXIF sub-IFD, where its pointer stands
        "=1/60",
        "=30 32 32 30",
        "=2003:12:14 12:01:44",
        // maker note, inside the EXIF sub-IFD
        "=92,2,0,4,0,0,0",
        "=IMG:PowerShot S40 JPEG",
        "=Firmware Version 1.10",
        "Owner Name=Andreas Huggel",
        "=19922944",
        "=1",
        // IFD1, chained after IFD0: its orientation is the thumbnail's
        "=6",
        "=8",
        "=5000",
    };
    EXPECT_EQ(Read(JpegWith(ifd0, GetParam())), (Outcome{true, expected}));
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, CameraFileTest, ::testing::ValuesIn(Orders));

TEST_F(ExifTest, CallerLinesStayAndAMissingFileLeavesTheListUntouched)
{
    ExifIfd ifd0;
    ifd0.Ascii(0x0110, "X1");
    TStringList list;
    list.Add("Kept=1");
    EXPECT_TRUE(ReadExif(Write(JpegWith(ifd0)), list));
    EXPECT_EQ(list.Lines(), (Lines{"Kept=1", "Model=X1"}));

    EXPECT_THROW(ReadExif(Dir / "absent.jpg", list), EFOpenError);
    EXPECT_EQ(list.Count(), 2);
}

// --- Value texts ---------------------------------------------------------

struct ValueCase {
    const char* Name;
    std::function<void(ExifIfd&)> Entry;
    const char* Line;  // "" when no line is expected
};

const ValueCase ValueCases[] = {
    {"BytesInline",
     [](ExifIfd& d) {
         d.Add(Other, Tiff::Byte, {1, 2, 3});
     },
     "=1,2,3"},
    {"BytesAtOffset",
     [](ExifIfd& d) {
         d.Add(Other, Tiff::Byte, {0, 9, 10, 99, 100, 255});
     },
     "=0,9,10,99,100,255"},
    {"NoBytes", [](ExifIfd& d) { d.Add(Other, Tiff::Byte, {}); }, ""},
    {"AsciiLosesItsZero", [](ExifIfd& d) { d.Ascii(0x010F, "Canon"); }, "Make=Canon"},
    {"AsciiFourInline",
     [](ExifIfd& d) {
         d.Add(0x0110, Tiff::Ascii, {'A', 'B', 'C', 'D'});
     },
     "Model=ABCD"},
    {"AsciiControlsRemoved",
     [](ExifIfd& d) {
         d.Add(Other, Tiff::Ascii, {9, 'A', 1, 'B', 0x1F, 0x7F, 0xE9, 0});
     },
     "=AB\x7F\xE9"},
    {"AsciiOnlyZero", [](ExifIfd& d) { d.Ascii(0x0132, ""); }, ""},
    {"ShortInline", [](ExifIfd& d) { d.Add(Other, Tiff::Short, {65535}); }, "=65535"},
    {"TwoShortsInline",
     [](ExifIfd& d) {
         d.Add(Other, Tiff::Short, {1, 2});
     },
     "=1,2"},
    {"ShortsAtOffset",
     [](ExifIfd& d) {
         d.Add(Other, Tiff::Short, {3, 513, 1});
     },
     "=3,513,1"},
    {"LongCountZeroReportsTheField", [](ExifIfd& d) { d.Raw(Other, Tiff::Long, 0, 77); }, "=77"},
    {"LongInline", [](ExifIfd& d) { d.Add(Other, Tiff::Long, {4294967295}); }, "=4294967295"},
    {"LongsAtOffset",
     [](ExifIfd& d) {
         d.Add(Other, Tiff::Long, {1, 0, 4000000000});
     },
     "=1,0,4000000000"},
    {"Rationals",
     [](ExifIfd& d) {
         d.Add(Other, Tiff::Rational, {72, 1, 72, 1});
     },
     "=72/1,72/1"},
    {"UndefinedInline",
     [](ExifIfd& d) {
         d.Add(Other, Tiff::Undefined, {0x30, 0x32, 0x32, 0x30});
     },
     "=30 32 32 30"},
    {"UndefinedAtOffset",
     [](ExifIfd& d) {
         d.Add(Other, Tiff::Undefined, {0, 0x0A, 0xFF, 0x7F, 0x80});
     },
     "=00 0A FF 7F 80"},
    {"SLongInline", [](ExifIfd& d) { d.Add(Other, Tiff::SLong, {-5}); }, "=-5"},
    {"SLongCountZero", [](ExifIfd& d) { d.Raw(Other, Tiff::SLong, 0, 0xFFFFFFFF); }, "=-1"},
    {"SLongsAtOffset",
     [](ExifIfd& d) {
         d.Add(Other, Tiff::SLong, {-2147483648LL, 7});
     },
     "=-2147483648,7"},
    {"SRationals",
     [](ExifIfd& d) {
         d.Add(Other, Tiff::SRational, {-1, 3, 5, -2});
     },
     "=-1/3,5/-2"},
};

class ValueTextTest : public ExifTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ValueTextTest, InBothByteOrders)
{
    const Lines expected = *GetParam().Line ? Lines{GetParam().Line} : Lines{};
    for (const ExifByteOrder order : Orders) {
        ExifIfd ifd0;
        GetParam().Entry(ifd0);
        ifd0.Add(0x0201, Tiff::Short, {42});  // the entry after it is still read
        Lines withNext = expected;
        withNext.push_back("=42");
        EXPECT_EQ(Read(JpegWith(ifd0, order)), (Outcome{true, withNext})) << int(order);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, ValueTextTest, ::testing::ValuesIn(ValueCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- Unsupported types ---------------------------------------------------

class BadTypeTest : public ExifTest, public ::testing::WithParamInterface<std::uint16_t> {};

TEST_P(BadTypeTest, FailsItsDirectoryAlone)
{
    ExifIfd chained;
    chained.Ascii(0x0131, "never read");

    ExifIfd inIfd0;
    inIfd0.Ascii(0x010F, "Canon").Raw(Other, GetParam(), 1, 0).Ascii(0x0110, "never read").Then(chained);
    EXPECT_EQ(Read(JpegWith(inIfd0)), (Outcome{false, {"Make=Canon"}}));

    ExifIfd exif;
    exif.Add(0x829A, Tiff::Rational, {1, 60}).Raw(Other, GetParam(), 1, 0).Add(0xA001, Tiff::Short, {1});
    ExifIfd inSubIfd;
    inSubIfd.Ascii(0x010F, "Canon").SubIfd(0x8769, exif).Ascii(0x0110, "G9");
    EXPECT_EQ(Read(JpegWith(inSubIfd)), (Outcome{true, {"Make=Canon", "=1/60", "=[ ERROR ]", "Model=G9"}}));
}

INSTANTIATE_TEST_SUITE_P(Types, BadTypeTest,
                         ::testing::Values(0, Tiff::SByte, Tiff::SShort, Tiff::Float, Tiff::Double, 13, 0xFFFF));

// --- Canon maker note ----------------------------------------------------

struct CanonCase {
    const char* Name;
    std::function<ExifIfd(const ExifIfd& makerNoteInExif)> Ifd0;
    std::function<ExifIfd()> MakerNote;
    const char* OwnerLine;
};

ExifIfd Ifd0Make(const std::string& make, const ExifIfd& exif)
{
    ExifIfd ifd0;
    ifd0.Ascii(0x010F, make).SubIfd(0x8769, exif);
    return ifd0;
}

ExifIfd Owner()
{
    ExifIfd note;
    note.Ascii(0x0009, "Jean");
    return note;
}

const CanonCase CanonCases[] = {
    {"Canon", [](const ExifIfd& e) { return Ifd0Make("Canon", e); }, Owner, "Owner Name=Jean"},
    {"Capitals", [](const ExifIfd& e) { return Ifd0Make("CANON", e); }, Owner, "Owner Name=Jean"},
    {"TrailingZeros", [](const ExifIfd& e) { return Ifd0Make(std::string("Canon\0\0", 7), e); }, Owner,
     "Owner Name=Jean"},
    {"OtherMaker", [](const ExifIfd& e) { return Ifd0Make("Nikon", e); }, Owner, "=Jean"},
    {"LongerMake", [](const ExifIfd& e) { return Ifd0Make("Canon Inc.", e); }, Owner, "=Jean"},
    {"NoMake",
     [](const ExifIfd& e) {
         ExifIfd d;
         d.SubIfd(0x8769, e);
         return d;
     },
     Owner, "=Jean"},
    {"MakeAfterThePointer",
     [](const ExifIfd& e) {
         ExifIfd d;
         d.SubIfd(0x8769, e).Ascii(0x010F, "Canon");
         return d;
     },
     Owner, "=Jean"},
    {"OwnerInTheNotesChain", [](const ExifIfd& e) { return Ifd0Make("Canon", e); },
     [] {
         ExifIfd note;
         note.Add(0x0010, Tiff::Long, {1}).Then(Owner());
         return note;
     },
     "=Jean"},
};

class CanonTest : public ExifTest, public ::testing::WithParamInterface<CanonCase> {};

TEST_P(CanonTest, OwnerNameNeedsACanonMakeBeforeTheNote)
{
    ExifIfd exif;
    exif.MakerNote(GetParam().MakerNote());
    const Outcome outcome = Read(JpegWith(GetParam().Ifd0(exif)));
    EXPECT_TRUE(outcome.Read);
    EXPECT_NE(std::find(outcome.List.begin(), outcome.List.end(), GetParam().OwnerLine), outcome.List.end()) << outcome;
}

INSTANTIATE_TEST_SUITE_P(Makes, CanonTest, ::testing::ValuesIn(CanonCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- The 64 KiB bound ----------------------------------------------------

// A TIFF block long enough that bytes exist on both sides of the bound.
constexpr std::size_t PastTheBound = 0x10100;

struct BoundCase {
    const char* Name;
    std::function<void(ExifIfd&)> Entry;
    Outcome Expected;
};

const BoundCase BoundCases[] = {
    {"BlockEndsOnTheLastByte", [](ExifIfd& d) { d.Raw(Other, Tiff::Byte, 5, 0xFFFB); }, {true, {"=0,0,0,0,0"}}},
    {"BlockCrossesTheBound", [](ExifIfd& d) { d.Raw(Other, Tiff::Byte, 5, 0xFFFC); }, {false, {}}},
    {"ValuesPastTheBound", [](ExifIfd& d) { d.Raw(Other, Tiff::Short, 3, 0x10000); }, {false, {}}},
    {"HugeCount", [](ExifIfd& d) { d.Raw(Other, Tiff::Rational, 0xFFFFFFFF, 0x10); }, {false, {}}},
    {"OffsetDoesNotWrap", [](ExifIfd& d) { d.Raw(Other, Tiff::Byte, 8, 0xFFFFFFF8); }, {false, {}}},
    {"SubIfdPastTheBound", [](ExifIfd& d) { d.Raw(0x8769, Tiff::Long, 1, 0x10000); }, {true, {"=[ ERROR ]"}}},
    {"MakerNotePastTheBound", [](ExifIfd& d) { d.Raw(0x927C, Tiff::Long, 1, 0x12345678); }, {true, {"=[ ERROR ]"}}},
    {"NextIfdPastTheBound", [](ExifIfd& d) { d.Add(Other, Tiff::Short, {7}).NextOffset(0x10000); }, {false, {"=7"}}},
    {"NextIfdOnTheLastByte", [](ExifIfd& d) { d.Add(Other, Tiff::Short, {7}).NextOffset(0xFFFF); }, {true, {"=7"}}},
};

class BoundTest : public ExifTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(BoundTest, StopsAtTheSectionsEnd)
{
    ExifIfd ifd0;
    GetParam().Entry(ifd0);
    EXPECT_EQ(Read(JpegWith(ifd0, ExifByteOrder::Motorola, PastTheBound)), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Offsets, BoundTest, ::testing::ValuesIn(BoundCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ExifTest, Ifd0OffsetIsBoundToo)
{
    // The TIFF header's IFD0 offset stands at bytes 14 to 17 of the segment.
    const auto withIfd0At = [](std::uint32_t offset) {
        std::string app1 = ExifApp1(ExifIfd(), ExifByteOrder::Motorola, PastTheBound);
        for (int i = 0; i < 4; ++i)
            app1[std::size_t(14 + i)] = char(offset >> (24 - 8 * i));
        return JpegWith(app1);
    };
    EXPECT_EQ(Read(withIfd0At(0xFFFF)), (Outcome{true, {}}));  // zeros: no entries, no next
    EXPECT_EQ(Read(withIfd0At(0x10000)), (Outcome{false, {}}));
    EXPECT_EQ(Read(withIfd0At(0xFFFFFFFF)), (Outcome{false, {}}));
}

TEST_F(ExifTest, ExifStreamRefusesPositionsPastTheBoundOnceItIsSet)
{
    const std::string path = Write(std::string(100, 'x'));
    TvxExifStream stream(path, fmOpenRead);
    stream.SetPosition(0xFFFFFFFF);  // unbounded while ExifBase is 0
    EXPECT_EQ(stream.Position, 0xFFFFFFFFu);

    stream.ExifBase = 30;
    stream.SetPosition(30 + 0xFFFF);
    EXPECT_EQ(stream.Position, 30u + 0xFFFF);
    stream.SetPosition(3);  // before the header is not refused
    EXPECT_EQ(stream.Position, 3u);
    try {
        stream.SetPosition(30 + 0x10000);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Exif section out of bounds");
    }
    EXPECT_EQ(stream.Position, 3u);
}

// --- Loops and amplification ---------------------------------------------

struct LoopCase {
    const char* Name;
    std::function<ExifIfd()> Ifd0;
    Outcome Expected;
};

ExifIfd Tagged(const char* text)
{
    ExifIfd ifd;
    ifd.Ascii(Other, text);
    return ifd;
}

const LoopCase LoopCases[] = {
    {"ChainToItself", [] { return Tagged("a").NextToSelf(); }, {false, {"=a"}}},
    {"ChainBackToIfd0", [] { return Tagged("a").Then(Tagged("b").NextOffset(ExifIfd0Offset)); }, {false, {"=a", "=b"}}},
    {"SubIfdPointsAtItsParent",
     [] { return Tagged("a").Raw(0x8769, Tiff::Long, 1, ExifIfd0Offset).Ascii(0x0110, "m"); },
     {true, {"=a", "=[ ERROR ]", "Model=m"}}},
    {"SubIfdChainsToItself",
     [] { return Tagged("a").SubIfd(0x8769, Tagged("e").NextToSelf()); },
     {true, {"=a", "=e", "=[ ERROR ]"}}},
    {"MakerNotePointsAtIfd0",
     [] { return Tagged("a").Raw(0x927C, Tiff::Long, 1, ExifIfd0Offset); },
     {true, {"=a", "=[ ERROR ]"}}},
    // Reading the same sub-IFD twice is no loop.
    {"SameSubIfdTwice",
     [] {
         // The first pointer's IFD is placed right after IFD0's two entries.
         const std::uint32_t first = ExifIfd0Offset + 2 + 2 * 12 + 4;
         ExifIfd ifd0;
         ifd0.SubIfd(0x8769, Tagged("e")).Raw(0x8769, Tiff::Long, 1, first);
         return ifd0;
     },
     {true, {"=e", "=e"}}},
};

class LoopTest : public ExifTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopTest, IsCutAsAFailingDirectory)
{
    EXPECT_EQ(Read(JpegWith(GetParam().Ifd0())), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Pointers, LoopTest, ::testing::ValuesIn(LoopCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ExifTest, NestingIsBounded)
{
    ExifIfd ifd = Tagged("L99");
    for (int level = 98; level >= 0; --level)
        ifd = Tagged(("L" + std::to_string(level)).c_str()).SubIfd(0x8769, ifd);
    const Outcome outcome = Read(JpegWith(ifd));
    EXPECT_TRUE(outcome.Read);
    ASSERT_FALSE(outcome.List.empty());
    EXPECT_EQ(outcome.List.front(), "=L0");
    const auto levels = std::count_if(outcome.List.begin(), outcome.List.end(),
                                      [](const AnsiString& line) { return line.starts_with("=L"); });
    EXPECT_GE(levels, 3);
    EXPECT_LT(levels, 100);
    EXPECT_NE(std::find(outcome.List.begin(), outcome.List.end(), "=[ ERROR ]"), outcome.List.end());
}

TEST_F(ExifTest, EntriesSharingOneBlockCannotMultiplyTheWork)
{
    // 5000 entries that each name the same 60000 bytes would be 300 MB of reads.
    ExifIfd ifd0;
    for (int i = 0; i < 5000; ++i)
        ifd0.Raw(Other, Tiff::Byte, 60000, 0x10);
    const Outcome outcome = Read(JpegWith(ifd0, ExifByteOrder::Intel, 0x10000));
    EXPECT_FALSE(outcome.Read);
    std::size_t text = 0;
    for (const AnsiString& line : outcome.List)
        text += line.size();
    EXPECT_LT(text, 8u << 20);
}

// --- The segment walk and the headers ------------------------------------

struct FileCase {
    const char* Name;
    std::function<std::string()> Bytes;
    bool Read;
};

std::string SmallExif()
{
    return ExifApp1(Tagged("x"), ExifByteOrder::Intel);
}

// The segment with one byte replaced.
std::string Patched(std::string bytes, std::size_t at, char value)
{
    bytes[at] = value;
    return bytes;
}

const FileCase FileCases[] = {
    {"NoApp1", [] { return PlainJpeg(); }, false},
    {"NotAJpeg", [] { return std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16); }, false},
    {"EmptyFile", [] { return std::string(); }, false},
    {"FirstApp1IsXmp",
     [] { return JpegWith(Segment(0xE1, "http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>") + SmallExif()); }, false},
    {"AfterOtherSegments", [] { return JpegWith(Segment(0xFE, "hello") + Segment(0xE2, "") + SmallExif()); }, true},
    // A length below 2 skips modulo 65536: 65535 bytes after the length.
    {"LengthOne", [] { return JpegWith(std::string("\xFF\xFE\x00\x01", 4) + std::string(65535, 'z') + SmallExif()); },
     true},
    {"EndOfImageFirst", [] { return JpegWith("\xFF\xD9" + SmallExif()); }, false},
    {"NoMarkerByte", [] { return JpegWith(std::string(1, '\0') + SmallExif()); }, false},
    {"LowerCaseExif", [] { return JpegWith(Patched(SmallExif(), 4, 'e')); }, false},
    {"NonZeroPad", [] { return JpegWith(Patched(SmallExif(), 9, 1)); }, false},
    {"MixedByteOrder", [] { return JpegWith(Patched(SmallExif(), 11, 'M')); }, false},
    {"NotFortyTwo", [] { return JpegWith(Patched(SmallExif(), 12, 43)); }, false},
};

class FileTest : public ExifTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(FileTest, FindsTheExifHeaderInTheFirstApp1Only)
{
    const Outcome outcome = Read(GetParam().Bytes());
    EXPECT_EQ(outcome, (GetParam().Read ? Outcome{true, {"=x"}} : Outcome{false, {}}));
}

INSTANTIATE_TEST_SUITE_P(Files, FileTest, ::testing::ValuesIn(FileCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ExifTest, FileEndingBeforeIfd0RaisesAndInsideItFails)
{
    // SOI 0-1, COM 2-10, APP1 marker 11-12, length 13-14, "Exif\0\0" 15-20,
    // TIFF header 21-28 (IFD0 offset 25-28), IFD0 from 29.
    const std::string file = "\xFF\xD8" + Segment(0xFE, "hello") + SmallExif();
    ASSERT_EQ(file.substr(15, 4), "Exif");
    for (const std::size_t cut : {1, 2, 3, 5, 8, 10, 12, 14, 17, 20, 22, 24, 27, 28})
        EXPECT_EQ(Raised(file.substr(0, cut)), "Out of bounds") << cut;
    for (const std::size_t cut : {29, 30, 35, 40})
        EXPECT_EQ(Read(file.substr(0, cut)), (Outcome{false, {}})) << cut;
    EXPECT_EQ(Read(file.substr(0, 45)), (Outcome{false, {"=x"}}));  // in the next-IFD offset
    EXPECT_EQ(Read(file), (Outcome{true, {"=x"}}));
}

// --- Names and text ------------------------------------------------------

TEST(ExifNames, TagTable)
{
    struct Case {
        std::uint8_t Kind;
        std::uint16_t Tag;
        bool Canon;
        const char* Name;
    };
    const Case cases[] = {
        {ikMain, 0x010F, false, "Make"},
        {ikMain, 0x0110, false, "Model"},
        {ikMain, 0x0132, true, "DateTime"},
        {ikExif, 0x010F, false, "Make"},
        {ikExif, 0x0132, false, "DateTime"},
        {ikMakerNote, 0x0009, true, "Owner Name"},
        {ikMakerNote, 0x0009, false, ""},
        {ikMakerNote, 0x010F, true, ""},
        {ikMain, 0x0009, true, ""},
        {ikExif, 0x0009, true, ""},
        {ikMain, 0x0131, false, ""},
        {ikMain, 0x9003, false, ""},
        {ikMain, 0x0112, false, "Orientation"},
        {ikExif, 0x0112, false, ""},
        {ikMakerNote, 0x0112, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TagName(c.Kind, c.Tag, c.Canon), c.Name) << int(c.Kind) << " " << c.Tag;
}

// --- Orientation ---------------------------------------------------------

struct OrientationCase {
    const char* Name;
    std::function<void(ExifIfd&)> Ifd0;
    int Expected;
};

const OrientationCase OrientationCases[] = {
    {"Missing", [](ExifIfd& ifd) { ifd.Ascii(0x010F, "Canon"); }, 1},
    {"Turned", [](ExifIfd& ifd) { ifd.Orientation(6); }, 6},
    {"Last", [](ExifIfd& ifd) { ifd.Orientation(8); }, 8},
    {"Zero", [](ExifIfd& ifd) { ifd.Orientation(0); }, 1},
    {"Nine", [](ExifIfd& ifd) { ifd.Orientation(9); }, 1},
    {"Large", [](ExifIfd& ifd) { ifd.Orientation(0x0106); }, 1},
    {"TwoValues",
     [](ExifIfd& ifd) {
         ifd.Add(0x0112, Tiff::Short, {3, 3});
     },
     1},
    {"Long", [](ExifIfd& ifd) { ifd.Add(0x0112, Tiff::Long, {3}); }, 3},
    // A bad type later in IFD0 fails it, as it does for the date and camera.
    {"Ifd0Fails", [](ExifIfd& ifd) { ifd.Orientation(6).Add(Other, Tiff::SShort, {1}); }, 1},
    {"ThumbnailOnly",
     [](ExifIfd& ifd) {
         ExifIfd thumbnail;
         thumbnail.Orientation(6);
         ifd.Ascii(0x010F, "Canon").Then(thumbnail);
     },
     1},
    {"InExifSubIfd",
     [](ExifIfd& ifd) {
         ExifIfd exif;
         exif.Orientation(6);
         ifd.SubIfd(0x8769, exif);
     },
     1},
};

class OrientationTest : public ExifTest,
                        public ::testing::WithParamInterface<std::tuple<OrientationCase, ExifByteOrder>> {};

TEST_P(OrientationTest, IsIfd0sOneValueFrom1To8Else1)
{
    const auto& [c, order] = GetParam();
    ExifIfd ifd0;
    c.Ifd0(ifd0);
    EXPECT_EQ(ReadOrientation(Write(JpegWith(ifd0, order))), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Values, OrientationTest,
                         ::testing::Combine(::testing::ValuesIn(OrientationCases), ::testing::ValuesIn(Orders)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).Name) +
                                    (std::get<1>(info.param) == ExifByteOrder::Intel ? "II" : "MM");
                         });

TEST_F(ExifTest, OrientationOfAFileWithoutExifOrNoFileIs1)
{
    EXPECT_EQ(ReadOrientation(Write(PlainJpeg())), 1);
    EXPECT_EQ(ReadOrientation(Write("\xFF\xD8\xFF")), 1);  // "Out of bounds" inside
    EXPECT_EQ(ReadOrientation(Dir / "missing.jpg"), 1);
}

TEST(ExifNames, CleanTextDropsOnlyControlCharacters)
{
    EXPECT_EQ(CleanText(std::string("\0A\x01\tB\x1F C\x7F\xE9\xFF", 11)), "AB C\x7F\xE9\xFF");
    EXPECT_EQ(CleanText(""), "");
}

}  // namespace

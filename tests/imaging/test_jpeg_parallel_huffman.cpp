// Decoding JPEGs without restart markers in stripes found by reading their
// Huffman codes in parallel chunks: the same MCU boundaries and DC
// predictors as one reading from the start wherever the chunks begin; the
// same pixels and results as the decode in one piece, for every kind of
// file, scale and number of workers; and the decode in one piece where the
// codes do not add up.

#include "imaging/IJL.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegParallelHuffman.h"
#include "imaging/JpegRead.h"
#include "imaging/TaskPool.h"

#include "ChildProcess.h"
#include "StripeDecoding.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::filesystem::path CorpusDir = PELLIMAR_SOURCE_DIR "/../shared/corpus/exif";

const std::uint8_t* Bytes(const std::string& s)
{
    return reinterpret_cast<const std::uint8_t*>(s.data());
}

bool ReadHeaderGuarded(jpeg_decompress_struct& cinfo, ErrorManager& err, const std::string& jpeg)
{
    if (setjmp(err.jump))
        return false;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, Bytes(jpeg), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    return true;
}

// A JPEG's scan as the decoder reads it: false without one that qualifies.
struct Scan {
    explicit Scan(const std::string& jpeg) : Jpeg(jpeg)
    {
        jpeg_decompress_struct cinfo{};
        ErrorManager err{};
        cinfo.err = InitErrors(err);
        Valid = ReadHeaderGuarded(cinfo, err, Jpeg) && cinfo.restart_interval == 0 &&
                ReadScanLayout(Bytes(Jpeg), Jpeg.size(), Layout) &&
                DescribeScan(cinfo, Bytes(Jpeg), Jpeg.size(), Layout, Huffman);
        jpeg_destroy_decompress(&cinfo);
    }

    std::string Jpeg;
    bool Valid = false;
    TRestartLayout Layout;
    THuffmanScan Huffman;
};

// Stripes that ReadJpegInStripes decodes with this many workers; 0 when it
// leaves the image to the decode in one piece.
std::size_t StripesFromCodes(const std::string& jpeg, int workers)
{
    Scan scan(jpeg);
    TMcuMap map;
    if (!scan.Valid || !MapMcus(scan.Huffman, EvenChunks(scan.Huffman, workers), TTaskPool::Shared(), map))
        return 0;
    return PlanUnmarkedStripes(scan.Huffman, scan.Layout, map, workers).size();
}

// The decode with each number of workers against the decode in one piece,
// at every scale; with up to `parallel` workers the codes must have been
// read in chunks.
void ExpectSameAtEveryScale(const std::string& jpeg, std::initializer_list<int> workers, int parallel)
{
    for (const int w : workers) {
        SCOPED_TRACE(testing::Message() << w << " workers");
        if (w <= parallel) {
            ASSERT_GE(StripesFromCodes(jpeg, w), 2u) << "decoded in one piece";
        }
        for (const int denominator : {1, 2, 4, 8}) {
            SCOPED_TRACE(testing::Message() << "1/" << denominator);
            ExpectSame(DecodeJpeg(jpeg, denominator, w), DecodeJpeg(jpeg, denominator, 0));
        }
    }
}

void Optimised(jpeg_compress_struct& c)
{
    c.optimize_coding = TRUE;
}

// Every kind of upsampling and colour, with standard and optimised tables.
const Encoding kEncodings[] = {
    {"4:2:0", JCS_RGB, 3, nullptr},
    {"4:2:2", JCS_RGB, 3, [](jpeg_compress_struct& c) { Sample(c, 2, 1); }},
    {"4:4:0", JCS_RGB, 3, [](jpeg_compress_struct& c) { Sample(c, 1, 2); }},
    {"4:4:4", JCS_RGB, 3, [](jpeg_compress_struct& c) { Sample(c, 1, 1); }},
    {"4:1:1", JCS_RGB, 3, [](jpeg_compress_struct& c) { Sample(c, 4, 1); }},
    {"grey", JCS_GRAYSCALE, 1, nullptr},
    {"Adobe CMYK", JCS_CMYK, 4, nullptr},
    {"YCCK", JCS_CMYK, 4, [](jpeg_compress_struct& c) { jpeg_set_colorspace(&c, JCS_YCCK); }},
    {"4:2:0 optimised", JCS_RGB, 3, Optimised},
    {"4:4:4 optimised", JCS_RGB, 3,
     [](jpeg_compress_struct& c) {
         Sample(c, 1, 1);
         Optimised(c);
     }},
    {"grey optimised", JCS_GRAYSCALE, 1, Optimised},
    {"YCCK optimised", JCS_CMYK, 4,
     [](jpeg_compress_struct& c) {
         jpeg_set_colorspace(&c, JCS_YCCK);
         Optimised(c);
     }},
};

// --- Files written by cjpeg --------------------------------------------------

struct CjpegCase {
    const char* Arguments;
    int Width, Height;
    // The most workers that must read the codes in chunks: fewer than two
    // rows of MCUs are never split, and chunks of a few hundred bytes may
    // not meet the true MCU boundaries in time.
    int Parallel;
};

// The JPEG that cjpeg makes of the texture with these arguments.
std::string Cjpeg(const TempDir& dir, const CjpegCase& c)
{
    const Samples pixels = Texture(c.Width, c.Height, 3);
    std::string ppm = "P6\n" + std::to_string(c.Width) + " " + std::to_string(c.Height) + "\n255\n";
    ppm.append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
    const std::string in = dir.File("in.ppm", ppm), out = dir / "out.jpg";
    const std::string command = std::string("cjpeg ") + c.Arguments + " -outfile '" + out + "' '" + in + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadFile(out);
}

// The MCU starts that MapMcus finds from these chunk beginnings, against
// those of one reading from the start: all of them, bits and predictors.
void ExpectSameMap(const Scan& scan, const std::vector<std::size_t>& chunks, const TMcuMap& reference)
{
    TMcuMap map;
    ASSERT_TRUE(MapMcus(scan.Huffman, chunks, TTaskPool::Shared(), map));
    for (std::int64_t mcu = 0; mcu <= scan.Huffman.Mcus; ++mcu) {
        const TMcuStart found = map.At(mcu), truth = reference.At(mcu);
        ASSERT_EQ(found.Bit, truth.Bit) << "MCU " << mcu;
        ASSERT_TRUE(std::equal(found.Dc, found.Dc + kMaxScanComponents, truth.Dc)) << "MCU " << mcu;
    }
}

// Flat areas, where blocks are a DC code and an EOB, beside the highest
// frequency of the DCT, whose blocks hold it after runs of zeros (ZRL
// codes), and a texture that makes 0xFF bytes.
std::string SparseJpeg()
{
    constexpr int width = 256, height = 256;
    const Samples texture = Texture(width, height, 3);
    Samples pixels(texture.size());
    const auto wave = [](int x) { return std::cos((2 * (x % 8) + 1) * 7 * 3.14159265358979 / 16); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                const std::size_t i = (std::size_t(y) * width + std::size_t(x)) * 3 + std::size_t(c);
                const int band = (x / 32 + y / 32) % 3;
                pixels[i] = band == 0 ? 120 : band == 1 ? std::uint8_t(128 + 60 * wave(x) * wave(y)) : texture[i];
            }
    JpegEncoding encoding;
    encoding.Width = width;
    encoding.Height = height;
    return CompressJpeg(encoding, [&](int y) { return pixels.data() + std::size_t(y) * width * 3; });
}

// Where the codes of ZRL (16 zeros) and EOB begin, in data bits of the scan.
struct Codes {
    std::vector<std::uint64_t> Zrl, Eob;
};

Codes FindCodes(const THuffmanScan& scan)
{
    Codes codes;
    TScanBits bits(scan.Data, scan.Size, scan.Start);
    const TMcuLayout& mcu = scan.Mcu;
    for (std::int64_t m = 0; m < scan.Mcus; ++m)
        for (int b = 0; b < mcu.Blocks; ++b) {
            bits.Fill();
            bits.Skip(mcu.Dc[b]->Decode(bits.Peek()).Skip);
            for (int k = 1; k < 64;) {
                bits.Fill();
                const THuffmanTable::TSymbol symbol = mcu.Ac[b]->Decode(bits.Peek());
                if (symbol.Advance == 64)
                    codes.Eob.push_back(bits.Position());
                else if (symbol.Advance == 16 && symbol.Size == 0)
                    codes.Zrl.push_back(bits.Position() + 1);
                bits.Skip(symbol.Skip);
                k += symbol.Advance;
            }
        }
    return codes;
}

// Up to `count` of the positions, spread over them.
std::vector<std::uint64_t> Spread(const std::vector<std::uint64_t>& positions, std::size_t count)
{
    std::vector<std::uint64_t> picked;
    for (std::size_t i = 0; i < count && !positions.empty(); ++i)
        picked.push_back(positions[positions.size() * i / count]);
    return picked;
}

// The byte of the scan that holds data bit `bit` (never the zero stuffed
// after a 0xFF).
std::size_t ByteOfBit(const THuffmanScan& scan, std::uint64_t bit)
{
    std::size_t at = scan.Start;
    for (std::uint64_t seen = 0; seen + 8 <= bit; seen += 8)
        at += scan.Data[at] == 0xFF ? 2 : 1;
    return at;
}

}  // namespace

class JpegParallelHuffmanDecode : public testing::TestWithParam<Encoding> {};

TEST_P(JpegParallelHuffmanDecode, SamePixelsAsInOnePieceAtEveryScale)
{
    // Adobe CMYK codes its four components with the same tables: decoded in
    // one piece.
    const bool sharedTables = GetParam().Input == JCS_CMYK && !GetParam().Adjust;
    ExpectSameAtEveryScale(Encode(GetParam()), {2, 3, 5, 8, 16, 32}, sharedTables ? 0 : 32);
}

INSTANTIATE_TEST_SUITE_P(Encodings, JpegParallelHuffmanDecode, testing::ValuesIn(kEncodings), EncodingName);

TEST(JpegParallelHuffmanCjpeg, FilesOfCjpegDecodeAsInOnePiece)
{
    if (std::system("cjpeg -version </dev/null >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no cjpeg (Debian's libjpeg-turbo-progs)";
    const CjpegCase cases[] = {
        {"-sample 2x2", 203, 517, 32},
        {"-sample 2x1", 203, 517, 32},
        {"-sample 1x2", 203, 517, 32},
        {"-sample 1x1", 203, 517, 32},
        {"-grayscale", 203, 517, 32},
        {"-sample 2x2 -optimize", 203, 517, 32},
        {"-sample 1x1 -optimize -quality 100", 203, 517, 7},
        {"-grayscale -optimize -quality 40", 203, 517, 32},
        {"-sample 2x1 -quality 98", 17, 517, 7},
        {"-sample 2x2", 203, 16, 0},
        {"-grayscale", 203, 8, 0},
    };
    TempDir dir;
    for (const CjpegCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "cjpeg " << c.Arguments << ", " << c.Width << " x " << c.Height);
        ExpectSameAtEveryScale(Cjpeg(dir, c), {2, 7, 32}, c.Parallel);
    }
}

TEST(JpegParallelHuffmanCorpus, CameraFilesDecodeAsInOnePiece)
{
    if (!std::filesystem::is_directory(CorpusDir))
        GTEST_SKIP() << "no EXIF corpus at " << CorpusDir;
    int parallel = 0;
    for (const auto& entry : std::filesystem::directory_iterator(CorpusDir)) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (!name.ends_with(".jpg"))
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string jpeg = ReadFile(entry.path().string());
        if (StripesFromCodes(jpeg, 3) < 2)
            continue;
        ++parallel;
        for (const int denominator : {1, 8})
            for (const int workers : {3, 11})
                ExpectSame(DecodeJpeg(jpeg, denominator, workers), DecodeJpeg(jpeg, denominator, 0));
    }
    EXPECT_GE(parallel, 100) << "too few camera files went through the parallel decode";
}

TEST(JpegParallelHuffmanDamage, DamagedDataGivesTheResultOfTheDecodeInOnePiece)
{
    const std::string jpeg = Encode(kEncodings[0]);
    const Scan scan(jpeg);
    ASSERT_TRUE(scan.Valid);
    // A marker in the data: the zero stuffed after a 0xFF made a DHT code.
    const std::size_t stuffed = jpeg.find(std::string("\xFF\x00", 2), scan.Layout.ScanStart);
    ASSERT_NE(stuffed, std::string::npos);
    const std::vector<std::string> damaged = DamagedCopies(jpeg, scan.Layout.ScanStart, jpeg.size() - 2, stuffed + 1);
    int parallel = 0;
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "damaged file " << i);
        parallel += StripesFromCodes(damaged[i], 4) >= 2;
        // Two workers decode the top stripe as in one piece and read the
        // codes only down to it.
        for (const int workers : {4, 2})
            for (const int denominator : {1, 8})
                ExpectSame(DecodeJpeg(damaged[i], denominator, workers), DecodeJpeg(damaged[i], denominator, 0));
    }
    std::printf("parallel %d\n", parallel);
    EXPECT_GE(parallel, 20) << "too few damaged files went through the parallel decode";
}

TEST(JpegParallelHuffmanChunks, ChunksBeginningWhereCodesMeetLateFindTheSameMcus)
{
    const Scan scan(SparseJpeg());
    ASSERT_TRUE(scan.Valid);
    TMcuMap reference;
    ASSERT_TRUE(MapMcus(scan.Huffman, {scan.Huffman.Start}, TTaskPool::Shared(), reference));
    const Codes codes = FindCodes(scan.Huffman);
    ASSERT_GE(codes.Zrl.size(), 100u);
    std::vector<std::uint64_t> stuffing;
    for (std::size_t at = scan.Huffman.Start;
         (at = scan.Jpeg.find(std::string("\xFF\x00", 2), at)) != std::string::npos; at += 2)
        stuffing.push_back(at);
    ASSERT_GE(stuffing.size(), 20u);

    struct Case {
        const char* Name;
        std::vector<std::size_t> Bytes;  // where a second chunk begins
    };
    std::vector<Case> cases = {{"inside a run of zeros", {}},
                               {"just before an EOB", {}},
                               {"at a stuffed 0xFF", {}},
                               {"after a stuffed 0xFF", {}},
                               {"every byte of the first hundred", {}}};
    for (const std::uint64_t bit : Spread(codes.Zrl, 24))
        cases[0].Bytes.push_back(ByteOfBit(scan.Huffman, bit));
    for (const std::uint64_t bit : Spread(codes.Eob, 24))
        cases[1].Bytes.push_back(ByteOfBit(scan.Huffman, bit));
    for (const std::uint64_t at : Spread(stuffing, 24)) {
        cases[2].Bytes.push_back(std::size_t(at));
        cases[3].Bytes.push_back(std::size_t(at) + 2);
    }
    for (std::size_t at = scan.Huffman.Start + 1; at <= scan.Huffman.Start + 100; ++at)
        if (std::uint8_t(scan.Jpeg[at - 1]) != 0xFF)
            cases[4].Bytes.push_back(at);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const std::size_t at : c.Bytes) {
            SCOPED_TRACE(testing::Message() << "a chunk from byte " << at);
            ExpectSameMap(scan, {scan.Huffman.Start, at}, reference);
        }
    }
    // A chunk of one byte is passed before its reading meets the true MCU
    // boundaries: the chunk after it is met by reading again.
    int redecoded = 0;
    for (const std::size_t at : cases[1].Bytes) {
        SCOPED_TRACE(testing::Message() << "a chunk of byte " << at);
        ExpectSameMap(scan, {scan.Huffman.Start, at, at + 1}, reference);
        TMcuMap map;
        MapMcus(scan.Huffman, {scan.Huffman.Start, at, at + 1}, TTaskPool::Shared(), map);
        redecoded += map.Redecoded();
    }
    EXPECT_GT(redecoded, 0);
}

// A grey picture of one flat colour coded with one DC code "0" and an EOB
// "00": three zero bits a block, so a reading that begins off a multiple
// of three bits never meets the true boundaries.
std::string NeverMeeting()
{
    const Samples pixels(256 * 256, 128);
    JpegEncoding encoding;
    encoding.Width = 256;
    encoding.Height = 256;
    encoding.Input = JCS_GRAYSCALE;
    encoding.Components = 1;
    encoding.Adjust = [](jpeg_compress_struct& c) {
        JHUFF_TBL* dc = c.dc_huff_tbl_ptrs[0];
        JHUFF_TBL* ac = c.ac_huff_tbl_ptrs[0];
        std::memset(dc->bits, 0, sizeof dc->bits);
        std::memset(ac->bits, 0, sizeof ac->bits);
        dc->bits[1] = 1;
        dc->huffval[0] = 0;
        ac->bits[2] = 1;
        ac->huffval[0] = 0x00;
    };
    return CompressJpeg(encoding, [&](int y) { return pixels.data() + std::size_t(y) * 256; });
}

TEST(JpegParallelHuffmanChunks, AStreamThatNeverMeetsIsDecodedInOnePiece)
{
    const std::string jpeg = NeverMeeting();
    const Scan scan(jpeg);
    ASSERT_TRUE(scan.Valid);
    const std::size_t start = scan.Huffman.Start;
    TMcuMap map;
    // 99, 201 and 300 bytes are whole blocks of three bits; 100 and 200 are
    // not.
    EXPECT_TRUE(MapMcus(scan.Huffman, {start, start + 99, start + 201, start + 300}, TTaskPool::Shared(), map));
    EXPECT_EQ(map.Redecoded(), 0);
    // One chunk off: the chunk after it is read again from the true
    // boundaries. The last chunk off is read to the data's end by the
    // reading that follows on into it.
    EXPECT_TRUE(MapMcus(scan.Huffman, {start, start + 100, start + 201, start + 300}, TTaskPool::Shared(), map));
    EXPECT_EQ(map.Redecoded(), 1);
    EXPECT_TRUE(MapMcus(scan.Huffman, {start, start + 99, start + 200}, TTaskPool::Shared(), map));
    EXPECT_EQ(map.Redecoded(), 0);
    // Two chunks off in a row: the stream does not synchronise.
    EXPECT_FALSE(MapMcus(scan.Huffman, {start, start + 100, start + 200, start + 300}, TTaskPool::Shared(), map));
    ExpectSameAtEveryScale(jpeg, {2, 3, 5, 9}, 0);
}

// A grey picture at quality 100 whose MCU rows begin alternately with a
// white block (DC 1016, category 10) and a grey one (DC 384, category 9),
// the rest white: with optimised tables the differences, 0 and +-632 or
// 1016, leave category 9 without a code.
std::string AlternateRowStarts()
{
    constexpr int width = 64, height = 320;
    Samples pixels(std::size_t(width) * height, 255);
    for (int y = 0; y < height; ++y)
        if (y / 8 % 2 == 1)
            std::fill_n(pixels.begin() + std::ptrdiff_t(y) * width, 8, std::uint8_t(176));
    JpegEncoding encoding;
    encoding.Width = width;
    encoding.Height = height;
    encoding.Input = JCS_GRAYSCALE;
    encoding.Components = 1;
    encoding.Quality = 100;
    encoding.Adjust = Optimised;
    return CompressJpeg(encoding, [&](int y) { return pixels.data() + std::size_t(y) * width; });
}

TEST(JpegParallelHuffmanStripes, AStripeWhoseFirstDcHasNoCodeStartsARowLower)
{
    const std::string jpeg = AlternateRowStarts();
    const Scan scan(jpeg);
    ASSERT_TRUE(scan.Valid);
    TMcuMap map;
    ASSERT_TRUE(MapMcus(scan.Huffman, EvenChunks(scan.Huffman, 3), TTaskPool::Shared(), map));
    TRestartLayout everyRow = scan.Layout;
    everyRow.Interval = everyRow.McusPerRow;
    const std::vector<TStripe> even = PlanStripes(everyRow, 5);
    const std::vector<TStripe> planned = PlanUnmarkedStripes(scan.Huffman, scan.Layout, map, 5);
    ASSERT_EQ(planned.size(), even.size());
    for (std::size_t i = 1; i < planned.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "stripe " << i);
        ASSERT_EQ(even[i].DecodeFirst % 2, 1) << "the test wants stripes that begin at a grey row";
        EXPECT_EQ(planned[i].DecodeFirst, even[i].DecodeFirst + 1);
        EXPECT_EQ(planned[i].First, planned[i].DecodeFirst + 1);
        EXPECT_EQ(planned[i - 1].Last, planned[i].First);
        EXPECT_EQ(planned[i - 1].DecodeEnd, planned[i].First + 1);
    }
    ExpectSameAtEveryScale(jpeg, {3, 5}, 5);
}

TEST(JpegParallelHuffmanProgram, PhotosWithoutMarkersAreDecodedInStripesFromFilesAndBuffers)
{
    if (TTaskPool::Shared().Size() < 2)
        GTEST_SKIP() << "one core: decoded in one piece";
    const std::string jpeg = Encode({"", JCS_RGB, 3, [](jpeg_compress_struct& c) { Sample(c, 2, 1); }}, 1280, 960);
    EXPECT_GE(PlannedStripes(Bytes(jpeg), jpeg.size()), 2);
    // A thumbnail-sized photo is not worth it.
    const std::string small = Encode(kEncodings[0], 200, 150);
    EXPECT_EQ(PlannedStripes(Bytes(small), small.size()), 0);

    ExpectProgramDecodesAsInOnePiece(jpeg);
}

TEST(JpegParallelHuffmanTables, TablesAreRefusedWhereLibjpegRefusesThem)
{
    struct Case {
        const char* Name;
        std::vector<std::pair<int, int>> Lengths;  // codes of each length
        std::uint8_t Symbol;                       // every symbol
        bool Dc;
        bool Built;
    };
    const Case cases[] = {
        {"three codes of one bit", {{1, 3}}, 0, false, false},
        {"more codes of nine bits than fit", {{9, 300 - 255}, {8, 255}}, 0, false, false},
        {"the all-ones code of two bits", {{2, 4}}, 0, true, false},
        {"more than 256 codes", {{16, 200}, {15, 100}}, 0, false, false},
        {"a DC category of 16", {{2, 1}}, 16, true, false},
        {"three codes of two bits", {{2, 3}}, 5, true, true},
        {"one code of one bit", {{1, 1}}, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::uint8_t bits[17] = {};
        for (const auto& [length, count] : c.Lengths)
            bits[length] = std::uint8_t(std::min(count, 255));
        std::uint8_t values[256];
        std::fill(std::begin(values), std::end(values), c.Symbol);
        THuffmanTable table;
        EXPECT_EQ(table.Build(bits, values, c.Dc), c.Built);
    }
}

// --- Two workers --------------------------------------------------------------

namespace {

// The stripe below a seam at MCU row `seam`, from the codes read down to the
// row above it, decoded alone at 1/denominator: its rows from the seam on
// against the same rows of the decode in one piece.
void ExpectStripeBelowAsInOnePiece(const Scan& scan, int seam, int denominator)
{
    const TRestartLayout& layout = scan.Layout;
    TMcuMap map;
    ASSERT_TRUE(MapFirstMcus(scan.Huffman, std::int64_t(seam - 1) * layout.McusPerRow, map));
    EXPECT_EQ(map.Mapped(), std::int64_t(seam - 1) * layout.McusPerRow);
    const TStripe stripe = UnmarkedStripeBelow(scan.Huffman, layout, map, seam);
    ASSERT_EQ(stripe.First, seam);
    ASSERT_EQ(stripe.Last, layout.McuRows);
    ASSERT_LT(stripe.DecodeFirst, seam);
    std::vector<std::uint8_t> jpeg;
    ASSERT_TRUE(UnmarkedStripeJpeg(scan.Huffman, layout, map, stripe, jpeg));
    const Decoded below = DecodeJpeg(std::string(jpeg.begin(), jpeg.end()), denominator, 0);
    const Decoded whole = DecodeJpeg(scan.Jpeg, denominator, 0);
    ASSERT_EQ(below.Code, IJL_OK);
    const std::size_t rowBytes = std::size_t(DibAlignedRowBytes((layout.Width + denominator - 1) / denominator, 3));
    const std::size_t rowsPerMcuRow = std::size_t(layout.McuHeight / denominator);
    const std::size_t dropped = std::size_t(seam - stripe.DecodeFirst) * rowsPerMcuRow * rowBytes;
    const std::size_t kept = whole.Pixels.size() - std::size_t(seam) * rowsPerMcuRow * rowBytes;
    ASSERT_EQ(below.Pixels.size(), dropped + kept);
    EXPECT_TRUE(std::equal(below.Pixels.begin() + std::ptrdiff_t(dropped), below.Pixels.end(),
                           whole.Pixels.end() - std::ptrdiff_t(kept)))
        << "rows below the seam differ";
}

}  // namespace

TEST(JpegParallelHuffmanTwoWorkers, TheStripeBelowTheSeamDecodesAsInOnePiece)
{
    struct Case {
        const char* Name;
        std::string Jpeg;
    };
    const Case cases[] = {
        {"4:2:0", Encode(kEncodings[0])},
        {"4:2:2", Encode(kEncodings[1])},
        {"4:4:0", Encode(kEncodings[2])},
        {"4:4:4", Encode(kEncodings[3])},
        {"grey optimised", Encode(kEncodings[10])},
        {"YCCK", Encode(kEncodings[7])},
        {"4:2:0, odd sizes", Encode(kEncodings[0], 61, 37)},
        {"4:2:2, two rows of MCUs", Encode(kEncodings[1], 45, 9)},
        {"4:4:4 optimised, odd height", Encode(kEncodings[9], 128, 203)},
        // No chunk of it ever meets the true MCU boundaries; one read from
        // the start needs none to.
        {"never synchronising", NeverMeeting()},
        {"first DC values without a code", AlternateRowStarts()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Scan scan(c.Jpeg);
        ASSERT_TRUE(scan.Valid);
        const int rows = scan.Layout.McuRows;
        for (const int seam : {1, std::max(1, rows * 72 / 100), rows - 1}) {
            SCOPED_TRACE(testing::Message() << "seam at MCU row " << seam << " of " << rows);
            for (const int denominator : {1, 2, 4, 8}) {
                SCOPED_TRACE(testing::Message() << "1/" << denominator);
                ExpectStripeBelowAsInOnePiece(scan, seam, denominator);
            }
        }
        for (const int denominator : {1, 2, 4, 8}) {
            SCOPED_TRACE(testing::Message() << "two workers, 1/" << denominator);
            ExpectSame(DecodeJpeg(c.Jpeg, denominator, 2), DecodeJpeg(c.Jpeg, denominator, 0));
        }
    }
}

TEST(JpegParallelHuffmanTwoWorkers, AStripeBelowWhoseFirstDcHasNoCodeStartsARowHigher)
{
    const Scan scan(AlternateRowStarts());
    ASSERT_TRUE(scan.Valid);
    for (int seam = 1; seam < scan.Layout.McuRows; ++seam) {
        TMcuMap map;
        ASSERT_TRUE(MapFirstMcus(scan.Huffman, std::int64_t(seam - 1) * scan.Layout.McusPerRow, map));
        // Odd rows begin with a grey block, whose DC value has no code.
        const int first = seam - 1 - (seam - 1) % 2;
        EXPECT_EQ(UnmarkedStripeBelow(scan.Huffman, scan.Layout, map, seam).DecodeFirst, first) << "seam " << seam;
    }
}

TEST(JpegParallelHuffmanTwoWorkers, CodesThatEndBeforeTheSeamMapNothing)
{
    const std::string jpeg = Encode(kEncodings[0]);
    const Scan whole(jpeg);
    ASSERT_TRUE(whole.Valid);
    const std::int64_t count = whole.Huffman.Mcus / 2;
    TMcuMap reference;
    ASSERT_TRUE(MapMcus(whole.Huffman, {whole.Huffman.Start}, TTaskPool::Shared(), reference));
    TMcuMap map;
    ASSERT_TRUE(MapFirstMcus(whole.Huffman, count, map));
    for (std::int64_t mcu = 0; mcu <= count; ++mcu)
        ASSERT_EQ(map.At(mcu).Bit, reference.At(mcu).Bit) << "MCU " << mcu;
    // Cut a few bytes before MCU `count` begins, or with a marker there.
    const std::size_t at = whole.Huffman.Start + std::size_t(reference.At(count).Bit / 8) - 4;
    for (const std::string& damaged : {jpeg.substr(0, at), jpeg.substr(0, at) + "\xFF\xD9"}) {
        const Scan cut(damaged);
        ASSERT_TRUE(cut.Valid);
        EXPECT_FALSE(MapFirstMcus(cut.Huffman, count, map));
        EXPECT_EQ(map.Mapped(), 0);
    }
}

TEST(JpegParallelHuffmanTwoWorkers, DataCutInsideTheFirstMcuBelowTheSeamGivesTheResultOfTheDecodeInOnePiece)
{
    const std::string jpeg = Encode(kEncodings[0]);
    const Scan scan(jpeg);
    ASSERT_TRUE(scan.Valid);
    const int seam = scan.Layout.McuRows / 2;
    const std::int64_t mcu = std::int64_t(seam - 1) * scan.Layout.McusPerRow;
    TMcuMap reference;
    ASSERT_TRUE(MapMcus(scan.Huffman, {scan.Huffman.Start}, TTaskPool::Shared(), reference));
    // Cut one to four bytes after the MCU begins: its codes run on past
    // the data's end.
    const std::size_t begins = ByteOfBit(scan.Huffman, reference.At(mcu).Bit);
    for (std::size_t after = 1; after <= 4; ++after) {
        SCOPED_TRACE(testing::Message() << "cut " << after << " bytes into MCU " << mcu);
        const Scan cut(jpeg.substr(0, begins + after));
        ASSERT_TRUE(cut.Valid);
        TMcuMap map;
        ASSERT_TRUE(MapFirstMcus(cut.Huffman, mcu, map));
        std::vector<std::uint8_t> stripe;
        EXPECT_FALSE(UnmarkedStripeJpeg(cut.Huffman, cut.Layout, map,
                                        {seam, cut.Layout.McuRows, seam - 1, cut.Layout.McuRows}, stripe));
    }
    // Cuts all over the scan, wherever the program puts its seam.
    const std::size_t bytes = jpeg.size() - scan.Layout.ScanStart;
    for (std::size_t at = scan.Layout.ScanStart + bytes / 2; at < jpeg.size() - 2; at += bytes / 80 + 1) {
        SCOPED_TRACE(testing::Message() << "cut at byte " << at);
        const std::string cut = jpeg.substr(0, at);
        ExpectSame(DecodeJpeg(cut, 1, 2), DecodeJpeg(cut, 1, 0));
    }
}

TEST(JpegParallelHuffmanTwoWorkers, OnOneThreadTheTopStripeReadsOnToTheEnd)
{
    // A child has none of the pool's threads: its caller runs both parts in
    // turn, the top stripe first, which finds the rows below unclaimed.
    TTaskPool::Shared();
    const std::string jpegs[] = {Encode(kEncodings[0]), Encode(kEncodings[7], 61, 203)};
    ChildProcess child([&] {
        for (const std::string& jpeg : jpegs)
            for (const int denominator : {1, 2, 4, 8}) {
                const Decoded two = DecodeJpeg(jpeg, denominator, 2), whole = DecodeJpeg(jpeg, denominator, 0);
                if (two.Code != IJL_OK || two.Code != whole.Code || two.Pixels != whole.Pixels)
                    throw std::runtime_error("differs from the decode in one piece");
            }
    });
    EXPECT_EQ(child.Wait(std::chrono::seconds(60)), 0);
}

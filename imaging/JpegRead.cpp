#include "imaging/JpegRead.h"

#include "imaging/JpegCodec.h"
#include "imaging/JpegParallelHuffman.h"
#include "imaging/JpegStripes.h"
#include "imaging/TaskPool.h"
#include "platform/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <jerror.h>

namespace {

// More scans than any encoder writes; a crafted file with thousands of them
// would otherwise cost minutes.
constexpr int kMaxScans = 500;
// File reads start small, so a header read touches a few KiB, and grow for
// the image data.
constexpr std::size_t kFirstChunk = 4096;
constexpr std::size_t kLargestChunk = std::size_t(256) * 1024;
constexpr JDIMENSION kRowBatch = 16;
// Below this many pixels a stripe costs more to hand over than it saves.
constexpr std::int64_t kPixelsPerStripe = std::int64_t(1) << 18;
// Without restart markers every byte is read once more in chunks, which
// pays from about 0.2 megapixels on: chunks of this many pixels at least,
// two of them at least.
constexpr std::int64_t kPixelsPerChunk = std::int64_t(1) << 17;
constexpr int kLeastChunks = 2;
// With two workers the top stripe is this share of the MCU rows, in
// thousandths: reading the codes down to it takes about half of its
// decode, so both workers end together about here (measured on camera
// photos of 24 megapixels).
constexpr int kTopShare = 720;

void LimitScans(j_common_ptr cinfo)
{
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
        Fail(cinfo, IJL_BAD_JPEG);
}

// --- File source ------------------------------------------------------------

struct FileSource {
    jpeg_source_mgr pub;
    int file;
    JOCTET* buffer;
    std::size_t chunk;
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillFromFile(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<FileSource*>(cinfo->src);
    ssize_t n;
    do
        n = ::read(src->file, src->buffer, src->chunk);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        Fail(reinterpret_cast<j_common_ptr>(cinfo), IJL_FILE_ERROR);
    if (n == 0) {
        // Premature end: a fake EOI lets libjpeg finish with what it has.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = std::size_t(n);
    src->chunk = std::min(src->chunk * 2, kLargestChunk);
    return TRUE;
}

// Seeks over what is not in the buffer yet, so a large marker (an EXIF
// thumbnail) costs no reading.
void SkipInFile(j_decompress_ptr cinfo, long count)
{
    auto* src = reinterpret_cast<FileSource*>(cinfo->src);
    if (count <= 0)
        return;
    if (std::size_t(count) <= src->pub.bytes_in_buffer) {
        src->pub.next_input_byte += count;
        src->pub.bytes_in_buffer -= std::size_t(count);
        return;
    }
    count -= long(src->pub.bytes_in_buffer);
    src->pub.bytes_in_buffer = 0;
    if (::lseek(src->file, count, SEEK_CUR) < 0)
        Fail(reinterpret_cast<j_common_ptr>(cinfo), IJL_FILE_ERROR);
}

void AttachFile(j_decompress_ptr cinfo, int file)
{
    auto* const common = reinterpret_cast<j_common_ptr>(cinfo);
    auto* src = static_cast<FileSource*>((*cinfo->mem->alloc_small)(common, JPOOL_PERMANENT, sizeof(FileSource)));
    src->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(common, JPOOL_PERMANENT, kLargestChunk));
    src->file = file;
    src->chunk = kFirstChunk;
    src->pub.init_source = InitSource;
    src->pub.fill_input_buffer = FillFromFile;
    src->pub.skip_input_data = SkipInFile;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = TermSource;
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
    cinfo->src = &src->pub;
}

// --- Reading ----------------------------------------------------------------

// One read. `Count` rows of output are kept, into the image from row `First`,
// after `Skip` rows decoded and dropped; a Count of 0 keeps every row, into a
// section of the image's size. When `onward` is set and says so once the
// rows are read, the read goes on to the image's end (from the top, into a
// section of the image's size).
struct ReadJob {
    JPEG_CORE_PROPERTIES* props;
    int file;  // -1: read `bytes`
    const std::uint8_t* bytes;
    std::size_t size;
    int denominator;  // 1, 2, 4, 8; 0 for the header alone
    JDIMENSION skip;
    JDIMENSION first;
    JDIMENSION count;
    const std::function<bool()>* onward;
};

void CopyComment(j_decompress_ptr cinfo, JPEG_PROPERTIES& jprops)
{
    std::size_t n = 0;
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next)
        if (m->marker == JPEG_COM) {
            n = std::min<std::size_t>(m->data_length, jprops.jpeg_comment_size - 1u);
            std::memcpy(jprops.jpeg_comment, m->data, n);
            break;
        }
    jprops.jpeg_comment[n] = '\0';
}

std::int64_t RoundedUp(JDIMENSION value, int multiple)
{
    return (std::int64_t(value) + multiple - 1) / multiple * multiple;
}

JDIMENSION Scaled(JDIMENSION size, int denominator)
{
    return (size + JDIMENSION(denominator) - 1) / JDIMENSION(denominator);
}

// What reading the image at 1/denominator costs, as the read bound counts
// it. Coefficient buffers are whole MCUs, as libjpeg allocates them.
std::int64_t ReadCost(j_decompress_ptr cinfo, int denominator)
{
    std::int64_t bytes = std::int64_t(DibAlignedRowBytes(int(Scaled(cinfo->image_width, denominator)), 3)) *
                         Scaled(cinfo->image_height, denominator);
    if (jpeg_has_multiple_scans(cinfo))
        for (int c = 0; c < cinfo->num_components; ++c) {
            const jpeg_component_info& comp = cinfo->comp_info[c];
            bytes += RoundedUp(comp.width_in_blocks, comp.h_samp_factor) *
                     RoundedUp(comp.height_in_blocks, comp.v_samp_factor) * DCTSIZE2 * std::int64_t(sizeof(JCOEF));
        }
    return bytes;
}

void ReportHeader(j_decompress_ptr cinfo, JPEG_CORE_PROPERTIES& p)
{
    p.JPGWidth = int(cinfo->image_width);
    p.JPGHeight = int(cinfo->image_height);
    p.JPGChannels = cinfo->num_components;
    p.jprops.progressive_found = cinfo->progressive_mode ? 1 : 0;
    for (int scale = 0; scale < 4; ++scale)
        p.jprops.read_bytes[scale] = ReadCost(cinfo, 1 << scale);
    if (p.jprops.jpeg_comment && p.jprops.jpeg_comment_size > 0)
        CopyComment(cinfo, p.jprops);
}

bool IsInk(J_COLOR_SPACE space)
{
    return space == JCS_CMYK || space == JCS_YCCK;
}

// CMYK and YCCK come out as CMYK and are turned into BGR row by row; every
// other colour space goes straight into the section as BGR.
void PrepareOutput(j_decompress_ptr cinfo, const ReadJob& job)
{
    const JPEG_CORE_PROPERTIES& p = *job.props;
    if (p.DIBChannels != 3 || p.DIBColor != IJL_BGR)
        Fail(reinterpret_cast<j_common_ptr>(cinfo), IJL_UNSUPPORTED_COLOR);
    cinfo->out_color_space = IsInk(cinfo->jpeg_color_space) ? JCS_CMYK : JCS_EXT_BGR;
    cinfo->scale_num = 1;
    cinfo->scale_denom = unsigned(job.denominator);
    jpeg_calc_output_dimensions(cinfo);
    const long sectionRows = std::abs(long(p.DIBHeight));
    const bool fits = job.count == 0 ? DibMatches(p, long(cinfo->output_width), long(cinfo->output_height))
                                     : DibMatches(p, long(cinfo->output_width), sectionRows) &&
                                           job.first + job.count <= JDIMENSION(sectionRows) &&
                                           job.skip + job.count <= cinfo->output_height;
    if (!fits)
        Fail(reinterpret_cast<j_common_ptr>(cinfo), IJL_INVALID_DIB);
}

JDIMENSION EndOfRows(j_decompress_ptr cinfo, const ReadJob& job)
{
    return job.count == 0 ? cinfo->output_height : job.skip + job.count;
}

// Output line `line` of the read: a row of the section, or null for a row
// that is dropped.
std::uint8_t* RowFor(const ReadJob& job, JDIMENSION line)
{
    return line < job.skip ? nullptr : DibRow(*job.props, int(job.first + line - job.skip));
}

void ReadRows(j_decompress_ptr cinfo, const ReadJob& job)
{
    JSAMPARRAY dropped = nullptr;
    if (job.skip > 0)
        dropped = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                              cinfo->output_width * 3, kRowBatch);
    JSAMPROW rows[kRowBatch];
    const JDIMENSION end = EndOfRows(cinfo, job);
    while (cinfo->output_scanline < end) {
        const JDIMENSION n = std::min(kRowBatch, end - cinfo->output_scanline);
        for (JDIMENSION i = 0; i < n; ++i) {
            std::uint8_t* row = RowFor(job, cinfo->output_scanline + i);
            rows[i] = row ? row : dropped[i];
        }
        jpeg_read_scanlines(cinfo, rows, n);
    }
}

std::uint8_t Times(unsigned a, unsigned b)
{
    return std::uint8_t((a * b + 127) / 255);
}

// Adobe's CMYK JPEGs hold inverted inks (255: no ink), others plain ones.
void InkToBgr(const JSAMPLE* ink, std::uint8_t* bgr, JDIMENSION width, bool inverted)
{
    const unsigned flip = inverted ? 0 : 255;
    for (JDIMENSION x = 0; x < width; ++x, ink += 4, bgr += 3) {
        const unsigned k = ink[3] ^ flip;
        bgr[0] = Times(ink[2] ^ flip, k);
        bgr[1] = Times(ink[1] ^ flip, k);
        bgr[2] = Times(ink[0] ^ flip, k);
    }
}

void ReadInkRows(j_decompress_ptr cinfo, const ReadJob& job)
{
    JSAMPARRAY ink =
        (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, cinfo->output_width * 4, 1);
    const JDIMENSION end = EndOfRows(cinfo, job);
    while (cinfo->output_scanline < end) {
        std::uint8_t* row = RowFor(job, cinfo->output_scanline);
        if (jpeg_read_scanlines(cinfo, ink, 1) == 1 && row)
            InkToBgr(ink[0], row, cinfo->output_width, cinfo->saw_Adobe_marker);
    }
}

void AttachReadSource(j_decompress_ptr cinfo, const ReadJob& job)
{
    if (job.file >= 0)
        AttachFile(cinfo, job.file);
    else
        jpeg_mem_src(cinfo, job.bytes, job.size);
}

void WatchScans(j_decompress_ptr cinfo)
{
    auto* progress = static_cast<jpeg_progress_mgr*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(jpeg_progress_mgr)));
    progress->progress_monitor = LimitScans;
    cinfo->progress = progress;
}

// Everything up to the pixels: the header, checked against the bound.
int StartGuarded(jpeg_decompress_struct& cinfo, ErrorManager& err, const ReadJob& job)
{
    if (setjmp(err.jump))
        return err.code;
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = long(IJL_MaxReadBytes());
    WatchScans(&cinfo);
    AttachReadSource(&cinfo, job);
    const JPEG_PROPERTIES& jprops = job.props->jprops;
    if (jprops.jpeg_comment && jprops.jpeg_comment_size > 0)
        jpeg_save_markers(&cinfo, JPEG_COM, jprops.jpeg_comment_size);
    jpeg_read_header(&cinfo, TRUE);
    // The header and the costs go to the caller also when the image is
    // over the bound, so that it can choose a scale or say why.
    ReportHeader(&cinfo, *job.props);
    if (ReadCost(&cinfo, job.denominator > 0 ? job.denominator : 8) > IJL_MaxReadBytes())
        return IJL_INVALID_SIZE;
    return IJL_OK;
}

int DecodeGuarded(jpeg_decompress_struct& cinfo, ErrorManager& err, const ReadJob& job)
{
    if (setjmp(err.jump))
        return err.code;
    PrepareOutput(&cinfo, job);
    jpeg_start_decompress(&cinfo);
    const auto read = cinfo.out_color_space == JCS_CMYK ? ReadInkRows : ReadRows;
    read(&cinfo, job);
    if (job.onward && (*job.onward)()) {
        ReadJob rest = job;
        rest.count = 0;
        read(&cinfo, rest);
    }
    // What follows the last row (EOI, trailing bytes) is of no use: not read.
    return IJL_OK;
}

// --- Stripes ----------------------------------------------------------------

// ReadInStripes: the image is left to the read in one piece.
constexpr int kNotStriped = 1;

// Decodes one stripe, from the bytes of its own JPEG (or of the whole file
// for a top stripe), into the rows it keeps; `onward` as in ReadJob. Runs
// on any thread: it has its own codec struct and copy of the record, and
// writes only its own rows. A stripe whose data libjpeg finds damaged
// leaves the image to the read in one piece, which then says what the
// damage gives.
int ReadStripe(const JPEG_CORE_PROPERTIES& p, const std::uint8_t* bytes, std::size_t size, const TRestartLayout& layout,
               const TStripe& stripe, int denominator, const std::function<bool()>* onward = nullptr)
{
    JPEG_CORE_PROPERTIES own = p;
    own.jprops.jpeg_comment = nullptr;
    const JDIMENSION rowsPerMcuRow = JDIMENSION(layout.McuHeight / denominator);
    const JDIMENSION first = JDIMENSION(stripe.First) * rowsPerMcuRow;
    const JDIMENSION end =
        std::min(JDIMENSION(stripe.Last) * rowsPerMcuRow, Scaled(JDIMENSION(layout.Height), denominator));
    const JDIMENSION skip = JDIMENSION(stripe.First - stripe.DecodeFirst) * rowsPerMcuRow;
    const ReadJob job{&own, -1, bytes, size, denominator, skip, first, end - first, onward};
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = InitErrors(err);
    int code = StartGuarded(cinfo, err, job);
    const long headerWarnings = err.pub.num_warnings;
    if (code == IJL_OK)
        code = DecodeGuarded(cinfo, err, job);
    if (code == IJL_OK && err.pub.num_warnings > headerWarnings)
        code = kNotStriped;
    jpeg_destroy_decompress(&cinfo);
    return code;
}

// Makes the JPEG of a stripe; false when it cannot.
using StripeBytes = std::function<bool(const TStripe&, std::vector<std::uint8_t>&)>;

// The stripes decoded at once on the pool: their first failure, or IJL_OK.
int DecodeStripes(const ReadJob& job, const TRestartLayout& layout, const std::vector<TStripe>& stripes,
                  const StripeBytes& bytes)
{
    std::vector<int> codes(stripes.size(), IJL_OK);
    TTaskPool::Shared().Run(int(stripes.size()), [&](int i) {
        const TStripe& stripe = stripes[std::size_t(i)];
        int& code = codes[std::size_t(i)];
        std::vector<std::uint8_t> jpeg;
        try {
            code = bytes(stripe, jpeg)
                       ? ReadStripe(*job.props, jpeg.data(), jpeg.size(), layout, stripe, job.denominator)
                       : IJL_BAD_JPEG;
        } catch (const std::bad_alloc&) {
            code = IJL_OUT_OF_MEMORY;
        }
    });
    const auto failed = std::find_if(codes.begin(), codes.end(), [](int code) { return code != IJL_OK; });
    return failed == codes.end() ? IJL_OK : *failed;
}

struct StripePolicy {
    // Parts at most; 0: for stripes at restart markers, as many as the
    // shared pool runs at once; for codes read in chunks, the caller and
    // the pool's idle threads.
    int most;
    std::int64_t pixelsPerStripe;  // at restart markers
    std::int64_t pixelsPerChunk;   // without
    int leastChunks;
    // Whether a stripe that fails leaves the image to a read in one piece,
    // which then gives its own result.
    bool retryInOnePiece;
};

StripePolicy ProgramPolicy()
{
    // The pool starts with the first file worth striping, not with the
    // first header read.
    return {0, kPixelsPerStripe, kPixelsPerChunk, kLeastChunks, true};
}

int StripeCount(int width, int height, const StripePolicy& policy)
{
    const int most = policy.most > 0 ? policy.most : TTaskPool::Shared().Size();
    return int(std::min<std::int64_t>(most, std::int64_t(width) * height / policy.pixelsPerStripe));
}

int ChunkCount(int width, int height, const StripePolicy& policy)
{
    const std::int64_t pixels = std::int64_t(width) * height;
    if (pixels / policy.pixelsPerChunk < policy.leastChunks)
        return 0;
    const int most = policy.most > 0 ? policy.most : 1 + TTaskPool::Shared().Idle();
    const int count = int(std::min<std::int64_t>(most, pixels / policy.pixelsPerChunk));
    return count >= policy.leastChunks ? count : 0;
}

// Worth a look for stripes, from what libjpeg read of the header: a single
// sequential Huffman scan, into a section that fits.
bool MayStripe(jpeg_decompress_struct& cinfo, const ReadJob& job)
{
    const JPEG_CORE_PROPERTIES& p = *job.props;
    return !cinfo.progressive_mode && !cinfo.arith_code && !jpeg_has_multiple_scans(&cinfo) && p.DIBChannels == 3 &&
           p.DIBColor == IJL_BGR &&
           DibMatches(p, long(Scaled(cinfo.image_width, job.denominator)),
                      long(Scaled(cinfo.image_height, job.denominator)));
}

// The whole file, which stripes need at once. A file far larger than its
// image could be is left to the serial read, which stops at the image's end.
bool ReadWholeFile(int file, const jpeg_decompress_struct& cinfo, std::vector<std::uint8_t>& bytes)
{
    struct stat st;
    const std::int64_t most = std::int64_t(cinfo.image_width) * cinfo.image_height * 6 + (std::int64_t(1) << 20);
    if (::fstat(file, &st) != 0 || st.st_size > most)
        return false;
    bytes.resize(std::size_t(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(file, bytes.data() + done, bytes.size() - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    bytes.resize(done);
    return true;
}

bool SameImage(const TRestartLayout& layout, const jpeg_decompress_struct& cinfo)
{
    return layout.Width == int(cinfo.image_width) && layout.Height == int(cinfo.image_height);
}

int StripesAtMarkers(const ReadJob& job, const std::uint8_t* data, std::size_t size,
                     const jpeg_decompress_struct& cinfo, const StripePolicy& policy)
{
    TRestartLayout layout;
    if (!FindRestartLayout(data, size, layout) || !SameImage(layout, cinfo))
        return kNotStriped;
    const std::vector<TStripe> stripes = PlanStripes(layout, StripeCount(layout.Width, layout.Height, policy));
    if (stripes.empty())
        return kNotStriped;
    return DecodeStripes(job, layout, stripes, [&](const TStripe& stripe, std::vector<std::uint8_t>& jpeg) {
        jpeg = StripeJpeg(data, layout, stripe);
        return true;
    });
}

// A decode in stripes of a JPEG without restart markers, planned from its
// codes read in chunks on the pool (JpegParallelHuffman.h).
struct CodedStripes {
    TRestartLayout Layout;
    THuffmanScan Scan;
    TMcuMap Map;
    std::vector<TStripe> Stripes;
};

bool DescribeUnmarked(const jpeg_decompress_struct& cinfo, const std::uint8_t* data, std::size_t size,
                      CodedStripes& plan)
{
    return ReadScanLayout(data, size, plan.Layout) && plan.Layout.Interval == 0 && SameImage(plan.Layout, cinfo) &&
           DescribeScan(cinfo, data, size, plan.Layout, plan.Scan);
}

bool PlanFromCodes(const jpeg_decompress_struct& cinfo, const std::uint8_t* data, std::size_t size, int chunks,
                   CodedStripes& plan)
{
    if (!DescribeUnmarked(cinfo, data, size, plan) ||
        !MapMcus(plan.Scan, EvenChunks(plan.Scan, chunks), TTaskPool::Shared(), plan.Map))
        return false;
    plan.Stripes = PlanUnmarkedStripes(plan.Scan, plan.Layout, plan.Map, chunks);
    return !plan.Stripes.empty();
}

// Two stripes, the top one decoded as the read in one piece decodes it.
bool MayOverlap(const jpeg_decompress_struct& cinfo, const std::uint8_t* data, std::size_t size, CodedStripes& plan)
{
    return DescribeUnmarked(cinfo, data, size, plan) && plan.Layout.McuRows >= 2;
}

// Which part decodes the rows below the seam: the first to get there says.
enum TBelow : int { kUndecided, kApart, kOnTop };

// The stripe below the top one: the codes read from the start down to the
// row above it, then its own JPEG decoded; nothing once the top stripe has
// read on past the seam.
int ReadBelowTop(const ReadJob& job, CodedStripes& plan, int seam, std::atomic<int>& below)
{
    int undecided = kUndecided;
    if (!below.compare_exchange_strong(undecided, kApart))
        return IJL_OK;
    const TRestartLayout& layout = plan.Layout;
    if (!MapFirstMcus(plan.Scan, std::int64_t(seam - 1) * layout.McusPerRow, plan.Map))
        return kNotStriped;
    const TStripe stripe = UnmarkedStripeBelow(plan.Scan, layout, plan.Map, seam);
    std::vector<std::uint8_t> jpeg;
    if (!UnmarkedStripeJpeg(plan.Scan, layout, plan.Map, stripe, jpeg))
        return kNotStriped;
    return ReadStripe(*job.props, jpeg.data(), jpeg.size(), layout, stripe, job.denominator);
}

// Two workers. The top stripe is the read in one piece stopped at the seam:
// it needs no codes read and starts at once, while the other worker reads
// the codes down to the seam and decodes the stripe below. Only the codes
// above the seam are read twice, not the whole image. When no thread was
// free for the part below before the top stripe reached the seam, the top
// stripe reads on to the end: one thread then costs no more than the read
// in one piece.
int TwoStripesFromCodes(const ReadJob& job, const std::uint8_t* data, std::size_t size,
                        const jpeg_decompress_struct& cinfo)
{
    CodedStripes plan;
    if (!MayOverlap(cinfo, data, size, plan))
        return kNotStriped;
    const int seam = std::clamp(plan.Layout.McuRows * kTopShare / 1000, 1, plan.Layout.McuRows - 1);
    const TStripe top{0, seam, 0, plan.Layout.McuRows};
    std::atomic<int> below{kUndecided};
    const std::function<bool()> onward = [&below] {
        int undecided = kUndecided;
        return below.compare_exchange_strong(undecided, kOnTop);
    };
    int codes[2] = {IJL_OK, IJL_OK};
    TTaskPool::Shared().Run(2, [&](int i) {
        try {
            codes[i] = i == 0 ? ReadStripe(*job.props, data, size, plan.Layout, top, job.denominator, &onward)
                              : ReadBelowTop(job, plan, seam, below);
        } catch (const std::bad_alloc&) {
            codes[i] = IJL_OUT_OF_MEMORY;
        }
    });
    return codes[0] == IJL_OK ? codes[1] : codes[0];
}

int StripesFromCodes(const ReadJob& job, const std::uint8_t* data, std::size_t size,
                     const jpeg_decompress_struct& cinfo, int chunks)
{
    if (chunks == 2)
        return TwoStripesFromCodes(job, data, size, cinfo);
    CodedStripes plan;
    if (!PlanFromCodes(cinfo, data, size, chunks, plan))
        return kNotStriped;
    return DecodeStripes(job, plan.Layout, plan.Stripes, [&](const TStripe& stripe, std::vector<std::uint8_t>& jpeg) {
        return UnmarkedStripeJpeg(plan.Scan, plan.Layout, plan.Map, stripe, jpeg);
    });
}

// The result of the stripes, or kNotStriped. Nothing is read through
// `cinfo`, whose header read stays ready for the read in one piece (a file
// is read here by position, which leaves its offset alone).
int ReadInStripes(jpeg_decompress_struct& cinfo, const ReadJob& job, const StripePolicy& policy)
{
    if (!MayStripe(cinfo, job))
        return kNotStriped;
    const int width = int(cinfo.image_width), height = int(cinfo.image_height);
    const bool markers = cinfo.restart_interval > 0;
    const int chunks = markers ? 0 : ChunkCount(width, height, policy);
    if (markers ? StripeCount(width, height, policy) < 2 : chunks == 0)
        return kNotStriped;
    try {
        std::vector<std::uint8_t> fileBytes;
        const std::uint8_t* data = job.bytes;
        std::size_t size = job.size;
        if (job.file >= 0) {
            if (!ReadWholeFile(job.file, cinfo, fileBytes))
                return kNotStriped;
            data = fileBytes.data();
            size = fileBytes.size();
        }
        return markers ? StripesAtMarkers(job, data, size, cinfo, policy)
                       : StripesFromCodes(job, data, size, cinfo, chunks);
    } catch (const std::bad_alloc&) {
        return IJL_OUT_OF_MEMORY;
    }
}

int Read(JPEG_CORE_PROPERTIES& p, int file, int denominator, const StripePolicy& policy)
{
    const ReadJob job{&p, file, p.JPGBytes, p.JPGSizeBytes, denominator, 0, 0, 0, nullptr};
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = InitErrors(err);
    int code = StartGuarded(cinfo, err, job);
    if (code == IJL_OK && denominator != 0) {
        code = ReadInStripes(cinfo, job, policy);
        if (code == kNotStriped || (code != IJL_OK && policy.retryInOnePiece))
            code = DecodeGuarded(cinfo, err, job);
    }
    jpeg_destroy_decompress(&cinfo);
    return code;
}

}  // namespace

int ReadJpeg(JPEG_CORE_PROPERTIES& p, bool fromFile, int denominator)
{
    if (!fromFile)
        return Read(p, -1, denominator, ProgramPolicy());
    if (!p.JPGFile)
        return IJL_INVALID_ARGUMENT;
    // Only a regular file, opened without blocking: a pipe or a device named
    // like a photo is a file error at once.
    const int file = OpenRegularFile(*p.JPGFile);
    if (file < 0)
        return IJL_FILE_ERROR;
    const int code = Read(p, file, denominator, ProgramPolicy());
    ::close(file);
    return code;
}

int PlannedStripes(const std::uint8_t* data, std::size_t size)
{
    TRestartLayout layout;
    if (FindRestartLayout(data, size, layout))
        return int(PlanStripes(layout, StripeCount(layout.Width, layout.Height, ProgramPolicy())).size());
    JPEG_CORE_PROPERTIES p{};
    const ReadJob job{&p, -1, data, size, 1, 0, 0, 0, nullptr};
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = InitErrors(err);
    int stripes = 0;
    CodedStripes plan;
    if (StartGuarded(cinfo, err, job) == IJL_OK && cinfo.restart_interval == 0) {
        const int chunks = ChunkCount(int(cinfo.image_width), int(cinfo.image_height), ProgramPolicy());
        if (chunks == 2)
            stripes = MayOverlap(cinfo, data, size, plan) ? 2 : 0;
        else if (chunks > 0 && PlanFromCodes(cinfo, data, size, chunks, plan))
            stripes = int(plan.Stripes.size());
    }
    jpeg_destroy_decompress(&cinfo);
    return stripes;
}

int ReadJpegInStripes(JPEG_CORE_PROPERTIES& p, int denominator, int stripes)
{
    return Read(p, -1, denominator, {stripes, 1, 1, 2, false});
}

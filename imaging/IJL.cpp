#include "imaging/IJL.h"

#include "platform/Files.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>
#include <unistd.h>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

// libjpeg reports errors by calling error_exit, which must not return: ours
// jumps back to the setjmp of the one function that drives the codec for a
// call (ReadGuarded, WriteGuarded). Everything those functions reach is plain
// C-style code with no object that has a destructor, and the state they
// share with the jump (the codec struct, the error manager) lives in their
// caller, so nothing is skipped or left indeterminate by the jump.

namespace {

constexpr std::uint32_t kInitTag = 0x494A4C31;
// More scans than any encoder writes; a crafted file with thousands of them
// would otherwise cost minutes.
constexpr int kMaxScans = 500;
// File reads start small, so a header read touches a few KiB, and grow for
// the image data.
constexpr std::size_t kFirstChunk = 4096;
constexpr std::size_t kLargestChunk = 256 * 1024;
constexpr JDIMENSION kRowBatch = 16;

// --- Errors -----------------------------------------------------------------

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    int code;
};

int CodeOfMessage(int message, bool decoding)
{
    switch (message) {
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE:
        return IJL_OUT_OF_MEMORY;
    case JERR_IMAGE_TOO_BIG:
    case JERR_EMPTY_IMAGE:
    case JERR_WIDTH_OVERFLOW:
        return IJL_INVALID_SIZE;
    case JERR_CONVERSION_NOTIMPL:
    case JERR_BAD_IN_COLORSPACE:
    case JERR_BAD_J_COLORSPACE:
        return IJL_UNSUPPORTED_COLOR;
    case JERR_FILE_READ:
    case JERR_FILE_WRITE:
        return IJL_FILE_ERROR;
    default:
        return decoding ? IJL_BAD_JPEG : IJL_INVALID_ARGUMENT;
    }
}

[[noreturn]] void Fail(j_common_ptr cinfo, int code)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    err->code = code;
    std::longjmp(err->jump, 1);
}

[[noreturn]] void ExitOnError(j_common_ptr cinfo)
{
    Fail(cinfo, CodeOfMessage(cinfo->err->msg_code, cinfo->is_decompressor));
}

void DiscardMessage(j_common_ptr) {}

jpeg_error_mgr* InitErrors(ErrorManager& err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = ExitOnError;
    err.pub.output_message = DiscardMessage;
    err.code = IJL_OK;
    return &err.pub;
}

void LimitScans(j_common_ptr cinfo)
{
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
        Fail(cinfo, IJL_BAD_JPEG);
}

// --- Pixel section ----------------------------------------------------------

std::uint8_t* DibRow(const JPEG_CORE_PROPERTIES& p, int y)
{
    const std::size_t stride = std::size_t(DibRowBytes(p.DIBWidth, p.DIBChannels)) + std::size_t(p.DIBPadBytes);
    const int row = p.DIBHeight < 0 ? y : p.DIBHeight - 1 - y;
    return p.DIBBytes + stride * std::size_t(row);
}

bool DibMatches(const JPEG_CORE_PROPERTIES& p, long width, long height)
{
    return p.DIBBytes && p.DIBPadBytes >= 0 && p.DIBWidth == width &&
           (p.DIBHeight == height || p.DIBHeight == -height);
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
    const auto common = reinterpret_cast<j_common_ptr>(cinfo);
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

struct ReadJob {
    JPEG_CORE_PROPERTIES* props;
    int file;  // -1: read JPGBytes
    int denominator;  // 1, 2, 4, 8; 0 for the header alone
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

void ReportHeader(j_decompress_ptr cinfo, JPEG_CORE_PROPERTIES& p)
{
    p.JPGWidth = int(cinfo->image_width);
    p.JPGHeight = int(cinfo->image_height);
    p.JPGChannels = cinfo->num_components;
    p.jprops.progressive_found = cinfo->progressive_mode ? 1 : 0;
    if (p.jprops.jpeg_comment && p.jprops.jpeg_comment_size > 0)
        CopyComment(cinfo, p.jprops);
}

std::int64_t RoundedUp(JDIMENSION value, int multiple)
{
    return (std::int64_t(value) + multiple - 1) / multiple * multiple;
}

// What reading the image costs, as IJL_MAX_READ_BYTES counts it. Coefficient
// buffers are whole MCUs, as libjpeg allocates them.
std::int64_t ReadCost(j_decompress_ptr cinfo)
{
    std::int64_t bytes = std::int64_t(DibAlignedRowBytes(int(cinfo->image_width), 3)) * cinfo->image_height;
    if (jpeg_has_multiple_scans(cinfo))
        for (int c = 0; c < cinfo->num_components; ++c) {
            const jpeg_component_info& comp = cinfo->comp_info[c];
            bytes += RoundedUp(comp.width_in_blocks, comp.h_samp_factor) *
                     RoundedUp(comp.height_in_blocks, comp.v_samp_factor) * DCTSIZE2 * std::int64_t(sizeof(JCOEF));
        }
    return bytes;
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
    if (!DibMatches(p, long(cinfo->output_width), long(cinfo->output_height)))
        Fail(reinterpret_cast<j_common_ptr>(cinfo), IJL_INVALID_DIB);
}

void ReadRows(j_decompress_ptr cinfo, const JPEG_CORE_PROPERTIES& p)
{
    JSAMPROW rows[kRowBatch];
    while (cinfo->output_scanline < cinfo->output_height) {
        const JDIMENSION n = std::min(kRowBatch, cinfo->output_height - cinfo->output_scanline);
        for (JDIMENSION i = 0; i < n; ++i)
            rows[i] = DibRow(p, int(cinfo->output_scanline + i));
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

void ReadInkRows(j_decompress_ptr cinfo, const JPEG_CORE_PROPERTIES& p)
{
    JSAMPARRAY ink = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                 cinfo->output_width * 4, 1);
    while (cinfo->output_scanline < cinfo->output_height) {
        std::uint8_t* row = DibRow(p, int(cinfo->output_scanline));
        if (jpeg_read_scanlines(cinfo, ink, 1) == 1)
            InkToBgr(ink[0], row, cinfo->output_width, cinfo->saw_Adobe_marker);
    }
}

void AttachReadSource(j_decompress_ptr cinfo, const ReadJob& job)
{
    if (job.file >= 0)
        AttachFile(cinfo, job.file);
    else
        jpeg_mem_src(cinfo, job.props->JPGBytes, job.props->JPGSizeBytes);
}

void WatchScans(j_decompress_ptr cinfo)
{
    auto* progress = static_cast<jpeg_progress_mgr*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(jpeg_progress_mgr)));
    progress->progress_monitor = LimitScans;
    cinfo->progress = progress;
}

int ReadGuarded(jpeg_decompress_struct& cinfo, ErrorManager& err, const ReadJob& job)
{
    if (setjmp(err.jump))
        return err.code;
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = long(IJL_MAX_READ_BYTES);
    WatchScans(&cinfo);
    AttachReadSource(&cinfo, job);
    const JPEG_PROPERTIES& jprops = job.props->jprops;
    if (jprops.jpeg_comment && jprops.jpeg_comment_size > 0)
        jpeg_save_markers(&cinfo, JPEG_COM, jprops.jpeg_comment_size);
    jpeg_read_header(&cinfo, TRUE);
    if (ReadCost(&cinfo) > IJL_MAX_READ_BYTES)
        return IJL_INVALID_SIZE;
    ReportHeader(&cinfo, *job.props);
    if (job.denominator == 0)
        return IJL_OK;
    PrepareOutput(&cinfo, job);
    jpeg_start_decompress(&cinfo);
    if (cinfo.out_color_space == JCS_CMYK)
        ReadInkRows(&cinfo, *job.props);
    else
        ReadRows(&cinfo, *job.props);
    // What follows the last row (EOI, trailing bytes) is of no use: not read.
    return IJL_OK;
}

int Read(JPEG_CORE_PROPERTIES& p, bool fromFile, int denominator)
{
    int file = -1;
    if (fromFile) {
        if (!p.JPGFile)
            return IJL_INVALID_ARGUMENT;
        // Only a regular file, opened without blocking: a pipe or a device
        // named like a photo is a file error at once.
        file = OpenRegularFile(p.JPGFile);
        if (file < 0)
            return IJL_FILE_ERROR;
    }
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = InitErrors(err);
    const int code = ReadGuarded(cinfo, err, {&p, file, denominator});
    jpeg_destroy_decompress(&cinfo);
    if (file >= 0)
        ::close(file);
    return code;
}

// --- Destination ------------------------------------------------------------

// libjpeg writes into a staging buffer of ours, never into the caller's: it
// stores a byte before it checks the room left, so it is only ever handed
// room that exists. Full stagings and the last part go to the output: the
// caller's buffer, up to its capacity and not a byte beyond, or a growing
// block for a file, which is written only once the image is complete.
constexpr std::size_t kStagingBytes = 64 * 1024;

struct Output {
    std::uint8_t* fixed;  // none: grow `bytes`
    std::size_t capacity;
    std::size_t used;
    std::vector<std::uint8_t>* bytes;
};

struct StagedDestination {
    jpeg_destination_mgr pub;
    JOCTET* staging;
    Output* output;
};

int Deliver(Output& out, const JOCTET* data, std::size_t size)
{
    if (out.fixed) {
        if (size > out.capacity - out.used)
            return IJL_BUFFER_TOO_SMALL;
        std::memcpy(out.fixed + out.used, data, size);
    } else {
        try {
            out.bytes->insert(out.bytes->end(), data, data + size);
        } catch (const std::bad_alloc&) {
            return IJL_OUT_OF_MEMORY;
        }
    }
    out.used += size;
    return IJL_OK;
}

void DeliverStaged(j_compress_ptr cinfo, std::size_t size)
{
    auto* dest = reinterpret_cast<StagedDestination*>(cinfo->dest);
    if (const int code = Deliver(*dest->output, dest->staging, size))
        Fail(reinterpret_cast<j_common_ptr>(cinfo), code);
    dest->pub.next_output_byte = dest->staging;
    dest->pub.free_in_buffer = kStagingBytes;
}

void StartStaging(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<StagedDestination*>(cinfo->dest);
    dest->pub.next_output_byte = dest->staging;
    dest->pub.free_in_buffer = kStagingBytes;
}

boolean StagingFull(j_compress_ptr cinfo)
{
    DeliverStaged(cinfo, kStagingBytes);
    return TRUE;
}

void EndStaging(j_compress_ptr cinfo)
{
    DeliverStaged(cinfo, kStagingBytes - cinfo->dest->free_in_buffer);
}

void AttachOutput(j_compress_ptr cinfo, Output& output)
{
    const auto common = reinterpret_cast<j_common_ptr>(cinfo);
    auto* dest = static_cast<StagedDestination*>((*cinfo->mem->alloc_small)(common, JPOOL_PERMANENT, sizeof(StagedDestination)));
    dest->staging = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(common, JPOOL_PERMANENT, kStagingBytes));
    dest->output = &output;
    dest->pub.init_destination = StartStaging;
    dest->pub.empty_output_buffer = StagingFull;
    dest->pub.term_destination = EndStaging;
    cinfo->dest = &dest->pub;
}

// --- Writing ----------------------------------------------------------------

int CheckWrite(const JPEG_CORE_PROPERTIES& p, bool toFile)
{
    if (toFile ? !p.JPGFile : !p.JPGBytes)
        return IJL_INVALID_ARGUMENT;
    if (p.jquality < 0 || p.jquality > 100)
        return IJL_INVALID_QUALITY;
    const bool bgr = p.DIBChannels == 3 && p.DIBColor == IJL_BGR;
    const bool grey = p.DIBChannels == 1 && p.DIBColor == IJL_G;
    if (!(bgr || grey) || p.JPGChannels != 3 || p.JPGColor != IJL_YCBCR)
        return IJL_UNSUPPORTED_COLOR;
    if (!DibMatches(p, p.JPGWidth, p.JPGHeight))
        return IJL_INVALID_DIB;
    if (p.JPGWidth <= 0 || p.JPGHeight <= 0 || p.JPGWidth > JPEG_MAX_DIMENSION || p.JPGHeight > JPEG_MAX_DIMENSION)
        return IJL_INVALID_SIZE;
    return IJL_OK;
}

void WriteComment(j_compress_ptr cinfo, const JPEG_PROPERTIES& jprops)
{
    if (!jprops.jpeg_comment)
        return;
    const char* end = std::find(jprops.jpeg_comment, jprops.jpeg_comment + jprops.jpeg_comment_size, '\0');
    const auto length = std::min<std::size_t>(std::size_t(end - jprops.jpeg_comment), 65533);  // one marker's room
    if (length > 0)
        jpeg_write_marker(cinfo, JPEG_COM, reinterpret_cast<const JOCTET*>(jprops.jpeg_comment), unsigned(length));
}

void GreyToBgr(const std::uint8_t* grey, JSAMPLE* bgr, JDIMENSION width)
{
    for (JDIMENSION x = 0; x < width; ++x, bgr += 3)
        bgr[0] = bgr[1] = bgr[2] = grey[x];
}

// Grey pixels are spread over three channels, since libjpeg has no
// grey-to-YCbCr conversion of its own.
void WriteRows(j_compress_ptr cinfo, const JPEG_CORE_PROPERTIES& p)
{
    JSAMPARRAY spread = nullptr;
    if (p.DIBChannels == 1)
        spread = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, cinfo->image_width * 3, 1);
    while (cinfo->next_scanline < cinfo->image_height) {
        JSAMPROW row = DibRow(p, int(cinfo->next_scanline));
        if (spread) {
            GreyToBgr(row, spread[0], cinfo->image_width);
            row = spread[0];
        }
        jpeg_write_scanlines(cinfo, &row, 1);
    }
}

int WriteGuarded(jpeg_compress_struct& cinfo, ErrorManager& err, const JPEG_CORE_PROPERTIES& p, Output& output)
{
    if (setjmp(err.jump))
        return err.code;
    jpeg_create_compress(&cinfo);
    AttachOutput(&cinfo, output);
    cinfo.image_width = JDIMENSION(p.JPGWidth);
    cinfo.image_height = JDIMENSION(p.JPGHeight);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, p.jquality, TRUE);
    if (p.jprops.progressive_found)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    WriteComment(&cinfo, p.jprops);
    WriteRows(&cinfo, p);
    jpeg_finish_compress(&cinfo);
    return IJL_OK;
}

// A file is replaced only by a complete image, through the one way files are
// replaced: a failure at any point leaves the old file whole.
int Write(JPEG_CORE_PROPERTIES& p, bool toFile)
{
    if (const int invalid = CheckWrite(p, toFile))
        return invalid;
    std::vector<std::uint8_t> bytes;
    Output output{toFile ? nullptr : p.JPGBytes, p.JPGSizeBytes, 0, &bytes};
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = InitErrors(err);
    const int code = WriteGuarded(cinfo, err, p, output);
    jpeg_destroy_compress(&cinfo);
    if (code != IJL_OK)
        return code;
    if (!toFile) {
        p.JPGSizeBytes = output.used;
        return IJL_OK;
    }
    const std::string_view image(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return ReplaceFile(p.JPGFile, image) ? IJL_OK : IJL_FILE_ERROR;
}

struct ReadMode {
    int Mode;
    bool FromFile;
    int Denominator;
};

constexpr ReadMode kReadModes[] = {
    {IJL_JFILE_READPARAMS, true, 0},       {IJL_JBUFF_READPARAMS, false, 0},
    {IJL_JFILE_READWHOLEIMAGE, true, 1},   {IJL_JBUFF_READWHOLEIMAGE, false, 1},
    {IJL_JFILE_READONEHALF, true, 2},      {IJL_JBUFF_READONEHALF, false, 2},
    {IJL_JFILE_READONEQUARTER, true, 4},   {IJL_JBUFF_READONEQUARTER, false, 4},
    {IJL_JFILE_READONEEIGHTH, true, 8},    {IJL_JBUFF_READONEEIGHTH, false, 8},
};

int CheckRecord(const JPEG_CORE_PROPERTIES* props)
{
    if (!props)
        return IJL_INVALID_ARGUMENT;
    return props->jprops.init_tag == kInitTag ? IJL_OK : IJL_NOT_INITIALIZED;
}

}  // namespace

int ijlInit(JPEG_CORE_PROPERTIES* props)
{
    if (!props)
        return IJL_INVALID_ARGUMENT;
    props->DIBChannels = 3;
    props->DIBColor = IJL_BGR;
    props->JPGChannels = 3;
    props->JPGColor = IJL_YCBCR;
    props->jquality = 75;
    props->jprops.init_tag = kInitTag;
    return IJL_OK;
}

int ijlFree(JPEG_CORE_PROPERTIES* props)
{
    if (const int invalid = CheckRecord(props))
        return invalid;
    props->jprops.init_tag = 0;
    return IJL_OK;
}

int ijlRead(JPEG_CORE_PROPERTIES* props, int mode)
{
    if (const int invalid = CheckRecord(props))
        return invalid;
    for (const ReadMode& m : kReadModes)
        if (m.Mode == mode)
            return Read(*props, m.FromFile, m.Denominator);
    return IJL_INVALID_ARGUMENT;
}

int ijlWrite(JPEG_CORE_PROPERTIES* props, int mode)
{
    if (const int invalid = CheckRecord(props))
        return invalid;
    if (mode != IJL_JFILE_WRITEWHOLEIMAGE && mode != IJL_JBUFF_WRITEWHOLEIMAGE)
        return IJL_INVALID_ARGUMENT;
    return Write(*props, mode == IJL_JFILE_WRITEWHOLEIMAGE);
}

const char* ijlErrorStr(int code)
{
    switch (code) {
    case IJL_OK: return "No error";
    case IJL_INVALID_ARGUMENT: return "Invalid argument or mode";
    case IJL_NOT_INITIALIZED: return "Codec record not initialised";
    case IJL_FILE_ERROR: return "Cannot open, read or write the file";
    case IJL_BAD_JPEG: return "Not a valid JPEG stream";
    case IJL_UNSUPPORTED_COLOR: return "Unsupported colour format";
    case IJL_INVALID_DIB: return "Pixel buffer missing or not of the image's size";
    case IJL_BUFFER_TOO_SMALL: return "Output buffer too small";
    case IJL_OUT_OF_MEMORY: return "Out of memory";
    case IJL_INVALID_QUALITY: return "Quality outside 0 to 100";
    case IJL_INVALID_SIZE: return "Image size out of range";
    default: return "Unknown error";
    }
}

int DibRowBytes(int width, int channels)
{
    return width * channels;
}

int DibAlignedRowBytes(int width, int channels)
{
    return (DibRowBytes(width, channels) + 3) & ~3;
}

int DibPadBytes(int width, int channels)
{
    return DibAlignedRowBytes(width, channels) - DibRowBytes(width, channels);
}

TScaledSize ScaleDimensions(std::uint32_t width, std::uint32_t height, int scale)
{
    if (scale < 1 || scale > 3)
        return {width, height};
    const std::uint32_t d = 1u << scale;
    return {(width + d - 1) / d, (height + d - 1) / d};
}

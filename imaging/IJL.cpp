#include "imaging/IJL.h"

#include "imaging/JpegCodec.h"
#include "imaging/JpegRead.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint32_t kInitTag = 0x494A4C31;

// --- Destination ------------------------------------------------------------

// libjpeg writes into a staging buffer of ours, never into the caller's: it
// stores a byte before it checks the room left, so it is only ever handed
// room that exists. Full stagings and the last part go to the output: the
// caller's buffer, up to its capacity and not a byte beyond, or a growing
// block for a file, which is written only once the image is complete.
constexpr std::size_t kStagingBytes = std::size_t(64) * 1024;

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
    auto* const common = reinterpret_cast<j_common_ptr>(cinfo);
    auto* dest =
        static_cast<StagedDestination*>((*cinfo->mem->alloc_small)(common, JPOOL_PERMANENT, sizeof(StagedDestination)));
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
        spread =
            (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, cinfo->image_width * 3, 1);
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
    return ReplaceFile(*p.JPGFile, image) ? IJL_OK : IJL_FILE_ERROR;
}

struct ReadMode {
    int Mode;
    bool FromFile;
    int Denominator;
};

constexpr ReadMode kReadModes[] = {
    {IJL_JFILE_READPARAMS, true, 0},      {IJL_JBUFF_READPARAMS, false, 0},     {IJL_JFILE_READWHOLEIMAGE, true, 1},
    {IJL_JBUFF_READWHOLEIMAGE, false, 1}, {IJL_JFILE_READONEHALF, true, 2},     {IJL_JBUFF_READONEHALF, false, 2},
    {IJL_JFILE_READONEQUARTER, true, 4},  {IJL_JBUFF_READONEQUARTER, false, 4}, {IJL_JFILE_READONEEIGHTH, true, 8},
    {IJL_JBUFF_READONEEIGHTH, false, 8},
};

int CheckRecord(const JPEG_CORE_PROPERTIES* props)
{
    if (!props)
        return IJL_INVALID_ARGUMENT;
    return props->jprops.init_tag == kInitTag ? IJL_OK : IJL_NOT_INITIALIZED;
}

}  // namespace

std::int64_t IJL_ReadBoundFor(std::int64_t physicalBytes)
{
    return std::max(std::int64_t(512) << 20, physicalBytes / 4);
}

std::int64_t IJL_MaxReadBytes()
{
    static const std::int64_t bound = [] {
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGE_SIZE);
        return IJL_ReadBoundFor(pages > 0 && pageSize > 0 ? std::int64_t(pages) * pageSize : 0);
    }();
    return bound;
}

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
            return ReadJpeg(*props, m.FromFile, m.Denominator);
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
    case IJL_OK:
        return "No error";
    case IJL_INVALID_ARGUMENT:
        return "Invalid argument or mode";
    case IJL_NOT_INITIALIZED:
        return "Codec record not initialised";
    case IJL_FILE_ERROR:
        return "Cannot open, read or write the file";
    case IJL_BAD_JPEG:
        return "Not a valid JPEG stream";
    case IJL_UNSUPPORTED_COLOR:
        return "Unsupported colour format";
    case IJL_INVALID_DIB:
        return "Pixel buffer missing or not of the image's size";
    case IJL_BUFFER_TOO_SMALL:
        return "Output buffer too small";
    case IJL_OUT_OF_MEMORY:
        return "Out of memory";
    case IJL_INVALID_QUALITY:
        return "Quality outside 0 to 100";
    case IJL_INVALID_SIZE:
        return "Image size out of range";
    default:
        return "Unknown error";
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

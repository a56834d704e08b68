#pragma once
// The JPEG codec layer: one record describing a JPEG (a file or a buffer) and
// a pixel section, and the calls that read and write between them. Built on
// libjpeg-turbo; every call is synchronous and keeps no state outside its
// record.
//
// Pixel section ("DIB"): DIBBytes points at the section's first byte. Each
// row holds DIBWidth pixels of DIBChannels bytes followed by DIBPadBytes
// bytes of padding. A negative DIBHeight means the section holds -DIBHeight
// rows in image order, top row first (the order of our bitmaps); a positive
// DIBHeight means the rows lie bottom-up, the image's last row first.
//
// Image reads of a large baseline JPEG decode it in stripes on several
// threads at once and return when all are done: at its restart markers, or,
// without markers and with enough idle threads, where its Huffman codes read
// in parallel chunks say its rows begin. The pixels and the result are those
// of a decode in one piece.
//
// Reads take the JPEG's colour space from its own markers (JFIF, Adobe);
// JPGColor is only used by writes. Image reads deliver 3-channel IJL_BGR
// pixels from grey, YCbCr, RGB, CMYK and YCCK JPEGs. Corrupt entropy data and
// a premature end of the data are not errors: what could be decoded is
// delivered, the rest of the image is grey. Data that is not a JPEG, or whose
// header is damaged or cut, is an error.

#include "platform/NativePath.h"

#include <cstddef>
#include <cstdint>

enum IJLERR : int {
    IJL_OK = 0,
    IJL_INVALID_ARGUMENT = -1,
    IJL_NOT_INITIALIZED = -2,
    IJL_FILE_ERROR = -3,
    IJL_BAD_JPEG = -4,
    IJL_UNSUPPORTED_COLOR = -5,
    IJL_INVALID_DIB = -6,
    IJL_BUFFER_TOO_SMALL = -7,
    IJL_OUT_OF_MEMORY = -8,
    IJL_INVALID_QUALITY = -9,
    IJL_INVALID_SIZE = -10,
};

enum IJLIOTYPE : int {
    IJL_JFILE_READPARAMS = 0,
    IJL_JBUFF_READPARAMS = 1,
    IJL_JFILE_READWHOLEIMAGE = 2,
    IJL_JBUFF_READWHOLEIMAGE = 3,
    IJL_JFILE_WRITEWHOLEIMAGE = 8,
    IJL_JBUFF_WRITEWHOLEIMAGE = 9,
    IJL_JFILE_READONEHALF = 14,
    IJL_JBUFF_READONEHALF = 15,
    IJL_JFILE_READONEQUARTER = 16,
    IJL_JBUFF_READONEQUARTER = 17,
    IJL_JFILE_READONEEIGHTH = 18,
    IJL_JBUFF_READONEEIGHTH = 19,
};

enum IJL_COLOR : int {
    IJL_BGR = 2,
    IJL_YCBCR = 3,
    IJL_G = 4,
    IJL_RGBA_FPX = 5,
    IJL_YCBCRA_FPX = 6,
    IJL_OTHER = 255,
};

struct JPEG_PROPERTIES {
    // Reads: a buffer of jpeg_comment_size bytes that receives the first
    // comment, cut to fit and always zero-terminated. Writes: the comment
    // text, jpeg_comment_size bytes counting a terminating zero.
    char* jpeg_comment;
    std::uint16_t jpeg_comment_size;
    // Reads: 1 for a progressive JPEG. Writes: 1 asks for progressive output.
    int progressive_found;
    // Reads: what reading the image costs at full size, one half, one
    // quarter and one eighth, as the read bound counts it.
    std::int64_t read_bytes[4];
    std::uint32_t init_tag;  // set by ijlInit, cleared by ijlFree
};

struct JPEG_CORE_PROPERTIES {
    std::uint8_t* DIBBytes;
    int DIBWidth;
    int DIBHeight;
    int DIBPadBytes;
    int DIBChannels;
    int DIBColor;

    // A file, or none for a buffer.
    const TNativePath* JPGFile;
    // Reads: the compressed bytes. Writes: the output buffer, its capacity in
    // JPGSizeBytes, which the write replaces with the bytes produced.
    std::uint8_t* JPGBytes;
    std::size_t JPGSizeBytes;
    int JPGWidth;
    int JPGHeight;
    int JPGChannels;
    int JPGColor;
    int jquality;  // 0 to 100, 100 best

    JPEG_PROPERTIES jprops;
};

// The one bound on what a read may cost, the same for a header read and an
// image read at every scale: the 24-bit pixels of the image at the read's
// scale (rows aligned to 4 bytes) plus libjpeg's whole-image coefficient
// buffers, which progressive and other multi-scan files need at full size
// whatever the scale (64 coefficients of 2 bytes for every block of every
// component). The rest of libjpeg's working memory is a few rows of blocks.
// An image read over the bound is IJL_INVALID_SIZE before any memory is
// claimed; a header read is, when even one eighth is over it. The bound is
// a quarter of the machine's memory, and 512 MiB at least: those admit a
// baseline photo of about 170 megapixels at full size, a progressive 4:2:0
// one of about 85.
std::int64_t IJL_MaxReadBytes();
// The bound for a machine with this much memory (0: unknown).
std::int64_t IJL_ReadBoundFor(std::int64_t physicalBytes);

// Sets the record's defaults (3-channel IJL_BGR pixels, 3-channel IJL_YCBCR
// JPEG, quality 75); the caller fills the rest.
int ijlInit(JPEG_CORE_PROPERTIES* props);
int ijlFree(JPEG_CORE_PROPERTIES* props);
// Header modes fill JPGWidth, JPGHeight, JPGChannels, the comment and
// progressive_found; image modes do the same and then decode into the
// section, whose size must be the image's at the mode's scale.
int ijlRead(JPEG_CORE_PROPERTIES* props, int mode);
// Encodes the section (3-channel IJL_BGR or 1-channel IJL_G) into a
// 3-channel IJL_YCBCR JPEG of JPGWidth x JPGHeight, which must be the
// section's size. A buffer write never touches a byte past JPGSizeBytes; a
// file write replaces the file only with the complete image.
int ijlWrite(JPEG_CORE_PROPERTIES* props, int mode);
// English text of a result code.
const char* ijlErrorStr(int code);

int DibRowBytes(int width, int channels);
int DibAlignedRowBytes(int width, int channels);
int DibPadBytes(int width, int channels);

struct TScaledSize {
    std::uint32_t Width;
    std::uint32_t Height;
};
// Scale 1, 2, 3: one half, one quarter, one eighth, rounded up; any other
// scale leaves the size as it is.
TScaledSize ScaleDimensions(std::uint32_t width, std::uint32_t height, int scale);

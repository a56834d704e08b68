#include "imaging/JpegCodec.h"

#include <jerror.h>

namespace {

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

[[noreturn]] void ExitOnError(j_common_ptr cinfo)
{
    Fail(cinfo, CodeOfMessage(cinfo->err->msg_code, cinfo->is_decompressor));
}

void DiscardMessage(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* InitErrors(ErrorManager& err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = ExitOnError;
    err.pub.output_message = DiscardMessage;
    err.code = IJL_OK;
    return &err.pub;
}

void Fail(j_common_ptr cinfo, int code)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    err->code = code;
    std::longjmp(err->jump, 1);
}

std::uint8_t* DibRow(const JPEG_CORE_PROPERTIES& p, int y)
{
    const std::size_t stride = std::size_t(DibRowBytes(p.DIBWidth, p.DIBChannels)) + std::size_t(p.DIBPadBytes);
    const int row = p.DIBHeight < 0 ? y : p.DIBHeight - 1 - y;
    return p.DIBBytes + stride * std::size_t(row);
}

bool DibMatches(const JPEG_CORE_PROPERTIES& p, long width, long height)
{
    return p.DIBBytes && p.DIBPadBytes >= 0 && p.DIBWidth == width && (p.DIBHeight == height || p.DIBHeight == -height);
}

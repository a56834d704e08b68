#include "JpegEncoder.h"

#include <QImage>

#include <csetjmp>
#include <cstdlib>

namespace {

struct EncoderError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnEncoderError(j_common_ptr cinfo)
{
    auto* error = reinterpret_cast<EncoderError*>(cinfo->err);
    error->pub.format_message(cinfo, error->message);
    std::longjmp(error->jump, 1);
}

// libjpeg's memory destination: it allocates the buffer and grows it.
struct Output {
    unsigned char* Buffer = nullptr;
    unsigned long Size = 0;
};

// Kept C-style: no object with a destructor lives in this frame, so the
// error handler's longjmp back into it is safe. The rows come from the
// caller's callback between libjpeg's calls.
bool Compress(const JpegEncoding* encoding, const JpegRows* rows, Output* out, char* message)
{
    jpeg_compress_struct cinfo;
    EncoderError error;
    cinfo.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = OnEncoderError;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", error.message);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &out->Buffer, &out->Size);
    cinfo.image_width = JDIMENSION(encoding->Width);
    cinfo.image_height = JDIMENSION(encoding->Height);
    cinfo.input_components = encoding->Components;
    cinfo.in_color_space = encoding->Input;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, encoding->Quality, TRUE);
    if (encoding->Adjust)
        encoding->Adjust(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    for (const JpegMarker& marker : encoding->Markers)
        jpeg_write_marker(&cinfo, marker.code, reinterpret_cast<const JOCTET*>(marker.data.data()),
                          unsigned(marker.data.size()));
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row[1] = {const_cast<JSAMPROW>((*rows)(int(cinfo.next_scanline)))};
        jpeg_write_scanlines(&cinfo, row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

std::string CompressJpeg(const JpegEncoding& encoding, const JpegRows& rows)
{
    for (const JpegMarker& marker : encoding.Markers)
        if (marker.data.size() > 65533)
            throw JpegEncodeError("JPEG marker too long");
    Output out;
    char message[JMSG_LENGTH_MAX];
    const bool done = Compress(&encoding, &rows, &out, message);
    // Freed on both paths: after an error the buffer may hold a part.
    std::string bytes = done ? std::string(reinterpret_cast<const char*>(out.Buffer), out.Size) : std::string();
    std::free(out.Buffer);
    if (!done)
        throw JpegEncodeError(std::string("JPEG encoding failed: ") + message);
    return bytes;
}

std::string Libjpeg(int width, int height, J_COLOR_SPACE input, const Samples& top, const Samples& bottom,
                    void (*adjust)(jpeg_compress_struct&), int quality)
{
    Samples upper(std::size_t(width > 0 ? width : 0) * top.size());
    Samples lower(std::size_t(width > 0 ? width : 0) * top.size());
    for (std::size_t i = 0; i < upper.size(); ++i) {
        upper[i] = top[i % top.size()];
        lower[i] = bottom[i % bottom.size()];
    }
    JpegEncoding encoding;
    encoding.Width = width;
    encoding.Height = height;
    encoding.Input = input;
    encoding.Components = int(top.size());
    encoding.Quality = quality;
    encoding.Adjust = adjust;
    return CompressJpeg(encoding, [&](int y) { return (y < height / 2 ? upper : lower).data(); });
}

std::string EncodeJpeg(int width, int height, std::uint32_t rgb, int quality)
{
    const Samples colour = {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)};
    return Libjpeg(width, height, JCS_RGB, colour, colour, nullptr, quality);
}

std::string EncodeJpeg(const QImage& image, int quality, const std::vector<JpegMarker>& markers)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    JpegEncoding encoding;
    encoding.Width = rgb.width();
    encoding.Height = rgb.height();
    encoding.Quality = quality;
    encoding.Markers = markers;
    return CompressJpeg(encoding, [&](int y) { return rgb.constScanLine(y); });
}

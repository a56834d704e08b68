#include "FixtureAlbum.h"

#include "TempDir.h"

#include <QDir>
#include <cstdlib>

std::string LibjpegPixels(int width, int height, J_COLOR_SPACE input, int components, const Samples& pixels,
                          void (*adjust)(jpeg_compress_struct&), int quality)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = input;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (adjust)
        adjust(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = std::size_t(width) * std::size_t(components);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {const_cast<JSAMPROW>(pixels.data() + stride * cinfo.next_scanline)};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

std::string Libjpeg(int width, int height, J_COLOR_SPACE input, const Samples& top, const Samples& bottom,
                    void (*adjust)(jpeg_compress_struct&), int quality)
{
    const std::size_t stride = std::size_t(width) * top.size();
    Samples pixels(stride * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const Samples& fill = y < height / 2 ? top : bottom;
        for (std::size_t i = 0; i < stride; ++i)
            pixels[stride * std::size_t(y) + i] = fill[i % fill.size()];
    }
    return LibjpegPixels(width, height, input, int(top.size()), pixels, adjust, quality);
}

std::string EncodeJpeg(int width, int height, std::uint32_t rgb, int quality)
{
    const Samples colour = {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)};
    return Libjpeg(width, height, JCS_RGB, colour, colour, nullptr, quality);
}

void FixtureAlbum::AddPhoto(const std::string& relative, int width, int height, std::uint32_t rgb)
{
    WriteFile(Root_ + "/" + relative + ".jpg", EncodeJpeg(width, height, rgb));
}

void FixtureAlbum::AddComment(const std::string& relative, const std::string& ansiText)
{
    WriteFile(Root_ + "/" + relative + ".txt", ansiText);
}

void FixtureAlbum::AddFolder(const std::string& relative)
{
    QDir().mkpath(QString::fromStdString(Root_ + "/" + relative));
}

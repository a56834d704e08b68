#include "FixtureAlbum.h"

#include "TempDir.h"

#include <QDir>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

std::string EncodeJpeg(int width, int height, std::uint32_t rgb, int quality)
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
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(std::size_t(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[3 * x] = (rgb >> 16) & 0xFF;
        row[3 * x + 1] = (rgb >> 8) & 0xFF;
        row[3 * x + 2] = rgb & 0xFF;
    }
    JSAMPROW rows[1] = {row.data()};
    while (cinfo.next_scanline < cinfo.image_height)
        jpeg_write_scanlines(&cinfo, rows, 1);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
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

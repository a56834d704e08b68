#pragma once
// Builds album trees for tests: JPEG photos encoded on the spot at the
// size a case needs, comments in Windows-1252.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

using Samples = std::vector<std::uint8_t>;

// A JPEG straight from libjpeg, whose upper half holds `top` and lower half
// `bottom` (one pixel's samples in the input colour space); `adjust` runs
// after the defaults are set.
std::string Libjpeg(int width, int height, J_COLOR_SPACE input, const Samples& top, const Samples& bottom,
                    void (*adjust)(jpeg_compress_struct&) = nullptr, int quality = 95);
// The same from every pixel: `components` samples each, rows top first.
std::string LibjpegPixels(int width, int height, J_COLOR_SPACE input, int components, const Samples& pixels,
                          void (*adjust)(jpeg_compress_struct&) = nullptr, int quality = 95);
// A baseline JPEG of the given size filled with one colour (0xRRGGBB).
std::string EncodeJpeg(int width, int height, std::uint32_t rgb, int quality = 90);

class FixtureAlbum {
public:
    explicit FixtureAlbum(std::string root) : Root_(std::move(root)) {}
    const std::string& Root() const { return Root_; }
    // relative: "2004/04/001"; writes 001.jpg (and 001.txt when a comment
    // is given, its text taken as Windows-1252 bytes).
    void AddPhoto(const std::string& relative, int width = 64, int height = 48,
                  std::uint32_t rgb = 0x808080);
    void AddComment(const std::string& relative, const std::string& ansiText);
    void AddFolder(const std::string& relative);

private:
    std::string Root_;
};

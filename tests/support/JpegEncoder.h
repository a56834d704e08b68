#pragma once
// The one JPEG encoder of the test fixtures, the demo album and the
// benchmarks: libjpeg, with an error handler that hands libjpeg's message
// back as an exception instead of ending the program.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

class QImage;

using Samples = std::vector<std::uint8_t>;

// An extra segment written right after the encoder's own header, such as
// an EXIF APP1 block: code is the marker (JPEG_APP0 + n, JPEG_COM), data its
// payload without the length word (at most 65533 bytes).
struct JpegMarker {
    int code = 0;
    std::string data;
};

struct JpegEncoding {
    int Width = 0;
    int Height = 0;
    J_COLOR_SPACE Input = JCS_RGB;  // of the samples given, JCS_EXT_BGR and the like too
    int Components = 3;             // samples per pixel
    int Quality = 90;
    std::vector<JpegMarker> Markers;
    // Runs after the defaults are set, before compressing starts.
    std::function<void(jpeg_compress_struct&)> Adjust;
};

// What libjpeg refused, with its message.
class JpegEncodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Returns the samples of row y (Width × Components bytes), top to bottom.
using JpegRows = std::function<const std::uint8_t*(int y)>;

// The JPEG file of the rows; throws JpegEncodeError when libjpeg refuses.
std::string CompressJpeg(const JpegEncoding& encoding, const JpegRows& rows);

// A JPEG straight from libjpeg, whose upper half holds `top` and lower half
// `bottom` (one pixel's samples in the input colour space); `adjust` runs
// after the defaults are set.
std::string Libjpeg(int width, int height, J_COLOR_SPACE input, const Samples& top, const Samples& bottom,
                    void (*adjust)(jpeg_compress_struct&) = nullptr, int quality = 95);
// A baseline JPEG of the given size filled with one colour (0xRRGGBB).
std::string EncodeJpeg(int width, int height, std::uint32_t rgb, int quality = 90);
// A baseline JPEG of the picture's pixels, 4:2:0, with the markers given.
std::string EncodeJpeg(const QImage& image, int quality, const std::vector<JpegMarker>& markers = {});

#pragma once
// The demo album: a small album tree of generated photos with comments in
// Windows-1252, for trying the program and for screenshots.

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QImage;

// An extra segment written right after the encoder's own header, such as
// an EXIF APP1 block: code is the marker (JPEG_APP0 + n, JPEG_COM), data its
// payload without the length word (at most 65533 bytes).
struct JpegMarker {
    int code = 0;
    std::string data;
};

// Baseline JPEG of the image's pixels; throws std::runtime_error when the
// encoder refuses its input.
std::string EncodeJpeg(const QImage& image, int quality = 85,
                       const std::vector<JpegMarker>& markers = {});

enum class Scene { Sea, Hills, Village, Forest, Snow };
enum class Light { Day, Sunset, Grey };

struct DemoPhoto {
    const char* path;    // relative to the album, '/' separated, with extension
    int width;
    int height;
    const char* date;    // written large on the picture
    Scene scene;
    Light light;
    const char* comment; // UTF-8, lines separated by CR LF; null: no comment
};

const std::vector<DemoPhoto>& DemoPhotos();

// The picture of one photo; the same photo always gives the same pixels.
QImage PaintDemoPhoto(const DemoPhoto& photo, std::uint32_t seed);

// Writes the album into folder (creating it) unless its completion marker
// is there; returns the number of photos written (0 when already complete).
// Needs a QGuiApplication for text; throws std::runtime_error when a file
// cannot be written.
int WriteDemoAlbum(const QString& folder);

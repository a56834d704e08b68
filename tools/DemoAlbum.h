#pragma once
// The demo album: a small album tree of generated photos with comments in
// Windows-1252, for trying the program and for screenshots.

#include <QString>

#include <cstdint>
#include <vector>

class QImage;

enum class Scene { Sea, Hills, Village, Forest, Snow };
enum class Light { Day, Sunset, Grey };

struct DemoPhoto {
    const char* path;  // relative to the album, '/' separated, with extension
    int width;
    int height;
    const char* date;  // written large on the picture
    Scene scene;
    Light light;
    const char* comment;  // UTF-8, lines separated by CR LF; null: no comment
};

const std::vector<DemoPhoto>& DemoPhotos();

// The picture of one photo; the same photo always gives the same pixels.
QImage PaintDemoPhoto(const DemoPhoto& photo, std::uint32_t seed);

// Writes the album into folder (creating it) unless its completion marker
// is there; returns the number of photos written (0 when already complete).
// Needs a QGuiApplication for text; throws std::runtime_error when a file
// cannot be written.
int WriteDemoAlbum(const QString& folder);

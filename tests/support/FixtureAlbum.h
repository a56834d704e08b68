#pragma once
// Builds album trees for tests: JPEG photos encoded on the spot at the
// size a case needs (JpegEncoder.h), comments in Windows-1252.

#include "tools/ExifWriter.h"
#include "JpegEncoder.h"

#include <cstdint>
#include <string>

class QImage;

// Gradients and grain that differ with the seed.
QImage TexturedImage(int width, int height, unsigned seed);

// The JPEG of `stored` (the pixels as a camera writes them) with an EXIF
// block whose IFD0 holds the orientation alone.
std::string OrientedJpeg(const QImage& stored, int orientation, ExifByteOrder order = ExifByteOrder::Intel);
// Pixels to store with `orientation` so that, once turned upright, a
// width x height picture shows a red block of `mark` pixels in its top-left
// corner and a green one in its top-right corner on grey. Where each
// stored corner goes is written out from the tag's definition (where the
// stored first row and first column stand) rather than computed.
QImage MarkedCorners(int width, int height, int mark, int orientation);

class FixtureAlbum {
public:
    explicit FixtureAlbum(std::string root) : Root_(std::move(root)) {}
    const std::string& Root() const { return Root_; }
    // relative: "2004/04/001"; writes 001.jpg (and 001.txt when a comment
    // is given, its text taken as Windows-1252 bytes).
    void AddPhoto(const std::string& relative, int width = 64, int height = 48, std::uint32_t rgb = 0x808080);
    // A photo of TexturedImage: pixels that tell one decode from another.
    void AddTexturedPhoto(const std::string& relative, int width, int height, unsigned seed);
    // A photo of `stored` with an EXIF orientation.
    void AddOrientedPhoto(const std::string& relative, const QImage& stored, int orientation);
    void AddComment(const std::string& relative, const std::string& ansiText);
    void AddFolder(const std::string& relative);

private:
    std::string Root_;
};

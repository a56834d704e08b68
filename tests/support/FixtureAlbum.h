#pragma once
// Builds album trees for tests: JPEG photos encoded on the spot at the
// size a case needs (JpegEncoder.h), comments in Windows-1252.

#include "JpegEncoder.h"

#include <cstdint>
#include <string>

class QImage;

// Gradients and grain that differ with the seed.
QImage TexturedImage(int width, int height, unsigned seed);

class FixtureAlbum {
public:
    explicit FixtureAlbum(std::string root) : Root_(std::move(root)) {}
    const std::string& Root() const { return Root_; }
    // relative: "2004/04/001"; writes 001.jpg (and 001.txt when a comment
    // is given, its text taken as Windows-1252 bytes).
    void AddPhoto(const std::string& relative, int width = 64, int height = 48,
                  std::uint32_t rgb = 0x808080);
    // A photo of TexturedImage: pixels that tell one decode from another.
    void AddTexturedPhoto(const std::string& relative, int width, int height, unsigned seed);
    void AddComment(const std::string& relative, const std::string& ansiText);
    void AddFolder(const std::string& relative);

private:
    std::string Root_;
};

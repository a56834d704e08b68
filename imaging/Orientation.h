#pragma once
// Turning a photo's stored pixels upright by its EXIF orientation:
//   1 as stored            2 mirrored left to right   3 turned 180 degrees
//   4 mirrored top to bottom                          5 mirrored along the
//   main diagonal (transposed)  6 turned 90 degrees clockwise
//   7 mirrored along the other diagonal               8 turned 90 degrees
//   counter-clockwise
// Values 5 to 8 swap width and height. Every other value counts as 1.

#include <cstddef>
#include <cstdint>

bool SwapsAxes(int orientation);

// 24-bit pixels: `Width` x `Height`, rows `Stride` bytes apart, top first.
struct TPixelRows {
    std::uint8_t* Bits;
    int Width;
    int Height;
    std::ptrdiff_t Stride;
};

// Writes `stored` turned upright into `upright`, which is of the turned size
// and does not overlap it: every pixel is copied, none blended. Large
// pictures are turned in bands on the task pool.
void TurnUpright(const TPixelRows& stored, const TPixelRows& upright, int orientation);

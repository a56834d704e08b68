#pragma once
// How a view shows a JPEG it holds: colour pixels at one decode scale,
// with the codec's display flags.

#include <cstdint>

class TIJpeg;

struct TJpegDisplay {
    std::uint8_t Scale = 0;  // 0 to 3: full, 1/2, 1/4, 1/8
    bool Fast = false;
    bool Progressive = false;
};

void ApplyDisplay(TIJpeg& jpeg, const TJpegDisplay& display);

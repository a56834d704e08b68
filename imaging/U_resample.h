#pragma once
// Bilinear resampling of one 24-bit bitmap into another. Each channel is
// exactly what single-precision weights and a long double sum give, rounded
// to nearest with halves to even.

#include "platform/Graphics.h"

#include <cstdint>

// One pixel as red, green, blue (R, V, B).
struct TRVB {
    std::uint8_t r = 0;
    std::uint8_t v = 0;
    std::uint8_t b = 0;
};

constexpr TRVB ColorToRVB(TColor color)
{
    return {std::uint8_t(color & 0xFF), std::uint8_t((color >> 8) & 0xFF), std::uint8_t((color >> 16) & 0xFF)};
}

constexpr TColor RVBToColor(int r, int v, int b)
{
    return TColor(r & 0xFF) | TColor(v & 0xFF) << 8 | TColor(b & 0xFF) << 16;
}

// Fills `destination`, sized by the caller, with a bilinear interpolation of
// `source`; neither size changes. Destination pixel i takes source position
// i * (s - 1) / d on each axis. Raises EZeroDivide for a destination without
// pixels and EInvalidOperation for a source without pixels, both before
// anything is written.
void Resample(const TBitmap& source, TBitmap& destination);
// The pixels that Resample would write inside `area` of a destination of
// width x height, into `destination`, sized by the caller to the area:
// the same bytes, at the cost of the area alone. Raises EZeroDivide for an
// empty whole, EInvalidOperation for an empty source or an area that is
// empty, leaves the whole or differs from the destination's size.
void ResampleArea(const TBitmap& source, int width, int height, const TRect& area, TBitmap& destination);

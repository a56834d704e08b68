#pragma once
// The resampler written step by step, one pixel at a time through the
// canvases, with a row table and the sum in long double: the yardstick the
// fast Resample must match bit for bit. Shared by the tests and the bench.

#include "imaging/U_resample.h"

#include <cmath>
#include <vector>

using TLigneRVB = std::vector<TRVB>;

inline void ResampleReference(TBitmap& source, TBitmap& destination)
{
    const int sw = source.GetWidth(), sh = source.GetHeight();
    const int dw = destination.GetWidth(), dh = destination.GetHeight();

    std::vector<TLigneRVB> table(sh, TLigneRVB(sw));
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x)
            table[y][x] = ColorToRVB(source.Canvas().Pixel(x, y));

    const float rx = float((long double)(sw - 1) / dw);
    const float ry = float((long double)(sh - 1) / dh);
    for (int y = 0; y < dh; ++y) {
        const float fy = float((long double)y * ry);
        const int iy = int(fy);
        const float dy = float(fy - (long double)iy);
        const float ey = float(1.0L - dy);
        const TLigneRVB& a = table[iy];
        const TLigneRVB& b = table[iy + 1 < sh ? iy + 1 : sh - 1];
        for (int x = 0; x < dw; ++x) {
            const float fx = float((long double)x * rx);
            const int ix = int(fx);
            const float dx = float(fx - (long double)ix);
            const float ex = float(1.0L - dx);
            const int ix1 = ix + 1 < sw ? ix + 1 : sw - 1;
            const auto channel = [&](std::uint8_t TRVB::*c) {
                const long double value = (long double)ex * ((long double)ey * a[ix].*c + (long double)dy * b[ix].*c) +
                                          (long double)dx * ((long double)ey * a[ix1].*c + (long double)dy * b[ix1].*c);
                return int(std::nearbyint(value));
            };
            destination.Canvas().SetPixel(x, y, RVBToColor(channel(&TRVB::r), channel(&TRVB::v), channel(&TRVB::b)));
        }
    }
}

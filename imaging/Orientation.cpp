#include "imaging/Orientation.h"

#include "imaging/TaskPool.h"

#include <algorithm>

namespace {

constexpr int kBytesPerPixel = 3;
// Square tiles of the upright picture: the stored pixels a tile reads lie in
// as many rows as the tile is wide, few enough to stay in the cache.
constexpr int kTile = 32;
// Below this many pixels a band costs more to hand over than it saves.
constexpr std::int64_t kPixelsPerBand = std::int64_t(1) << 20;

// Where the stored pixel of upright (0, 0) lies, and how far in bytes the
// next one is along an upright row and down an upright column.
struct TWalk {
    const std::uint8_t* Origin;
    std::ptrdiff_t AlongRow;
    std::ptrdiff_t DownColumn;
};

TWalk WalkFor(const TPixelRows& s, int orientation)
{
    const std::ptrdiff_t right = kBytesPerPixel, down = s.Stride;
    const std::uint8_t* topLeft = s.Bits;
    const std::uint8_t* topRight = s.Bits + right * (s.Width - 1);
    const std::uint8_t* bottomLeft = s.Bits + down * (s.Height - 1);
    const std::uint8_t* bottomRight = bottomLeft + right * (s.Width - 1);
    switch (orientation) {
    case 2:
        return {topRight, -right, down};
    case 3:
        return {bottomRight, -right, -down};
    case 4:
        return {bottomLeft, right, -down};
    case 5:
        return {topLeft, down, right};
    case 6:
        return {bottomLeft, -down, right};
    case 7:
        return {bottomRight, -down, -right};
    case 8:
        return {topRight, down, -right};
    default:
        return {topLeft, right, down};
    }
}

void CopyPixel(std::uint8_t* to, const std::uint8_t* from)
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

// Upright rows [first, last), tile by tile; tiles as wide as the picture
// where the stored pixels of a row lie in one row too.
void TurnRows(const TWalk& walk, const TPixelRows& u, int first, int last, int tileWidth)
{
    for (int ty = first; ty < last; ty += kTile) {
        const int yEnd = std::min(ty + kTile, last);
        for (int tx = 0; tx < u.Width; tx += tileWidth) {
            const int xEnd = std::min(tx + tileWidth, u.Width);
            for (int y = ty; y < yEnd; ++y) {
                std::uint8_t* row = u.Bits + std::ptrdiff_t(u.Stride) * y;
                for (int x = tx; x < xEnd; ++x)
                    CopyPixel(row + kBytesPerPixel * std::ptrdiff_t(x),
                              walk.Origin + (walk.DownColumn * y + walk.AlongRow * x));
            }
        }
    }
}

}  // namespace

bool SwapsAxes(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

void TurnUpright(const TPixelRows& stored, const TPixelRows& upright, int orientation)
{
    if (stored.Width <= 0 || stored.Height <= 0)
        return;
    const TWalk walk = WalkFor(stored, orientation);
    const int tileWidth = SwapsAxes(orientation) ? kTile : upright.Width;
    const std::int64_t worth = std::int64_t(upright.Width) * upright.Height / kPixelsPerBand;
    if (worth < 2) {  // a thumbnail: the pool is not even started for it
        TurnRows(walk, upright, 0, upright.Height, tileWidth);
        return;
    }
    const int bands = int(std::min<std::int64_t>(worth, TTaskPool::Shared().Size()));
    // Bands of whole tiles, so that no tile is split between two of them.
    const int tiles = (upright.Height + kTile - 1) / kTile;
    TTaskPool::Shared().Run(bands, [&](int band) {
        const int first = tiles * band / bands * kTile;
        const int last = std::min(tiles * (band + 1) / bands * kTile, upright.Height);
        TurnRows(walk, upright, first, last, tileWidth);
    });
}

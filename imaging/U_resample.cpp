#include "imaging/U_resample.h"

#include "imaging/TaskPool.h"
#include "platform/Exceptions.h"

#include <QImage>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Where destination index i samples one axis of the source: the pixel at or
// before position i * ratio (lower) and its neighbour (upper), clamped to the
// last pixel, with their weights.
struct TAxisSample {
    int Lower = 0;
    int Upper = 0;
    float LowerWeight = 1;
    float UpperWeight = 0;
};

float StepRatio(int sourceSize, int destinationSize)
{
    return float((long double)(sourceSize - 1) / destinationSize);
}

TAxisSample SampleAt(int i, float ratio, int sourceSize)
{
    const float position = float((long double)i * ratio);
    // Single-precision rounding can push the position of a huge bitmap's
    // last index past the source's end: never step outside it.
    const int lower = std::min(int(position), sourceSize - 1);
    const float upperWeight = position - float(lower);
    return {lower, std::min(lower + 1, sourceSize - 1), 1.0f - upperWeight, upperWeight};
}

// A channel computed in float is within 2^-14 of the exact sum; closer than
// this to a half, the rounding is decided by the extended-precision sum.
constexpr float kHalfMargin = 1.0f / 4096;

std::uint8_t ExactChannel(const TAxisSample& column, const TAxisSample& row, const std::uint8_t* a,
                          const std::uint8_t* b, int lower, int upper)
{
    const long double ex = column.LowerWeight, dx = column.UpperWeight;
    const long double ey = row.LowerWeight, dy = row.UpperWeight;
    const long double value = ex * (ey * a[lower] + dy * b[lower]) + dx * (ey * a[upper] + dy * b[upper]);
    return std::uint8_t(std::nearbyint(value));
}

// The call's fixed data, shared read-only by the workers.
struct TPlan {
    int SourceWidth = 0;
    int SourceHeight = 0;
    float RowRatio = 0;
    int FirstRow = 0;  // of the whole destination, for DestinationRows[0]
    std::vector<const std::uint8_t*> SourceRows;
    std::vector<std::uint8_t*> DestinationRows;
    // Per destination column; Lower and Upper hold byte offsets in a row.
    std::vector<TAxisSample> Columns;
};

using TFloat4 = float __attribute__((vector_size(16)));
using TInt4 = std::int32_t __attribute__((vector_size(16)));

TFloat4 Load4(const float* p)
{
    TFloat4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// One destination row: the two source rows are blended once per source
// byte, then each destination pixel blends two of those, its three channels
// side by side in one vector (the fourth lane is ignored; the buffer has one
// spare float so that the last pixel's load stays inside it).
void ResampleRow(const TPlan& plan, int y, std::vector<float>& blended)
{
    const TAxisSample row = SampleAt(plan.FirstRow + y, plan.RowRatio, plan.SourceHeight);
    const std::uint8_t* a = plan.SourceRows[row.Lower];
    const std::uint8_t* b = plan.SourceRows[row.Upper];
    const std::size_t rowBytes = std::size_t(3) * plan.SourceWidth;
    for (std::size_t k = 0; k < rowBytes; ++k)
        blended[k] = row.LowerWeight * float(a[k]) + row.UpperWeight * float(b[k]);

    std::uint8_t* out = plan.DestinationRows[y];
    for (const TAxisSample& column : plan.Columns) {
        const TFloat4 value =
            column.LowerWeight * Load4(&blended[column.Lower]) + column.UpperWeight * Load4(&blended[column.Upper]);
        const TInt4 whole = __builtin_convertvector(value, TInt4);
        const TFloat4 fraction = value - __builtin_convertvector(whole, TFloat4);
        const TInt4 nearHalf = (fraction >= 0.5f - kHalfMargin) & (fraction <= 0.5f + kHalfMargin);
        // A true comparison is -1: subtracting it rounds up.
        const TInt4 rounded = whole - (fraction > 0.5f);
        for (int c = 0; c < 3; ++c)
            out[c] = nearHalf[c] ? ExactChannel(column, row, a, b, column.Lower + c, column.Upper + c)
                                 : std::uint8_t(rounded[c]);
        out += 3;
    }
}

// Rows are dealt out a few at a time, so that a worker that starts late or
// is slowed by other load simply takes fewer of them.
constexpr int kRowsPerTurn = 4;

void ResampleRows(const TPlan& plan, std::atomic<int>& nextRow, std::vector<float>& blended)
{
    const int rows = int(plan.DestinationRows.size());
    for (int first = nextRow.fetch_add(kRowsPerTurn); first < rows; first = nextRow.fetch_add(kRowsPerTurn))
        for (int y = first; y < std::min(rows, first + kRowsPerTurn); ++y)
            ResampleRow(plan, y, blended);
}

// Below this many source and destination pixels per worker a thread costs
// more than it saves.
constexpr std::size_t kMinWorkerLoad = std::size_t(1) << 17;

int WorkerCount(const TPlan& plan)
{
    const std::size_t rows = plan.DestinationRows.size();
    const std::size_t load = rows * (plan.Columns.size() + std::size_t(plan.SourceWidth));
    const std::size_t cores = std::size_t(TTaskPool::Shared().Size());
    return int(std::clamp<std::size_t>(load / kMinWorkerLoad, 1, std::min(cores, rows)));
}

// `destination` receives the part `area` of a whole destination of
// width x height.
TPlan MakePlan(const QImage& source, int width, int height, const TRect& area, TBitmap& destination)
{
    TPlan plan;
    plan.SourceWidth = source.width();
    plan.SourceHeight = source.height();
    plan.RowRatio = StepRatio(plan.SourceHeight, height);
    plan.FirstRow = area.Top;
    const float columnRatio = StepRatio(plan.SourceWidth, width);

    plan.SourceRows.resize(plan.SourceHeight);
    for (int y = 0; y < plan.SourceHeight; ++y)
        plan.SourceRows[y] = source.constScanLine(y);
    plan.DestinationRows.resize(area.Height());
    for (int y = 0; y < area.Height(); ++y)
        plan.DestinationRows[y] = destination.ScanLine(y);
    // The first row unshares the destination's pixels, which may fail.
    if (!plan.DestinationRows[0])
        throw EOutOfMemory("Out of memory");
    plan.Columns.resize(area.Width());
    for (int x = 0; x < area.Width(); ++x) {
        TAxisSample column = SampleAt(area.Left + x, columnRatio, plan.SourceWidth);
        column.Lower *= 3;
        column.Upper *= 3;
        plan.Columns[x] = column;
    }
    return plan;
}

}  // namespace

void Resample(const TBitmap& source, TBitmap& destination)
{
    const int width = destination.GetWidth(), height = destination.GetHeight();
    // The whole destination: its right edge is its width, its bottom its height.
    // NOLINTNEXTLINE(readability-suspicious-call-argument)
    ResampleArea(source, width, height, Rect(0, 0, width, height), destination);
}

void ResampleArea(const TBitmap& source, int width, int height, const TRect& area, TBitmap& destination)
{
    if (width <= 0 || height <= 0)
        throw EZeroDivide("Floating point division by zero");
    if (source.GetWidth() == 0 || source.GetHeight() == 0)
        throw EInvalidOperation("Cannot resample an empty bitmap");
    if (area.Left < 0 || area.Top < 0 || area.Right > width || area.Bottom > height || area.Width() <= 0 ||
        area.Height() <= 0 || destination.GetWidth() != area.Width() || destination.GetHeight() != area.Height())
        throw EInvalidOperation("Resample area outside the destination");

    // A shared copy of the source pixels: should the destination be the
    // source itself, its first write detaches it and this copy stays intact.
    const QImage pixels = source.Image();  // NOLINT(performance-unnecessary-copy-initialization)
    const TPlan plan = MakePlan(pixels, width, height, area, destination);
    const int workers = WorkerCount(plan);
    // Everything that can fail to allocate is had before the first write.
    std::vector<std::vector<float>> buffers(workers, std::vector<float>(std::size_t(3) * plan.SourceWidth + 1));
    std::atomic<int> nextRow = 0;
    TTaskPool::Shared().Run(workers, [&](int i) { ResampleRows(plan, nextRow, buffers[i]); });
}

#include "imaging/JpegStripes.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kRestart0 = 0xD0;
constexpr std::uint8_t kEoi = 0xD9;

std::uint16_t Word(const std::uint8_t* p)
{
    return std::uint16_t(p[0] << 8 | p[1]);
}

bool IsRestart(std::uint8_t marker)
{
    return marker >= kRestart0 && marker <= kRestart0 + 7;
}

int Blocks(int size, int block)
{
    return (size + block - 1) / block;
}

// SOF0 or SOF1: 8-bit samples, a size, 1 to 4 components with sampling
// factors 1 to 4.
bool ReadFrame(const std::uint8_t* segment, std::size_t length, TRestartLayout& layout)
{
    if (length < 6 || segment[0] != 8)
        return false;
    layout.Height = Word(segment + 1);
    layout.Width = Word(segment + 3);
    const int components = segment[5];
    if (layout.Width == 0 || layout.Height == 0 || components < 1 || components > 4 ||
        length != 6 + 3 * std::size_t(components))
        return false;
    int maxH = 0, maxV = 0;
    for (int c = 0; c < components; ++c) {
        const int h = segment[7 + 3 * c] >> 4, v = segment[7 + 3 * c] & 0x0F;
        if (h < 1 || h > 4 || v < 1 || v > 4)
            return false;
        maxH = std::max(maxH, h);
        maxV = std::max(maxV, v);
    }
    // A scan of one component has MCUs of one block.
    if (components == 1)
        maxH = maxV = 1;
    layout.McuHeight = 8 * maxV;
    layout.McusPerRow = Blocks(layout.Width, 8 * maxH);
    layout.McuRows = Blocks(layout.Height, 8 * maxV);
    return true;
}

bool IsOtherFrame(std::uint8_t marker)
{
    // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning)
    // share the range of frame markers.
    return marker >= 0xC2 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The markers up to the first scan: one frame, the restart interval, and a
// scan of all the frame's components.
bool ReadHeader(const std::uint8_t* data, std::size_t size, TRestartLayout& layout)
{
    if (size < 4 || data[0] != kMarker || data[1] != 0xD8)
        return false;
    bool frame = false;
    int components = 0;
    for (std::size_t at = 2;;) {
        if (at >= size || data[at] != kMarker)
            return false;
        while (at < size && data[at] == kMarker)
            ++at;
        if (at + 3 > size)
            return false;
        const std::uint8_t marker = data[at++];
        const std::size_t length = Word(data + at);
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || marker == kEoi || IsRestart(marker) ||
            IsOtherFrame(marker) || length < 2 || length > size - at)
            return false;
        const std::uint8_t* segment = data + at + 2;
        const std::size_t content = length - 2;
        if (marker == 0xC0 || marker == 0xC1) {
            if (frame || !ReadFrame(segment, content, layout))
                return false;
            frame = true;
            components = segment[5];
            layout.HeightField = at + 3;
        } else if (marker == 0xDD) {
            if (content != 2)
                return false;
            layout.Interval = Word(segment);
        } else if (marker == 0xDA) {
            if (!frame || content < 1 || segment[0] != components || content != 4 + 2 * std::size_t(components))
                return false;
            layout.ScanStart = at + length;
            return true;
        }
        at += length;
    }
}

// The restart markers of the scan, each where it is due and numbered in
// turn, every interval holding data, and the marker that ends the scan.
bool FindRestarts(const std::uint8_t* data, std::size_t size, TRestartLayout& layout)
{
    const std::int64_t mcus = std::int64_t(layout.McusPerRow) * layout.McuRows;
    const std::int64_t intervals = (mcus + layout.Interval - 1) / layout.Interval;
    layout.Restarts.clear();
    std::size_t interval = layout.ScanStart;  // where the current interval's data begins
    for (std::size_t at = layout.ScanStart;;) {
        const auto* found = static_cast<const std::uint8_t*>(std::memchr(data + at, kMarker, size - at));
        if (!found)
            return false;  // cut before the end of the scan
        const std::size_t first = std::size_t(found - data);
        std::size_t code = first + 1;
        while (code < size && data[code] == kMarker)
            ++code;
        if (code >= size)
            return false;
        if (data[code] == 0x00) {  // a stuffed 0xFF in the data
            at = code + 1;
            continue;
        }
        if (first == interval)
            return false;  // an interval without data
        if (!IsRestart(data[code])) {
            layout.ScanEnd = code - 1;
            return std::int64_t(layout.Restarts.size()) == intervals - 1;
        }
        if (data[code] != kRestart0 + layout.Restarts.size() % 8 ||
            std::int64_t(layout.Restarts.size()) >= intervals - 1)
            return false;
        layout.Restarts.push_back(code - 1);
        at = interval = code + 1;
    }
}

}  // namespace

bool FindRestartLayout(const std::uint8_t* data, std::size_t size, TRestartLayout& layout)
{
    layout = TRestartLayout();
    return data && ReadHeader(data, size, layout) && layout.Interval > 0 && FindRestarts(data, size, layout);
}

bool ReadScanLayout(const std::uint8_t* data, std::size_t size, TRestartLayout& layout)
{
    layout = TRestartLayout();
    return data && ReadHeader(data, size, layout);
}

std::vector<TStripe> PlanStripes(const TRestartLayout& layout, int count)
{
    // Stripes start at rows of MCUs that begin with a restart marker: every
    // `period` rows.
    const int period = layout.Interval / std::gcd(layout.McusPerRow, layout.Interval);
    const int rows = layout.McuRows;
    count = std::min(count, rows / (2 * period));
    if (count < 2)
        return {};
    std::vector<TStripe> stripes(std::size_t(count), TStripe{});
    for (int i = 0; i < count; ++i) {
        TStripe& stripe = stripes[std::size_t(i)];
        stripe.First = int(std::int64_t(rows) * i / count / period * period);
        stripe.DecodeFirst = i == 0 ? 0 : stripe.First - period;
        if (i > 0)
            stripes[std::size_t(i) - 1].Last = stripe.First;
    }
    stripes.back().Last = rows;
    for (TStripe& stripe : stripes)
        stripe.DecodeEnd = std::min(stripe.Last + 1, rows);
    return stripes;
}

void StripeHeader(const std::uint8_t* data, const TRestartLayout& layout, const TStripe& stripe, std::size_t room,
                  std::vector<std::uint8_t>& jpeg)
{
    const int height = stripe.DecodeEnd == layout.McuRows ? layout.Height - stripe.DecodeFirst * layout.McuHeight
                                                          : (stripe.DecodeEnd - stripe.DecodeFirst) * layout.McuHeight;
    jpeg.clear();
    jpeg.reserve(layout.ScanStart + room);
    jpeg.insert(jpeg.end(), data, data + layout.ScanStart);
    jpeg[layout.HeightField] = std::uint8_t(height >> 8);
    jpeg[layout.HeightField + 1] = std::uint8_t(height);
}

std::vector<std::uint8_t> StripeJpeg(const std::uint8_t* data, const TRestartLayout& layout, const TStripe& stripe)
{
    const std::size_t firstInterval =
        std::size_t(std::int64_t(stripe.DecodeFirst) * layout.McusPerRow / layout.Interval);
    const std::size_t lastInterval =
        std::size_t((std::int64_t(stripe.DecodeEnd) * layout.McusPerRow - 1) / layout.Interval);
    const std::size_t from = firstInterval == 0 ? layout.ScanStart : layout.Restarts[firstInterval - 1] + 2;
    const std::size_t to = lastInterval == layout.Restarts.size() ? layout.ScanEnd : layout.Restarts[lastInterval];

    std::vector<std::uint8_t> jpeg;
    StripeHeader(data, layout, stripe, (to - from) + 2, jpeg);
    jpeg.insert(jpeg.end(), data + from, data + to);
    for (std::size_t k = firstInterval; k < lastInterval; ++k)
        jpeg[layout.ScanStart + (layout.Restarts[k] - from) + 1] = std::uint8_t(kRestart0 + (k - firstInterval) % 8);
    jpeg.push_back(kMarker);
    jpeg.push_back(kEoi);
    return jpeg;
}

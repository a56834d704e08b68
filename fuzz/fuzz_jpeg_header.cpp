// The codec's header read (IJL_JBUFF_READPARAMS) on arbitrary bytes, with a
// comment buffer whose size varies with the input. A successful read must
// report a size libjpeg accepts and a comment terminated inside its buffer.
// Then the search for restart markers and the stripes cut from them: every
// offset found lies in order inside the input, and every stripe's bytes are
// the header, a part of the scan and an EOI.

#include "imaging/IJL.h"
#include "imaging/JpegStripes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void ReadParams(std::vector<std::uint8_t>& bytes)
{
    std::vector<char> comment(1 + bytes.size() % 1024, 'x');
    JPEG_CORE_PROPERTIES p;
    std::memset(&p, 0, sizeof p);
    if (ijlInit(&p) != IJL_OK)
        std::abort();
    p.JPGBytes = bytes.data();
    p.JPGSizeBytes = bytes.size();
    p.jprops.jpeg_comment = comment.data();
    p.jprops.jpeg_comment_size = std::uint16_t(comment.size());
    if (ijlRead(&p, IJL_JBUFF_READPARAMS) == IJL_OK) {
        const bool sized = p.JPGWidth > 0 && p.JPGWidth <= 65500 && p.JPGHeight > 0 && p.JPGHeight <= 65500;
        const bool terminated = std::memchr(comment.data(), 0, comment.size()) != nullptr;
        if (!sized || p.JPGChannels < 1 || p.JPGChannels > 10 || !terminated)
            std::abort();
    }
    ijlFree(&p);
}

void CutStripes(const std::vector<std::uint8_t>& bytes)
{
    TRestartLayout layout;
    if (!FindRestartLayout(bytes.data(), bytes.size(), layout))
        return;
    std::size_t last = layout.ScanStart;
    for (const std::size_t at : layout.Restarts) {
        if (at < last || at + 2 > layout.ScanEnd)
            std::abort();
        last = at + 2;
    }
    if (layout.ScanEnd + 2 > bytes.size() || layout.HeightField + 2 > layout.ScanStart)
        std::abort();
    for (const TStripe& stripe : PlanStripes(layout, 1 + int(bytes.size() % 16))) {
        const std::vector<std::uint8_t> jpeg = StripeJpeg(bytes.data(), layout, stripe);
        if (jpeg.size() < layout.ScanStart + 2 || jpeg.size() > bytes.size() + 2 ||
            std::memcmp(jpeg.data(), bytes.data(), layout.HeightField) != 0 || jpeg[jpeg.size() - 2] != 0xFF ||
            jpeg.back() != 0xD9)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Copied so that a read past the input's end is caught.
    std::vector<std::uint8_t> bytes(data, data + size);
    ReadParams(bytes);
    CutStripes(bytes);
    return 0;
}

// TIJpeg loaded from a memory stream and drawn at each scale, into a bitmap
// of its size (decoded straight into it) and stretched into a small one;
// then the codec's decode in stripes (at restart markers, or found by
// reading the Huffman codes in parallel chunks) against its decode in one
// piece at each scale. The class library's exceptions are expected results; crashes,
// undefined behaviour, leaks, timeouts and stripes that give another result
// or other pixels than the decode in one piece are findings.

#include "imaging/IJL.h"
#include "imaging/IJpeg.h"
#include "imaging/JpegRead.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Decoding costs time in proportion to the image's full size, whatever the
// scale: headers that claim more than this are loaded but not drawn, which
// keeps the fuzzer fast. The size bound itself is covered by the tests.
constexpr std::int64_t kMaxDrawnPixels = 1 << 20;

// A record over a copy of the input (so that a read past its end is caught)
// with the header read: false when there is none.
bool ReadHeader(std::vector<std::uint8_t>& bytes, JPEG_CORE_PROPERTIES& p)
{
    std::memset(&p, 0, sizeof p);
    ijlInit(&p);
    p.JPGBytes = bytes.data();
    p.JPGSizeBytes = bytes.size();
    return ijlRead(&p, IJL_JBUFF_READPARAMS) == IJL_OK;
}

// The pixels and result of a decode at 1/denominator, in `stripes` stripes
// or (0) in one piece.
int DecodeInto(std::vector<std::uint8_t>& bytes, int denominator, int stripes, std::vector<std::uint8_t>& pixels)
{
    JPEG_CORE_PROPERTIES p;
    ReadHeader(bytes, p);
    const int width = (p.JPGWidth + denominator - 1) / denominator;
    const int height = (p.JPGHeight + denominator - 1) / denominator;
    pixels.assign(std::size_t(DibAlignedRowBytes(width, 3)) * std::size_t(height) + 1, 0);
    p.DIBBytes = pixels.data();
    p.DIBWidth = width;
    p.DIBHeight = -height;
    p.DIBPadBytes = DibPadBytes(width, 3);
    const int modes[] = {IJL_JBUFF_READWHOLEIMAGE, IJL_JBUFF_READONEHALF, IJL_JBUFF_READONEQUARTER, 0,
                         IJL_JBUFF_READONEEIGHTH};
    const int code = stripes > 0 ? ReadJpegInStripes(p, denominator, stripes) : ijlRead(&p, modes[denominator / 2]);
    ijlFree(&p);
    return code;
}

void CompareStripes(std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> whole, striped;
    for (const int denominator : {1, 2, 4, 8}) {
        const int wholeCode = DecodeInto(bytes, denominator, 0, whole);
        for (const int stripes : {2, 5, 13})
            if (DecodeInto(bytes, denominator, stripes, striped) != wholeCode || striped != whole)
                std::abort();
    }
}

void LoadAndDraw(TMemoryStream& stream, std::uint8_t scale, bool draw)
{
    TIJpeg jpeg;
    stream.SetPosition(0);
    jpeg.LoadFromStream(stream);
    jpeg.SetScale(scale);
    if (!draw)
        return;
    TBitmap target;
    if (scale % 2 == 0) {
        target.SetSize(jpeg.GetWidth(), jpeg.GetHeight());
        target.Canvas().Draw(0, 0, jpeg);
    } else {
        target.SetSize(5, 5);
        target.Canvas().StretchDraw(Rect(0, 0, 5, 5), jpeg);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    JPEG_CORE_PROPERTIES header;
    const bool hasHeader = ReadHeader(bytes, header);
    const bool small = hasHeader && std::int64_t(header.JPGWidth) * header.JPGHeight <= kMaxDrawnPixels;
    ijlFree(&header);
    const bool draw = !hasHeader || small;
    TMemoryStream stream;
    stream.Write(data, std::int64_t(size));
    for (std::uint8_t scale = 0; scale <= 3; ++scale) {
        try {
            LoadAndDraw(stream, scale, draw);
        } catch (const Exception&) {
        }
    }
    // Without a header both decodes stop where it fails, before any stripe.
    if (small)
        CompareStripes(bytes);
    return 0;
}

// TIJpeg loaded from a memory stream and drawn at each scale, into a bitmap
// of its size (decoded straight into it) and stretched into a small one.
// The class library's exceptions are expected results; only crashes,
// undefined behaviour, leaks and timeouts are findings.

#include "imaging/IJL.h"
#include "imaging/IJpeg.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Decoding costs time in proportion to the image's full size, whatever the
// scale: headers that claim more than this are loaded but not drawn, which
// keeps the fuzzer fast. The size bound itself is covered by the tests.
constexpr std::int64_t kMaxDrawnPixels = 1 << 20;

bool ClaimsTooMuch(const std::uint8_t* data, std::size_t size)
{
    JPEG_CORE_PROPERTIES p;
    std::memset(&p, 0, sizeof p);
    ijlInit(&p);
    std::vector<std::uint8_t> bytes(data, data + size);
    p.JPGBytes = bytes.data();
    p.JPGSizeBytes = bytes.size();
    const bool ok = ijlRead(&p, IJL_JBUFF_READPARAMS) == IJL_OK;
    ijlFree(&p);
    return ok && std::int64_t(p.JPGWidth) * p.JPGHeight > kMaxDrawnPixels;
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
    const bool draw = !ClaimsTooMuch(data, size);
    TMemoryStream stream;
    stream.Write(data, std::int64_t(size));
    for (std::uint8_t scale = 0; scale <= 3; ++scale) {
        try {
            LoadAndDraw(stream, scale, draw);
        } catch (const Exception&) {
        }
    }
    return 0;
}

// The codec's header read (IJL_JBUFF_READPARAMS) on arbitrary bytes, with a
// comment buffer whose size varies with the input. A successful read must
// report a size libjpeg accepts and a comment terminated inside its buffer.

#include "imaging/IJL.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Copied so that a read past the input's end is caught.
    std::vector<std::uint8_t> bytes(data, data + size);
    std::vector<char> comment(1 + size % 1024, 'x');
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
    return 0;
}

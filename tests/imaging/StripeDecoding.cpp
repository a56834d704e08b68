/*
 * Builds JPEGs from a repeatable noisy picture and decodes them through the IJL calls, so that a
 * decode in stripes can be compared with another decode. Encode compresses what Texture draws;
 * DecodeJpeg reads the bytes or a file of them into a zeroed DIB buffer and returns it with the
 * result code; ExpectSame compares two such results. DamagedCopies makes broken variants of a file
 * for the same comparison. The noise starts from fixed seeds, so a failure can be repeated.
 */
#include "StripeDecoding.h"

#include "imaging/IJL.h"
#include "imaging/JpegRead.h"

#include "TempDir.h"

#include <algorithm>
#include <cctype>
#include <cstring>

Samples Texture(int width, int height, int components)
{
    // The casts come before the products, so the size is computed in size_t and not in int.
    Samples pixels(std::size_t(width) * std::size_t(height) * std::size_t(components));
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        noise = noise * 1103515245u + 12345u;
        const int x = int(i / std::size_t(components)) % width, y = int(i / std::size_t(components)) / width;
        const int c = int(i % std::size_t(components));
        // The sum is taken modulo 256. One row down adds 7, 11 or 15 in channels 0, 1 and 2; the
        // noise adds 0 to 63, the top six bits of a 32-bit word.
        pixels[i] = std::uint8_t(x * 3 + y * (7 + 4 * c) + int(noise >> 26));
    }
    return pixels;
}

void PrintTo(const Encoding& e, std::ostream* os)
{
    *os << e.Name;
}

// GoogleTest takes only letters, digits and underscores in a parameter's name, so the rest is
// dropped; two encodings must still differ in what remains.
std::string EncodingName(const testing::TestParamInfo<Encoding>& info)
{
    std::string name;
    for (const char* c = info.param.Name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

// comp_info must be set up already, so this belongs in an Adjust function. With h = v = 2 the
// other components have half the resolution both ways.
void Sample(jpeg_compress_struct& c, int h, int v)
{
    c.comp_info[0].h_samp_factor = h;
    c.comp_info[0].v_samp_factor = v;
}

std::string Encode(const Encoding& e, int width, int height)
{
    const Samples pixels = Texture(width, height, e.Components);
    JpegEncoding encoding;
    encoding.Width = width;
    encoding.Height = height;
    encoding.Input = e.Input;
    encoding.Components = e.Components;
    encoding.Adjust = e.Adjust;
    const std::size_t stride = std::size_t(width) * std::size_t(e.Components);
    // The callback hands out pointers into pixels, which lives until CompressJpeg has returned.
    return CompressJpeg(encoding, [&](int y) { return pixels.data() + stride * std::size_t(y); });
}

// The JPEG comes by value because JPGBytes wants a writable pointer; the copy lives as long as p
// uses it. With stripes above 0 the call goes to ReadJpegInStripes, with 0 to ijlRead.
Decoded DecodeJpeg(std::string jpeg, int denominator, int stripes, const TNativePath* path, bool bottomUp)
{
    JPEG_CORE_PROPERTIES p;
    std::memset(&p, 0, sizeof p);
    EXPECT_EQ(ijlInit(&p), IJL_OK);
    p.JPGBytes = reinterpret_cast<std::uint8_t*>(jpeg.data());
    p.JPGSizeBytes = jpeg.size();
    p.JPGFile = path;
    int width = 0, height = 0;
    if (ijlRead(&p, IJL_JBUFF_READPARAMS) == IJL_OK) {
        // The last argument is the power of two: 0, 1, 2, 3 for 1, 2, 4, 8. If the header can't be
        // read, width and height stay 0.
        const TScaledSize size = ScaleDimensions(std::uint32_t(p.JPGWidth), std::uint32_t(p.JPGHeight),
                                                 denominator == 8 ? 3 : denominator / 2);
        width = int(size.Width);
        height = int(size.Height);
    }
    Decoded out;
    // Zeroed, so that bytes a failing decode leaves unwritten compare equal.
    out.Pixels.assign(std::size_t(DibAlignedRowBytes(width, 3)) * std::size_t(std::max(height, 1)), 0);
    p.DIBBytes = out.Pixels.data();
    p.DIBWidth = width;
    p.DIBHeight = bottomUp ? height : -height;
    p.DIBPadBytes = DibPadBytes(width, 3);
    // Indexed by denominator / 2: 1, 2, 4, 8 give 0, 1, 2, 4, and slot 3 is a filler.
    const int modes[] = {IJL_JBUFF_READWHOLEIMAGE, IJL_JBUFF_READONEHALF, IJL_JBUFF_READONEQUARTER, 0,
                         IJL_JBUFF_READONEEIGHTH};
    int mode = modes[denominator / 2];
    if (path)
        mode -= 1;  // the file mode of each pair
    out.Code = stripes > 0 ? ReadJpegInStripes(p, denominator, stripes) : ijlRead(&p, mode);
    ijlFree(&p);
    return out;
}

void ExpectSame(const Decoded& striped, const Decoded& whole)
{
    EXPECT_EQ(striped.Code, whole.Code);
    // Compared inside EXPECT_TRUE so that a failure doesn't print the whole buffers.
    EXPECT_TRUE(striped.Pixels == whole.Pixels) << "pixels differ";
}

void ExpectProgramDecodesAsInOnePiece(const std::string& jpeg)
{
    TempDir dir;
    const TNativePath path(dir.File("001.jpg", jpeg));
    for (const int denominator : {1, 2, 4, 8}) {
        SCOPED_TRACE(testing::Message() << "1/" << denominator);
        // The reference is ReadJpegInStripes with a single stripe; the two decodes after it pass 0
        // and go through ijlRead.
        const Decoded whole = DecodeJpeg(jpeg, denominator, 1);
        ASSERT_EQ(whole.Code, IJL_OK);
        ExpectSame(DecodeJpeg(jpeg, denominator, 0), whole);
        ExpectSame(DecodeJpeg(jpeg, denominator, 0, &path), whole);
    }
}

std::vector<std::string> DamagedCopies(const std::string& jpeg, std::size_t scanStart, std::size_t scanEnd,
                                       std::size_t marker)
{
    std::vector<std::string> damaged;
    // The last length drops the two-byte end marker and one byte before it.
    for (const std::size_t length : {std::size_t(300), scanStart + 10, jpeg.size() / 2, jpeg.size() - 3})
        damaged.push_back(jpeg.substr(0, length));
    std::uint32_t noise = 99;
    for (int trial = 0; trial < 40; ++trial) {
        std::string bytes = jpeg;
        const int flips = 1 + trial % 25;
        for (int f = 0; f < flips; ++f) {
            noise = noise * 1103515245u + 12345u;
            // Falls in scanStart + 1 to scanEnd - 2: for a scan [100, 200) that is 101 to 198. The
            // scan must be longer than two bytes, or the modulus is 0.
            const std::size_t at = scanStart + 1 + noise % (scanEnd - scanStart - 2);
            // Skipping 0xFF and the byte after it keeps markers and stuffed zeros whole; the new
            // value is at most 0xFE, so no marker arises.
            if (std::uint8_t(bytes[at]) != 0xFF && std::uint8_t(bytes[at - 1]) != 0xFF)
                bytes[at] = char((noise >> 8) % 0xFF);
        }
        damaged.push_back(bytes);
    }
    std::string markerCode = jpeg;
    // 0xFF 0xC4 announces a Huffman table, here in the middle of the scan.
    markerCode[marker] = char(0xC4);
    damaged.push_back(markerCode);
    return damaged;
}

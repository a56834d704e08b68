#pragma once
// What the tests of decoding in stripes share: pictures that show a row
// decoded with the wrong neighbours, their encodings, decodes in one piece
// and in stripes, and damaged copies of a file.

#include "platform/NativePath.h"
#include "JpegEncoder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// Rows that change from one to the next in every channel, with noise.
Samples Texture(int width, int height, int components);

constexpr int kStripeWidth = 203;
constexpr int kStripeHeight = 517;

struct Encoding {
    const char* Name;
    J_COLOR_SPACE Input;
    int Components;
    void (*Adjust)(jpeg_compress_struct&);
};

void PrintTo(const Encoding& e, std::ostream* os);
// A test name of the encoding's name.
std::string EncodingName(const testing::TestParamInfo<Encoding>& info);

// Sampling factors of the first component; the others keep 1 x 1.
void Sample(jpeg_compress_struct& c, int h, int v);

std::string Encode(const Encoding& e, int width = kStripeWidth, int height = kStripeHeight);

// A decode into top-down BGR rows aligned to 4 bytes, from the bytes or the
// file at `path`, in one piece (stripes 0) or in stripes.
struct Decoded {
    int Code = 0;
    std::vector<std::uint8_t> Pixels;
};

Decoded DecodeJpeg(std::string jpeg, int denominator, int stripes, const TNativePath* path = nullptr,
                   bool bottomUp = false);

void ExpectSame(const Decoded& striped, const Decoded& whole);

// The program's decode of the bytes and of a file of them, at every scale,
// against the decode in one piece.
void ExpectProgramDecodesAsInOnePiece(const std::string& jpeg);

// Copies of a JPEG damaged in its entropy-coded data [scanStart, scanEnd):
// cut in the header, in the scan and just before its end; 40 with garbage
// bytes that keep every marker; and one whose byte at `marker` is made a
// marker code (the byte before it must be 0xFF).
std::vector<std::string> DamagedCopies(const std::string& jpeg, std::size_t scanStart, std::size_t scanEnd,
                                       std::size_t marker);

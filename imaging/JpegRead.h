#pragma once
// The codec's reads: the header, then the image at a scale, from a file or
// a buffer. Where the file allows, the image is decoded in stripes at once
// on the task pool, with the same pixels as a decode in one piece: at its
// restart markers, or where its Huffman codes read in parallel chunks say
// its rows of MCUs begin (with two workers: a top stripe decoded as in one
// piece while the codes down to it are read for the stripe below).

#include "imaging/IJL.h"

#include <cstddef>
#include <cstdint>

// Denominator 1, 2, 4 or 8, or 0 for the header alone.
int ReadJpeg(JPEG_CORE_PROPERTIES& p, bool fromFile, int denominator);

// How many stripes ReadJpeg decodes these bytes in now (without restart
// markers that depends on the idle threads of the pool); 0 for one piece.
int PlannedStripes(const std::uint8_t* data, std::size_t size);

// The image in JPGBytes decoded in up to `stripes` stripes where the file
// allows, whatever its size, with the stripes' own result; in one piece
// otherwise.
int ReadJpegInStripes(JPEG_CORE_PROPERTIES& p, int denominator, int stripes);

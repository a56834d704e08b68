#pragma once
// Splitting a JPEG's image into stripes that decode independently. A
// baseline JPEG with restart markers resets its entropy decoder at every
// marker, so a stripe that begins at a marker at the start of a row of MCUs
// decodes on its own: its bytes are the header with the stripe's height, the
// intervals it covers with their markers numbered from 0 again, and an EOI.
//
// A stripe decodes one row of MCUs above the rows it keeps (or more, up to
// the restart marker before them) and one below, and drops them: the
// chroma upsampling of a row reads its neighbours' rows, so the rows kept
// come out exactly as in a decode of the whole image.

#include <cstddef>
#include <cstdint>
#include <vector>

// Where a JPEG's restart intervals lie, found from its bytes alone.
struct TRestartLayout {
    int Width = 0;
    int Height = 0;
    int McuHeight = 0;  // in image rows
    int McusPerRow = 0;
    int McuRows = 0;
    int Interval = 0;                   // MCUs between two restart markers
    std::size_t HeightField = 0;        // offset of the frame header's 2-byte height
    std::size_t ScanStart = 0;          // the first byte of entropy-coded data
    std::size_t ScanEnd = 0;            // the marker that ends the scan
    std::vector<std::size_t> Restarts;  // offset of each restart marker, in order
};

// False unless the JPEG is one 8-bit sequential Huffman scan of all its
// components with restart markers, whole: every marker where the interval
// says, numbered in turn, no interval empty, and a marker after the scan.
// Anything else (no markers, progressive, several scans, cut or damaged
// structure) decodes in one piece.
bool FindRestartLayout(const std::uint8_t* data, std::size_t size, TRestartLayout& layout);

// The same for any restart interval, 0 too, without looking for the
// markers: what the frame and scan headers say.
bool ReadScanLayout(const std::uint8_t* data, std::size_t size, TRestartLayout& layout);

// Rows of MCUs: a stripe keeps [First, Last) and decodes [DecodeFirst,
// DecodeEnd).
struct TStripe {
    int First = 0;
    int Last = 0;
    int DecodeFirst = 0;
    int DecodeEnd = 0;
};

// At most `count` stripes of about equal height that start at restart
// markers, each keeping at least twice the rows it decodes above them; none
// when fewer than two such stripes fit.
std::vector<TStripe> PlanStripes(const TRestartLayout& layout, int count);

// The header of a stripe's JPEG: the file's bytes up to the scan's data,
// with the height of the stripe's decoded rows; `room` more bytes reserved.
void StripeHeader(const std::uint8_t* data, const TRestartLayout& layout, const TStripe& stripe, std::size_t room,
                  std::vector<std::uint8_t>& jpeg);

// The bytes of a JPEG of the stripe's decoded rows alone.
std::vector<std::uint8_t> StripeJpeg(const std::uint8_t* data, const TRestartLayout& layout, const TStripe& stripe);

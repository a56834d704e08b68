#pragma once
// Decoding a baseline JPEG without restart markers on several cores: the
// Huffman codes are read in parallel chunks to find where the MCUs of each
// stripe begin and the DC predictors there, then each stripe becomes a JPEG
// of its own for libjpeg. JpegParallelHuffman.cpp tells how.

#include "imaging/JpegEntropy.h"
#include "imaging/JpegStripes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct jpeg_decompress_struct;
class TTaskPool;

// What reading the codes of a scan needs.
struct THuffmanScan {
    const std::uint8_t* Data = nullptr;  // the whole JPEG
    std::size_t Size = 0;
    std::size_t Start = 0;  // the first byte of entropy-coded data
    std::int64_t Mcus = 0;  // in the image
    TMcuLayout Mcu;
    // DC tables 0 to 3, then AC tables 0 to 3.
    std::unique_ptr<THuffmanTable[]> Tables;
};

// The scan of a JPEG whose header libjpeg has read and whose bytes `layout`
// describes: false unless it is one sequential Huffman scan of all the
// components, with every table it names, whose blocks do not read alike
// shifted by some blocks (components that all share one pair of tables, as
// in most CMYK files: there the MCU boundaries cannot be found again).
bool DescribeScan(const jpeg_decompress_struct& cinfo, const std::uint8_t* data, std::size_t size,
                  const TRestartLayout& layout, THuffmanScan& scan);

// Where an MCU begins: its first bit, counted from the scan's first byte
// without stuffed bytes, and the DC predictors there, by component of the
// scan.
struct TMcuStart {
    std::uint64_t Bit = 0;
    std::int32_t Dc[kMaxScanComponents] = {};
};

// Where every MCU of a scan begins, found by MapMcus.
class TMcuMap {
public:
    // MCU 0 to Mapped(); MCU Mcus, one past the scan's last, is where the
    // data of the last MCU ends.
    TMcuStart At(std::int64_t mcu) const;
    // The last MCU that At knows: the scan's Mcus after MapMcus.
    std::int64_t Mapped() const { return Mapped_; }
    // Where MCU `mcu` begins; past Mapped(), where the data ends.
    std::uint64_t BitOf(std::int64_t mcu) const { return mcu <= Mapped_ ? At(mcu).Bit : DataEnd_; }
    // The scan's bits from a position that At gave.
    TScanBits BitsAt(const THuffmanScan& scan, std::uint64_t bit) const;
    // Chunks whose codes were read again on one thread because their own
    // reading never met the true MCU boundaries.
    int Redecoded() const { return Redecoded_; }

private:
    friend class TMapBuilder;
    struct TSegment {
        const TMcuStart* Starts;  // MCU First and on
        std::int64_t First;
        std::uint64_t Bit;                     // of the chunk the starts count from
        std::uint32_t Dc[kMaxScanComponents];  // what the starts' DC sums lack
    };
    std::vector<std::vector<TMcuStart>> Starts_;
    std::vector<TSegment> Segments_;
    std::vector<std::size_t> ChunkBytes_;   // where each chunk begins
    std::vector<std::uint64_t> ChunkBits_;  // and its first bit
    std::int64_t Mapped_ = 0;
    std::uint64_t DataEnd_ = 0;  // the data bits of the chunks
    int Redecoded_ = 0;
};

// Chunk beginnings for `count` chunks of about equal size, the first at the
// scan's start, none right after a 0xFF.
std::vector<std::size_t> EvenChunks(const THuffmanScan& scan, int count);

// Reads the scan's codes in chunks that begin at the bytes `chunks` (the
// first at the scan's start, in increasing order), one part of a job on
// `pool` each. False, with nothing mapped, unless the codes from the start
// read as the image's MCUs, all of them before the data ends, and every
// chunk's reading met them soon enough.
bool MapMcus(const THuffmanScan& scan, const std::vector<std::size_t>& chunks, TTaskPool& pool, TMcuMap& map);

// Reads the scan's codes from its start on this thread, up to where MCU
// `count` begins. False, with nothing mapped, unless they read as MCUs all
// the way there, before the data ends.
bool MapFirstMcus(const THuffmanScan& scan, std::int64_t count, TMcuMap& map);

// At most `count` stripes of MCU rows of about equal height, as PlanStripes
// makes them with a marker at every row, moved down a row wherever the
// first MCU of a stripe's decoded rows has a DC value that its table cannot
// code from zero; none when fewer than two remain.
std::vector<TStripe> PlanUnmarkedStripes(const THuffmanScan& scan, const TRestartLayout& layout, const TMcuMap& map,
                                         int count);

// The stripe that keeps MCU rows `first` to the image's end, decoded from
// the nearest row above whose first MCU has DC values that its table codes
// from zero (row 0 always has); the map must reach the first MCU of the row
// above `first`.
TStripe UnmarkedStripeBelow(const THuffmanScan& scan, const TRestartLayout& layout, const TMcuMap& map, int first);

// The bytes of a JPEG of the stripe's decoded rows alone: the header with
// their height, then their MCUs' bits, the first MCU's DC values coded from
// zero; a stripe down to the image's end that the map does not reach takes
// every bit up to the data's end. False when such a value has no code, or
// when the data ends before it.
bool UnmarkedStripeJpeg(const THuffmanScan& scan, const TRestartLayout& layout, const TMcuMap& map,
                        const TStripe& stripe, std::vector<std::uint8_t>& jpeg);

#pragma once
// The entropy-coded data of a baseline JPEG scan, read one Huffman symbol at
// a time without building any coefficient: where each MCU begins and the DC
// differences it holds; and such data written again. Positions count the
// data's bits from a starting byte, without the zero byte stuffed after each
// 0xFF. The data ends at the first marker (0xFF followed by anything but a
// zero) or at the end of the bytes; what is read beyond reads as zeros, as
// libjpeg reads it.

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kMaxMcuBlocks = 10;
constexpr int kMaxScanComponents = 4;

class THuffmanTable {
public:
    // What one code stands for, with the extra bits that follow it.
    struct TSymbol {
        std::uint8_t Length;   // of the code; 0: no code of 16 bits or fewer
        std::uint8_t Size;     // extra bits: the DC category, the AC size
        std::uint8_t Skip;     // Length + Size
        std::uint8_t Advance;  // AC: coefficients covered; 64 at the end of the block
    };

    // The table that libjpeg builds from these counts of codes of 1 to 16
    // bits (bits[1] to bits[16]) and symbols; false where libjpeg refuses
    // it: more than 256 codes, codes that do not fit their length, a DC
    // category above 15.
    bool Build(const std::uint8_t* bits, const std::uint8_t* values, bool dc);

    // The symbol whose code begins `bits` (the next bit the highest).
    TSymbol Decode(std::uint64_t bits) const
    {
        const TSymbol symbol = Fast_[bits >> (64 - kFastBits)];
        return symbol.Length ? symbol : DecodeLong(bits);
    }

    // The code of a DC category; false when the table has none.
    bool Code(int category, std::uint32_t& code, int& length) const;

private:
    static constexpr int kFastBits = 10;

    TSymbol Of(std::uint8_t value, int length) const;
    TSymbol DecodeLong(std::uint64_t bits) const;

    bool Dc_ = false;
    TSymbol Fast_[1 << kFastBits] = {};
    std::int32_t MaxCode_[17] = {};
    std::int32_t ValOffset_[17] = {};
    std::uint8_t Values_[256] = {};
    std::uint16_t DcCode_[16] = {};
    std::uint8_t DcLength_[16] = {};
};

// The blocks of one MCU in the order of the scan, each with its component
// (its place in the scan) and tables.
struct TMcuLayout {
    int Blocks = 0;
    int Components = 0;
    std::uint8_t Component[kMaxMcuBlocks] = {};
    const THuffmanTable* Dc[kMaxMcuBlocks] = {};
    const THuffmanTable* Ac[kMaxMcuBlocks] = {};
};

// The bits of the data from byte `at` on.
class TScanBits {
public:
    TScanBits(const std::uint8_t* data, std::size_t size, std::size_t at) : Data_(data), Size_(size), Next_(at) {}
    // The bits from data bit `bit` after byte `from` on, positions counted
    // from there.
    static TScanBits At(const std::uint8_t* data, std::size_t size, std::size_t from, std::uint64_t bit);

    std::uint64_t Position() const { return Loaded_ - std::uint64_t(Bits_); }
    // Whether bits past the end of the data have been taken.
    bool Overrun() const { return Position() > End_; }
    // At least 32 bits ahead in Peek.
    void Fill()
    {
        if (Bits_ < 32)
            Refill();
    }
    // The bits ahead, the next one highest; valid up to the count filled.
    std::uint64_t Peek() const { return Buffer_; }
    // Takes `count` bits (at most 32) of those filled.
    void Skip(int count)
    {
        Buffer_ <<= count;
        Bits_ -= count;
    }
    // Takes `count` bits, any number.
    void SkipBits(std::uint64_t count);

private:
    void Refill();
    void RefillByBytes();

    const std::uint8_t* Data_;
    std::size_t Size_;
    std::size_t Next_;  // the next byte to load
    std::uint64_t Buffer_ = 0;
    int Bits_ = 0;
    std::uint64_t Loaded_ = 0;  // bits loaded since the start, the zeros past the end too
    std::uint64_t End_ = UINT64_MAX;  // where the data ends, once met
};

// The data bits of bytes [from, to): eight a byte, stuffed zeros not
// counted; up to the first marker when there is one in the range, and then
// `marker` is set.
std::uint64_t DataBits(const std::uint8_t* data, std::size_t from, std::size_t to, bool& marker);

std::int32_t ExtendDc(std::uint64_t bits, int size);

// Decodes the symbols of one MCU, adding the DC difference of each block to
// dc[its component] (wrapping, as libjpeg's int does), and tells
// onDc(block, start, end, difference) where each block's DC code and its
// extra bits lie. False on bits that no code of the table begins.
template <typename OnDc>
bool DecodeMcu(TScanBits& bits, const TMcuLayout& mcu, std::uint32_t* dc, OnDc&& onDc)
{
    for (int b = 0; b < mcu.Blocks; ++b) {
        bits.Fill();
        const std::uint64_t start = bits.Position();
        const THuffmanTable::TSymbol code = mcu.Dc[b]->Decode(bits.Peek());
        if (code.Length == 0)
            return false;
        const std::int32_t difference = ExtendDc(bits.Peek() << code.Length, code.Size);
        bits.Skip(code.Skip);
        dc[mcu.Component[b]] += std::uint32_t(difference);
        onDc(b, start, bits.Position(), difference);
        const THuffmanTable& ac = *mcu.Ac[b];
        for (int k = 1; k < 64;) {
            bits.Fill();
            const THuffmanTable::TSymbol symbol = ac.Decode(bits.Peek());
            if (symbol.Length == 0)
                return false;
            bits.Skip(symbol.Skip);
            k += symbol.Advance;
        }
    }
    return true;
}

inline bool DecodeMcu(TScanBits& bits, const TMcuLayout& mcu, std::uint32_t* dc)
{
    return DecodeMcu(bits, mcu, dc, [](int, std::uint64_t, std::uint64_t, std::int32_t) {});
}

// Bits written into bytes, a zero stuffed after each 0xFF.
class TStuffedWriter {
public:
    explicit TStuffedWriter(std::vector<std::uint8_t>& out) : Out_(out) {}
    // The low `count` bits of `value`, at most 32.
    void Put(std::uint32_t value, int count);
    // `count` bits taken from `bits`.
    void Copy(TScanBits& bits, std::uint64_t count);
    // The last byte filled with one bits.
    void Finish();

private:
    void Flush();

    std::vector<std::uint8_t>& Out_;
    std::uint64_t Buffer_ = 0;  // the bits not written yet, the latest lowest
    int Bits_ = 0;
};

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
#include <cstring>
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

// Whether any of the eight bytes is 0xFF.
inline bool HasMarkerByte(std::uint64_t word)
{
    const std::uint64_t inverted = ~word;
    return ((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) != 0;
}

// The DC difference of a category whose extra bits begin `bits`.
std::int32_t ExtendDc(std::uint64_t bits, int size);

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

    template <typename OnDc>
    bool DecodeMcu(const TMcuLayout& mcu, std::uint32_t* dc, OnDc&& onDc);

private:
    void Refill()
    {
        if (!TakeBytes(Buffer_, Bits_))
            RefillByBytes();
    }
    // The common case of a refill, on a copy of the buffer: the next bytes
    // hold no 0xFF. False, with nothing taken, in any other case.
    bool TakeBytes(std::uint64_t& buffer, int& count)
    {
        if (End_ != UINT64_MAX || Next_ + 8 > Size_)
            return false;
        std::uint64_t word;
        std::memcpy(&word, Data_ + Next_, sizeof word);
        word = __builtin_bswap64(word);
        if (HasMarkerByte(word))
            return false;
        const int bytes = (63 - count) >> 3;
        buffer |= (word & (~std::uint64_t(0) << (64 - 8 * bytes))) >> count;
        count += 8 * bytes;
        Loaded_ += std::uint64_t(8 * bytes);
        Next_ += std::size_t(bytes);
        return true;
    }
    void RefillByBytes();

    const std::uint8_t* Data_;
    std::size_t Size_;
    std::size_t Next_;  // the next byte to load
    std::uint64_t Buffer_ = 0;
    int Bits_ = 0;
    std::uint64_t Loaded_ = 0;        // bits loaded since the start, the zeros past the end too
    std::uint64_t End_ = UINT64_MAX;  // where the data ends, once met
};

// The data bits of bytes [from, to): eight a byte, stuffed zeros not
// counted; up to the first marker when there is one in the range, and then
// `marker` is set.
std::uint64_t DataBits(const std::uint8_t* data, std::size_t from, std::size_t to, bool& marker);

// Decodes the symbols of one MCU, adding the DC difference of each block to
// dc[its component] (wrapping, as libjpeg's int does), and tells
// onDc(block, start, end, difference) where each block's DC code and its
// extra bits lie. False on bits that no code of the table begins.
template <typename OnDc>
bool DecodeMcu(TScanBits& bits, const TMcuLayout& mcu, std::uint32_t* dc, OnDc&& onDc)
{
    return bits.DecodeMcu(mcu, dc, onDc);
}

inline bool DecodeMcu(TScanBits& bits, const TMcuLayout& mcu, std::uint32_t* dc)
{
    return bits.DecodeMcu(mcu, dc, [](int, std::uint64_t, std::uint64_t, std::int32_t) {});
}

// The hot loop works on copies of the reading's buffer, which the compiler
// keeps in registers.
template <typename OnDc>
bool TScanBits::DecodeMcu(const TMcuLayout& mcu, std::uint32_t* dc, OnDc&& onDc)
{
    std::uint64_t buffer = Buffer_;
    int count = Bits_;
    const auto fill = [&] {
        if (count < 32 && !TakeBytes(buffer, count)) {
            Buffer_ = buffer;
            Bits_ = count;
            RefillByBytes();
            buffer = Buffer_;
            count = Bits_;
        }
    };
    const auto done = [&](bool decoded) {
        Buffer_ = buffer;
        Bits_ = count;
        return decoded;
    };
    for (int b = 0; b < mcu.Blocks; ++b) {
        fill();
        const std::uint64_t start = Loaded_ - std::uint64_t(count);
        const THuffmanTable::TSymbol code = mcu.Dc[b]->Decode(buffer);
        if (code.Length == 0)
            return done(false);
        const std::int32_t difference = ExtendDc(buffer << code.Length, code.Size);
        buffer <<= code.Skip;
        count -= code.Skip;
        dc[mcu.Component[b]] += std::uint32_t(difference);
        onDc(b, start, Loaded_ - std::uint64_t(count), difference);
        const THuffmanTable& ac = *mcu.Ac[b];
        for (int k = 1; k < 64;) {
            fill();
            const THuffmanTable::TSymbol symbol = ac.Decode(buffer);
            if (symbol.Length == 0)
                return done(false);
            buffer <<= symbol.Skip;
            count -= symbol.Skip;
            k += symbol.Advance;
        }
    }
    return done(true);
}

// Bits written into bytes, a zero stuffed after each 0xFF, from the end of
// `out` on.
class TStuffedWriter {
public:
    explicit TStuffedWriter(std::vector<std::uint8_t>& out) : Out_(out), Used_(out.size()) {}
    // The low `count` bits of `value`, at most 32.
    void Put(std::uint32_t value, int count);
    // `count` bits taken from `bits`.
    void Copy(TScanBits& bits, std::uint64_t count);
    // The last byte filled with one bits; `out` ends with the last byte.
    void Finish();

private:
    void Flush();
    void Byte(std::uint8_t byte);

    std::vector<std::uint8_t>& Out_;
    std::size_t Used_;          // bytes of Out_ written
    std::uint64_t Buffer_ = 0;  // the bits not written yet, the latest lowest
    int Bits_ = 0;
};

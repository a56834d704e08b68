#include "imaging/JpegEntropy.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t kMarker = 0xFF;

}  // namespace

// --- Huffman table ----------------------------------------------------------

bool THuffmanTable::Build(const std::uint8_t* bits, const std::uint8_t* values, bool dc)
{
    *this = THuffmanTable();
    Dc_ = dc;
    int count = 0;
    for (int length = 1; length <= 16; ++length)
        count += bits[length];
    if (count > 256)
        return false;
    std::memcpy(Values_, values, std::size_t(count));
    if (dc)
        for (int i = 0; i < count; ++i)
            if (values[i] > 15)
                return false;
    // Canonical codes, as libjpeg derives them: each length's codes follow
    // the last of the length before, doubled, and none may be all ones.
    std::int32_t code = 0;
    int symbol = 0;
    for (int length = 1; length <= 16; ++length) {
        ValOffset_[length] = symbol - code;
        for (int i = 0; i < bits[length]; ++i, ++symbol, ++code) {
            // Past the codes of this length: refused below, and no entry.
            if (code >= std::int32_t(1) << length)
                return false;
            if (length <= kFastBits) {
                const int spare = kFastBits - length;
                for (int fill = 0; fill < 1 << spare; ++fill)
                    Fast_[(code << spare) | fill] = Of(values[symbol], length);
            }
            if (dc && DcLength_[values[symbol]] == 0) {
                DcCode_[values[symbol]] = std::uint16_t(code);
                DcLength_[values[symbol]] = std::uint8_t(length);
            }
        }
        MaxCode_[length] = bits[length] ? code - 1 : -1;
        if (code >= std::int32_t(1) << length)
            return false;
        code <<= 1;
    }
    return true;
}

THuffmanTable::TSymbol THuffmanTable::Of(std::uint8_t value, int length) const
{
    const int size = Dc_ ? value : value & 15;
    const int run = value >> 4;
    int advance = 0;
    if (!Dc_)
        advance = size ? run + 1 : run == 15 ? 16 : 64;
    return {std::uint8_t(length), std::uint8_t(size), std::uint8_t(length + size), std::uint8_t(advance)};
}

THuffmanTable::TSymbol THuffmanTable::DecodeLong(std::uint64_t bits) const
{
    for (int length = kFastBits + 1; length <= 16; ++length) {
        const auto code = std::int32_t(bits >> (64 - length));
        if (code <= MaxCode_[length])
            return Of(Values_[(code + ValOffset_[length]) & 0xFF], length);
    }
    return {};
}

bool THuffmanTable::Code(int category, std::uint32_t& code, int& length) const
{
    if (category < 0 || category > 15 || DcLength_[category] == 0)
        return false;
    code = DcCode_[category];
    length = DcLength_[category];
    return true;
}

// --- Reading ----------------------------------------------------------------

void TScanBits::RefillByBytes()
{
    while (Bits_ <= 56) {
        if (End_ == UINT64_MAX) {
            const bool more = Next_ < Size_;
            const std::uint8_t byte = more ? Data_[Next_] : 0;
            if (more && byte != kMarker) {
                Next_ += 1;
            } else if (more && Next_ + 1 < Size_ && Data_[Next_ + 1] == 0) {
                Next_ += 2;
            } else {
                End_ = Loaded_;
                continue;
            }
            Buffer_ |= std::uint64_t(byte) << (56 - Bits_);
        }
        // Past the end: zeros.
        Bits_ += 8;
        Loaded_ += 8;
    }
}

TScanBits TScanBits::At(const std::uint8_t* data, std::size_t size, std::size_t from, std::uint64_t bit)
{
    // The byte that holds the bit: as many data bytes on, each stuffed
    // 0xFF counting once.
    std::uint64_t bytes = bit / 8;
    std::size_t at = from;
    while (bytes > 0 && at < size) {
        const std::size_t span = std::size_t(std::min<std::uint64_t>(bytes, size - at));
        const auto* found = static_cast<const std::uint8_t*>(std::memchr(data + at, kMarker, span));
        if (!found) {
            at += span;
            bytes -= span;
            break;
        }
        bytes -= std::uint64_t(found - (data + at)) + 1;
        at = std::size_t(found - data) + 2;
    }
    TScanBits bits(data, size, at);
    bits.Loaded_ = bit - bit % 8;
    bits.SkipBits(bit % 8);
    return bits;
}

void TScanBits::SkipBits(std::uint64_t count)
{
    for (; count > 32; count -= 32) {
        Fill();
        Skip(32);
    }
    Fill();
    Skip(int(count));
}

std::uint64_t DataBits(const std::uint8_t* data, std::size_t from, std::size_t to, bool& marker)
{
    marker = false;
    std::size_t stuffed = 0;
    for (std::size_t at = from; at < to;) {
        const auto* found = static_cast<const std::uint8_t*>(std::memchr(data + at, kMarker, to - at));
        if (!found)
            break;
        const std::size_t offset = std::size_t(found - data);
        if (offset + 1 >= to || data[offset + 1] != 0) {
            marker = true;
            return 8 * std::uint64_t(offset - from - stuffed);
        }
        ++stuffed;
        at = offset + 2;
    }
    return 8 * std::uint64_t(to - from - stuffed);
}

std::int32_t ExtendDc(std::uint64_t bits, int size)
{
    if (size == 0)
        return 0;
    const auto value = std::int32_t(bits >> (64 - size));
    return value < std::int32_t(1) << (size - 1) ? value - ((std::int32_t(1) << size) - 1) : value;
}

// --- Writing ----------------------------------------------------------------

void TStuffedWriter::Put(std::uint32_t value, int count)
{
    if (count == 0)
        return;
    Buffer_ = (Buffer_ << count) | (value & (~std::uint64_t(0) >> (64 - count)));
    Bits_ += count;
    if (Bits_ >= 32)
        Flush();
}

void TStuffedWriter::Byte(std::uint8_t byte)
{
    if (Used_ + 2 > Out_.size())
        Out_.resize(std::max(Used_ + 2, Out_.size() * 2));
    Out_[Used_++] = byte;
    if (byte == kMarker)
        Out_[Used_++] = 0;
}

// Writes the whole bytes held but those of the last 31 bits or fewer.
void TStuffedWriter::Flush()
{
    const auto word = std::uint32_t(Buffer_ >> (Bits_ - 32));
    Bits_ -= 32;
    if (!HasMarkerByte(word) && Used_ + 4 <= Out_.size()) {
        const std::uint32_t big = __builtin_bswap32(word);
        std::memcpy(Out_.data() + Used_, &big, 4);
        Used_ += 4;
        return;
    }
    for (int shift = 24; shift >= 0; shift -= 8)
        Byte(std::uint8_t(word >> shift));
}

void TStuffedWriter::Copy(TScanBits& bits, std::uint64_t count)
{
    // Room for the bits and the few bytes stuffed among them.
    const std::size_t bytes = std::size_t(count / 8);
    if (Used_ + bytes + bytes / 64 + 16 > Out_.size())
        Out_.resize(Used_ + bytes + bytes / 64 + 16);
    for (; count >= 32; count -= 32) {
        bits.Fill();
        Put(std::uint32_t(bits.Peek() >> 32), 32);
        bits.Skip(32);
    }
    if (count > 0) {
        bits.Fill();
        Put(std::uint32_t(bits.Peek() >> (64 - count)), int(count));
        bits.Skip(int(count));
    }
}

void TStuffedWriter::Finish()
{
    const int pad = (8 - Bits_ % 8) % 8;
    Buffer_ = (Buffer_ << pad) | ((1u << pad) - 1);
    Bits_ += pad;
    for (; Bits_ > 0; Bits_ -= 8)
        Byte(std::uint8_t(Buffer_ >> (Bits_ - 8)));
    Out_.resize(Used_);
}

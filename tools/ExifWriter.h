#pragma once
// Builds EXIF APP1 segments: IFDs with entries of every TIFF type in either
// byte order, nested sub-IFDs and maker notes, and broken blocks (unknown
// types, loops, counts and offsets written as given).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tiff {
enum Type : std::uint16_t {
    Byte = 1,
    Ascii = 2,
    Short = 3,
    Long = 4,
    Rational = 5,
    SByte = 6,
    Undefined = 7,
    SShort = 8,
    SLong = 9,
    SRational = 10,
    Float = 11,
    Double = 12,
};
}

enum class ExifByteOrder { Intel, Motorola };  // "II", "MM"

class ExifIfd {
public:
    // An entry of the type with these values, written in the block's byte
    // order on as many bytes as the type takes; a RATIONAL or SRATIONAL
    // value is two numbers, numerator then denominator.
    ExifIfd& Add(std::uint16_t tag, std::uint16_t type, std::vector<std::int64_t> values);
    // ASCII text followed by its terminating zero.
    ExifIfd& Ascii(std::uint16_t tag, const std::string& text);
    // The orientation entry (0x0112): one SHORT, 1 to 8 in a camera's file.
    ExifIfd& Orientation(std::uint16_t value);
    // An entry written as given, with nothing placed behind its value field.
    ExifIfd& Raw(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t valueField);
    // A LONG entry pointing at a nested IFD, such as the EXIF sub-IFD (0x8769).
    ExifIfd& SubIfd(std::uint16_t tag, ExifIfd ifd);
    // The maker-note entry (0x927C): UNDEFINED bytes that hold the nested IFD.
    ExifIfd& MakerNote(ExifIfd ifd);

    // The chain: a next IFD placed by the writer, a next-IFD offset written
    // as given, or this IFD's own offset (a loop).
    ExifIfd& Then(ExifIfd ifd);
    ExifIfd& NextOffset(std::uint32_t offset);
    ExifIfd& NextToSelf();

    struct Entry {
        std::uint16_t Tag = 0;
        std::uint16_t Type = 0;
        std::uint32_t Count = 0;
        std::vector<std::int64_t> Values;
        std::optional<std::uint32_t> ValueField;
        std::shared_ptr<const ExifIfd> Nested;
        bool NestedAsBytes = false;
    };
    const std::vector<Entry>& Entries() const { return Entries_; }
    const std::shared_ptr<const ExifIfd>& Next() const { return Next_; }
    const std::optional<std::uint32_t>& NextField() const { return NextField_; }
    bool LoopsToSelf() const { return LoopsToSelf_; }

private:
    std::vector<Entry> Entries_;
    std::shared_ptr<const ExifIfd> Next_;
    std::optional<std::uint32_t> NextField_;
    bool LoopsToSelf_ = false;
};

// The writer puts IFD0 right after the 8-byte TIFF header.
inline constexpr std::uint32_t ExifIfd0Offset = 8;

// The TIFF block (header, then the IFDs in the order they are met, each
// followed by its values and nested IFDs), padded with zeros to minSize.
std::string ExifTiffBlock(const ExifIfd& ifd0, ExifByteOrder order, std::size_t minSize = 0);
// "Exif", two zero bytes and the TIFF block: the payload of an APP1 segment.
std::string ExifPayload(const ExifIfd& ifd0, ExifByteOrder order, std::size_t minSize = 0);
// The whole segment: marker, length word (cut to 16 bits when the payload
// is too big for it) and payload.
std::string ExifApp1(const ExifIfd& ifd0, ExifByteOrder order, std::size_t minSize = 0);
// The JPEG's bytes with the segment inserted right after the start of image.
std::string InsertAfterSoi(const std::string& jpeg, const std::string& segment);

// A Canon maker note: a few camera entries and the owner name (tag 9).
ExifIfd CanonMakerNote(const std::string& ownerName);

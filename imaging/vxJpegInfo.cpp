#include "imaging/vxJpegInfo.h"

#include "platform/Exceptions.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace {

// Last offset past the TIFF header that the reader may reach.
constexpr std::uint32_t SectionLast = 0xFFFF;
// Deep enough for IFD0 -> EXIF -> maker note with room to spare, shallow
// enough that nested pointers cannot exhaust the stack.
constexpr int MaxIfdDepth = 16;

constexpr std::uint16_t StartOfImage = 0xFFD8;
constexpr std::uint8_t EndOfImage = 0xD9;
constexpr std::uint8_t App1 = 0xE1;

constexpr std::uint16_t TagOrientation = 0x0112;
constexpr std::uint16_t TagExifIfd = 0x8769;
constexpr std::uint16_t TagMakerNote = 0x927C;
constexpr std::uint16_t TagGpsIfd = 0x8825;
constexpr std::uint16_t TagInteropIfd = 0xA005;

enum : std::uint16_t {
    ftByte = 1,
    ftAscii = 2,
    ftShort = 3,
    ftLong = 4,
    ftRational = 5,
    ftUndefined = 7,
    ftSLong = 9,
    ftSRational = 10,
};

// Bytes of one value of a supported type, 0 for any other type.
std::uint32_t ValueSize(std::uint16_t type)
{
    switch (type) {
    case ftByte:
    case ftAscii:
    case ftUndefined:
        return 1;
    case ftShort:
        return 2;
    case ftLong:
    case ftSLong:
        return 4;
    case ftRational:
    case ftSRational:
        return 8;
    default:
        return 0;
    }
}

AnsiString HexByte(std::uint8_t b)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    return {digits[b >> 4], digits[b & 0xF]};
}

// Walks the segments after the start of image up to the first APP1.
bool FindApp1(TvxExifStream& stream)
{
    for (;;) {
        if (stream.ReadByte() != 0xFF)
            return false;
        const std::uint8_t marker = stream.ReadByte();
        if (marker == EndOfImage)
            return false;
        if (marker == App1)
            return true;
        const std::uint16_t length = stream.ReadWord();
        stream.SetPosition(stream.Position + std::uint16_t(length - 2));
    }
}

// The APP1 body must start with "Exif", a zero word and a TIFF header,
// which sets ExifBase and the byte order.
bool ReadHeaders(TvxExifStream& stream)
{
    stream.ReadWord();  // segment length, not needed
    AnsiString signature;
    for (int i = 0; i < 4; ++i)
        signature += stream.ReadChar();
    if (signature != "Exif" || stream.ReadWord() != 0)
        return false;
    stream.ExifBase = stream.Position;
    const std::uint16_t order = stream.ReadWord();
    if (order == 0x4949)
        stream.BigEndian = 0;
    else if (order == 0x4D4D)
        stream.BigEndian = 1;
    else
        return false;
    return stream.ReadWord() == 42;
}

}  // namespace

// One IFD call on the walk's current path: its depth, and the offsets of
// the IFDs of its chain, which stay open until the call ends.
class TvxExifStream::TIfdVisit {
public:
    explicit TIfdVisit(TvxExifStream& stream) : Stream_(stream) { ++Stream_.Depth; }
    ~TIfdVisit()
    {
        for (const std::uint32_t offset : Entered_)
            Stream_.Open.erase(offset);
        --Stream_.Depth;
    }
    TIfdVisit(const TIfdVisit&) = delete;
    TIfdVisit& operator=(const TIfdVisit&) = delete;

    // False when the IFD is already being read or the walk is too deep.
    bool Enter(std::uint32_t offset)
    {
        if (Stream_.Depth > MaxIfdDepth || !Stream_.Open.insert(offset).second)
            return false;
        Entered_.push_back(offset);
        return true;
    }

private:
    TvxExifStream& Stream_;
    std::vector<std::uint32_t> Entered_;
};

void TvxExifStream::SetPosition(std::uint32_t value)
{
    if (ExifBase != 0 && std::uint64_t(value) > std::uint64_t(ExifBase) + SectionLast)
        throw Exception("Exif section out of bounds");
    TvxFileStream::SetPosition(value);
}

// Offsets are relative to the TIFF header; a sum past 32 bits saturates so
// that it stays beyond the bound instead of wrapping back before it.
void TvxExifStream::SetExifPosition(std::uint64_t offset)
{
    const std::uint64_t target = ExifBase + offset;
    SetPosition(std::uint32_t(std::min<std::uint64_t>(target, std::numeric_limits<std::uint32_t>::max())));
}

void TvxExifStream::Charge(std::uint64_t units)
{
    if (units > Budget)
        throw Exception("Exif section out of bounds");
    Budget -= units;
}

bool TvxExifStream::ReadIfd(std::uint32_t offset, std::uint8_t kind, bool canon, TStringList& list)
{
    TIfdVisit visit(*this);
    // Orientation is IFD0's alone: the thumbnail's IFD1 chained after it
    // may hold one of its own.
    bool ifd0 = kind == ikMain && Depth == 1;
    try {
        for (;;) {
            if (!visit.Enter(offset))
                return false;
            SetExifPosition(offset);
            Charge(2);
            const std::uint16_t count = ReadWord();
            for (std::uint32_t i = 0; i < count; ++i)
                if (!ReadEntry(kind, canon, ifd0, list))
                    return false;
            Charge(4);
            const std::uint32_t next = ReadLong();
            if (next > SectionLast)
                return false;
            if (next == 0)
                return true;
            offset = next;
            canon = false;
            ifd0 = false;
        }
    } catch (const Exception&) {
        return false;  // a damaged directory: what it listed so far stays
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool TvxExifStream::ReadEntry(std::uint8_t kind, bool canon, bool ifd0, TStringList& list)
{
    Charge(12);
    const std::uint32_t entry = Position;
    const std::uint16_t tag = ReadWord();
    const std::uint16_t type = ReadWord();
    const std::uint32_t count = ReadLong();
    const std::uint32_t value = ReadLong();
    const std::optional<AnsiString> text = ValueText(type, count, value, entry);
    if (!text)
        return false;
    switch (tag) {
    case TagExifIfd:
        ReadSubIfd(value, ikExif, false, list);
        break;
    case TagMakerNote:
        ReadSubIfd(value, ikMakerNote, MakeIsCanon(list), list);
        break;
    case TagGpsIfd:
    case TagInteropIfd:
        break;
    default:
        if (!text->empty())
            list.Add((tag != TagOrientation || ifd0 ? TagName(kind, tag, canon) : AnsiString()) + "=" + *text);
    }
    SetPosition(entry + 12);
    return true;
}

void TvxExifStream::ReadSubIfd(std::uint32_t offset, std::uint8_t kind, bool canon, TStringList& list)
{
    if (!ReadIfd(offset, kind, canon, list))
        list.Add("=[ ERROR ]");
}

bool TvxExifStream::MakeIsCanon(const TStringList& list)
{
    Charge(std::uint64_t(list.Count()));  // the lookup scans the list
    return SameText(list.Values("Make"), "Canon");
}

std::optional<AnsiString> TvxExifStream::ValueText(std::uint16_t type, std::uint32_t count, std::uint32_t value,
                                                   std::uint32_t entry)
{
    const std::uint64_t size = ValueSize(type);
    if (size == 0)
        return std::nullopt;
    if ((type == ftLong || type == ftSLong) && count <= 1)
        return type == ftLong ? std::to_string(value) : std::to_string(std::int32_t(value));

    const std::uint64_t bytes = size * count;
    Charge(bytes);
    if (size <= 4 && bytes <= 4) {
        SetPosition(entry + 8);
    } else {
        // The whole block must lie in the section, so that a huge count
        // cannot carry the reads past the bound.
        if (bytes > 0)
            SetExifPosition(value + bytes - 1);
        SetExifPosition(value);
    }

    if (type == ftAscii) {
        AnsiString chars;
        for (std::uint32_t i = 0; i < count; ++i)
            chars += ReadChar();
        return CleanText(chars);
    }
    const char* separator = type == ftUndefined ? " " : ",";
    AnsiString text;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i > 0)
            text += separator;
        text += ElementText(type);
    }
    return text;
}

AnsiString TvxExifStream::ElementText(std::uint16_t type)
{
    switch (type) {
    case ftByte:
        return std::to_string(ReadByte());
    case ftShort:
        return std::to_string(ReadWord());
    case ftLong:
        return std::to_string(ReadLong());
    case ftSLong:
        return std::to_string(std::int32_t(ReadLong()));
    case ftUndefined:
        return HexByte(ReadByte());
    case ftRational: {
        const std::uint32_t numerator = ReadLong();
        return std::to_string(numerator) + "/" + std::to_string(ReadLong());
    }
    default: {  // ftSRational
        const std::int32_t numerator = std::int32_t(ReadLong());
        return std::to_string(numerator) + "/" + std::to_string(std::int32_t(ReadLong()));
    }
    }
}

bool ReadExif(const AnsiString& fileName, TStringList& list)
{
    TvxExifStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    if (stream.NoData() || stream.ReadWord() != StartOfImage || !FindApp1(stream) || !ReadHeaders(stream))
        return false;
    const std::uint32_t ifd0 = stream.ReadLong();
    return stream.ReadIfd(ifd0, ikMain, false, list);
}

AnsiString TagName(std::uint8_t kind, std::uint16_t tag, bool canon)
{
    if (kind == ikMain || kind == ikExif) {
        switch (tag) {
        case 0x010F:
            return "Make";
        case 0x0110:
            return "Model";
        case 0x0132:
            return "DateTime";
        }
    }
    if (kind == ikMain && tag == TagOrientation)
        return "Orientation";
    if (kind == ikMakerNote && canon && tag == 9)
        return "Owner Name";
    return {};
}

AnsiString CleanText(const AnsiString& text)
{
    AnsiString clean;
    for (const char c : text)
        if (std::uint8_t(c) >= 0x20)
            clean += c;
    return clean;
}

int ExifOrientation(const TStringList& list)
{
    const AnsiString value = list.Values("Orientation");
    return value.size() == 1 && value[0] >= '1' && value[0] <= '8' ? value[0] - '0' : 1;
}

int ReadOrientation(const AnsiString& fileName)
{
    TStringList list;
    try {
        if (ReadExif(fileName, list))
            return ExifOrientation(list);
    } catch (const Exception&) {
        // Unreadable EXIF data leaves the photo as it is stored.
    }
    return 1;
}

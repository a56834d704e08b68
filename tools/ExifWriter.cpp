#include "tools/ExifWriter.h"

#include <stdexcept>

namespace {

// Bytes of one written number of the type; RATIONAL values take two.
int UnitSize(std::uint16_t type)
{
    switch (type) {
    case Tiff::Short:
    case Tiff::SShort:
        return 2;
    case Tiff::Long:
    case Tiff::SLong:
    case Tiff::Rational:
    case Tiff::SRational:
    case Tiff::Float:
        return 4;
    case Tiff::Double:
        return 8;
    default:
        return 1;
    }
}

int UnitsPerValue(std::uint16_t type)
{
    return type == Tiff::Rational || type == Tiff::SRational ? 2 : 1;
}

class TiffBuilder {
public:
    explicit TiffBuilder(ExifByteOrder order) : Order_(order) {}

    std::string Build(const ExifIfd& ifd0)
    {
        Bytes_.assign(2, Order_ == ExifByteOrder::Intel ? 'I' : 'M');
        Append(42, 2);
        Append(ExifIfd0Offset, 4);
        Place(ifd0);
        return Bytes_;
    }

private:
    void Put(std::size_t at, std::uint64_t value, int size)
    {
        for (int i = 0; i < size; ++i) {
            const int shift = 8 * (Order_ == ExifByteOrder::Intel ? i : size - 1 - i);
            Bytes_[at + std::size_t(i)] = char((value >> shift) & 0xFF);
        }
    }

    void Append(std::uint64_t value, int size)
    {
        Bytes_.resize(Bytes_.size() + std::size_t(size));
        Put(Bytes_.size() - std::size_t(size), value, size);
    }

    std::string Encode(const ExifIfd::Entry& entry)
    {
        TiffBuilder values(Order_);
        for (const std::int64_t value : entry.Values)
            values.Append(std::uint64_t(value), UnitSize(entry.Type));
        return values.Bytes_;
    }

    // Writes the IFD at the end of the block, then what it points to;
    // returns its offset.
    std::uint32_t Place(const ExifIfd& ifd)
    {
        const std::size_t at = Bytes_.size();
        const auto& entries = ifd.Entries();
        Bytes_.resize(at + 2 + 12 * entries.size() + 4);
        Put(at, entries.size(), 2);
        for (std::size_t i = 0; i < entries.size(); ++i)
            PlaceEntry(at + 2 + 12 * i, entries[i]);
        const std::size_t next = at + 2 + 12 * entries.size();
        if (ifd.Next())
            Put(next, Place(*ifd.Next()), 4);
        else if (ifd.LoopsToSelf())
            Put(next, at, 4);
        else
            Put(next, ifd.NextField().value_or(0), 4);
        return std::uint32_t(at);
    }

    void PlaceEntry(std::size_t at, const ExifIfd::Entry& entry)
    {
        Put(at, entry.Tag, 2);
        Put(at + 2, entry.Type, 2);
        std::uint32_t count = entry.Count;
        if (entry.Nested) {
            const std::uint32_t offset = Place(*entry.Nested);
            if (entry.NestedAsBytes)
                count = std::uint32_t(Bytes_.size() - offset);
            Put(at + 8, offset, 4);
        } else if (entry.ValueField) {
            Put(at + 8, *entry.ValueField, 4);
        } else {
            const std::string data = Encode(entry);
            if (data.size() <= 4) {
                Bytes_.replace(at + 8, data.size(), data);
            } else {
                if (Bytes_.size() % 2 != 0)
                    Bytes_ += '\0';
                Put(at + 8, Bytes_.size(), 4);
                Bytes_ += data;
            }
        }
        Put(at + 4, count, 4);
    }

    ExifByteOrder Order_;
    std::string Bytes_;
};

}  // namespace

ExifIfd& ExifIfd::Add(std::uint16_t tag, std::uint16_t type, std::vector<std::int64_t> values)
{
    const std::uint32_t count = std::uint32_t(values.size() / std::size_t(UnitsPerValue(type)));
    Entries_.push_back({tag, type, count, std::move(values), std::nullopt, nullptr, false});
    return *this;
}

ExifIfd& ExifIfd::Ascii(std::uint16_t tag, const std::string& text)
{
    std::vector<std::int64_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return Add(tag, Tiff::Ascii, std::move(bytes));
}

ExifIfd& ExifIfd::Orientation(std::uint16_t value)
{
    return Add(0x0112, Tiff::Short, {value});
}

ExifIfd& ExifIfd::Raw(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t valueField)
{
    Entries_.push_back({tag, type, count, {}, valueField, nullptr, false});
    return *this;
}

ExifIfd& ExifIfd::SubIfd(std::uint16_t tag, ExifIfd ifd)
{
    Entries_.push_back({tag, Tiff::Long, 1, {}, std::nullopt, std::make_shared<const ExifIfd>(std::move(ifd)), false});
    return *this;
}

ExifIfd& ExifIfd::MakerNote(ExifIfd ifd)
{
    Entries_.push_back(
        {0x927C, Tiff::Undefined, 0, {}, std::nullopt, std::make_shared<const ExifIfd>(std::move(ifd)), true});
    return *this;
}

ExifIfd& ExifIfd::Then(ExifIfd ifd)
{
    Next_ = std::make_shared<const ExifIfd>(std::move(ifd));
    return *this;
}

ExifIfd& ExifIfd::NextOffset(std::uint32_t offset)
{
    NextField_ = offset;
    return *this;
}

ExifIfd& ExifIfd::NextToSelf()
{
    LoopsToSelf_ = true;
    return *this;
}

std::string ExifTiffBlock(const ExifIfd& ifd0, ExifByteOrder order, std::size_t minSize)
{
    std::string block = TiffBuilder(order).Build(ifd0);
    if (block.size() < minSize)
        block.resize(minSize, '\0');
    return block;
}

std::string ExifPayload(const ExifIfd& ifd0, ExifByteOrder order, std::size_t minSize)
{
    return std::string("Exif\0\0", 6) + ExifTiffBlock(ifd0, order, minSize);
}

std::string ExifApp1(const ExifIfd& ifd0, ExifByteOrder order, std::size_t minSize)
{
    const std::string payload = ExifPayload(ifd0, order, minSize);
    const std::size_t length = payload.size() + 2;
    return std::string{char(0xFF), char(0xE1), char((length >> 8) & 0xFF), char(length & 0xFF)} + payload;
}

std::string InsertAfterSoi(const std::string& jpeg, const std::string& segment)
{
    if (jpeg.size() < 2 || jpeg[0] != char(0xFF) || jpeg[1] != char(0xD8))
        throw std::invalid_argument("not a JPEG: no start of image");
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

ExifIfd CanonMakerNote(const std::string& ownerName)
{
    ExifIfd note;
    note.Add(0x0001, Tiff::Short, {92, 2, 0, 4, 0, 0, 0})
        .Ascii(0x0006, "IMG:PowerShot S40 JPEG")
        .Ascii(0x0007, "Firmware Version 1.10")
        .Ascii(0x0009, ownerName)
        .Add(0x0010, Tiff::Long, {0x01300000});
    return note;
}

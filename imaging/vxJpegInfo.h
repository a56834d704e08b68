#pragma once
// Reads the EXIF data of a JPEG file into "name=value" lines: the segments
// up to the first APP1, its TIFF header, then the image file directories
// (IFDs) depth first, every entry of a supported type turned into text.

#include "imaging/vxFileStream.h"
#include "platform/StringList.h"
#include "platform/Text.h"

#include <cstdint>
#include <optional>
#include <set>

// Which directory an IFD is, passed down the recursion.
enum TIfdKind : std::uint8_t {
    ikMain = 0,       // IFD0 and its chain
    ikExif = 1,       // the EXIF sub-IFD and its chain
    ikMakerNote = 4,  // the maker note and its chain
};

// A bounded file reader that refuses positions more than 65535 bytes past
// the TIFF header once ExifBase is set.
class TvxExifStream : public TvxFileStream {
public:
    using TvxFileStream::TvxFileStream;

    void SetPosition(std::uint32_t value) override;
    // Reads the IFD at ExifBase + offset and its chain; false when any of
    // them fails.
    bool ReadIfd(std::uint32_t offset, std::uint8_t kind, bool canon, TStringList& list);

    // File offset of the TIFF header, to which IFD offsets are relative.
    std::uint32_t ExifBase = 0;

private:
    class TIfdVisit;

    bool ReadEntry(std::uint8_t kind, bool canon, bool ifd0, TStringList& list);
    void ReadSubIfd(std::uint32_t offset, std::uint8_t kind, bool canon, TStringList& list);
    bool MakeIsCanon(const TStringList& list);
    // Nothing for a type this reader does not know.
    std::optional<AnsiString> ValueText(std::uint16_t type, std::uint32_t count, std::uint32_t value,
                                        std::uint32_t entry);
    AnsiString ElementText(std::uint16_t type);
    void SetExifPosition(std::uint64_t offset);
    void Charge(std::uint64_t units);

    // IFDs on the current path of the walk, to cut loops.
    std::set<std::uint32_t> Open;
    int Depth = 0;
    // Bytes and list lines that this reader may still go through, so that
    // overlapping entries cannot multiply the work.
    std::uint64_t Budget = std::uint64_t(16) * 0x10000;
};

// True when the file's EXIF data was found and IFD0 with its chain was read.
// Raises EFOpenError when the file cannot be opened, and "Out of bounds"
// when it ends before the offset of IFD0.
bool ReadExif(const AnsiString& fileName, TStringList& list);

AnsiString TagName(std::uint8_t kind, std::uint16_t tag, bool canon);

// The EXIF orientation of the list's IFD0 (1 to 8: how the stored pixels
// are to be turned to stand upright); 1 when the value is missing, not one
// number or out of that range.
int ExifOrientation(const TStringList& list);
// The EXIF orientation of the file, 1 when ReadExif fails or raises.
int ReadOrientation(const AnsiString& fileName);
// The text without its characters below 0x20.
AnsiString CleanText(const AnsiString& text);

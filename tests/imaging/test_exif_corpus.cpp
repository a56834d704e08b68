// ReadExif over real camera files, checked against exiftool's reading of
// them in the corpus's manifest.tsv.

#include "imaging/IJpeg.h"
#include "imaging/vxJpegInfo.h"

#include "platform/Exceptions.h"

#include "AutoOrientation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

const std::filesystem::path CorpusDir = PELLIMAR_SOURCE_DIR "/../shared/corpus/exif";

constexpr const char* Fields[] = {"Make", "Model", "DateTime", "Owner Name"};

// Files where this reader rightly differs from exiftool, with the fields
// that differ.
struct KnownDifference {
    const char* File;
    const char* Fields;  // as ReportedDifferences() writes them
    const char* Reason;
};

// ASCII values keep what follows their first zero byte: only bytes below
// 0x20 are dropped, where exiftool stops at the first zero.
const KnownDifference KnownDifferences[] = {
    {"es__11-tests.jpg", "Owner Name", "zeros, then stray bytes after them"},
    {"es__WWL__Polaroid__ION230.jpg", "Model", "count one past the zero: ION230\\0F"},
    {"es__no_exif.jpg", "DateTime", "EXIF only in the second APP1"},
    {"mei__Canon_PowerShot_S40_1.jpg", "Owner Name", "stray bytes after the zero"},
    {"mei__Issue_122.jpg", "Owner Name", "stray bytes after the zero"},
    {"mei__Sony_DSC-HX5V_2.jpg", "DateTime", "an IFD0 entry of type 0 before DateTime ends IFD0"},
    {"mei__Sony_Mavica.jpg", "Model", "two strings in one value: MAVICA\\03ghx7y"},
    {"mei__Trust_PowerCam_Zoom_LCD_710.jpg", "Make, Model", "counts that run into the next value"},
    {"mei__c3018ebe53d0046eecb58858ca869a99.jpg", "DateTime", "TIFF magic number 0x132A, not 42"},
};

struct ManifestRow {
    std::string File;
    std::string Expected[4];  // in the order of Fields; empty for no tag
};

std::vector<ManifestRow> ReadManifest()
{
    std::ifstream in(CorpusDir / "manifest.tsv", std::ios::binary);
    std::vector<ManifestRow> rows;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream columns(line);
        ManifestRow row;
        std::getline(columns, row.File, '\t');
        for (std::string& value : row.Expected) {
            std::getline(columns, value, '\t');
            if (value == "-")
                value.clear();  // no tag; an empty tag gives no line either
        }
        rows.push_back(row);
    }
    return rows;
}

std::string TrimRight(std::string text)
{
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The fields on which ReadExif and exiftool disagree, joined by ", ";
// detail gets each as "Field: ours | exiftool's".
std::string ReportedDifferences(const ManifestRow& row, std::string& detail)
{
    TStringList list;
    try {
        ReadExif((CorpusDir / row.File).string(), list);
    } catch (const Exception& e) {
        detail += "raised \"" + e.Message + "\" ";
    }
    std::string fields;
    for (std::size_t i = 0; i < std::size(Fields); ++i) {
        const std::string ours = TrimRight(list.Values(Fields[i]));
        if (ours == row.Expected[i])
            continue;
        fields += (fields.empty() ? "" : ", ") + std::string(Fields[i]);
        detail += std::string(Fields[i]) + ": \"" + ours + "\" | \"" + row.Expected[i] + "\"; ";
    }
    return fields;
}

TEST(ExifCorpus, AgreesWithExiftoolExceptForKnownDifferences)
{
    if (!std::filesystem::is_directory(CorpusDir))
        GTEST_SKIP() << "no EXIF corpus at " << CorpusDir;
    const std::vector<ManifestRow> rows = ReadManifest();
    ASSERT_FALSE(rows.empty());

    std::map<std::string, const KnownDifference*> known;
    for (const KnownDifference& difference : KnownDifferences)
        known[difference.File] = &difference;

    for (const ManifestRow& row : rows) {
        std::string detail;
        const std::string fields = ReportedDifferences(row, detail);
        const auto entry = known.find(row.File);
        if (entry == known.end())
            EXPECT_EQ(fields, "") << row.File << ": " << detail;
        else
            EXPECT_EQ(fields, entry->second->Fields) << row.File << " (" << entry->second->Reason << "): " << detail;
    }
    for (const KnownDifference& difference : KnownDifferences) {
        const std::string file = difference.File;
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const ManifestRow& row) { return row.File == file; }))
            << file << " is not in the manifest";
    }
}

// Each file's orientation as exiftool reads IFD0's tag; "-" for none.
std::vector<std::pair<std::string, std::string>> ReadOrientations()
{
    std::ifstream in(CorpusDir / "orientation.tsv", std::ios::binary);
    std::vector<std::pair<std::string, std::string>> rows;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        rows.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return rows;
}

// The turned files report their size turned from the header on.
TEST(ExifCorpus, OrientationAgreesWithExiftoolAndTurnsTheHeaderSize)
{
    if (!std::filesystem::is_directory(CorpusDir))
        GTEST_SKIP() << "no EXIF corpus at " << CorpusDir;
    const auto rows = ReadOrientations();
    ASSERT_FALSE(rows.empty());
    int turned = 0;
    for (const auto& [file, value] : rows) {
        const std::string path = (CorpusDir / file).string();
        const int expected = value == "-" ? 1 : std::stoi(value);
        EXPECT_EQ(ReadOrientation(path), expected) << file;
        TIJpeg jpeg;
        jpeg.LoadFromFile(path);
        EXPECT_EQ(jpeg.Orientation(), expected) << file;
        if (expected != 6)
            continue;
        ++turned;
        TIJpeg stored;
        {
            const TAutoOrientationScope off(false);
            stored.LoadFromFile(path);
        }
        EXPECT_EQ(jpeg.GetWidth(), stored.GetHeight()) << file;
        EXPECT_EQ(jpeg.GetHeight(), stored.GetWidth()) << file;
    }
    EXPECT_GT(turned, 0);
}

// Every camera file, the damaged ones included, loads its header and
// decodes at one eighth: a damaged scan decodes what it can.
TEST(ExifCorpus, EveryFileLoadsItsHeaderAndDecodesAtOneEighth)
{
    if (!std::filesystem::is_directory(CorpusDir))
        GTEST_SKIP() << "no EXIF corpus at " << CorpusDir;
    for (const ManifestRow& row : ReadManifest()) {
        TIJpeg jpeg;
        jpeg.LoadFromFile((CorpusDir / row.File).string());
        ASSERT_GT(jpeg.GetWidth(), 0) << row.File;
        ASSERT_GT(jpeg.GetHeight(), 0) << row.File;
        const int width = (jpeg.GetWidth() + 7) / 8;
        jpeg.SetScale(3);
        EXPECT_EQ(jpeg.GetWidth(), width) << row.File;
        TBitmap target;
        target.SetSize(jpeg.GetWidth(), jpeg.GetHeight());
        EXPECT_NO_THROW(target.Canvas().Draw(0, 0, jpeg)) << row.File;
        EXPECT_TRUE(jpeg.Decoded()) << row.File;
    }
}

}  // namespace

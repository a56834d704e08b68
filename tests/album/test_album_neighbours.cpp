// The photos that next and previous steps show, found from the navigator's
// lists and the album on disk.

#include "album/AlbumModel.h"

#include "album/Album.h"
#include "TempDir.h"

#include <QDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Names = std::vector<AnsiString>;

// The photos `count` steps from the cursor show, as the preload asks.
Names AlbumSteps(const AnsiString& root, const TAlbumCursor& cursor, bool forward, int count)
{
    return TAlbumModel(root, cursor).Steps(forward, count);
}

int IndexOf(const std::vector<AnsiString>& names, const char* name)
{
    const auto at = std::find(names.begin(), names.end(), AnsiString(name ? name : ""));
    return at == names.end() ? -1 : int(at - names.begin());
}

class AlbumNeighboursTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* photo :
             {"2003/11/001", "2003/11/002", "2003/11/003", "2004/01/001", "2004/02/001", "2004/02/002", "2006/03/001"})
            WriteFile(Dir / (std::string(photo) + ".jpg"), "x");
        for (const char* folder : {"2003/12", "2005"})  // an empty month, a year without months
            QDir().mkpath(QString::fromStdString(Dir / folder));
    }

    AnsiString Root() const { return Utf8ToAnsi(Dir.Path()); }

    // The lists as the navigator fills them, on a year, month and photo
    // (null: none selected).
    TAlbumCursor At(const char* year, const char* month, const char* photo) const
    {
        TAlbumCursor c;
        c.Years = ListYears(Root());
        c.Year = IndexOf(c.Years, year);
        if (c.Year >= 0)
            c.Months = ListMonths(Root(), year);
        c.Month = IndexOf(c.Months, month);
        if (c.Month >= 0)
            c.Photos = ListPhotos(Root(), year, month);
        c.Photo = IndexOf(c.Photos, photo);
        return c;
    }

    TempDir Dir;
};

TEST_F(AlbumNeighboursTest, StepsAsTheNavigatorDoes)
{
    const struct {
        const char *year, *month, *photo, *next, *previous;
    } cases[] = {
        {"2003", "11", "002", "2003\\11\\003.jpg", "2003\\11\\001.jpg"},
        // Into an empty month: that step shows no photo.
        {"2003", "11", "003", "", "2003\\11\\002.jpg"},
        {"2003", "12", nullptr, "2004\\01\\001.jpg", "2003\\11\\003.jpg"},
        // Back into a year whose last month is empty.
        {"2004", "01", "001", "2004\\02\\001.jpg", ""},
        // On into a year without months.
        {"2004", "02", "002", "", "2004\\02\\001.jpg"},
        // The ends wrap round, as Yes to the end-of-album question does.
        {"2006", "03", "001", "2003\\11\\001.jpg", ""},
        {"2003", "11", "001", "2003\\11\\002.jpg", "2006\\03\\001.jpg"},
    };
    for (const auto& c : cases) {
        const TAlbumCursor at = At(c.year, c.month, c.photo);
        EXPECT_EQ(AlbumSteps(Root(), at, true, 1), Names{c.next})
            << c.year << "/" << c.month << "/" << (c.photo ? c.photo : "-");
        EXPECT_EQ(AlbumSteps(Root(), at, false, 1), Names{c.previous})
            << c.year << "/" << c.month << "/" << (c.photo ? c.photo : "-");
    }
}

// Each step goes on from where the one before it stopped, a step that shows
// no photo included.
TEST_F(AlbumNeighboursTest, StepsOneAfterAnother)
{
    EXPECT_EQ(AlbumSteps(Root(), At("2003", "11", "002"), true, 4),
              (Names{"2003\\11\\003.jpg", "", "2004\\01\\001.jpg", "2004\\02\\001.jpg"}));
    EXPECT_EQ(AlbumSteps(Root(), At("2004", "02", "001"), false, 3),
              (Names{"2004\\01\\001.jpg", "", "2003\\11\\003.jpg"}));
    // Round the end of the album and on, through a year without months.
    EXPECT_EQ(AlbumSteps(Root(), At("2004", "02", "002"), true, 4),
              (Names{"", "2006\\03\\001.jpg", "2003\\11\\001.jpg", "2003\\11\\002.jpg"}));
}

TEST_F(AlbumNeighboursTest, ListsWithNothingSelectedOrNothingInThemAreSafe)
{
    TAlbumCursor broken = At("2003", "11", "002");
    broken.Month = 7;  // beyond its list: as none selected, the step starts at the year's first month
    EXPECT_EQ(AlbumSteps(Root(), broken, true, 1), Names{"2003\\11\\001.jpg"});
    EXPECT_EQ(AlbumSteps(Root(), TAlbumCursor{}, true, 2), (Names{"", ""}));
    EXPECT_EQ(AlbumSteps(Root(), TAlbumCursor{}, false, 1), Names{""});
}

// A month numbered beyond 999 before 2003/11: its neighbours follow the
// numbers, and its last photo is the highest number.
TEST_F(AlbumNeighboursTest, AMonthOfMoreThan999PhotosStepsByNumber)
{
    for (int i = 1; i <= 1001; ++i)
        WriteFile(Dir / QString::asprintf("2003/10/%03d.jpg", i).toStdString(), "x");
    const struct {
        const char *month, *photo, *next, *previous;
    } cases[] = {
        {"10", "100", "2003\\10\\101.jpg", "2003\\10\\099.jpg"},
        {"10", "999", "2003\\10\\1000.jpg", "2003\\10\\998.jpg"},
        {"10", "1000", "2003\\10\\1001.jpg", "2003\\10\\999.jpg"},
        {"11", "001", "2003\\11\\002.jpg", "2003\\10\\1001.jpg"},
    };
    for (const auto& c : cases) {
        const TAlbumCursor at = At("2003", c.month, c.photo);
        EXPECT_EQ(AlbumSteps(Root(), at, true, 1), Names{c.next}) << c.month << "/" << c.photo;
        EXPECT_EQ(AlbumSteps(Root(), at, false, 1), Names{c.previous}) << c.month << "/" << c.photo;
    }
}

}  // namespace

// The navigator's model: its lists read in cascade, its steps, and the one
// positioning that start-up, the search window and the sorter ask for.

#include "album/AlbumModel.h"

#include "album/Album.h"
#include "TempDir.h"

#include <QDir>
#include <climits>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr TAlbumStep::TList Lists[] = {TAlbumStep::Year, TAlbumStep::Month, TAlbumStep::Photo};

class AlbumModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* photo : {"2003/11/001", "2003/11/002", "2003/11/003", "2004/01/001", "2004/02/001",
                                  "2004/02/002", "2006/03/001", "2006/03/Vue", "2006/03/vue", "2006/03/Nuit"})
            AddPhoto(photo);
        for (const char* folder : {"2003/12", "2005"})  // an empty month, a year without months
            QDir().mkpath(QString::fromStdString(Dir / folder));
    }

    void AddPhoto(const char* photo) { WriteFile(Dir / (std::string(photo) + ".jpg"), "x"); }

    AnsiString Root() const { return Utf8ToAnsi(Dir.Path()); }

    // "YYYY/MM/NNN" as the three lists show it, a part empty for a list
    // with nothing selected.
    static std::string Shown(const TAlbumModel& model)
    {
        const TPhotoPath shown = model.Shown();
        return shown.Year + "/" + shown.Month + "/" + shown.Name;
    }

    TempDir Dir;
};

// Start-up by position, each clamped to its list; the search window by
// name, the letter case of a name counting only to choose between two; the
// sorter by position, then the month's first photo as picking it shows.
TEST_F(AlbumModelTest, PositionneByIndexOrNameReadsEachListOnTheWayDown)
{
    using E = TAlbumEntry;
    const std::optional<E> firstPhoto;
    const struct {
        const char* name;
        TAlbumPosition where;
        const char* shown;
        bool monthRead, showPhoto;
    } cases[] = {
        {"start-up, nothing stored",
         {true, E::AtMost(INT_MAX), E::AtMost(INT_MAX), E::AtMost(INT_MAX)},
         "2006/03/vue",
         true,
         true},
        {"start-up, past the ends", {true, E::AtMost(1), E::AtMost(5), E::AtMost(9)}, "2004/02/002", true, true},
        {"start-up, an empty month", {true, E::AtMost(0), E::AtMost(1), E::AtMost(0)}, "2003/12/", true, true},
        {"start-up, a year without months", {true, E::AtMost(2), E::AtMost(0), E::AtMost(0)}, "2005//", false, true},
        {"start-up, negative", {true, E::AtMost(-1), E::AtMost(0), E::AtMost(0)}, "//", false, true},
        {"search", {false, E::Named("2004"), E::Named("02"), E::Named("002")}, "2004/02/002", true, true},
        {"search, exact case first",
         {false, E::Named("2006"), E::Named("03"), E::Named("vue")},
         "2006/03/vue",
         true,
         true},
        {"search, either case",
         {false, E::Named("2006"), E::Named("03"), E::Named("NUIT")},
         "2006/03/Nuit",
         true,
         true},
        {"search, a photo gone", {false, E::Named("2004"), E::Named("02"), E::Named("007")}, "2004/02/", true, true},
        {"search, a month gone", {false, E::Named("2004"), E::Named("07"), E::Named("001")}, "2004//", false, true},
        {"search, a year gone", {false, E::Named("1999"), E::Named("01"), E::Named("001")}, "//", false, true},
        {"sorter", {true, E::At(1), E::At(1), firstPhoto}, "2004/02/001", true, true},
        {"sorter, an empty month", {true, E::At(0), E::At(1), firstPhoto}, "2003/12/", true, false},
        {"sorter, past the end", {true, E::At(0), E::At(2), firstPhoto}, "2003//", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TAlbumModel model(Root());
        model.ReadYears();  // the navigator as it opened: on the first photo
        ASSERT_EQ(Shown(model), "2003/11/001");
        const TAlbumMove move = model.Positionne(c.where);
        EXPECT_EQ(Shown(model), c.shown);
        EXPECT_EQ(move.MonthRead, c.monthRead);
        EXPECT_EQ(move.ShowPhoto, c.showPhoto);
        EXPECT_FALSE(model.CascadeBloquee());
        // The lists hold what was read for the entries selected.
        const TAlbumCursor& at = model.Cursor();
        const TPhotoPath shown = model.Shown();
        EXPECT_EQ(at.Months, at.Year < 0 ? std::vector<AnsiString>() : ListMonths(Root(), shown.Year));
        EXPECT_EQ(at.Photos.empty(), at.Month < 0 || ListPhotos(Root(), shown.Year, shown.Month).empty());
    }
}

// The search window's names are looked up in the years as listed; start-up
// and the sorter read them again first.
TEST_F(AlbumModelTest, PositionneReadsTheYearsAgainOnlyWhenAsked)
{
    TAlbumModel model(Root());
    model.ReadYears();
    AddPhoto("2001/05/001");
    const TAlbumPosition named{false, TAlbumEntry::Named("2001"), TAlbumEntry::Named("05"), TAlbumEntry::Named("001")};
    model.Positionne(named);
    EXPECT_EQ(Shown(model), "//");
    TAlbumPosition reread = named;
    reread.ReadYears = true;
    model.Positionne(reread);
    EXPECT_EQ(Shown(model), "2001/05/001");
}

// A pick goes on down to the first photo unless the cascade is blocked; a
// year or month without entries empties the lists below, except that the
// photos listed stay while no year is selected.
TEST_F(AlbumModelTest, APickReadsTheListsBelowItDownToTheFirstPhoto)
{
    TAlbumModel model(Root());
    TAlbumMove move = model.ReadYears();
    EXPECT_EQ(Shown(model), "2003/11/001");
    EXPECT_TRUE(move.MonthRead && move.ShowPhoto);

    model.Select(TAlbumStep::Month, 1);
    move = model.ReadPhotos();
    EXPECT_EQ(Shown(model), "2003/12/");
    EXPECT_TRUE(move.MonthRead);
    EXPECT_FALSE(move.ShowPhoto);

    model.Select(TAlbumStep::Year, 2);
    move = model.ReadMonths();
    EXPECT_EQ(Shown(model), "2005//");
    EXPECT_TRUE(model.Cursor().Photos.empty());
    EXPECT_FALSE(move.MonthRead || move.ShowPhoto);

    model.Select(TAlbumStep::Year, 3);
    model.ReadMonths();
    ASSERT_EQ(Shown(model), "2006/03/001");
    model.Select(TAlbumStep::Year, 9);
    move = model.ReadMonths();
    EXPECT_EQ(model.Cursor().Photos.size(), 4u);
    EXPECT_TRUE(model.Cursor().Months.empty());
    EXPECT_FALSE(move.MonthRead || move.ShowPhoto);
}

// Every step as the navigator's buttons take it: what it shows, whether it
// read a month (an empty one leaves no picture) and whether it shows the
// photo selected; a step back into a month or year always shows one, or
// none. The lists a step does not enter are not read again.
TEST_F(AlbumModelTest, StepsThroughTheAlbumAndRoundItsEnds)
{
    const struct {
        bool forward;
        const char* shown;
        bool monthRead, showPhoto, endOfAlbum;
    } steps[] = {
        {true, "2003/11/002", false, true, false},  {true, "2003/11/003", false, true, false},
        {true, "2003/12/", true, false, false},     {true, "2004/01/001", true, true, false},
        {true, "2004/02/001", true, true, false},   {true, "2004/02/002", false, true, false},
        {true, "2005//", false, false, false},      {true, "2006/03/001", true, true, false},
        {false, "2005//", false, true, false},      {false, "2004/02/002", true, true, false},
        {false, "2004/02/001", false, true, false}, {false, "2004/01/001", true, true, false},
        {false, "2003/12/", true, true, false},     {false, "2003/11/003", true, true, false},
        {false, "2003/11/002", false, true, false}, {false, "2003/11/001", false, true, false},
        {false, "2006/03/vue", true, true, true},   {true, "2003/11/001", true, true, true},
    };
    TAlbumModel model(Root());
    model.ReadYears();
    for (const auto& s : steps) {
        SCOPED_TRACE(s.shown);
        int reads[3];
        for (const TAlbumStep::TList list : Lists)
            reads[list] = model.Reads(list);
        const TAlbumStep step = model.Next(s.forward);
        EXPECT_EQ(step.EndOfAlbum, s.endOfAlbum);
        const TAlbumMove move = model.Take(step);
        EXPECT_EQ(Shown(model), s.shown);
        EXPECT_EQ(move.MonthRead, s.monthRead);
        EXPECT_EQ(move.ShowPhoto, s.showPhoto);
        EXPECT_FALSE(model.CascadeBloquee());
        EXPECT_EQ(model.Reads(TAlbumStep::Year), reads[TAlbumStep::Year]);
        EXPECT_EQ(model.Reads(TAlbumStep::Month) > reads[TAlbumStep::Month], step.List == TAlbumStep::Year);
        EXPECT_EQ(model.Reads(TAlbumStep::Photo) > reads[TAlbumStep::Photo], step.List != TAlbumStep::Photo);
    }
}

// The preload's neighbours are the steps the model takes, from where it
// stands, without moving it.
TEST_F(AlbumModelTest, StepsAheadLeaveTheModelWhereItStands)
{
    TAlbumModel model(Root());
    model.ReadYears();
    model.Select(TAlbumStep::Photo, 2);
    EXPECT_EQ(model.Steps(true, 3), (std::vector<AnsiString>{"", "2004\\01\\001.jpg", "2004\\02\\001.jpg"}));
    EXPECT_EQ(model.Steps(false, 1), std::vector<AnsiString>{"2003\\11\\002.jpg"});
    EXPECT_EQ(Shown(model), "2003/11/003");
    EXPECT_EQ(model.Cursor().Photos.size(), 3u);
}

TEST_F(AlbumModelTest, AnEmptyAlbumGoesNowhere)
{
    QDir(QString::fromStdString(Dir.Path())).removeRecursively();
    QDir().mkpath(QString::fromStdString(Dir.Path()));
    TAlbumModel model(Root());
    EXPECT_FALSE(model.ReadYears().ShowPhoto);
    for (const bool forward : {true, false}) {
        const TAlbumStep step = model.Next(forward);
        EXPECT_TRUE(step.EndOfAlbum);
        model.Take(step);
        EXPECT_EQ(Shown(model), "//");
    }
    model.Positionne({true, TAlbumEntry::AtMost(INT_MAX), TAlbumEntry::AtMost(INT_MAX), TAlbumEntry::AtMost(0)});
    EXPECT_EQ(Shown(model), "//");
}

}  // namespace

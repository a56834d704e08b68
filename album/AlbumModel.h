#pragma once
// The navigator's model: the year, month and photo lists of the album root
// and where each stands. Picking a year reads its months, picking a month
// reads its photos, each going on to the first entry of the list below
// unless the cascade is blocked; next and previous steps cross months and
// years and wrap round at the ends of the album. The navigator's window
// shows the model in its lists.

#include "album/Album.h"
#include "platform/Text.h"

#include <optional>
#include <vector>

// Where the navigator stands: the names its year, month and photo lists
// hold and their positions (-1 when none is selected).
struct TAlbumCursor {
    std::vector<AnsiString> Years;
    int Year = -1;
    std::vector<AnsiString> Months;
    int Month = -1;
    std::vector<AnsiString> Photos;
    int Photo = -1;
};

// One next (or previous) step of the navigator from the cursor: the list
// that moves, the entry it moves to, and whether it shows the last photo of
// that month or year rather than the first. At an end of the album the step
// is the one that Yes to the end-of-album question takes.
struct TAlbumStep {
    enum TList { Photo, Month, Year };
    TList List = Photo;
    int Index = -1;
    bool Last = false;
    bool EndOfAlbum = false;
};
TAlbumStep NextStep(const TAlbumCursor& cursor, bool forward);

// The entry of a list to stand on: by its position (none outside the
// list), by its position or the last entry when the list is shorter, or by
// its name (the entry spelled so, else one equal but for letter case, else
// none).
class TAlbumEntry {
public:
    static TAlbumEntry At(int index) { return {By::Index, index, {}}; }
    static TAlbumEntry AtMost(int index) { return {By::IndexOrLast, index, {}}; }
    static TAlbumEntry Named(const AnsiString& name) { return {By::Name, -1, name}; }

    // Its position in the list, or -1.
    int In(const std::vector<AnsiString>& names) const;

private:
    enum class By { Index, IndexOrLast, Name };
    TAlbumEntry(By by, int index, AnsiString name) : By_(by), Index_(index), Name_(std::move(name)) {}

    By By_;
    int Index_;
    AnsiString Name_;
};

// Where to put the navigator at once, the cascade blocked on the way: the
// years read again first or not, the year, the month, then the photo, or
// without one the month's first photo, as picking the month shows it.
struct TAlbumPosition {
    bool ReadYears = false;
    TAlbumEntry Year = TAlbumEntry::At(-1);
    TAlbumEntry Month = TAlbumEntry::At(-1);
    std::optional<TAlbumEntry> Photo;
};

// What a move of the model leaves to its view besides the lists: a month's
// photos read (it may have none), the photo selected (or none) to show.
struct TAlbumMove {
    bool MonthRead = false;
    bool ShowPhoto = false;
};

class TAlbumModel {
public:
    explicit TAlbumModel(AnsiString root, TAlbumCursor cursor = {});

    const TAlbumCursor& Cursor() const { return Cursor_; }
    // On only while a move reads a list without going on below it.
    bool CascadeBloquee() const { return CascadeBloquee_; }
    // How many times that list was read: a view fills its copy again when
    // it changes.
    int Reads(TAlbumStep::TList list) const;

    // Selects an entry of a list, or none for a position outside it; the
    // lists below stay as they are until read.
    void Select(TAlbumStep::TList list, int index);
    // The years of the album root, the first selected. Unless the cascade
    // is blocked, goes on to its months.
    TAlbumMove ReadYears();
    // The months of the year selected, the first selected; none without a
    // year (the photos listed stay). Unless the cascade is blocked, goes on
    // to its photos.
    TAlbumMove ReadMonths();
    // The photos of the month selected, the first selected; none without a
    // month. Unless the cascade is blocked, the first is to be shown.
    TAlbumMove ReadPhotos();

    TAlbumStep Next(bool forward) const { return NextStep(Cursor_, forward); }
    // The photo files that `count` steps one after another show from here,
    // "YYYY\MM\NNN.jpg", empty for a step that shows none.
    std::vector<AnsiString> Steps(bool forward, int count) const;
    // Takes the step: a month or year entered shows its first photo, or its
    // last one for a step back.
    TAlbumMove Take(const TAlbumStep& step);
    // Stands where asked, reading each list on the way down.
    TAlbumMove Positionne(const TAlbumPosition& where);

    // The photo selected, relative to the album root; a list without a
    // selection gives an empty name.
    TPhotoPath Shown() const;

private:
    // Reads one list under the cascade block.
    TAlbumMove Blocked(TAlbumMove (TAlbumModel::*read)());

    AnsiString Root_;
    TAlbumCursor Cursor_;
    bool CascadeBloquee_ = false;
    int Reads_[3] = {0, 0, 0};
};

/*
 * Walks a tree of years, months and photos, keeping for each level a list of names and a selected
 * position. Selecting moves only the position. Reading a level replaces its list, selects the
 * first entry and, unless the cascade is blocked, goes on to the level below. Longer moves block
 * the cascade so that they can choose an entry before the next level is read. A step is worked out
 * from the lists alone, then taken on the model or on a copy that looks ahead.
 */
#include "album/AlbumModel.h"

#include <QScopeGuard>
#include <QString>
#include <algorithm>

namespace {

// Signed, so that Count - 1 on an empty list is -1, the position for none, and not a huge unsigned
// number.
int Count(const std::vector<AnsiString>& names)
{
    return int(names.size());
}

// The name at that position, empty outside the list.
AnsiString NameAt(const std::vector<AnsiString>& names, int index)
{
    return index >= 0 && index < Count(names) ? names[std::size_t(index)] : AnsiString();
}

// The first entry, or none in an empty list, as a list control selects when
// it is filled.
int First(const std::vector<AnsiString>& names)
{
    return names.empty() ? -1 : 0;
}

// Letter case compared as a list control's search by text compares it.
int Find(const std::vector<AnsiString>& names, const AnsiString& name, Qt::CaseSensitivity sensitivity)
{
    const QString wanted = FromAnsi(name);
    for (int i = 0; i < Count(names); ++i)
        if (FromAnsi(names[std::size_t(i)]).compare(wanted, sensitivity) == 0)
            return i;
    return -1;
}

// A list below one with nothing selected holds nothing.
TAlbumCursor Consistent(TAlbumCursor c)
{
    // From the top down: once the months are cleared, no month position passes the next test, so
    // the photos go too. ReadMonths can leave photos listed without a year, and NextStep would
    // walk through them.
    if (c.Year < 0 || c.Year >= Count(c.Years)) {
        c.Year = -1;
        c.Months.clear();
    }
    if (c.Month < 0 || c.Month >= Count(c.Months)) {
        c.Month = -1;
        c.Photos.clear();
    }
    if (c.Photo < 0 || c.Photo >= Count(c.Photos))
        c.Photo = -1;
    return c;
}

}  // namespace

TAlbumStep NextStep(const TAlbumCursor& c, bool forward)
{
    if (forward) {
        // In an empty month both sides are -1, so the step passes on to the next month; with
        // photos listed but none selected it goes to photo 0.
        if (c.Photo < Count(c.Photos) - 1)
            return {TAlbumStep::Photo, c.Photo + 1};
        if (c.Month < Count(c.Months) - 1)
            return {TAlbumStep::Month, c.Month + 1};
        if (c.Year < Count(c.Years) - 1)
            return {TAlbumStep::Year, c.Year + 1};
        return {TAlbumStep::Year, 0, false, true};
    }
    // With no photo selected the step starts from the month.
    const int photo = c.Photo < 0 ? 0 : c.Photo;
    if (photo > 0)
        return {TAlbumStep::Photo, photo - 1};
    if (c.Month > 0)
        return {TAlbumStep::Month, c.Month - 1, true};
    if (c.Year > 0)
        return {TAlbumStep::Year, c.Year - 1, true};
    return {TAlbumStep::Year, Count(c.Years) - 1, true, true};
}

int TAlbumEntry::In(const std::vector<AnsiString>& names) const
{
    switch (By_) {
    case By::Index:
        return Index_ >= 0 && Index_ < Count(names) ? Index_ : -1;
    case By::IndexOrLast:
        // AtMost(7) in a list of 3 becomes At(2); in an empty list it becomes At(-1), which is
        // none.
        return At(std::min(Index_, Count(names) - 1)).In(names);
    case By::Name:
        break;
    }
    // Names may differ only in case: in the list IMG1, img1 the name img1 must give 1, not 0.
    const int exact = Find(names, Name_, Qt::CaseSensitive);
    return exact >= 0 ? exact : Find(names, Name_, Qt::CaseInsensitive);
}

TAlbumModel::TAlbumModel(AnsiString root, TAlbumCursor cursor) : Root_(std::move(root)), Cursor_(std::move(cursor)) {}

int TAlbumModel::Reads(TAlbumStep::TList list) const
{
    return Reads_[list];
}

void TAlbumModel::Select(TAlbumStep::TList list, int index)
{
    switch (list) {
    case TAlbumStep::Year:
        Cursor_.Year = TAlbumEntry::At(index).In(Cursor_.Years);
        break;
    case TAlbumStep::Month:
        Cursor_.Month = TAlbumEntry::At(index).In(Cursor_.Months);
        break;
    case TAlbumStep::Photo:
        Cursor_.Photo = TAlbumEntry::At(index).In(Cursor_.Photos);
        break;
    }
}

TAlbumMove TAlbumModel::ReadYears()
{
    ++Reads_[TAlbumStep::Year];
    Cursor_.Years = ListYears(Root_);
    Cursor_.Year = First(Cursor_.Years);
    return CascadeBloquee_ ? TAlbumMove() : ReadMonths();
}

TAlbumMove TAlbumModel::ReadMonths()
{
    // Counted before the early return, since a list left empty is also a change for the view to
    // copy.
    ++Reads_[TAlbumStep::Month];
    Cursor_.Months.clear();
    Cursor_.Month = -1;
    if (Cursor_.Year < 0)
        return {};
    Cursor_.Months = ListMonths(Root_, Cursor_.Years[std::size_t(Cursor_.Year)]);
    Cursor_.Month = First(Cursor_.Months);
    return CascadeBloquee_ ? TAlbumMove() : ReadPhotos();
}

TAlbumMove TAlbumModel::ReadPhotos()
{
    ++Reads_[TAlbumStep::Photo];
    Cursor_.Photos.clear();
    Cursor_.Photo = -1;
    if (Cursor_.Month < 0)
        return {};
    const TAlbumCursor& c = Cursor_;
    Cursor_.Photos = ListPhotos(Root_, c.Years[std::size_t(c.Year)], c.Months[std::size_t(c.Month)]);
    Cursor_.Photo = First(Cursor_.Photos);
    return {true, !CascadeBloquee_ && !Cursor_.Photos.empty()};
}

TAlbumMove TAlbumModel::Blocked(TAlbumMove (TAlbumModel::*read)())
{
    const bool was = CascadeBloquee_;
    CascadeBloquee_ = true;
    // Puts the old value back even when the read throws.
    const auto restore = qScopeGuard([&] { CascadeBloquee_ = was; });
    return (this->*read)();
}

TAlbumMove TAlbumModel::Take(const TAlbumStep& step)
{
    Select(step.List, step.Index);
    if (step.List == TAlbumStep::Photo)
        return {false, true};
    if (!step.Last)
        return step.List == TAlbumStep::Month ? ReadPhotos() : ReadMonths();
    // Back from the first photo of 2004\01 with 2003 listed before it: the months of 2003 are read
    // and the last selected, then that month's photos, again the last. An unblocked read would
    // first list the photos of 2003's first month for nothing.
    if (step.List == TAlbumStep::Year) {
        Blocked(&TAlbumModel::ReadMonths);
        Select(TAlbumStep::Month, Count(Cursor_.Months) - 1);
    }
    TAlbumMove move = Blocked(&TAlbumModel::ReadPhotos);
    Select(TAlbumStep::Photo, Count(Cursor_.Photos) - 1);
    move.ShowPhoto = true;
    return move;
}

std::vector<AnsiString> TAlbumModel::Steps(bool forward, int count) const
{
    // The copy takes the steps, so this model's cursor and read counts stay as they are.
    TAlbumModel ahead(Root_, Consistent(Cursor_));
    std::vector<AnsiString> files;
    for (int i = 0; i < count; ++i) {
        ahead.Take(ahead.Next(forward));
        files.push_back(ahead.Cursor_.Photo < 0 ? AnsiString() : ahead.Shown().Jpg());
    }
    return files;
}

TAlbumMove TAlbumModel::Positionne(const TAlbumPosition& where)
{
    if (where.ReadYears)
        Blocked(&TAlbumModel::ReadYears);
    // Looked up only after any new reading of the years, because a name or a last entry is
    // resolved against the list now held; the month and photo follow the same order.
    Select(TAlbumStep::Year, where.Year.In(Cursor_.Years));
    Blocked(&TAlbumModel::ReadMonths);
    Select(TAlbumStep::Month, where.Month.In(Cursor_.Months));
    TAlbumMove move = Blocked(&TAlbumModel::ReadPhotos);
    if (where.Photo) {
        Select(TAlbumStep::Photo, where.Photo->In(Cursor_.Photos));
        move.ShowPhoto = true;
    } else {
        // The month picked without the block: its first photo, if any.
        move.ShowPhoto = !Cursor_.Photos.empty();
    }
    return move;
}

TPhotoPath TAlbumModel::Shown() const
{
    const TAlbumCursor& c = Cursor_;
    return {{}, NameAt(c.Years, c.Year), NameAt(c.Months, c.Month), NameAt(c.Photos, c.Photo)};
}

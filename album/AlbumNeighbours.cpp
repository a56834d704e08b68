#include "album/AlbumNeighbours.h"

#include "album/Album.h"

namespace {

int Count(const std::vector<AnsiString>& names)
{
    return int(names.size());
}

// The cursor on a month's first or last photo, or on none when it has none.
void EnterMonth(const AnsiString& root, TAlbumCursor& c, int month, bool last)
{
    c.Month = month;
    c.Photos = month < 0 ? std::vector<AnsiString>()
                         : ListPhotos(root, c.Years[std::size_t(c.Year)], c.Months[std::size_t(month)]);
    c.Photo = c.Photos.empty() ? -1 : last ? Count(c.Photos) - 1 : 0;
}

// The cursor on a year's first month or its last, or on none.
void EnterYear(const AnsiString& root, TAlbumCursor& c, int year, bool last)
{
    c.Year = year;
    c.Months = ListMonths(root, c.Years[std::size_t(year)]);
    EnterMonth(root, c, c.Months.empty() ? -1 : last ? Count(c.Months) - 1 : 0, last);
}

// Takes the step; one at an end of an empty album goes nowhere.
void Take(const AnsiString& root, TAlbumCursor& c, const TAlbumStep& step)
{
    if (c.Years.empty())
        return;
    switch (step.List) {
    case TAlbumStep::Photo:
        c.Photo = step.Index;
        break;
    case TAlbumStep::Month:
        EnterMonth(root, c, step.Index, step.Last);
        break;
    case TAlbumStep::Year:
        EnterYear(root, c, step.Index, step.Last);
        break;
    }
}

AnsiString ShownFile(const TAlbumCursor& c)
{
    if (c.Photo < 0)
        return {};
    return TPhotoPath{{}, c.Years[std::size_t(c.Year)], c.Months[std::size_t(c.Month)], c.Photos[std::size_t(c.Photo)]}
        .Jpg();
}

}  // namespace

TAlbumStep NextStep(const TAlbumCursor& c, bool forward)
{
    if (forward) {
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

std::vector<AnsiString> AlbumSteps(const AnsiString& root, const TAlbumCursor& cursor, bool forward, int count)
{
    // A list below one with nothing selected holds nothing.
    TAlbumCursor c = cursor;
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
    std::vector<AnsiString> files;
    for (int i = 0; i < count; ++i) {
        Take(root, c, NextStep(c, forward));
        files.push_back(ShownFile(c));
    }
    return files;
}

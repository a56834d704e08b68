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

void StepForward(const AnsiString& root, TAlbumCursor& c)
{
    if (c.Photo < Count(c.Photos) - 1)
        ++c.Photo;
    else if (c.Month < Count(c.Months) - 1)
        EnterMonth(root, c, c.Month + 1, false);
    else if (c.Year < Count(c.Years) - 1)
        EnterYear(root, c, c.Year + 1, false);
    else if (!c.Years.empty())
        EnterYear(root, c, 0, false);
}

void StepBack(const AnsiString& root, TAlbumCursor& c)
{
    // With no photo selected the step starts from the month.
    const int photo = c.Photo < 0 ? 0 : c.Photo;
    if (photo > 0)
        c.Photo = photo - 1;
    else if (c.Month > 0)
        EnterMonth(root, c, c.Month - 1, true);
    else if (c.Year > 0)
        EnterYear(root, c, c.Year - 1, true);
    else if (!c.Years.empty())
        EnterYear(root, c, Count(c.Years) - 1, true);
}

AnsiString ShownFile(const TAlbumCursor& c)
{
    if (c.Photo < 0)
        return {};
    return PhotoPath(c.Years[std::size_t(c.Year)], c.Months[std::size_t(c.Month)], c.Photos[std::size_t(c.Photo)]) +
           ".jpg";
}

}  // namespace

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
        if (forward)
            StepForward(root, c);
        else
            StepBack(root, c);
        files.push_back(ShownFile(c));
    }
    return files;
}

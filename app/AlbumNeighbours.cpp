#include "app/AlbumNeighbours.h"

#include "platform/Album.h"

namespace {

int Count(const std::vector<AnsiString>& names)
{
    return int(names.size());
}

AnsiString PhotoFile(const AnsiString& year, const AnsiString& month, const AnsiString& photo)
{
    return PhotoPath(year, month, photo) + ".jpg";
}

// The first or the last photo of a month.
AnsiString EndOfMonth(const AnsiString& root, const AnsiString& year, const AnsiString& month, bool last)
{
    const std::vector<AnsiString> photos = ListPhotos(root, year, month);
    if (photos.empty())
        return {};
    return PhotoFile(year, month, last ? photos.back() : photos.front());
}

// The first photo of a year's first month, or the last of its last month.
AnsiString EndOfYear(const AnsiString& root, const AnsiString& year, bool last)
{
    const std::vector<AnsiString> months = ListMonths(root, year);
    if (months.empty())
        return {};
    return EndOfMonth(root, year, last ? months.back() : months.front(), last);
}

AnsiString Next(const AnsiString& root, const TAlbumCursor& c)
{
    if (c.Photo < Count(c.Photos) - 1)
        return PhotoFile(c.Years[std::size_t(c.Year)], c.Months[std::size_t(c.Month)],
                         c.Photos[std::size_t(c.Photo + 1)]);
    if (c.Month < Count(c.Months) - 1)
        return EndOfMonth(root, c.Years[std::size_t(c.Year)], c.Months[std::size_t(c.Month + 1)], false);
    if (c.Year < Count(c.Years) - 1)
        return EndOfYear(root, c.Years[std::size_t(c.Year + 1)], false);
    return c.Years.empty() ? AnsiString() : EndOfYear(root, c.Years.front(), false);
}

AnsiString Previous(const AnsiString& root, const TAlbumCursor& c)
{
    // With no photo selected the step starts from the month.
    const int photo = c.Photo < 0 ? 0 : c.Photo;
    if (photo > 0)
        return PhotoFile(c.Years[std::size_t(c.Year)], c.Months[std::size_t(c.Month)],
                         c.Photos[std::size_t(photo - 1)]);
    if (c.Month > 0)
        return EndOfMonth(root, c.Years[std::size_t(c.Year)], c.Months[std::size_t(c.Month - 1)], true);
    if (c.Year > 0)
        return EndOfYear(root, c.Years[std::size_t(c.Year - 1)], true);
    return c.Years.empty() ? AnsiString() : EndOfYear(root, c.Years.back(), true);
}

}  // namespace

TNeighbours AlbumNeighbours(const AnsiString& root, const TAlbumCursor& cursor)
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
    return {Next(root, c), Previous(root, c)};
}

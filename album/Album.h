#pragma once
// The album is a folder tree: years under the root, months in a year, photos
// NNN.jpg with their comments NNN.txt in a month. Lists are read from the
// folders each time they are needed.

#include "platform/Text.h"

#include <QString>
#include <vector>

// What the comment editor shows for a photo without a comment file.
inline constexpr const char* NoCommentText = "Pas d'info disponible";

// The order of every list of the album: the French locale's, without regard
// to case, with each run of the digits 0 to 9 taken for its value (99, 100,
// 101, ..., 999, 1000), so that names numbered beyond 999 follow on. Names
// whose runs of digits have the same lengths, as 001 to 999, keep the
// locale's text order. Negative, zero or positive.
int CompareNames(const AnsiString& a, const AnsiString& b);
// Ascending by CompareNames, as the sorted list controls keep their
// entries; names equal but for case in a fixed order.
void SortNames(std::vector<AnsiString>& names);

// Folders of four characters under the root, of two characters in a year,
// never hidden or beginning with '.'. Every *.jpg entry of a month, named
// without its last extension. A folder that cannot be read lists nothing.
// Only names that open their own entry are listed (see FindEntries).
std::vector<AnsiString> ListYears(const AnsiString& root);
std::vector<AnsiString> ListMonths(const AnsiString& root, const AnsiString& year);
// The same years and months in the order the folder lists them.
std::vector<AnsiString> ListYearsAsListed(const AnsiString& root);
std::vector<AnsiString> ListMonthsAsListed(const AnsiString& root, const AnsiString& year);
std::vector<AnsiString> ListPhotos(const AnsiString& root, const AnsiString& year, const AnsiString& month);

// "YYYY\MM\NNN", cut to a short string; append ".jpg" or ".txt".
AnsiString PhotoPath(const AnsiString& year, const AnsiString& month, const AnsiString& photo);

// A photo of the album by its place: the album root, its year and month and
// its name without ".jpg". Root is empty for paths relative to the current
// directory, the album root while the program runs.
struct TPhotoPath {
    AnsiString Root;
    AnsiString Year;
    AnsiString Month;
    AnsiString Name;

    // "Root\YYYY\MM\NNN", or "YYYY\MM\NNN" without a root, with
    // "YYYY\MM\NNN" cut by PhotoPath to a short string's 255 characters:
    // the form a photo and its comment are read and written by.
    AnsiString Short() const;
    AnsiString Jpg() const { return Short() + ".jpg"; }
    AnsiString Txt() const { return Short() + ".txt"; }
};

// The comment's lines joined by CR LF; CR, LF and CR LF all end a line, and
// a final line break adds no empty line. Raises EFOpenError or EReadError.
AnsiString ReadComment(const AnsiString& fileName);
// Writes the text as it is, replacing the file whole or not at all; a
// read-only comment stays as it was. Raises EFCreateError, its message in
// French with the path and the cause.
void WriteComment(const AnsiString& fileName, const AnsiString& text);

// Between the stored form and an editor's text, whose lines end with '\n'.
QString CommentToEditor(const AnsiString& comment);
AnsiString EditorToComment(const QString& text);

#pragma once
// The navigator's next and previous steps: across month and year boundaries,
// and at either end of the album back round to its other end. The navigator
// takes them on its lists; the preload follows them a few steps ahead.

#include "platform/Text.h"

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

// The photo files that `count` next (or previous) steps one after another
// show, as the navigator loads them, "YYYY\MM\NNN.jpg"; empty for a step
// that shows no photo (an empty month or year on its way). At an end of the
// album the step is the one that Yes to the end-of-album question takes.
// Months and years other than the cursor's are listed from the album root.
std::vector<AnsiString> AlbumSteps(const AnsiString& root, const TAlbumCursor& cursor, bool forward, int count);

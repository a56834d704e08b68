#pragma once
// The shown photo within the read bound: a photo too large to decode at
// full size is shown at the largest scale the bound admits.

#include "imaging/IJL.h"
#include "platform/Text.h"

#include <cstdint>

class TIJpeg;

// Loads the file at full size, or at one half, one quarter or one eighth
// when that is the largest read the bound admits (the codec's; a smaller
// one only leaves the photo smaller). A photo that does not fit
// even at one eighth raises EReadError, in French, with its file name and
// its size. A header that cannot be read is left to the first decode, or
// raises its read error now when the graphic has no size to be drawn at.
void LoadToFit(TIJpeg& jpeg, const AnsiString& fileName, std::int64_t bound = IJL_MaxReadBytes());

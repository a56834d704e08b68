#pragma once
// The name a photo gets when the sorter sends it back to the inbox: the
// local date and time, each field right-aligned in its width and padded with
// spaces, so that names compared byte by byte follow the order of time.

#include "platform/Text.h"

struct TInstant {
    int Annee = 0, Mois = 0, Jour = 0, Heure = 0, Minute = 0, Seconde = 0, Milliseconde = 0;
};

TInstant Maintenant();
// "%4d%2d%2d%2d%2d%2d%3d": 9 March 2004 at 08:05:07.042 gives "2004 3 9 8 5 7 42".
AnsiString Horodatage(const TInstant& instant);

#pragma once
// What a save of a month that was killed or failed leaves in the folder:
// photos and comments under temporary names ending in "~", and comments
// that were given a second name while their photo moved. Brought back here
// under visible names, each comment beside its own photo, before a month is
// listed or saved.

#include "platform/Text.h"

#include <vector>

class TDisque;

// `voisins`: other folders whose comments may have been linked into this
// one (the inbox).
void RecupereRestes(TDisque& disque, const AnsiString& repertoire, const std::vector<AnsiString>& voisins);

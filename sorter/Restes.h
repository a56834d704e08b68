#pragma once
// What a save of a month that was killed or failed leaves in the folder,
// brought back before a month is listed or saved. A save that left its
// journal is finished as the journal says, and no other file is touched.
// Photos and comments under temporary names ending in "~" without a
// journal (a save of an older version, or a file copied in by hand) come
// back under visible names, each comment beside the photo of its number;
// a comment whose photo is gone keeps a name no photo takes.

#include "platform/Text.h"

class TDisque;
class TVerrouMois;

// Under the month's lock, which it waits for; false, and nothing done,
// when another window holds it still.
bool RecupereRestes(TDisque& disque, const AnsiString& repertoire);
// The same under the lock its caller holds.
void RecupereRestes(TDisque& disque, const TVerrouMois& verrou, const AnsiString& repertoire);

#pragma once
// Moving a photo together with its comment file, never replacing anything:
// leftovers without a journal, within their month folder. The
// comment gets its new name as a second link before the photo moves and
// loses the old one after, so a kill at any moment leaves it beside its
// photo under one of its names. Where links cannot be made (another file
// system), the comment follows the photo by a move.

#include "sorter/Disque.h"

// Moves photo `de` and its comment `deInfo` (when it exists) to `vers` and
// `versInfo`. Both new names must be free, also the comment's when the
// photo has none, so that a photo never finds another's comment beside it.
// False when the photo did not move; its comment then stays with it.
bool DeplacePhoto(TDisque& disque, const AnsiString& de, const AnsiString& deInfo, const AnsiString& vers,
                  const AnsiString& versInfo);

// Moves a photo with its comment into `repertoire` as `nom`.jpg and
// `nom`.txt, or, when either name is taken, under the first number from
// `debut` that is free. The name it got, without extension; empty when it
// stayed where it was.
AnsiString RangePhoto(TDisque& disque, const AnsiString& de, const AnsiString& deInfo, const AnsiString& repertoire,
                      const AnsiString& nom, int debut);

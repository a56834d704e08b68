#pragma once
// The names the sorter gives to files in a month folder.

#include "platform/Text.h"

class TDisque;

// Entry i's number text: at least three digits, zero-padded ("%.3d").
AnsiString Numero(int i);
// The first number from `debut` on that no file of the folder uses, under
// its photo, comment or temporary names.
AnsiString NumeroLibre(TDisque& disque, const AnsiString& repertoire, int debut);
// A name for a comment whose photo is gone, which no photo of the month
// will take: "003 (sans photo).txt", or with a count when that is taken.
AnsiString NomOrphelin(TDisque& disque, const AnsiString& repertoire, const AnsiString& nom);

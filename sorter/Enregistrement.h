#pragma once
// Saving a month's organisation: the photos of the list become 001.jpg,
// 002.jpg, ... in the month folder, in the list's order, each comment
// taking its photo's number. Every photo first leaves its old name for a
// temporary one, so that a new number may be the old number of another.
// Nothing is ever replaced: a photo whose number is taken by a file outside
// the list gets the first free number after the list's.

#include "platform/Text.h"

#include <vector>

class TDisque;
class TTrieur;

// False, and nothing done, for an empty list or when no month is listed.
// Each entry then names the files where its photo and comment are: their
// number, their temporary names when the number could not be taken, or
// their old names when they did not move. `voisins` as for RecupereRestes.
bool EnregistreMois(TDisque& disque, TTrieur& trieur, const std::vector<AnsiString>& voisins);

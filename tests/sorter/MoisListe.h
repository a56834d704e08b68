#pragma once
// The month 2004\03 of an album listed afresh, as the sorter's month step
// does: what a save left recovered under the month's lock, then the photos
// read in list order.

#include "sorter/Trieur.h"

TTrieur MoisListe(const AnsiString& racine);

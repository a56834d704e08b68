#pragma once
// What the user is told of a file that could not be written: the cause in
// French, from the system's error number, and the path as this system
// spells it.

#include "platform/Text.h"

#include <QString>

// "le système de fichiers est en lecture seule", "permission refusée",
// "le disque est plein", ...; a cause without a name of its own is given
// by its number.
QString FileErrorCause(int error);
// The path with '/' between its folders, as the system shows it.
AnsiString SystemPath(AnsiString path);

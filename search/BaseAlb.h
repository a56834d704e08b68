#pragma once
// The keyword database file: the photo list and the keyword table as lines
// of Windows-1252 text, each ended by CR LF, kept in base.alb beside the
// years; and the rebuild of both from the album's comment files.
//
//   F                    the number of photos
//   F paths              YYYY\MM\NNN.jpg, photo 0 first
//   K                    the number of keyword records
//   K records            the keyword, m, then m photo numbers

#include "search/U_dico.h"

#include <string_view>

inline constexpr const char* NomBase = "base.alb";

// The file's text for an index: records in table order, numbers ascending.
AnsiString TexteBase(const TListeFichiers& fichiers, const TListeMotsClefs& motsClefs);
// Reads a file's text into empty lists. CR, LF and CR LF end a line and a
// NUL ends the text; a count of zero or less reads no lines; keywords equal
// under the keyword order merge, numbers come in any order. A missing line,
// a count or number that is not an integer, or a photo number outside the
// photo list raises (EListError, EConvertError) with the lists holding what
// was read before it.
void LitBase(std::string_view texte, TListeFichiers& fichiers, TListeMotsClefs& motsClefs);

// LitBase on the file's bytes; a file that cannot be read raises
// EFOpenError or EReadError.
void ChargeBase(const AnsiString& fichier, TListeFichiers& fichiers, TListeMotsClefs& motsClefs);
// Replaces the file with the index's text whole, or leaves it as it was
// and raises EFCreateError (a read-only file is not replaced).
void SauveBase(const AnsiString& fichier, const TListeFichiers& fichiers, const TListeMotsClefs& motsClefs);

// Fills empty lists from every comment file of every month of every year
// under the root, in listing order. A comment that cannot be read stops the
// scan there and raises, the lists holding what was gathered. Months are
// read and split into words side by side on the shared pool, and their
// words filed in the album's order by one reader at a time; the lists are
// the caller's alone again once it returns.
void ParcourtAnnees(const AnsiString& racine, TListeFichiers& fichiers, TListeMotsClefs& motsClefs);

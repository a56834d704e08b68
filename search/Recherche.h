#pragma once
// The search expression and the search. The expression is built only by
// the window's buttons: an added term is "+" keyword ",", a subtracted term
// "-" keyword ","; added terms go in front and subtracted terms at the end,
// so every added term stands before every subtracted one. Keywords never
// hold '+', ',' or '-', which lets the text be cut apart.

#include "search/U_dico.h"

#include <vector>

// « &Ajouter »: a keyword already in the expression stays added or becomes
// neutral when it was subtracted; a new one is added in front.
AnsiString AjouteAExpression(const AnsiString& expression, const AnsiString& clef);
// « &Soustraire »: a keyword already in the expression stays subtracted or
// becomes neutral when it was added; a new one is subtracted at the end.
AnsiString SoustraitDeExpression(const AnsiString& expression, const AnsiString& clef);

// The keywords of the part before the first '-', and of the part after it.
std::vector<AnsiString> ClefsAjoutees(const AnsiString& expression);
std::vector<AnsiString> ClefsSoustraites(const AnsiString& expression);

// Through Trouve: a keyword the table lacks is added to it, with no photos.
void AjouteClefAuResultat(TListeMotsClefs& motsClefs, const AnsiString& clef, TClefListe& resultat);
void RetireClefDuResultat(TListeMotsClefs& motsClefs, const AnsiString& clef, TClefListe& resultat);

// The paths of the photos having an added keyword and no subtracted one,
// by ascending photo number.
std::vector<AnsiString> Recherche(const AnsiString& expression, TListeMotsClefs& motsClefs,
                                  const TListeFichiers& fichiers);

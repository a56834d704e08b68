#pragma once
// Saving a month's organisation: the photos of the list become 001.jpg,
// 002.jpg, ... in the month folder, in the list's order, each comment
// taking its photo's number. Every photo first leaves its old name for a
// temporary one, so that a new number may be the old number of another.
// Nothing is ever replaced: a photo whose number is taken by a file outside
// the list gets the first free number after the list's. The month is
// locked while it is saved, and every move is planned in a journal first
// (see Journal.h), so that a kill at any moment loses nothing and parts no
// photo from its comment.

#include "sorter/Verrou.h"

#include <string>

class TDisque;
class TTrieur;

struct TResultatEnregistrement {
    enum TEtat {
        Rien,  // an empty list, or no month listed
        Enregistre,
        Occupe,      // another window saves the month
        Impossible,  // the month cannot be opened or its journal written: nothing moved
    };
    TEtat Etat = Rien;
    int Erreur = 0;  // errno, when Impossible
};

// Each entry then names the files where its photo and comment are: their
// number, their temporary names when the number could not be taken, or
// their old names when they did not move. The lock is waited for up to
// `attente`.
TResultatEnregistrement EnregistreMois(TDisque& disque, TTrieur& trieur,
                                       std::chrono::milliseconds attente = AttenteVerrou);

// Why a month could not be saved, in French (UTF-8), for the user.
std::string RaisonEnFrancais(int erreur);

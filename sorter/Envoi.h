#pragma once
// Sending a photo of a month back to the inbox, with its comment, under a
// name of its own there: under the month's lock, so that no save of
// another window runs meanwhile, and journalled in the month folder as a
// save is (see Journal.h), so that a kill at any moment leaves the photo
// and its comment together, in the month or in the inbox, and nothing
// else behind. No file is ever replaced.

#include "sorter/Verrou.h"

#include <functional>

class TApercu;
class TDisque;

struct TEnvoi {
    enum TEtat {
        Envoye,
        Reste,   // the photo could not move: it stays with its comment
        Occupe,  // another window saves the month: nothing was tried
    };
    TEtat Etat = Reste;
    AnsiString Nom;  // its name in the inbox without extension, when sent
};

// Sends the photo of a month folder (with its comment, when there is one)
// to the folder `boite`, under the first name of `nom()` whose photo and
// comment names are both free there. The month's lock is waited for up to
// `attente`.
TEnvoi EnvoieALaBoite(TDisque& disque, const TApercu& photo, const AnsiString& boite,
                      const std::function<AnsiString()>& nom, std::chrono::milliseconds attente = AttenteVerrou);

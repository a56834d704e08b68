#pragma once
// The lock of a month being saved or recovered: an advisory lock on the
// month folder itself, which the system releases when its holder ends,
// killed or not. Two windows, of one program or of two, never work on one
// month's files at once.

#include "platform/Text.h"

#include <chrono>

class TVerrouMois {
public:
    // Waits up to `attente` for the lock of the month folder `repertoire`.
    TVerrouMois(const AnsiString& repertoire, std::chrono::milliseconds attente);
    ~TVerrouMois();
    TVerrouMois(const TVerrouMois&) = delete;
    TVerrouMois& operator=(const TVerrouMois&) = delete;

    // False when another holds it still, or the folder cannot be opened.
    bool Pris() const { return Pris_; }
    // Why the folder could not be opened (errno); 0 when it was.
    int Erreur() const { return Erreur_; }

private:
    int Fd_ = -1;
    bool Pris_ = false;
    int Erreur_ = 0;
};

// How long a save or a listing waits for another window's save.
inline constexpr std::chrono::milliseconds AttenteVerrou{5000};

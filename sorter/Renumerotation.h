#pragma once
// The two passes of a month's save over the moves its journal names: each
// photo with its comment to the temporary names of its number, then to the
// number itself, or to a free number when that one is taken. The save runs
// them; recovery runs them again to finish a save that was killed, after
// putting back what the kill cut between two changes of one photo. A photo
// sent to the inbox makes the first pass alone, to its names there.

#include "sorter/Journal.h"

class TRenumerotation {
public:
    enum class TPlace { Ancienne, Temporaire, Finale };

    TRenumerotation(TDisque& disque, const AnsiString& repertoire, TJournal& journal, TEtatJournal etat);

    // After a kill: a comment that had not yet followed its photo follows
    // it; copies on another file system go when not noted whole, their
    // sources when they were.
    void Repare();
    // Every photo that still has its old name, with its comment, to the
    // temporary names of its number; then the folders are flushed and the
    // second pass noted. Nothing when the second pass had begun.
    void PremierePasse();
    // Every photo under its temporary names to its number; then the
    // folders are flushed and the journal removed.
    void SecondePasse();
    // The photo of a journal of a photo sent to the inbox, with its comment,
    // to its names there; then the folders are flushed and the journal
    // removed.
    void Envoie();
    bool EstEnvoi() const { return !Etat_.Vers.empty(); }

    int Nombre() const { return int(Etat_.Prevus.size()); }
    TPlace Place(int i) const { return Places_[std::size_t(i - 1)]; }
    // The number text that entry i took, or would take.
    AnsiString NumeroFinal(int i) const;

private:
    AnsiString Temporaire(int i) const;
    AnsiString TemporaireInfo(int i) const;
    bool Mien(const AnsiString& chemin, const TIdentite& prevue);
    bool Copie(const AnsiString& chemin, const TIdentite& prevue, const AnsiString& copie);
    void RepareAvant(int i);
    void RepareApres(int i);
    bool Quitte(int i);
    bool CopieAilleurs(int i);
    void Range(int i);

    TDisque& Disque_;
    AnsiString Rep_;
    TJournal& Journal_;
    TEtatJournal Etat_;
    std::vector<TPlace> Places_;
};

// Where a photo and its comment are now, as a plan names them.
TPrevu Prevoit(TDisque& disque, const AnsiString& photo, const AnsiString& info);

#include "sorter/Renumerotation.h"

#include "sorter/Noms.h"

#include <cerrno>

TRenumerotation::TRenumerotation(TDisque& disque, const AnsiString& repertoire, TJournal& journal, TEtatJournal etat)
    : Disque_(disque),
      Rep_(repertoire),
      Journal_(journal),
      Etat_(std::move(etat)),
      Places_(Etat_.Prevus.size(), TPlace::Ancienne)
{
}

// The names entry i takes in the first pass; in the inbox for a photo sent
// there.
AnsiString TRenumerotation::Temporaire(int i) const
{
    return EstEnvoi() ? Etat_.Vers : Rep_ + Numero(i) + ".jpg~";
}

AnsiString TRenumerotation::TemporaireInfo(int i) const
{
    return EstEnvoi() ? Etat_.VersInfo : Rep_ + Numero(i) + ".txt~";
}

AnsiString TRenumerotation::NumeroFinal(int i) const
{
    const auto libre = Etat_.Numeros.find(i);
    return libre == Etat_.Numeros.end() ? Numero(i) : libre->second;
}

// The file that the journal planned to move, and no other of its size and
// time: a file put at its old name since is left alone.
bool TRenumerotation::Mien(const AnsiString& chemin, const TIdentite& prevue)
{
    const std::optional<TIdentite> vue = Disque_.Identite(chemin);
    return vue && vue->Taille == prevue.Taille && vue->Modifie == prevue.Modifie &&
           (prevue.Noeud == 0 || vue->Noeud == 0 ||
            (vue->Peripherique == prevue.Peripherique && vue->Noeud == prevue.Noeud));
}

// The planned file, still where the plan found it, and `copie` a copy of
// it: only then may it go.
bool TRenumerotation::Copie(const AnsiString& chemin, const TIdentite& prevue, const AnsiString& copie)
{
    return Mien(chemin, prevue) && Disque_.MemesOctets(chemin, copie);
}

void TRenumerotation::Repare()
{
    for (int i = 1; i <= Nombre(); ++i)
        if (Disque_.EstFichier(Temporaire(i)))
            Places_[std::size_t(i - 1)] = TPlace::Temporaire;
    for (int i = 1; i <= Nombre(); ++i) {
        if (Etat_.SecondePasse)
            RepareApres(i);
        else
            RepareAvant(i);
    }
}

void TRenumerotation::RepareAvant(int i)
{
    const TPrevu& p = Etat_.Prevus[std::size_t(i - 1)];
    if (Place(i) != TPlace::Temporaire)
        return;
    const AnsiString t = Temporaire(i);
    const AnsiString tInfo = TemporaireInfo(i);
    if (Etat_.Copies.contains(i)) {
        // Whole copies: what is left of the sources goes, when the copies
        // are still theirs.
        if (Copie(p.Photo, p.IdPhoto, t))
            Disque_.Supprime(p.Photo);
        if (p.AvecInfo && Copie(p.Info, p.IdInfo, tInfo))
            Disque_.Supprime(p.Info);
        return;
    }
    if (Mien(p.Photo, p.IdPhoto)) {
        // Copies not known to be whole: the sources stay, and the copies
        // go; a file of another under the temporary name stays, for the
        // leftovers' rules.
        if (Disque_.MemesOctets(t, p.Photo))
            Disque_.Supprime(t);
        if (p.AvecInfo && Disque_.MemesOctets(tInfo, p.Info))
            Disque_.Supprime(tInfo);
        Places_[std::size_t(i - 1)] = TPlace::Ancienne;
        return;
    }
    if (p.AvecInfo && !Disque_.Existe(tInfo) && Mien(p.Info, p.IdInfo))
        Disque_.Deplace(p.Info, tInfo);
}

void TRenumerotation::RepareApres(int i)
{
    const AnsiString tInfo = TemporaireInfo(i);
    if (Place(i) == TPlace::Temporaire || !Disque_.EstFichier(tInfo))
        return;
    // The photo took its number; its comment had not yet.
    const AnsiString n = NumeroFinal(i);
    if (Disque_.EstFichier(Rep_ + n + ".jpg") && Disque_.Renomme(tInfo, Rep_ + n + ".txt"))
        Places_[std::size_t(i - 1)] = TPlace::Finale;
}

// Entry i's photo and comment to their temporary names; false when they
// stay under their old ones.
bool TRenumerotation::Quitte(int i)
{
    const TPrevu& p = Etat_.Prevus[std::size_t(i - 1)];
    const AnsiString t = Temporaire(i);
    const AnsiString tInfo = TemporaireInfo(i);
    // A photo that is not the one planned (a plan left by an older save
    // and changed since) is left where it is.
    if (!Mien(p.Photo, p.IdPhoto) || Disque_.Existe(t) || Disque_.Existe(tInfo))
        return false;
    if (Disque_.Renomme(p.Photo, t)) {
        if (!p.AvecInfo || Disque_.Renomme(p.Info, tInfo))
            return true;
        // The comment cannot follow: the photo goes back beside it.
        Disque_.Renomme(t, p.Photo);
        return false;
    }
    return errno == EXDEV && CopieAilleurs(i);
}

// From another file system: both copies named and flushed, noted, then
// both sources deleted. A photo whose source cannot go stays there, and
// its copies go.
bool TRenumerotation::CopieAilleurs(int i)
{
    const TPrevu& p = Etat_.Prevus[std::size_t(i - 1)];
    const AnsiString t = Temporaire(i);
    const AnsiString tInfo = TemporaireInfo(i);
    const bool copiees = Disque_.Copie(p.Photo, t) && (!p.AvecInfo || Disque_.Copie(p.Info, tInfo));
    if (copiees) {
        Journal_.NoteCopies(i);
        Etat_.Copies.insert(i);
    }
    if (copiees && Disque_.Supprime(p.Photo)) {
        if (p.AvecInfo)
            Disque_.Supprime(p.Info);  // else a spare copy of it stays behind
        return true;
    }
    Disque_.Supprime(t);
    if (p.AvecInfo)
        Disque_.Supprime(tInfo);
    return false;
}

void TRenumerotation::Envoie()
{
    if (Nombre() == 1 && Place(1) == TPlace::Ancienne && Quitte(1))
        Places_[0] = TPlace::Temporaire;
    Disque_.Synchronise();
    Journal_.Retire();
}

void TRenumerotation::PremierePasse()
{
    if (Etat_.SecondePasse)
        return;
    for (int i = 1; i <= Nombre(); ++i)
        if (Place(i) == TPlace::Ancienne && Quitte(i))
            Places_[std::size_t(i - 1)] = TPlace::Temporaire;
    Disque_.Synchronise();
    Journal_.NoteSecondePasse();
    Etat_.SecondePasse = true;
}

// Entry i to its number, or to the first free one after the list's when
// a file outside the list holds it.
void TRenumerotation::Range(int i)
{
    const AnsiString t = Temporaire(i);
    const AnsiString tInfo = TemporaireInfo(i);
    AnsiString n = Numero(i);
    if (Disque_.Existe(Rep_ + n + ".jpg") || Disque_.Existe(Rep_ + n + ".txt")) {
        n = NumeroLibre(Disque_, Rep_, Nombre() + 1);
        Journal_.NoteNumero(i, n);
        Etat_.Numeros[i] = n;
    }
    if (!Disque_.Renomme(t, Rep_ + n + ".jpg"))
        return;
    if (Disque_.EstFichier(tInfo))
        Disque_.Renomme(tInfo, Rep_ + n + ".txt");
    Places_[std::size_t(i - 1)] = TPlace::Finale;
}

void TRenumerotation::SecondePasse()
{
    for (int i = 1; i <= Nombre(); ++i)
        if (Place(i) == TPlace::Temporaire)
            Range(i);
    Disque_.Synchronise();
    Journal_.Retire();
}

TPrevu Prevoit(TDisque& disque, const AnsiString& photo, const AnsiString& info)
{
    TPrevu p;
    p.Photo = photo;
    p.Info = info;
    p.IdPhoto = disque.Identite(photo).value_or(TIdentite{});
    const std::optional<TIdentite> idInfo = disque.Identite(info);
    p.AvecInfo = idInfo.has_value();
    p.IdInfo = idInfo.value_or(TIdentite{});
    return p;
}

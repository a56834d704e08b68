#include "sorter/Envoi.h"

#include "sorter/Apercu.h"
#include "sorter/Renumerotation.h"

namespace {

bool Envoie(TDisque& disque, const TApercu& photo, const AnsiString& vers)
{
    TEtatJournal etat;
    etat.Prevus = {Prevoit(disque, photo.Chemin(), photo.CheminInfo())};
    etat.Vers = vers + ".jpg";
    etat.VersInfo = vers + ".txt";
    if (!disque.EstFichier(etat.Prevus[0].Photo))
        return false;
    TJournal journal(photo.Repertoire);
    if (!journal.Ecrit(etat))
        return false;
    TRenumerotation envoi(disque, photo.Repertoire, journal, std::move(etat));
    envoi.Envoie();
    return envoi.Place(1) == TRenumerotation::TPlace::Temporaire;
}

}  // namespace

TEnvoi EnvoieALaBoite(TDisque& disque, const TApercu& photo, const AnsiString& boite,
                      const std::function<AnsiString()>& nom, std::chrono::milliseconds attente)
{
    const TVerrouMois verrou(photo.Repertoire, attente);
    if (!verrou.Pris())
        return {verrou.Erreur() == 0 ? TEnvoi::Occupe : TEnvoi::Reste, {}};
    // A name taken is not: the next one is tried.
    for (int essai = 0; essai < 1000; ++essai) {
        const AnsiString n = nom();
        if (disque.Existe(boite + n + ".jpg") || disque.Existe(boite + n + ".txt"))
            continue;
        if (!Envoie(disque, photo, boite + n))
            return {};
        return {TEnvoi::Envoye, n};
    }
    return {};
}

#include "sorter/Enregistrement.h"

#include "sorter/Noms.h"
#include "sorter/Renumerotation.h"
#include "sorter/Restes.h"
#include "sorter/Trieur.h"

#include <cerrno>

namespace {

// A comment NNN.txt without its photo would go with whichever photo takes
// that number: it moves to a name that no photo takes.
void EcarteOrphelins(TDisque& disque, const AnsiString& rep, int nombre)
{
    for (int i = 1; i <= nombre; ++i) {
        const AnsiString n = Numero(i);
        if (disque.EstFichier(rep + n + ".txt") && !disque.Existe(rep + n + ".jpg"))
            disque.Deplace(rep + n + ".txt", rep + NomOrphelin(disque, rep, n));
    }
}

// Each entry's photo and comment, where they are now.
std::vector<TPrevu> Plan(TDisque& disque, const TTrieur& trieur)
{
    std::vector<TPrevu> prevus;
    for (int i = 1; i <= trieur.Nombre(); ++i)
        prevus.push_back(Prevoit(disque, trieur.Photo(i).Chemin(), trieur.Photo(i).CheminInfo()));
    return prevus;
}

// Where the passes left entry i.
void Designe(TApercu& photo, const TRenumerotation& r, int i, const AnsiString& rep)
{
    switch (r.Place(i)) {
    case TRenumerotation::TPlace::Temporaire:
        photo.Designe(rep, Numero(i) + ".jpg~");
        photo.FichierInfo = Numero(i) + ".txt~";
        break;
    case TRenumerotation::TPlace::Finale:
        photo.Designe(rep, r.NumeroFinal(i) + ".jpg");
        break;
    case TRenumerotation::TPlace::Ancienne:
        break;
    }
}

}  // namespace

TResultatEnregistrement EnregistreMois(TDisque& disque, TTrieur& trieur, std::chrono::milliseconds attente)
{
    const AnsiString rep = trieur.RepMois;
    if (trieur.Nombre() == 0 || rep.empty())
        return {};
    const TVerrouMois verrou(rep, attente);
    if (verrou.Erreur() != 0)
        return {TResultatEnregistrement::Impossible, verrou.Erreur()};
    if (!verrou.Pris())
        return {TResultatEnregistrement::Occupe, 0};
    RecupereRestes(disque, verrou, rep);
    EcarteOrphelins(disque, rep, trieur.Nombre());

    TEtatJournal etat;
    etat.Prevus = Plan(disque, trieur);
    TJournal journal(rep);
    if (!journal.Ecrit(etat))
        return {TResultatEnregistrement::Impossible, errno};
    TRenumerotation renumerotation(disque, rep, journal, std::move(etat));
    renumerotation.PremierePasse();
    renumerotation.SecondePasse();
    for (int i = 1; i <= trieur.Nombre(); ++i)
        Designe(trieur.Photo(i), renumerotation, i, rep);
    return {TResultatEnregistrement::Enregistre, 0};
}

std::string RaisonEnFrancais(int erreur)
{
    switch (erreur) {
    case EACCES:
    case EPERM:
        return "vous n'avez pas le droit d'écrire dans le dossier du mois.";
    case EROFS:
        return "le disque est en lecture seule.";
    case ENOSPC:
    case EDQUOT:
        return "le disque est plein.";
    case ENOENT:
    case ENOTDIR:
        return "le dossier du mois n'existe plus.";
    case EIO:
        return "le disque ne répond pas correctement.";
    default:
        return "erreur du système n° " + std::to_string(erreur) + ".";
    }
}

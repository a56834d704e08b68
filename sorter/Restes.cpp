#include "sorter/Restes.h"

#include "sorter/Deplacements.h"
#include "sorter/Noms.h"
#include "sorter/Renumerotation.h"
#include "sorter/Verrou.h"

namespace {

// The names of the folder's files with the suffix, without it.
std::vector<AnsiString> Temporaires(TDisque& disque, const AnsiString& rep, const AnsiString& suffixe)
{
    std::vector<AnsiString> noms = disque.Fichiers(rep, "*" + suffixe);
    for (AnsiString& nom : noms)
        nom.resize(nom.size() - suffixe.size());
    return noms;
}

void FinitEnregistrement(TDisque& disque, const AnsiString& rep)
{
    TJournal journal(rep);
    journal.Balaie();
    std::optional<TEtatJournal> etat = journal.Lit();
    if (!etat)
        return;
    TRenumerotation renumerotation(disque, rep, journal, std::move(*etat));
    renumerotation.Repare();
    if (renumerotation.EstEnvoi()) {
        renumerotation.Envoie();
        return;
    }
    renumerotation.PremierePasse();
    renumerotation.SecondePasse();
}

}  // namespace

bool RecupereRestes(TDisque& disque, const AnsiString& rep)
{
    const TVerrouMois verrou(rep, AttenteVerrou);
    if (!verrou.Pris())
        return false;
    RecupereRestes(disque, verrou, rep);
    return true;
}

void RecupereRestes(TDisque& disque, const TVerrouMois&, const AnsiString& rep)
{
    FinitEnregistrement(disque, rep);
    for (const AnsiString& nom : Temporaires(disque, rep, ".jpg~"))
        RangePhoto(disque, rep + nom + ".jpg~", rep + nom + ".txt~", rep, nom, 1);
    // What is left is a comment whose photo is gone.
    for (const AnsiString& nom : Temporaires(disque, rep, ".txt~"))
        disque.Deplace(rep + nom + ".txt~", rep + NomOrphelin(disque, rep, nom));
}

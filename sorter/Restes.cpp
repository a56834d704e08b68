#include "sorter/Restes.h"

#include "sorter/Apercu.h"
#include "sorter/Deplacements.h"
#include "sorter/Noms.h"

namespace {

// The names of the folder's files with the suffix, without it.
std::vector<AnsiString> Temporaires(TDisque& disque, const AnsiString& rep, const AnsiString& suffixe)
{
    std::vector<AnsiString> noms = disque.Fichiers(rep, "*" + suffixe);
    for (AnsiString& nom : noms)
        nom.resize(nom.size() - suffixe.size());
    return noms;
}

std::vector<AnsiString> AutresNoms(TDisque& disque, const AnsiString& chemin, const std::vector<AnsiString>& dossiers)
{
    std::vector<AnsiString> noms;
    for (const AnsiString& dossier : dossiers)
        for (const AnsiString& nom : disque.Fichiers(dossier, "*"))
            if (const AnsiString autre = dossier + nom;
                !MemeTexteAscii(autre, chemin) && disque.MemeFichier(autre, chemin))
                noms.push_back(autre);
    return noms;
}

// A comment caught with two names while its photo moved: the temporary
// name is right while the photo still has its temporary name too,
// otherwise the other one is.
void DenoueLiens(TDisque& disque, const AnsiString& rep, const std::vector<AnsiString>& voisins)
{
    std::vector<AnsiString> dossiers{rep};
    dossiers.insert(dossiers.end(), voisins.begin(), voisins.end());
    for (const AnsiString& nom : Temporaires(disque, rep, ".txt~")) {
        const AnsiString info = rep + nom + ".txt~";
        if (disque.Liens(info) < 2)
            continue;
        const std::vector<AnsiString> autres = AutresNoms(disque, info, dossiers);
        if (autres.empty())
            continue;
        if (disque.EstFichier(rep + nom + ".jpg~")) {
            for (const AnsiString& autre : autres)
                disque.Supprime(autre);
        } else {
            disque.Supprime(info);
        }
    }
}

}  // namespace

void RecupereRestes(TDisque& disque, const AnsiString& rep, const std::vector<AnsiString>& voisins)
{
    DenoueLiens(disque, rep, voisins);
    for (const AnsiString& nom : Temporaires(disque, rep, ".jpg~"))
        RangePhoto(disque, rep + nom + ".jpg~", rep + nom + ".txt~", rep, nom, 1);
    // What is left is a comment whose photo is gone.
    for (const AnsiString& nom : Temporaires(disque, rep, ".txt~"))
        disque.Deplace(rep + nom + ".txt~", rep + NomOrphelin(disque, rep, nom));
}

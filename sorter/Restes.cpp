#include "sorter/Restes.h"

#include "platform/Album.h"
#include "platform/Files.h"
#include "platform/Links.h"
#include "sorter/Apercu.h"
#include "sorter/Noms.h"

namespace {

// The files of the folder whose names end with `suffixe`, sorted, each
// with that suffix taken off.
std::vector<AnsiString> Temporaires(const AnsiString& repertoire, const AnsiString& suffixe)
{
    std::vector<AnsiString> noms;
    for (const TSearchRec& e : FindEntries(repertoire + "*" + suffixe, faAnyFile & ~faDirectory))
        noms.push_back(e.Name.substr(0, e.Name.size() - suffixe.size()));
    SortNames(noms);
    return noms;
}

// The other names of a file, in the given folders.
std::vector<AnsiString> AutresNoms(const AnsiString& chemin, const std::vector<AnsiString>& dossiers)
{
    std::vector<AnsiString> noms;
    for (const AnsiString& dossier : dossiers)
        for (const TSearchRec& e : FindEntries(dossier + "*", faAnyFile & ~faDirectory))
            if (const AnsiString autre = dossier + e.Name; !MemeTexteAscii(autre, chemin) && SameFile(autre, chemin))
                noms.push_back(autre);
    return noms;
}

// A comment caught with two names while its photo moved: the temporary
// name is right while the photo still has its temporary name too,
// otherwise the other one is.
void DenoueLiens(const AnsiString& rep, const std::vector<AnsiString>& voisins, const TApresChangement& apres)
{
    std::vector<AnsiString> dossiers{rep};
    dossiers.insert(dossiers.end(), voisins.begin(), voisins.end());
    for (const AnsiString& nom : Temporaires(rep, ".txt~")) {
        const AnsiString info = rep + nom + ".txt~";
        if (LinkCount(info) < 2)
            continue;
        const std::vector<AnsiString> autres = AutresNoms(info, dossiers);
        if (autres.empty())
            continue;
        if (FileExists(rep + nom + ".jpg~")) {
            for (const AnsiString& autre : autres)
                if (DeleteFile(autre))
                    Signale(apres);
        } else if (DeleteFile(info)) {
            Signale(apres);
        }
    }
}

}  // namespace

void RecupereRestes(const AnsiString& rep, const std::vector<AnsiString>& voisins, const TApresChangement& apres)
{
    DenoueLiens(rep, voisins, apres);
    for (const AnsiString& nom : Temporaires(rep, ".jpg~"))
        RangePhoto(rep + nom + ".jpg~", rep + nom + ".txt~", rep, nom, 1, apres);
    // What is left is a comment whose photo is gone.
    for (const AnsiString& nom : Temporaires(rep, ".txt~"))
        if (MoveFile(rep + nom + ".txt~", rep + NomOrphelin(rep, nom)))
            Signale(apres);
}

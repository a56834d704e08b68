#include "sorter/Disque.h"

#include "platform/Album.h"
#include "platform/Files.h"
#include "platform/Links.h"
#include "platform/SafeFile.h"

#include <unistd.h>

namespace {

// One key for the spellings of a folder: letter case and delimiters aside.
AnsiString Cle(const AnsiString& dossier)
{
    AnsiString cle = AnsiUpperCase(dossier);
    for (char& c : cle)
        if (c == '\\')
            c = '/';
    return cle;
}

}  // namespace

TDisque::TDossier& TDisque::Dossier(const AnsiString& dossier)
{
    const auto [place, nouveau] = Dossiers_.try_emplace(Cle(dossier));
    if (nouveau) {
        place->second.Natif = NativePath(dossier);
        for (TListedName& e : ListNames(dossier + "*", faAnyFile))
            place->second.Entrees[AnsiUpperCase(e.Name)] = {e.Name, e.Directory, std::move(e.Disk)};
    }
    return place->second;
}

const TDisque::TEntree* TDisque::Entree(const AnsiString& chemin)
{
    const TDossier& d = Dossier(ExtractFilePath(chemin));
    const auto e = d.Entrees.find(AnsiUpperCase(ExtractFileName(chemin)));
    return e == d.Entrees.end() ? nullptr : &e->second;
}

// A listed entry as it is spelled on disk; a new name in UTF-8, as the
// platform spells a name that is not there yet.
std::string TDisque::Natif(const AnsiString& chemin)
{
    const TEntree* e = Entree(chemin);
    return Dossier(ExtractFilePath(chemin)).Natif + (e ? e->Natif : AnsiToUtf8(ExtractFileName(chemin)));
}

void TDisque::Ajoute(const AnsiString& chemin)
{
    const AnsiString nom = ExtractFileName(chemin);
    Dossier(ExtractFilePath(chemin)).Entrees[AnsiUpperCase(nom)] = {nom, false, AnsiToUtf8(nom)};
}

void TDisque::Enleve(const AnsiString& chemin)
{
    Dossier(ExtractFilePath(chemin)).Entrees.erase(AnsiUpperCase(ExtractFileName(chemin)));
}

void TDisque::Change()
{
    if (Apres_)
        Apres_();
}

bool TDisque::Existe(const AnsiString& chemin)
{
    return Entree(chemin) != nullptr;
}

bool TDisque::EstFichier(const AnsiString& chemin)
{
    const TEntree* e = Entree(chemin);
    return e && !e->EstDossier;
}

bool TDisque::Deplace(const AnsiString& de, const AnsiString& vers)
{
    if (!EstFichier(de) || Existe(vers))
        return false;
    const bool ici = Cle(ExtractFilePath(de)) == Cle(ExtractFilePath(vers));
    if (!(ici ? RenameWithoutReplacing(Natif(de), Natif(vers)) : MoveFile(de, vers)))
        return false;
    Enleve(de);
    Ajoute(vers);
    Change();
    return true;
}

bool TDisque::Lie(const AnsiString& de, const AnsiString& vers)
{
    if (!EstFichier(de) || Existe(vers) || !LinkFile(Natif(de), Natif(vers)))
        return false;
    Ajoute(vers);
    Change();
    return true;
}

bool TDisque::Supprime(const AnsiString& chemin)
{
    if (!EstFichier(chemin) || ::unlink(Natif(chemin).c_str()) != 0)
        return false;
    Enleve(chemin);
    Change();
    return true;
}

int TDisque::Liens(const AnsiString& chemin)
{
    return EstFichier(chemin) ? LinkCount(Natif(chemin)) : 0;
}

bool TDisque::MemeFichier(const AnsiString& a, const AnsiString& b)
{
    return EstFichier(a) && EstFichier(b) && SameFile(Natif(a), Natif(b));
}

std::vector<AnsiString> TDisque::Fichiers(const AnsiString& dossier, const AnsiString& masque)
{
    std::vector<AnsiString> noms;
    for (const auto& [cle, e] : Dossier(dossier).Entrees)
        if (!e.EstDossier && MatchesMask(e.Nom, masque))
            noms.push_back(e.Nom);
    SortNames(noms);
    return noms;
}

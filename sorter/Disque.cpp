#include "sorter/Disque.h"

#include "album/Album.h"
#include "platform/Files.h"
#include "platform/FolderIndex.h"
#include "platform/Links.h"
#include "platform/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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
        place->second.Identites = KeepsFileIdentities(place->second.Natif);
        for (TListedName& e : ListNames(dossier + "*", faAnyFile)) {
            const AnsiString nom = e.Name;
            place->second.Casse[AnsiUpperCase(nom)].insert(nom);
            place->second.Entrees[nom] = {nom, e.Directory, std::move(e.Disk)};
        }
    }
    return place->second;
}

const TDisque::TEntree* TDisque::Entree(const AnsiString& chemin)
{
    const TDossier& d = Dossier(ExtractFilePath(chemin));
    const AnsiString nom = ExtractFileName(chemin);
    if (const auto e = d.Entrees.find(nom); e != d.Entrees.end())
        return &e->second;
    // No entry spelled so: the first of those spelled otherwise.
    const auto autres = d.Casse.find(AnsiUpperCase(nom));
    return autres == d.Casse.end() ? nullptr : &d.Entrees.at(*autres->second.begin());
}

// A listed entry as it is spelled on disk; a new name in UTF-8, as the
// platform spells a name that is not there yet.
TNativePath TDisque::Natif(const AnsiString& chemin)
{
    const TEntree* e = Entree(chemin);
    return Dossier(ExtractFilePath(chemin)).Natif / (e ? e->Natif : AnsiToUtf8(ExtractFileName(chemin)));
}

void TDisque::Ajoute(const AnsiString& chemin, TEntree entree)
{
    TDossier& d = Dossier(ExtractFilePath(chemin));
    d.Casse[AnsiUpperCase(entree.Nom)].insert(entree.Nom);
    d.Entrees[entree.Nom] = std::move(entree);
}

void TDisque::Ajoute(const AnsiString& chemin)
{
    const AnsiString nom = ExtractFileName(chemin);
    Ajoute(chemin, {nom, false, AnsiToUtf8(nom)});
}

void TDisque::Enleve(const AnsiString& chemin)
{
    TDossier& d = Dossier(ExtractFilePath(chemin));
    const TEntree* e = Entree(chemin);
    if (!e)
        return;
    const AnsiString nom = e->Nom;
    const auto casse = d.Casse.find(AnsiUpperCase(nom));
    casse->second.erase(nom);
    if (casse->second.empty())
        d.Casse.erase(casse);
    d.Entrees.erase(nom);
}

void TDisque::Change(const AnsiString& chemin)
{
    Dossier(ExtractFilePath(chemin)).Change = true;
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
    if (Cle(ExtractFilePath(de)) == Cle(ExtractFilePath(vers)))
        return Renomme(de, vers);
    if (!EstFichier(de) || Existe(vers) || !MoveFile(de, vers))
        return false;
    Deplacee(de, vers);
    return true;
}

bool TDisque::Renomme(const AnsiString& de, const AnsiString& vers)
{
    if (!EstFichier(de) || Existe(vers)) {
        errno = EEXIST;
        return false;
    }
    // Never half done: a kill must not leave a photo under two names.
    if (!RenameWithoutLink(Natif(de), Natif(vers)))
        return false;
    Deplacee(de, vers);
    return true;
}

void TDisque::Deplacee(const AnsiString& de, const AnsiString& vers)
{
    Enleve(de);
    Ajoute(vers);
    Change(de);
    Change(vers);
}

bool TDisque::NouveauNom(const AnsiString& de, const AnsiString& vers,
                         bool (*nomme)(const TNativePath&, const TNativePath&))
{
    if (!EstFichier(de) || Existe(vers) || !nomme(Natif(de), Natif(vers)))
        return false;
    Ajoute(vers);
    Change(vers);
    return true;
}

bool TDisque::Copie(const AnsiString& de, const AnsiString& vers)
{
    return NouveauNom(de, vers, CopyNew);
}

bool TDisque::Lie(const AnsiString& de, const AnsiString& vers)
{
    return NouveauNom(de, vers, LinkFile);
}

bool TDisque::Supprime(const AnsiString& chemin)
{
    if (!EstFichier(chemin) || ::unlink(Natif(chemin).c_str()) != 0)
        return false;
    Enleve(chemin);
    Change(chemin);
    return true;
}

std::optional<TIdentite> TDisque::Identite(const AnsiString& chemin)
{
    if (!EstFichier(chemin))
        return std::nullopt;
    const TNativePath natif = Natif(chemin);
    struct stat st;
    if (::stat(natif.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    TIdentite id;
    id.Taille = st.st_size;
    id.Modifie = std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    if (Dossier(ExtractFilePath(chemin)).Identites) {
        id.Peripherique = st.st_dev;
        id.Noeud = st.st_ino;
    }
    return id;
}

namespace {

// Up to a buffer's length from `fd`; what was read, or -1.
ssize_t LitBloc(int fd, char* tampon, std::size_t taille)
{
    std::size_t lu = 0;
    while (lu < taille) {
        const ssize_t n = ::read(fd, tampon + lu, taille - lu);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        lu += std::size_t(n);
    }
    return ssize_t(lu);
}

bool MemesOctetsDe(int a, int b)
{
    static constexpr std::size_t Taille = 1 << 16;
    std::vector<char> ta(Taille), tb(Taille);
    for (;;) {
        const ssize_t na = LitBloc(a, ta.data(), Taille);
        const ssize_t nb = LitBloc(b, tb.data(), Taille);
        if (na < 0 || na != nb || std::memcmp(ta.data(), tb.data(), std::size_t(na)) != 0)
            return false;
        if (std::size_t(na) < Taille)
            return true;
    }
}

}  // namespace

bool TDisque::MemesOctets(const AnsiString& a, const AnsiString& b)
{
    if (!EstFichier(a) || !EstFichier(b))
        return false;
    const int fa = OpenRegularFile(Natif(a));
    const int fb = fa < 0 ? -1 : OpenRegularFile(Natif(b));
    const bool memes = fb >= 0 && MemesOctetsDe(fa, fb);
    for (const int fd : {fa, fb})
        if (fd >= 0)
            ::close(fd);
    return memes;
}

void TDisque::Synchronise()
{
    for (auto& [cle, d] : Dossiers_) {
        if (!d.Change)
            continue;
        SyncDirectory(d.Natif.empty() ? TNativePath(".") : d.Natif);
        d.Change = false;
    }
}

std::vector<AnsiString> TDisque::Fichiers(const AnsiString& dossier, const AnsiString& masque)
{
    std::vector<AnsiString> noms;
    for (const auto& [nom, e] : Dossier(dossier).Entrees)
        if (!e.EstDossier && MatchesMask(e.Nom, masque))
            noms.push_back(e.Nom);
    SortNames(noms);
    return noms;
}

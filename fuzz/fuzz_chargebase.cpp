// ChargeBase on arbitrary file bytes. It loads or raises one of the class
// library's exceptions; what it loads is a sound index (numbers ascending
// and naming photos of the list, keywords in order and short), and the text
// written for it reads back to the same text.

#include "platform/Exceptions.h"
#include "search/BaseAlb.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The input as a file of its own, in memory, named through /proc.
struct TFichier {
    int Fd;
    AnsiString Chemin;
};

const TFichier& Fichier()
{
    static const TFichier fichier = [] {
        const int fd = ::memfd_create("base.alb", 0);
        if (fd < 0)
            std::abort();
        return TFichier{fd, "/proc/self/fd/" + std::to_string(fd)};
    }();
    return fichier;
}

void Ecrit(const std::uint8_t* data, std::size_t size)
{
    const int fd = Fichier().Fd;
    if (::ftruncate(fd, 0) != 0 || (size > 0 && ::pwrite(fd, data, size, 0) != ssize_t(size)))
        std::abort();
}

void Verifie(bool condition)
{
    if (!condition)
        std::abort();
}

void VerifieIndex(const TListeFichiers& fichiers, const TListeMotsClefs& motsClefs)
{
    for (int i = 0; i < fichiers.Nombre(); ++i)
        Verifie(fichiers.Chemin(i).size() <= ShortStringMax);
    for (int k = 0; k < motsClefs.Nombre(); ++k) {
        const TClefListe& entree = *motsClefs.Element(k);
        Verifie(entree.Clef().size() <= ShortStringMax);
        Verifie(k == 0 || CompareClefs(motsClefs.Element(k - 1)->Clef(), entree.Clef()) < 0);
        Verifie(entree.Capacite() >= entree.Nombre());
        for (int j = 0; j < entree.Nombre(); ++j) {
            Verifie(entree.Numero(j) >= 0 && entree.Numero(j) < fichiers.Nombre());
            Verifie(j == 0 || entree.Numero(j - 1) < entree.Numero(j));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Ecrit(data, size);
    TListeFichiers fichiers;
    TListeMotsClefs motsClefs;
    try {
        ChargeBase(Fichier().Chemin, fichiers, motsClefs);
    } catch (const Exception&) {
        VerifieIndex(fichiers, motsClefs);
        return 0;
    }
    VerifieIndex(fichiers, motsClefs);
    const AnsiString texte = TexteBase(fichiers, motsClefs);
    TListeFichiers relus;
    TListeMotsClefs relusMotsClefs;
    LitBase(texte, relus, relusMotsClefs);
    Verifie(TexteBase(relus, relusMotsClefs) == texte);
    return 0;
}

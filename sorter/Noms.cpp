#include "sorter/Noms.h"

#include "sorter/Deplacements.h"

#include <cstdio>

namespace {

bool NumeroPris(const AnsiString& repertoire, const AnsiString& n)
{
    for (const char* ext : {".jpg", ".txt", ".jpg~", ".txt~"})
        if (NomPris(repertoire + n + ext))
            return true;
    return false;
}

}  // namespace

AnsiString Numero(int i)
{
    char texte[16];
    std::snprintf(texte, sizeof texte, "%.3d", i);
    return texte;
}

AnsiString NumeroLibre(const AnsiString& repertoire, int debut)
{
    int i = debut;
    while (NumeroPris(repertoire, Numero(i)))
        ++i;
    return Numero(i);
}

AnsiString NomOrphelin(const AnsiString& repertoire, const AnsiString& nom)
{
    for (int compte = 1;; ++compte) {
        const AnsiString base = nom + (compte == 1 ? AnsiString(" (sans photo") : " (sans photo " + std::to_string(compte)) + ")";
        if (!NomPris(repertoire + base + ".txt") && !NomPris(repertoire + base + ".jpg"))
            return base + ".txt";
    }
}

#include "sorter/Noms.h"

#include "sorter/Disque.h"

#include <cstdio>

namespace {

bool NumeroPris(TDisque& disque, const AnsiString& repertoire, const AnsiString& n)
{
    for (const char* ext : {".jpg", ".txt", ".jpg~", ".txt~"})
        if (disque.Existe(repertoire + n + ext))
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

AnsiString NumeroLibre(TDisque& disque, const AnsiString& repertoire, int debut)
{
    int i = debut;
    while (NumeroPris(disque, repertoire, Numero(i)))
        ++i;
    return Numero(i);
}

AnsiString NomOrphelin(TDisque& disque, const AnsiString& repertoire, const AnsiString& nom)
{
    for (int compte = 1;; ++compte) {
        AnsiString base = nom + " (sans photo";
        if (compte > 1)
            base += ' ' + std::to_string(compte);
        base += ')';
        if (!disque.Existe(repertoire + base + ".txt") && !disque.Existe(repertoire + base + ".jpg"))
            return base + ".txt";
    }
}

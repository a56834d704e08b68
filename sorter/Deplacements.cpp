#include "sorter/Deplacements.h"

#include "sorter/Noms.h"

bool DeplacePhoto(TDisque& disque, const AnsiString& de, const AnsiString& deInfo, const AnsiString& vers,
                  const AnsiString& versInfo)
{
    if (!disque.EstFichier(de) || disque.Existe(vers) || disque.Existe(versInfo))
        return false;
    const bool avecInfo = disque.EstFichier(deInfo);
    const bool lie = avecInfo && disque.Lie(deInfo, versInfo);
    if (!disque.Deplace(de, vers)) {
        if (lie)
            disque.Supprime(versInfo);
        return false;
    }
    if (!avecInfo)
        return true;
    if (lie) {
        disque.Supprime(deInfo);
        return true;
    }
    if (disque.Deplace(deInfo, versInfo))
        return true;
    // The comment cannot follow: the photo goes back beside it.
    return !disque.Deplace(vers, de);
}

AnsiString RangePhoto(TDisque& disque, const AnsiString& de, const AnsiString& deInfo, const AnsiString& repertoire,
                      const AnsiString& nom, int debut)
{
    const auto pose = [&](const AnsiString& n) {
        return DeplacePhoto(disque, de, deInfo, repertoire + n + ".jpg", repertoire + n + ".txt");
    };
    if (pose(nom))
        return nom;
    if (!disque.Existe(repertoire + nom + ".jpg") && !disque.Existe(repertoire + nom + ".txt"))
        return {};
    const AnsiString libre = NumeroLibre(disque, repertoire, debut);
    return pose(libre) ? libre : AnsiString();
}

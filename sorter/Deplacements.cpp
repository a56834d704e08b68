#include "sorter/Deplacements.h"

#include "platform/Files.h"
#include "platform/Links.h"
#include "sorter/Noms.h"

#include <sys/stat.h>

bool NomPris(const AnsiString& chemin)
{
    struct stat st;
    return ::lstat(NativePath(chemin).c_str(), &st) == 0;
}

bool DeplacePhoto(const AnsiString& de, const AnsiString& deInfo, const AnsiString& vers,
                  const AnsiString& versInfo, const TApresChangement& apres)
{
    if (!FileExists(de) || NomPris(vers) || NomPris(versInfo))
        return false;
    const bool avecInfo = FileExists(deInfo);
    const bool lie = avecInfo && LinkFile(deInfo, versInfo);
    if (lie)
        Signale(apres);
    else if (avecInfo && NomPris(versInfo))
        return false;
    if (!MoveFile(de, vers)) {
        if (lie && DeleteFile(versInfo))
            Signale(apres);
        return false;
    }
    Signale(apres);
    if (!avecInfo)
        return true;
    if (lie) {
        if (DeleteFile(deInfo))
            Signale(apres);
        return true;
    }
    if (MoveFile(deInfo, versInfo)) {
        Signale(apres);
        return true;
    }
    // The comment cannot follow: the photo goes back beside it.
    if (MoveFile(vers, de)) {
        Signale(apres);
        return false;
    }
    return true;
}

AnsiString RangePhoto(const AnsiString& de, const AnsiString& deInfo, const AnsiString& repertoire,
                      const AnsiString& nom, int debut, const TApresChangement& apres)
{
    const auto pose = [&](const AnsiString& n) { return DeplacePhoto(de, deInfo, repertoire + n + ".jpg", repertoire + n + ".txt", apres); };
    if (pose(nom))
        return nom;
    if (!NomPris(repertoire + nom + ".jpg") && !NomPris(repertoire + nom + ".txt"))
        return {};
    const AnsiString libre = NumeroLibre(repertoire, debut);
    return pose(libre) ? libre : AnsiString();
}

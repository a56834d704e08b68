#include "platform/FileErrors.h"

#include <algorithm>
#include <cerrno>

QString FileErrorCause(int error)
{
    switch (error) {
    case EROFS:
        return QString::fromUtf8("le système de fichiers est en lecture seule");
    case EACCES:
    case EPERM:
        return QString::fromUtf8("permission refusée");
    case ENOSPC:
    case EDQUOT:
        return QString::fromUtf8("le disque est plein");
    case EFBIG:
        return QString::fromUtf8("le fichier dépasse la taille permise");
    case ENOENT:
    case ENOTDIR:
        return QString::fromUtf8("le dossier n'existe pas");
    case EISDIR:
        return QString::fromUtf8("un dossier porte ce nom");
    case ENAMETOOLONG:
        return QString::fromUtf8("le nom est trop long");
    case EIO:
        return QString::fromUtf8("erreur de lecture ou d'écriture du disque");
    default:
        return QString::fromUtf8("erreur système %1").arg(error);
    }
}

AnsiString SystemPath(AnsiString path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

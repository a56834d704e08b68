#include "platform/Dialogs.h"

#include "platform/Files.h"

#include <QFileInfo>

namespace {
TDialogs* Current = nullptr;
}

TDialogs& Dialogs()
{
    return *Current;
}

void SetDialogs(TDialogs* dialogs)
{
    Current = dialogs;
}

bool ConfirmChosenFile(const TFileDialogRequest& request, const QString& fileName, TDialogs& boxes)
{
    const AnsiString name = ToAnsi(fileName);
    if (!FileExists(name))
        return true;
    const QString shown = QFileInfo(fileName).fileName();
    if (request.NoReadOnlyReturn && FileIsReadOnly(name)) {
        boxes.MessageDlg(QString::fromUtf8("%1\rCe fichier est en lecture seule.\rUtilisez un autre nom.").arg(shown),
                         mtWarning, mbOK);
        return false;
    }
    return !request.OverwritePrompt ||
           boxes.MessageDlg(QString::fromUtf8("%1 existe déjà.\rVoulez-vous le remplacer ?").arg(shown),
                            mtWarning, mbYes | mbNo) == mrYes;
}

#include "platform/Dialogs.h"

#include "platform/Files.h"

#include <QFileInfo>
#include <cstdio>

namespace {

// Answers as a user who closes every box would, and writes what was asked
// to stderr: a program or a test that installed no dialogs still says
// what it would have shown.
class TStderrDialogs : public TDialogs {
public:
    void ShowMessage(const QString& text) override { Write("message", text); }
    TModalResult MessageDlg(const QString& text, TMsgDlgType, unsigned buttons) override
    {
        Write("question", text);
        return ClosedBoxAnswer(buttons);
    }
    void ShowException(const QString& text) override { Write("error", text); }
    bool InputQuery(const QString&, const QString& prompt, QString&) override
    {
        Write("input", prompt);
        return false;
    }
    bool SavePicture(TFileDialogRequest& request) override
    {
        Write("save", request.Title);
        return false;
    }
    bool OpenPicture(TFileDialogRequest& request) override
    {
        Write("open", request.Title);
        return false;
    }
    bool ChooseFolder(const QString& title, QString&) override
    {
        Write("folder", title);
        return false;
    }
    bool PrintDialog(TPrinter&, const TPrintDialogOptions&) override
    {
        Write("print", QString());
        return false;
    }

private:
    static void Write(const char* kind, QString text)
    {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
        std::fprintf(stderr, "[%s] %s\n", kind, text.toUtf8().constData());
    }
};

TStderrDialogs Fallback;
TDialogs* Current = &Fallback;

}  // namespace

TModalResult ClosedBoxAnswer(unsigned buttons)
{
    if (buttons & mbCancel)
        return mrCancel;
    if (buttons & mbNo)
        return mrNo;
    return (buttons & mbOK) ? mrOk : mrNone;
}

TDialogs& Dialogs()
{
    return *Current;
}

void SetDialogs(TDialogs* dialogs)
{
    Current = dialogs ? dialogs : &Fallback;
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
           boxes.MessageDlg(QString::fromUtf8("%1 existe déjà.\rVoulez-vous le remplacer ?").arg(shown), mtWarning,
                            mbYes | mbNo) == mrYes;
}

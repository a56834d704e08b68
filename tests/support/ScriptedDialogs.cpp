#include "ScriptedDialogs.h"

#include <QFileInfo>

ScriptedDialogs::ScriptedDialogs() : Previous_(&Dialogs())
{
    SetDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    SetDialogs(Previous_);
}

void ScriptedDialogs::Ask(const QString& kind, const QString& text, unsigned buttons, const TFileDialogRequest& request)
{
    Log.push_back({kind, text, buttons, request});
    if (OnAsked)
        OnAsked(Log.back());
}

void ScriptedDialogs::ShowMessage(const QString& text)
{
    Ask(QStringLiteral("message"), text, mbOK);
}

TModalResult ScriptedDialogs::MessageDlg(const QString& text, TMsgDlgType, unsigned buttons)
{
    Ask(QStringLiteral("confirm"), text, buttons);
    if (!Answers.empty()) {
        const TModalResult answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    return ClosedBoxAnswer(buttons);
}

void ScriptedDialogs::ShowException(const QString& text)
{
    Ask(QStringLiteral("error"), text, mbOK);
}

bool ScriptedDialogs::InputQuery(const QString&, const QString& prompt, QString& value)
{
    Ask(QStringLiteral("input"), prompt, 0);
    return NextText(value);
}

bool ScriptedDialogs::NextText(QString& value)
{
    if (TextAnswers.empty())
        return false;
    const TextAnswer answer = TextAnswers.front();
    TextAnswers.pop_front();
    if (answer.Accept)
        value = answer.Value;
    return answer.Accept;
}

bool ScriptedDialogs::FileDialog(const QString& kind, TFileDialogRequest& request)
{
    Ask(kind, request.Title, 0, request);
    while (!TextAnswers.empty()) {
        const TextAnswer answer = TextAnswers.front();
        TextAnswers.pop_front();
        if (!answer.BrowseFolder.isEmpty() && request.OnFolderChange)
            request.OnFolderChange(answer.BrowseFolder);
        if (!answer.Accept)
            return false;
        QString chosen = answer.Value;
        // Qt's rule: the default extension follows a name without a dot.
        if (!request.DefaultExt.isEmpty() && !QFileInfo(chosen).fileName().contains(QChar('.')))
            chosen += QChar('.') + request.DefaultExt;
        if (kind == QStringLiteral("open") || ConfirmChosenFile(request, chosen, *this)) {
            request.FileName = chosen;
            return true;
        }
    }
    return false;
}

bool ScriptedDialogs::SavePicture(TFileDialogRequest& request)
{
    return FileDialog(QStringLiteral("save"), request);
}

bool ScriptedDialogs::OpenPicture(TFileDialogRequest& request)
{
    return FileDialog(QStringLiteral("open"), request);
}

bool ScriptedDialogs::ChooseFolder(const QString& title, QString& folder)
{
    TFileDialogRequest request;
    request.Title = title;
    request.InitialDir = folder;
    Ask(QStringLiteral("folder"), title, 0, request);
    return NextText(folder);
}

bool ScriptedDialogs::PrintDialog(TPrinter&, const TPrintDialogOptions& options)
{
    PrintOptions = options;
    Ask(QStringLiteral("print"), QString(), 0);
    if (PrintAnswers.empty())
        return false;
    const bool answer = PrintAnswers.front();
    PrintAnswers.pop_front();
    return answer;
}

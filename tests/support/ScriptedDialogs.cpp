#include "ScriptedDialogs.h"

ScriptedDialogs::ScriptedDialogs() : Previous_(&Dialogs())
{
    SetDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    SetDialogs(Previous_);
}

void ScriptedDialogs::ShowMessage(const QString& text)
{
    Log.push_back({QStringLiteral("message"), text, mbOK});
}

TModalResult ScriptedDialogs::MessageDlg(const QString& text, TMsgDlgType, unsigned buttons)
{
    Log.push_back({QStringLiteral("confirm"), text, buttons});
    if (!Answers.empty()) {
        const TModalResult answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    return ClosedBoxAnswer(buttons);
}

void ScriptedDialogs::ShowException(const QString& text)
{
    Log.push_back({QStringLiteral("error"), text, mbOK});
}

bool ScriptedDialogs::InputQuery(const QString&, const QString& prompt, QString& value)
{
    Log.push_back({QStringLiteral("input"), prompt, 0});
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
    Log.push_back({kind, request.Title, 0});
    if (TextAnswers.empty())
        return false;
    const TextAnswer answer = TextAnswers.front();
    TextAnswers.pop_front();
    if (!answer.BrowseFolder.isEmpty() && request.OnFolderChange)
        request.OnFolderChange(answer.BrowseFolder);
    if (answer.Accept)
        request.FileName = answer.Value;
    return answer.Accept;
}

bool ScriptedDialogs::SavePicture(TFileDialogRequest& request)
{
    return FileDialog(QStringLiteral("save"), request);
}

bool ScriptedDialogs::OpenPicture(TFileDialogRequest& request)
{
    return FileDialog(QStringLiteral("open"), request);
}

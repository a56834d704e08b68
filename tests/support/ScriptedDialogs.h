#pragma once
// Dialogs that answer from a script and remember what was asked; installed
// for its lifetime.

#include "platform/Dialogs.h"

#include <deque>
#include <vector>

class ScriptedDialogs : public TDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    struct Asked {
        QString Kind;  // "message", "confirm", "error", "input", "save", "open"
        QString Text;
        unsigned Buttons = 0;
    };

    void ShowMessage(const QString& text) override;
    TModalResult MessageDlg(const QString& text, TMsgDlgType type, unsigned buttons) override;
    void ShowException(const QString& text) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    bool SavePicture(TFileDialogRequest& request) override;
    bool OpenPicture(TFileDialogRequest& request) override;

    // Answers to the next confirmation boxes; without one a box answers
    // as if closed.
    std::deque<TModalResult> Answers;
    // Answers to the next input and file dialogs: a text, or cancel.
    struct TextAnswer {
        bool Accept = true;
        QString Value;
        QString BrowseFolder;  // reported through the folder-change event
    };
    std::deque<TextAnswer> TextAnswers;
    std::vector<Asked> Log;

private:
    bool FileDialog(const QString& kind, TFileDialogRequest& request);
    TDialogs* Previous_;
};

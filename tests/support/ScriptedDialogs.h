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
        QString Kind;  // "message", "confirm", "error", "input", "save", "open", "folder", "print"
        QString Text;
        unsigned Buttons = 0;
        TFileDialogRequest Request;  // what a file dialog was given
    };

    void ShowMessage(const QString& text) override;
    TModalResult MessageDlg(const QString& text, TMsgDlgType type, unsigned buttons) override;
    void ShowException(const QString& text) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    bool SavePicture(TFileDialogRequest& request) override;
    bool OpenPicture(TFileDialogRequest& request) override;
    // Takes the next text answer: its value is the folder chosen.
    bool ChooseFolder(const QString& title, QString& folder) override;
    bool PrintDialog(TPrinter& printer, const TPrintDialogOptions& options) override;

    // Answers to the next confirmation boxes; without one a box answers
    // as if closed.
    std::deque<TModalResult> Answers;
    // Answers to the next input, file and folder dialogs: a text, or cancel. A file
    // dialog completes and checks a chosen name as the real one does, and
    // takes the next answer while it stays open.
    struct TextAnswer {
        bool Accept = true;
        QString Value;
        QString BrowseFolder;  // reported through the folder-change event
    };
    std::deque<TextAnswer> TextAnswers;
    // Answers to the next print dialogs; without one the dialog is closed.
    std::deque<bool> PrintAnswers;
    TPrintDialogOptions PrintOptions;  // what the last print dialog was given
    std::vector<Asked> Log;
    // Runs while each box or dialog is up, once it is in the log.
    std::function<void(const Asked&)> OnAsked;

private:
    // The next text answer into `value`; false for a cancel or none left.
    bool NextText(QString& value);
    bool FileDialog(const QString& kind, TFileDialogRequest& request);
    void Ask(const QString& kind, const QString& text, unsigned buttons, const TFileDialogRequest& request = {});
    TDialogs* Previous_;
};

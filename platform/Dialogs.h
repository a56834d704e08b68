#pragma once
// Every dialog of the program goes through one replaceable object: the
// windows use the real boxes, tests script the answers and read what was
// asked.

#include <QString>
#include <functional>

class TPrinter;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned {
    mbYes = 0x01,
    mbNo = 0x02,
    mbOK = 0x04,
    mbCancel = 0x08,
    mbAbort = 0x10,
};

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrYes = 6, mrNo = 7 };

// A save or open dialog. The folder-change event receives each folder the
// user browses to; the current directory is the same after the dialog as
// before it.
struct TFileDialogRequest {
    QString Title;
    QString InitialDir;
    // Pairs of a shown text and its masks: "Image JPEG (*.jpg)|*.jpg|Tous
    // le fichiers (*.*)|*.*", masks separated by ';'; "*.*" is any name.
    QString Filter;
    // Appended, after a dot, to a chosen name without extension.
    QString DefaultExt;
    QString FileName;
    // Ask before a chosen file that exists is replaced.
    bool OverwritePrompt = false;
    // Refuse a chosen file that exists and may not be written; the dialog
    // stays open.
    bool NoReadOnlyReturn = false;
    std::function<void(const QString& folder)> OnFolderChange;
};

// The print dialog's options: the print-to-file check box shown, shown
// but disabled, and a warning instead of the dialog when no printer is
// installed.
struct TPrintDialogOptions {
    bool PrintToFile = false;
    bool DisablePrintToFile = false;
    bool Warning = false;
};

inline constexpr const char* NoPrinterMessage = "Aucune imprimante n'est installée.";

class TDialogs {
public:
    virtual ~TDialogs() = default;
    // A plain box with an OK button, titled with the application's title.
    virtual void ShowMessage(const QString& text) = 0;
    // A box with the given buttons; closing it answers Cancel, or No, or
    // OK, whichever of those the box has, else mrNone.
    virtual TModalResult MessageDlg(const QString& text, TMsgDlgType type, unsigned buttons) = 0;
    // The default error report of the application.
    virtual void ShowException(const QString& text) = 0;
    virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
    // True when the user chose a file; its name is then in the request.
    virtual bool SavePicture(TFileDialogRequest& request) = 0;
    virtual bool OpenPicture(TFileDialogRequest& request) = 0;
    // The desktop's folder chooser, opened on `folder`; true when the user
    // chose one, which is then in `folder`.
    virtual bool ChooseFolder(const QString& title, QString& folder) = 0;
    // Lets the user choose the printer and its settings for the next job;
    // false when the user cancels or no printer can be chosen.
    virtual bool PrintDialog(TPrinter& printer, const TPrintDialogOptions& options) = 0;
};

// The file dialogs' own checks of a chosen file, with the boxes of
// `boxes`: a read-only file is refused (NoReadOnlyReturn), an existing one
// replaced only when the user says yes (OverwritePrompt). False when the
// dialog must stay open.
bool ConfirmChosenFile(const TFileDialogRequest& request, const QString& fileName, TDialogs& boxes);

// The answer of a box with these buttons that the user closed.
TModalResult ClosedBoxAnswer(unsigned buttons);

// The installed object; before any is installed, or after null, one that
// writes every box to stderr and answers as if it were closed.
TDialogs& Dialogs();
// Installs the object that answers from now on; the caller keeps it alive.
void SetDialogs(TDialogs* dialogs);

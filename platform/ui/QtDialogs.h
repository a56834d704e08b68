#pragma once
// The dialogs of the running program: Qt's message, input and file boxes.

#include "platform/Dialogs.h"

class QWidget;

class TQtDialogs : public TDialogs {
public:
    void ShowMessage(const QString& text) override;
    TModalResult MessageDlg(const QString& text, TMsgDlgType type, unsigned buttons) override;
    void ShowException(const QString& text) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    bool SavePicture(TFileDialogRequest& request) override;
    bool OpenPicture(TFileDialogRequest& request) override;
    // The desktop's own chooser where its platform theme offers one, else
    // Qt's.
    bool ChooseFolder(const QString& title, QString& folder) override;
    // Needs the system's printer (TQtPrinter).
    bool PrintDialog(TPrinter& printer, const TPrintDialogOptions& options) override;

private:
    bool FileDialog(TFileDialogRequest& request, bool save);
};

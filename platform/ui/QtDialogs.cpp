#include "platform/ui/QtDialogs.h"

#include "platform/Application.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Message texts break their lines with CR as the system's boxes do.
QString BoxText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

QMessageBox::Icon IconOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonMap {
    TMsgDlgBtn Ours;
    QMessageBox::StandardButton Qt;
    TModalResult Result;
    const char* Caption;  // the system's French captions
};

constexpr ButtonMap Buttons[] = {
    {mbYes, QMessageBox::Yes, mrYes, "&Oui"},
    {mbNo, QMessageBox::No, mrNo, "&Non"},
    {mbOK, QMessageBox::Ok, mrOk, "OK"},
    {mbCancel, QMessageBox::Cancel, mrCancel, "Annuler"},
    {mbAbort, QMessageBox::Abort, mrAbort, "&Abandonner"},
};

// Escape and the close box answer Cancel, else No, else OK: left to
// itself, Qt would take Abort for them.
QAbstractButton* ClosingButton(const QMessageBox& box, unsigned buttons)
{
    for (const TMsgDlgBtn closing : {mbCancel, mbNo, mbOK})
        if (buttons & closing)
            for (const ButtonMap& b : Buttons)
                if (b.Ours == closing)
                    return box.button(b.Qt);
    return nullptr;
}

TModalResult RunBox(QMessageBox::Icon icon, const QString& text, unsigned buttons)
{
    QMessageBox box(icon, ApplicationTitle(), BoxText(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    // Messages carry file names and texts from files, never markup.
    box.setTextFormat(Qt::PlainText);
    for (const ButtonMap& b : Buttons)
        if (buttons & b.Ours)
            box.addButton(b.Qt)->setText(QString::fromUtf8(b.Caption));
    box.setEscapeButton(ClosingButton(box, buttons));
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const ButtonMap& b : Buttons)
        if (b.Qt == clicked)
            return b.Result;
    return mrNone;
}

}  // namespace

void TQtDialogs::ShowMessage(const QString& text)
{
    RunBox(QMessageBox::NoIcon, text, mbOK);
}

TModalResult TQtDialogs::MessageDlg(const QString& text, TMsgDlgType type, unsigned buttons)
{
    return RunBox(IconOf(type), text, buttons);
}

void TQtDialogs::ShowException(const QString& text)
{
    RunBox(QMessageBox::Critical, text, mbOK);
}

bool TQtDialogs::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                               QLineEdit::Normal, value, &ok);
    if (ok)
        value = text;
    return ok;
}

bool TQtDialogs::FileDialog(TFileDialogRequest& request, bool save)
{
    // Browsing elsewhere never moves the album root.
    const QString root = QDir::currentPath();
    QFileDialog dialog(QApplication::activeWindow(), request.Title, request.InitialDir, request.Filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.DefaultExt);
    if (!request.FileName.isEmpty())
        dialog.selectFile(request.FileName);
    if (request.OnFolderChange)
        QObject::connect(&dialog, &QFileDialog::directoryEntered, request.OnFolderChange);
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (accepted)
        request.FileName = dialog.selectedFiles().constFirst();
    QDir::setCurrent(root);
    return accepted;
}

bool TQtDialogs::SavePicture(TFileDialogRequest& request)
{
    return FileDialog(request, true);
}

bool TQtDialogs::OpenPicture(TFileDialogRequest& request)
{
    return FileDialog(request, false);
}

#include "platform/ui/QtDialogs.h"

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/ui/QtPrintDialog.h"
#include "platform/ui/QtPrinter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrinterInfo>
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
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    case mtCustom:
        break;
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

// Escape and the close box answer as every closed box does: left to
// itself, Qt would take Abort for them.
QAbstractButton* ClosingButton(const QMessageBox& box, unsigned buttons)
{
    const TModalResult answer = ClosedBoxAnswer(buttons);
    for (const ButtonMap& b : Buttons)
        if (b.Result == answer && (buttons & b.Ours))
            return box.button(b.Qt);
    return nullptr;
}

TModalResult RunBox(QMessageBox::Icon icon, const QString& text, unsigned buttons)
{
    QMessageBox box(icon, ApplicationTitle(), BoxText(text), QMessageBox::NoButton, QApplication::activeWindow());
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
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = text;
    return ok;
}

namespace {

// The class library's filter ("text|masks|text|masks") in Qt's form. Qt
// shows only the text (its masks hidden), and its "*" is Windows' "*.*".
QStringList NameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QChar('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList masks = parts[i + 1].split(QChar(';'), Qt::SkipEmptyParts);
        for (QString& mask : masks)
            if (mask.trimmed() == QStringLiteral("*.*"))
                mask = QStringLiteral("*");
        filters << parts[i] + QStringLiteral(" (") + masks.join(QChar(' ')) + QChar(')');
    }
    return filters;
}

// A file dialog that makes the class library's checks of the chosen file
// before it closes.
class TFileDialog : public QFileDialog {
public:
    TFileDialog(const TFileDialogRequest& request, TDialogs& boxes)
        : QFileDialog(QApplication::activeWindow(), request.Title, request.InitialDir), Request_(request), Boxes_(boxes)
    {
    }

protected:
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (acceptMode() == AcceptSave && !files.isEmpty() && !ConfirmChosenFile(Request_, files.constFirst(), Boxes_))
            return;
        QFileDialog::accept();
    }

private:
    const TFileDialogRequest& Request_;
    TDialogs& Boxes_;
};

// Every folder the dialog comes to shows in its file model, also one typed
// into the name box, which Qt does not report as entered.
void ReportFolderChanges(QFileDialog& dialog, const std::function<void(const QString&)>& report)
{
    if (auto* model = dialog.findChild<QFileSystemModel*>(QStringLiteral("qt_filesystem_model")))
        QObject::connect(model, &QFileSystemModel::rootPathChanged, &dialog, report);
    else
        QObject::connect(&dialog, &QFileDialog::directoryEntered, report);
}

}  // namespace

bool TQtDialogs::FileDialog(TFileDialogRequest& request, bool save)
{
    // Browsing elsewhere never moves the album root.
    const QString root = QDir::currentPath();
    TFileDialog dialog(request, *this);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite |
                      QFileDialog::HideNameFilterDetails);
    dialog.setSizeGripEnabled(true);
    dialog.setNameFilters(NameFilters(request.Filter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Dans :"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nom du fichier :"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Type :"));
    dialog.setLabelText(QFileDialog::Accept, save ? QStringLiteral("&Enregistrer") : QStringLiteral("&Ouvrir"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Annuler"));
    dialog.setDefaultSuffix(request.DefaultExt);
    if (!request.FileName.isEmpty())
        dialog.selectFile(request.FileName);
    if (request.OnFolderChange)
        ReportFolderChanges(dialog, request.OnFolderChange);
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

bool TQtDialogs::ChooseFolder(const QString& title, QString& folder)
{
    // Like the file dialogs, it leaves the current directory where it was.
    const QString root = QDir::currentPath();
    const QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, folder);
    QDir::setCurrent(root);
    if (chosen.isEmpty())
        return false;
    folder = chosen;
    return true;
}

bool TQtDialogs::PrintDialog(TPrinter& printer, const TPrintDialogOptions& options)
{
    auto* qtPrinter = dynamic_cast<TQtPrinter*>(&printer);
    if (!qtPrinter)
        throw EInvalidOperation("The print dialog needs the system's printer");
    if (options.Warning && QPrinterInfo::availablePrinterNames().isEmpty()) {
        RunBox(QMessageBox::Warning, QString::fromUtf8(NoPrinterMessage), mbOK);
        return false;
    }
    TQtPrintDialog dialog(&qtPrinter->Device(), options, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

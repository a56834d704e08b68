// The system's file and print dialogs and printer, driven as a user would:
// what they show, the checks they make before closing, and the printer's
// job rules.

#include "ModalSteps.h"
#include "QStringPrint.h"
#include "TempDir.h"

#include "platform/Exceptions.h"
#include "platform/Graphics.h"
#include "platform/ui/QtDialogs.h"
#include "platform/ui/QtPrintDialog.h"
#include "platform/ui/QtPrinter.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QStandardItemModel>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Closes a message box with its only or its first button, keeping its text.
std::function<void(QMessageBox*)> Answer(QString& text, QMessageBox::StandardButton button = QMessageBox::Ok)
{
    return [&text, button](QMessageBox* box) {
        text = box->text();
        box->button(button)->click();
    };
}

QLineEdit* NameBox(QFileDialog* dialog)
{
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// Types a name and presses the accept button.
void Choose(QFileDialog* dialog, const QString& name)
{
    NameBox(dialog)->setText(name);
    static_cast<QDialog*>(dialog)->accept();
}

class QtDialogs : public ::testing::Test {
protected:
    TFileDialogRequest Request()
    {
        TFileDialogRequest request;
        request.Title = QStringLiteral("Copie de la Photo");
        request.InitialDir = QString::fromStdString(Start.Path());
        request.Filter = QStringLiteral("Image JPEG (*.jpg)|*.jpg|Tous le fichiers (*.*)|*.*");
        request.DefaultExt = QStringLiteral("jpg");
        request.FileName = QStringLiteral("2004 05 012");
        request.OverwritePrompt = true;
        request.NoReadOnlyReturn = true;
        return request;
    }

    TQtDialogs Dialogs;
    TempDir Start;
    TempDir Other;
    ModalSteps Steps;
};

TEST_F(QtDialogs, SaveDialogShowsItsDesignReportsFoldersAndAddsTheExtension)
{
    TFileDialogRequest request = Request();
    QStringList folders;
    request.OnFolderChange = [&](const QString& folder) { folders << folder; };
    const QString root = QDir::currentPath();
    Steps.Then<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Copie de la Photo");
        EXPECT_EQ(dialog->directory().path(), QString::fromStdString(Start.Path()));
        EXPECT_EQ(NameBox(dialog)->text(), "2004 05 012");
        const auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_EQ(types->count(), 2);
        EXPECT_EQ(types->itemText(0), "Image JPEG (*.jpg)");
        EXPECT_EQ(types->itemText(1), "Tous le fichiers (*.*)");
        EXPECT_TRUE(dialog->isSizeGripEnabled());
        dialog->setDirectory(QString::fromStdString(Other.Path()));
        Choose(dialog, QStringLiteral("vacances"));
    });
    ASSERT_TRUE(Dialogs.SavePicture(request));
    EXPECT_TRUE(Steps.Done());
    EXPECT_EQ(request.FileName, QString::fromStdString(Other / "vacances.jpg"));
    EXPECT_EQ(folders, QStringList{QString::fromStdString(Other.Path())});
    EXPECT_EQ(QDir::currentPath(), root);
}

TEST_F(QtDialogs, AReadOnlyFileIsRefusedAndTheDialogStaysOpen)
{
    WriteFile(Start / "locked.jpg", "x");
    ASSERT_EQ(::chmod((Start / "locked.jpg").c_str(), 0444), 0);
    TFileDialogRequest request = Request();
    QString said;
    bool stayedOpen = false;
    Steps.Then<QFileDialog>([](QFileDialog* dialog) { Choose(dialog, QStringLiteral("locked.jpg")); });
    Steps.Then<QMessageBox>(Answer(said));
    Steps.Then<QFileDialog>([&](QFileDialog* dialog) {
        stayedOpen = dialog->isVisible();
        dialog->reject();
    });
    EXPECT_FALSE(Dialogs.SavePicture(request));
    EXPECT_TRUE(Steps.Done());
    EXPECT_EQ(said, QString::fromUtf8("locked.jpg\nCe fichier est en lecture seule.\nUtilisez un autre nom."));
    EXPECT_TRUE(stayedOpen);
}

TEST_F(QtDialogs, AnExistingFileIsReplacedOnlyWhenTheUserSaysYes)
{
    WriteFile(Start / "vacances.jpg", "x");
    TFileDialogRequest request = Request();
    QString first, second;
    for (QString* said : {&first, &second}) {
        Steps.Then<QFileDialog>([](QFileDialog* dialog) { Choose(dialog, QStringLiteral("vacances")); });
        Steps.Then<QMessageBox>(Answer(*said, said == &first ? QMessageBox::No : QMessageBox::Yes));
    }
    ASSERT_TRUE(Dialogs.SavePicture(request));
    EXPECT_TRUE(Steps.Done());
    EXPECT_EQ(first, QString::fromUtf8("vacances.jpg existe déjà.\nVoulez-vous le remplacer ?"));
    EXPECT_EQ(second, first);
    EXPECT_EQ(request.FileName, QString::fromStdString(Start / "vacances.jpg"));
}

class PrintDialog : public ::testing::Test {
protected:
    // No print server: no printer is installed.
    void SetUp() override { qputenv("CUPS_SERVER", QByteArray::fromStdString(Nowhere.Path() + "/cups.sock")); }
    void TearDown() override { qunsetenv("CUPS_SERVER"); }

    TempDir Nowhere;
};

TEST_F(PrintDialog, WithoutAPrinterAWarningTakesItsPlace)
{
    TQtDialogs dialogs;
    TQtPrinter printer;
    ModalSteps steps;
    QString said;
    steps.Then<QMessageBox>(Answer(said));
    EXPECT_FALSE(dialogs.PrintDialog(printer, {true, true, true}));
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(said, QString::fromUtf8(NoPrinterMessage));
}

TEST_F(PrintDialog, ThePrintToFileEntryIsShownDisabledOrHidden)
{
    struct Case {
        TPrintDialogOptions options;
        bool shown, enabled;
    };
    const Case cases[] = {
        {{true, true, false}, true, false}, {{true, false, false}, true, true}, {{false, false, false}, false, false}};
    for (const Case& c : cases) {
        QPrinter printer;
        TQtPrintDialog dialog(&printer, c.options, nullptr);
        dialog.show();
        auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_NE(printers, nullptr);
        const int entry = printers->findText(QPrintDialog::tr("Print to File (PDF)"));
        EXPECT_EQ(entry >= 0, c.shown);
        if (entry >= 0) {
            const auto* model = qobject_cast<QStandardItemModel*>(printers->model());
            EXPECT_EQ(model->item(entry)->isEnabled(), c.enabled);
            // Its "..." button chooses a file and switches to the entry.
            const auto* browse = dialog.findChild<QToolButton*>(QStringLiteral("fileBrowser"));
            ASSERT_NE(browse, nullptr);
            EXPECT_EQ(browse->isVisible() && browse->isEnabled(), c.enabled);
        }
        dialog.hide();
    }
}

TEST(QtPrinter, OneJobAtATimeAndNoDrawingOutsideOne)
{
    TempDir out;
    TQtPrinter printer;
    printer.Device().setOutputFileName(QString::fromStdString(out / "job.pdf"));
    TBitmap bitmap;
    bitmap.SetSize(10, 10);
    EXPECT_THROW(printer.Draw(0, 0, bitmap), EPrinter);
    EXPECT_THROW(printer.EndDoc(), EPrinter);
    printer.BeginDoc();
    EXPECT_TRUE(printer.Printing());
    EXPECT_THROW(printer.BeginDoc(), EPrinter);
    printer.Draw(0, 0, bitmap);
    printer.Abort();
    EXPECT_FALSE(printer.Printing());
    printer.BeginDoc();
    printer.EndDoc();
    EXPECT_FALSE(printer.Printing());
    EXPECT_GT(ReadFile(out / "job.pdf").size(), 0u);
}

TEST(QtPrinter, AJobThatCannotStartRaises)
{
    TQtPrinter printer;
    printer.Device().setOutputFileName(QStringLiteral("/nonexistent-folder/job.pdf"));
    EXPECT_THROW(printer.BeginDoc(), EPrinter);
    EXPECT_FALSE(printer.Printing());
}

}  // namespace

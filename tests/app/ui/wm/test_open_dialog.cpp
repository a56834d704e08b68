// The sorter's open dialog as the system shows it, under a window manager:
// it offers JPEG photos only, of either letter case, and a comment typed
// into its name box is refused with a beep.

#include "FixtureAlbum.h"
#include "ModalSteps.h"
#include "StartUpFixture.h"

#include "app/ui/U_princ.h"
#include "platform/ui/Controls.h"
#include "platform/ui/QtDialogs.h"
#include "sorter/ui/U_trieur.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QScopeGuard>
#include <QTest>
#include <cstdio>

namespace {

// The names the dialog's list offers: enabled entries, once the folder has
// been read (the dialog reads it on a thread of its own).
QStringList Offered(QFileDialog* dialog, int expected)
{
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    const auto names = [view] {
        QStringList found;
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
            const QModelIndex entry = view->model()->index(row, 0, view->rootIndex());
            if (entry.flags() & Qt::ItemIsEnabled)
                found << entry.data().toString();
        }
        found.sort();
        return found;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return names().size() >= expected; }, 5000)) << "the folder is not read";
    QTest::qWait(200);  // nothing else comes
    return names();
}

QStringList Types(QFileDialog* dialog)
{
    const auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QStringList texts;
    for (int i = 0; i < types->count(); ++i)
        texts << types->itemText(i);
    return texts;
}

// Types a name and presses the accept button.
void Choose(QFileDialog* dialog, const QString& name)
{
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
    static_cast<QDialog*>(dialog)->accept();
}

class SorterOpenDialog : public StartUpFixture {};

TEST_F(SorterOpenDialog, OffersJpegPhotosAndRefusesAComment)
{
    FixtureAlbum album(Album.Path());
    album.AddPhoto("2004/05/001");
    album.AddPhoto("A_Trier/IMG_0001");
    album.AddComment("A_Trier/IMG_0001", "Kayak");
    album.AddPhoto("A_Trier/IMG_0002");
    ASSERT_EQ(std::rename((Album / "A_Trier/IMG_0002.jpg").c_str(), (Album / "A_Trier/IMG_0002.JPG").c_str()), 0);
    WriteFile(Album / "A_Trier/notes.jpg.txt", "x");
    ASSERT_TRUE(Start());
    const QString inbox = QString::fromStdString(Album / "A_Trier");
    F_princ->Registre->WriteString("SaveDir", Utf8ToAnsi(inbox.toStdString()));
    F_princ->Trieur->trigger();
    ASSERT_NE(F_trieur, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(F_trieur, 5000));

    TQtDialogs real;
    SetDialogs(&real);
    int beeps = 0;
    SetBeep([&] { ++beeps; });
    const auto restore = qScopeGuard([this] {
        SetBeep(nullptr);
        SetDialogs(&Dialogs);
    });

    QStringList offered, types;
    ModalSteps steps;
    steps.Then<QFileDialog>([&](QFileDialog* dialog) {
        types = Types(dialog);
        offered = Offered(dialog, 2);
        Choose(dialog, QStringLiteral("IMG_0001.txt"));
    });
    F_trieur->OuvrirClick();
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(types, QStringList{QStringLiteral("Fichier image JPEG (*.jpg)")});
    EXPECT_EQ(offered, (QStringList{"IMG_0001.jpg", "IMG_0002.JPG"}));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(F_trieur->Trieur->Courante.Fichier, "001.jpg");

    steps.Then<QFileDialog>([](QFileDialog* dialog) { Choose(dialog, QStringLiteral("IMG_0002.JPG")); });
    F_trieur->OuvrirClick();
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(F_trieur->Trieur->Courante.Fichier, "IMG_0002.JPG");
    EXPECT_EQ(F_trieur->Trieur->Courante.Repertoire, Utf8ToAnsi(inbox.toStdString()) + "/");
}

}  // namespace

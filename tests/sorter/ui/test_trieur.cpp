// The sorter on real (offscreen) windows: opening on the navigator's photo,
// the strip, selection, place and remove through the buttons, the leave
// question, new months, the open dialog, the comment, saving and the
// navigator brought to the saved month.

#include "AutoOrientation.h"
#include "FixtureAlbum.h"
#include "FuseDisk.h"
#include "NavigatorControls.h"
#include "StartUpFixture.h"

#include "album/ui/CommentEditor.h"
#include "app/ui/U_info.h"
#include "app/ui/U_princ.h"
#include "imaging/IJpeg.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Image.h"
#include "sorter/Verrou.h"
#include "sorter/ui/U_trieur.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ScriptedDialogs::TextAnswer Typed(const char* text)
{
    return {true, QString::fromUtf8(text), {}};
}

const ScriptedDialogs::TextAnswer Cancelled{false, {}, {}};

const QString LeaveQuestion = QStringLiteral("Enregistrer l'organisation du mois?");

// Each photo of a month one flat colour, so that a pixel tells which it is.
constexpr std::uint32_t Colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF};

class Sorter : public StartUpFixture {
protected:
    // 2004/02: 001 002; 2004/03: 001 to 006 (640 x 480, comments on the odd
    // ones); 2005/01: empty.
    void MakeAlbum()
    {
        FixtureAlbum album(Album.Path());
        album.AddPhoto("2004/02/001", 64, 48);
        album.AddPhoto("2004/02/002", 64, 48);
        for (int i = 1; i <= 6; ++i) {
            const std::string photo = "2004/03/00" + std::to_string(i);
            album.AddPhoto(photo, 640, 480, Colours[i - 1]);
            if (i % 2 == 1)
                album.AddComment(photo, "Photo " + std::to_string(i));
        }
        album.AddFolder("2005/01");
    }

    // Starts with the navigator on the given positions and opens the sorter.
    void Open(int year, int month, int photo)
    {
        SetLastPhoto(year, month, photo);
        ASSERT_TRUE(Start());
        F_princ->Trieur->trigger();
        ASSERT_NE(F_trieur, nullptr);
        QCoreApplication::processEvents();
        F_trieur->OnPaint();  // when the offscreen platform has not painted yet
    }

    static TTrieur& Model() { return *F_trieur->Trieur; }
    static std::string Root() { return QDir::currentPath().toStdString(); }
    // A file of the album, wherever the album lies.
    static std::string Disk(const std::string& relative) { return Root() + "/" + relative; }

    // The list by the first three letters of its file names: "001 004 002".
    static std::string Order()
    {
        std::string order;
        for (int i = 1; i <= Model().Nombre(); ++i) {
            if (i > 1)
                order += ' ';
            order.append(Model().Photo(i).Fichier, 0, 3);
        }
        return order;
    }

    // Which slots show a picture: "11100".
    static std::string Slots()
    {
        std::string shown;
        for (TImage* image : F_trieur->Images)
            shown += image->Picture().Graphic() ? '1' : '0';
        return shown;
    }

    // The colour of the photo on disk, as the index of Colours, or -1.
    int ColourAt(const std::string& relative) const
    {
        TIJpeg jpeg;
        jpeg.LoadFromFile(Utf8ToAnsi(Disk(relative)));
        jpeg.Decode();
        TBitmap bitmap;
        bitmap.Assign(&jpeg);
        const QRgb pixel = bitmap.Image().pixel(2, 2);
        for (int i = 0; i < 6; ++i)
            if (std::abs(qRed(pixel) - int(Colours[i] >> 16)) < 40 &&
                std::abs(qGreen(pixel) - int((Colours[i] >> 8) & 0xFF)) < 40 &&
                std::abs(qBlue(pixel) - int(Colours[i] & 0xFF)) < 40)
                return i + 1;
        return -1;
    }

    std::vector<int> DiskColours(const std::string& month, int count) const
    {
        std::vector<int> found;
        for (int i = 1; i <= count; ++i)
            found.push_back(ColourAt(month + "/00" + std::to_string(i) + ".jpg"));
        return found;
    }

    int Asked(const QString& text) const
    {
        return int(std::count_if(Dialogs.Log.begin(), Dialogs.Log.end(),
                                 [&](const ScriptedDialogs::Asked& a) { return a.Text == text; }));
    }
};

TEST_F(Sorter, OpensOnTheNavigatorsPhotoAtTheTopOfTheStrip)
{
    MakeAlbum();
    Open(0, 1, 3);  // 2004/03, the 4th photo
    EXPECT_TRUE(TrieurPret);
    EXPECT_TRUE(F_princ->Trieur->isChecked());
    EXPECT_EQ(F_trieur->windowTitle(), "Trieur");
    EXPECT_EQ(F_trieur->centralWidget()->size(), QSize(494, 455));
    EXPECT_EQ(F_trieur->Comb_annee->currentText(), "2004");
    EXPECT_EQ(F_trieur->Comb_mois->currentText(), "03");
    EXPECT_EQ(F_trieur->Comb_photo->currentText(), "004");
    EXPECT_EQ(F_trieur->ScrollBar1->value(), 4);
    EXPECT_EQ(F_trieur->ScrollBar1->maximum(), 7);
    EXPECT_EQ(Model().Nombre(), 6);
    EXPECT_EQ(Model().PosCourante, 4);
    EXPECT_EQ(Model().Courante.Fichier, "004.jpg");
    EXPECT_EQ(F_trieur->E_adresse->text().toStdString(), Root() + "/2004/03/004.jpg");
    EXPECT_EQ(F_trieur->M_info->toPlainText(), "Pas d'info disponible");
    EXPECT_FALSE(F_trieur->Enregistrer1->isEnabled());
    // Slots 1 to 3 show photos 4 to 6 at one eighth, the preview at one half.
    EXPECT_EQ(Slots(), "11100");
    const auto* thumb = dynamic_cast<const TIJpeg*>(F_trieur->Images[0]->Picture().Graphic());
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->Scale(), 3);
    EXPECT_EQ(F_trieur->Images[0]->size(), QSize(80, 60));
    const auto* preview = dynamic_cast<const TIJpeg*>(F_trieur->I_grande->Picture().Graphic());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Scale(), 1);
    EXPECT_EQ(F_trieur->I_grande->size(), QSize(320, 240));

    // The command again only brings the window to the front.
    TF_trieur* first = F_trieur;
    F_princ->Trieur->trigger();
    EXPECT_EQ(F_trieur, first);
    EXPECT_TRUE(F_princ->Trieur->isChecked());

    F_trieur->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(F_trieur, nullptr);
    EXPECT_FALSE(F_princ->Trieur->isChecked());
    EXPECT_EQ(Asked(LeaveQuestion), 0);
}

// A 4000 x 3000 photo stored on its side (orientation 6): the strip and the
// preview size it upright, 375 x 500 at one eighth and 1500 x 2000 at one
// half; off, as stored.
class OrientedSorter : public Sorter, public ::testing::WithParamInterface<bool> {};

TEST_P(OrientedSorter, SizesTheSlotAndThePreviewUpright)
{
    const bool on = GetParam();
    const TAutoOrientationScope restore(true);  // what the loads of other tests find
    WriteFile(Album / "2004/03/001.jpg", OrientedJpeg(MarkedCorners(3000, 4000, 512, 6), 6));
    Settings().WriteBool("PrRotation", on);
    Open(0, 0, 0);
    const auto expectTurned = [](bool turned) {
        EXPECT_EQ(F_trieur->Images[0]->size(), turned ? QSize(59, 79) : QSize(79, 59));
        EXPECT_EQ(F_trieur->I_grande->size(), turned ? QSize(239, 319) : QSize(319, 239));
        for (TImage* image : {F_trieur->Images[0], F_trieur->I_grande}) {
            const QImage shown = image->grab().toImage();
            const QColor topLeft = shown.pixelColor(2, 2), topRight = shown.pixelColor(shown.width() - 3, 2);
            EXPECT_EQ(topLeft.red() > 200, turned) << image->width();
            EXPECT_EQ(topRight.green() > 160, turned) << image->width();
        }
    };
    expectTurned(on);
    // The main window's switch reloads the strip, whose kept pictures were
    // decoded the other way, and the preview; the comment stays as edited.
    F_trieur->M_info->setPlainText("en cours");
    F_princ->RotationAuto->trigger();
    expectTurned(!on);
    F_princ->RotationAuto->trigger();
    expectTurned(on);
    EXPECT_EQ(F_trieur->M_info->toPlainText(), "en cours");
}

INSTANTIATE_TEST_SUITE_P(Switch, OrientedSorter, ::testing::Bool());

TEST_F(Sorter, APhotoBeyondTheHundredthOpensTheStripOnItself)
{
    FixtureAlbum album(Album.Path());
    for (int i = 1; i <= 120; ++i)
        album.AddPhoto("2004/03/" + QString::asprintf("%03d", i).toStdString(), 16, 16);
    Open(0, 0, 109);
    EXPECT_EQ(F_trieur->ScrollBar1->value(), 110);
    EXPECT_EQ(Model().Courante.Fichier, "110.jpg");
}

TEST_F(Sorter, AnEmptyMonthEmptiesTheStripButNotThePreview)
{
    MakeAlbum();
    Open(0, 1, 0);
    Select(F_trieur->Comb_annee, 1);
    F_trieur->Comb_anneeChange();  // 2005: its only month is empty
    EXPECT_EQ(F_trieur->Comb_mois->currentText(), "01");
    EXPECT_EQ(F_trieur->Comb_photo->currentText(), "");
    EXPECT_EQ(Slots(), "00000");
    EXPECT_EQ(F_trieur->ScrollBar1->maximum(), 1);
    EXPECT_EQ(Model().Courante.Fichier, "001.jpg");
    EXPECT_NE(F_trieur->I_grande->Picture().Graphic(), nullptr);
    EXPECT_EQ(Model().PosCourante, 0);
    // "&Enregistrer" on the empty list does nothing; the pending change stays.
    F_trieur->SBSuppr[0]->click();
    F_trieur->Enregistrer->trigger();
    EXPECT_TRUE(F_trieur->Modifie);
}

TEST_F(Sorter, AnEmptySlotSelectsNothingAndItsRemoveOnlyMarksTheMonth)
{
    MakeAlbum();
    Open(0, 1, 3);
    F_trieur->ImageClick(5);  // entry 8: past the end
    EXPECT_EQ(Model().Courante.Fichier, "004.jpg");
    F_trieur->ImageClick(2);
    EXPECT_EQ(Model().Courante.Fichier, "005.jpg");
    EXPECT_EQ(Model().PosCourante, 5);
    EXPECT_EQ(F_trieur->M_info->toPlainText(), "Photo 5");
    F_trieur->SBSuppr[4]->click();
    EXPECT_TRUE(F_trieur->Modifie);
    EXPECT_EQ(Model().Nombre(), 6);
    Dialogs.Answers = {mrNo};
    F_trieur->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(Asked(LeaveQuestion), 1);
    EXPECT_EQ(Dialogs.Log.back().Buttons, unsigned(mbYes | mbNo));
    EXPECT_EQ(DiskColours("2004/03", 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(Sorter, PlaceAndRemoveThroughTheButtons)
{
    MakeAlbum();
    Open(0, 1, 0);
    F_trieur->ScrollBar1->setValue(1);
    F_trieur->ImageClick(4);             // 004 current
    F_trieur->SpeedButtons[1]->click();  // before slot 2
    EXPECT_EQ(Order(), "001 004 002 003 005 006");
    EXPECT_EQ(Model().PosCourante, 2);
    EXPECT_TRUE(F_trieur->Modifie);

    // Remove on slot 2 with the position at 3: entry 4 (003, which has a
    // comment) goes to the inbox at once, photo and comment under one stamp.
    F_trieur->ScrollBar1->setValue(3);
    F_trieur->SBSuppr[1]->click();
    EXPECT_EQ(Order(), "001 004 002 005 006");
    const QStringList inbox = QDir(QString::fromStdString(Disk("A_Trier"))).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(inbox.size(), 2);
    EXPECT_TRUE(inbox[0].endsWith(".jpg"));
    EXPECT_EQ(inbox[0].chopped(4), inbox[1].chopped(4));
    EXPECT_EQ(inbox[0].size(), 21);
    EXPECT_EQ(ReadFile(Disk("A_Trier/" + inbox[1].toStdString())), "Photo 3");
    EXPECT_FALSE(PathExists(Disk("2004/03/003.jpg")));
    EXPECT_TRUE(PathExists(Disk("2004/03/004.jpg")));  // the others keep their names until saved
    EXPECT_EQ(Model().PosCourante, 2);                 // 004 is still second

    // Placed past the end with the position at Nombre + 1.
    F_trieur->ScrollBar1->setValue(6);
    F_trieur->ImageClick(0);  // 001
    F_trieur->SpeedButtons[2]->click();
    EXPECT_EQ(Order(), "004 002 005 006 001");

    F_trieur->EnregistrerClick();
    EXPECT_FALSE(F_trieur->Modifie);
    EXPECT_EQ(DiskColours("2004/03", 5), (std::vector<int>{4, 2, 5, 6, 1}));
    EXPECT_EQ(ReadFile(Disk("2004/03/003.txt")), "Photo 5");
    EXPECT_EQ(ReadFile(Disk("2004/03/005.txt")), "Photo 1");
    EXPECT_FALSE(PathExists(Disk("2004/03/006.jpg")));
}

TEST_F(Sorter, APlaceWithoutACurrentPhotoIsRefused)
{
    FixtureAlbum album(Album.Path());
    album.AddFolder("2004/03");
    album.AddPhoto("A_Trier/x", 40, 30);
    Open(0, 0, 0);
    EXPECT_TRUE(Model().Courante.Vide());
    F_trieur->SpeedButtons[0]->click();
    EXPECT_EQ(Model().Nombre(), 0);
    EXPECT_FALSE(F_trieur->Modifie);
}

TEST_F(Sorter, TheLeaveQuestionSavesOnYesAndKeepsTheFilesOnNo)
{
    MakeAlbum();
    Open(0, 1, 0);
    F_trieur->ScrollBar1->setValue(1);
    F_trieur->ImageClick(3);
    F_trieur->SpeedButtons[0]->click();  // 003 first
    Dialogs.Answers = {mrNo};
    Select(F_trieur->Comb_mois, 0);
    F_trieur->Comb_moisChange();
    EXPECT_EQ(Asked(LeaveQuestion), 1);
    EXPECT_FALSE(F_trieur->Modifie);
    EXPECT_EQ(DiskColours("2004/03", 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    Select(F_trieur->Comb_mois, 1);
    F_trieur->Comb_moisChange();
    F_trieur->ScrollBar1->setValue(1);
    F_trieur->ImageClick(3);
    F_trieur->SpeedButtons[0]->click();
    Dialogs.Answers = {mrYes};
    Select(F_trieur->Comb_annee, 1);
    F_trieur->Comb_anneeChange();  // the save runs inside the year step
    EXPECT_EQ(Asked(LeaveQuestion), 2);
    EXPECT_FALSE(F_trieur->Modifie);
    EXPECT_EQ(DiskColours("2004/03", 6), (std::vector<int>{3, 1, 2, 4, 5, 6}));
    EXPECT_EQ(ReadFile(Disk("2004/03/001.txt")), "Photo 3");
    EXPECT_EQ(F_trieur->Comb_annee->currentText(), "2005");
}

// A folder that may not be written while it lives: mounted read-only over
// itself for the superuser, whom permissions do not bind; without the
// write permission for anyone else.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string path) : Path_(std::move(path)), Mounted_(::geteuid() == 0)
    {
        if (Mounted_)
            Mounted_ = ::mount(Path_.c_str(), Path_.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                       ::mount(nullptr, Path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        else
            ::chmod(Path_.c_str(), 0555);
    }
    ~ReadOnlyFolder()
    {
        if (Mounted_)
            ::umount2(Path_.c_str(), MNT_DETACH);
        else
            ::chmod(Path_.c_str(), 0755);
    }
    // What the save says of it.
    QString Reason() const
    {
        return QString::fromUtf8(Mounted_ ? "le disque est en lecture seule."
                                          : "vous n'avez pas le droit d'écrire dans le dossier du mois.");
    }

private:
    std::string Path_;
    bool Mounted_;
};

TEST_F(Sorter, AReadOnlyMonthSaysWhyAndKeepsTheArrangementOnScreen)
{
    MakeAlbum();
    Open(0, 1, 0);
    F_trieur->ScrollBar1->setValue(1);
    F_trieur->ImageClick(3);
    F_trieur->SpeedButtons[0]->click();  // 003 first
    {
        const ReadOnlyFolder month(Disk("2004/03"));
        F_trieur->EnregistrerClick();
        EXPECT_EQ(Asked(QString::fromUtf8("L'organisation du mois n'a pas pu être enregistrée : ") + month.Reason()),
                  1);
    }
    EXPECT_TRUE(F_trieur->Modifie);
    EXPECT_EQ(Order(), "003 001 002 004 005 006");
    EXPECT_EQ(DiskColours("2004/03", 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    F_trieur->EnregistrerClick();  // writable again: saved
    EXPECT_FALSE(F_trieur->Modifie);
    EXPECT_EQ(DiskColours("2004/03", 6), (std::vector<int>{3, 1, 2, 4, 5, 6}));
}

// Another window saves the month: the save, and the remove that would send
// a photo to the inbox meanwhile, are refused with the reason, and the
// arrangement stays on screen, to be saved once the month is free.
TEST_F(Sorter, AMonthAnotherWindowSavesIsSaidAndTheArrangementStays)
{
    const QString busy = QString::fromUtf8("Ce mois est en cours d'enregistrement dans une autre fenêtre.");
    MakeAlbum();
    Open(0, 1, 0);
    F_trieur->ScrollBar1->setValue(1);
    F_trieur->ImageClick(3);
    F_trieur->SpeedButtons[0]->click();  // 003 first
    {
        const TVerrouMois other(Utf8ToAnsi(Disk("2004/03/")), std::chrono::milliseconds(0));
        ASSERT_TRUE(other.Pris());
        F_trieur->Enregistrer->trigger();
        EXPECT_EQ(Asked(busy), 1);
        F_trieur->SBSuppr[1]->click();
        EXPECT_EQ(Asked(busy), 2);
        EXPECT_TRUE(F_trieur->Modifie);
        EXPECT_EQ(Order(), "003 001 002 004 005 006");
        EXPECT_EQ(Slots(), "11111");
        EXPECT_EQ(DiskColours("2004/03", 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));
        EXPECT_TRUE(QDir(QString::fromStdString(Disk("A_Trier"))).isEmpty());
    }
    F_trieur->Enregistrer->trigger();
    EXPECT_FALSE(F_trieur->Modifie);
    EXPECT_EQ(DiskColours("2004/03", 6), (std::vector<int>{3, 1, 2, 4, 5, 6}));
}

TEST_F(Sorter, NewMonthCreatesWhatIsTypedInsideTheAlbum)
{
    MakeAlbum();
    Open(0, 1, 0);
    const struct {
        std::vector<ScriptedDialogs::TextAnswer> answers;
        const char* created;  // or nothing
    } cases[] = {
        {{Typed("2004"), Typed("7")}, "2004/7"},
        {{Typed("2006"), Typed("07")}, "2006/07"},
        {{Cancelled}, nullptr},
        {{Typed("2007"), Cancelled}, nullptr},
        {{Typed("2008"), Typed("../x")}, nullptr},
        {{Typed(".."), Typed("01")}, nullptr},
    };
    for (const auto& c : cases) {
        const QStringList before = QDir(QString::fromStdString(Album.Path())).entryList();
        Dialogs.TextAnswers.assign(c.answers.begin(), c.answers.end());
        F_trieur->NouveauMoisClick();
        if (c.created)
            EXPECT_TRUE(QDir(QString::fromStdString(Disk(c.created))).exists()) << c.created;
        else
            EXPECT_EQ(QDir(QString::fromStdString(Album.Path())).entryList(), before);
        // The year list ran again: it follows the navigator, not the new month.
        EXPECT_EQ(F_trieur->Comb_annee->currentText(), "2004");
        EXPECT_EQ(F_trieur->Comb_mois->currentText(), "03");
    }
    EXPECT_FALSE(PathExists(Disk("x")));
    EXPECT_FALSE(PathExists(Album.Path() + "/../01"));
    EXPECT_EQ(F_trieur->Comb_annee->count(), 3);  // 2006 listed, 2007 and 2008 never made
    ASSERT_GE(Dialogs.Log.size(), 2u);
    EXPECT_EQ(Dialogs.Log[0].Text, QString::fromUtf8("Spécifiez l'année"));
    EXPECT_EQ(Dialogs.Log[1].Text, QString::fromUtf8("Spécifiez le mois"));

    // A year made by hand appears when the year list is double-clicked.
    QDir().mkpath(QString::fromStdString(Disk("2009/01")));
    QTest::mouseDClick(F_trieur->Comb_annee, Qt::LeftButton);
    EXPECT_EQ(F_trieur->Comb_annee->count(), 4);
}

TEST_F(Sorter, APhotoOpenedFromTheInboxIsPlacedIntoTheMonth)
{
    MakeAlbum();
    FixtureAlbum(Album.Path()).AddPhoto("A_Trier/IMG_0412", 640, 480, Colours[5]);
    FixtureAlbum(Album.Path()).AddComment("A_Trier/IMG_0412", "De la boite");
    Open(0, 0, 0);  // 2004/02
    const QString inbox = QString::fromStdString(Disk("A_Trier"));
    Dialogs.TextAnswers = {{true, inbox + "/IMG_0412.jpg", inbox}};
    F_trieur->OuvrirClick();
    EXPECT_EQ(Settings().ReadString("SaveDir"), Utf8ToAnsi(Disk("A_Trier")));
    EXPECT_EQ(Model().PosCourante, 0);
    EXPECT_EQ(Model().Courante.Fichier, "IMG_0412.jpg");
    EXPECT_EQ(F_trieur->M_info->toPlainText(), "De la boite");
    EXPECT_FALSE(F_trieur->Modifie);

    F_trieur->ScrollBar1->setValue(1);
    F_trieur->SpeedButtons[1]->click();
    EXPECT_EQ(Order(), "001 IMG 002");
    EXPECT_TRUE(F_trieur->Modifie);

    // Removing it again, before a save, moves no file.
    F_trieur->SBSuppr[1]->click();
    EXPECT_TRUE(PathExists(Disk("A_Trier/IMG_0412.jpg")));
    EXPECT_EQ(Order(), "001 002");

    // The next dialog starts in the folder last browsed.
    Dialogs.TextAnswers = {Cancelled};
    F_trieur->OuvrirClick();
    EXPECT_EQ(Dialogs.Log.back().Kind, "open");
}

// The dialog offers JPEG photos only. A name typed in it that is not one,
// a comment above all, is refused with a beep and changes nothing.
TEST_F(Sorter, TheOpenDialogTakesOnlyJpegPhotos)
{
    MakeAlbum();
    FixtureAlbum inbox(Album.Path());
    inbox.AddPhoto("A_Trier/IMG_0413", 64, 48);
    ASSERT_EQ(::rename(Disk("A_Trier/IMG_0413.jpg").c_str(), Disk("A_Trier/IMG_0413.JPG").c_str()), 0);
    inbox.AddComment("A_Trier/K", "Kayak");
    for (const char* other : {"notes.jpg.txt", "x.jpeg", "001.jpg~"})
        WriteFile(Disk(std::string("A_Trier/") + other), "x");
    Open(0, 1, 1);  // 2004/03/002
    int beeps = 0;
    SetBeep([&] { ++beeps; });
    const auto quiet = qScopeGuard([] { SetBeep(nullptr); });
    const QString folder = QString::fromStdString(Disk("A_Trier")) + "/";

    for (const char* refused : {"K.txt", "notes.jpg.txt", "x.jpeg", "001.jpg~"}) {
        SCOPED_TRACE(refused);
        const int before = beeps;
        Dialogs.TextAnswers = {{true, folder + refused, {}}};
        F_trieur->OuvrirClick();
        EXPECT_EQ(beeps, before + 1);
        EXPECT_EQ(Model().Courante.Fichier, "002.jpg");
        EXPECT_EQ(Model().PosCourante, 2);
        EXPECT_EQ(F_trieur->M_info->toPlainText(), "Pas d'info disponible");
    }
    ASSERT_FALSE(Dialogs.Log.empty());
    EXPECT_EQ(Dialogs.Log.back().Kind, "open");
    EXPECT_EQ(Dialogs.Log.back().Request.Filter, "Fichier image JPEG (*.jpg)|*.jpg");
    EXPECT_EQ(Dialogs.Log.back().Request.DefaultExt, "jpg");

    const int before = beeps;
    Dialogs.TextAnswers = {{true, folder + "IMG_0413.JPG", {}}};
    F_trieur->OuvrirClick();
    EXPECT_EQ(beeps, before);
    EXPECT_EQ(Model().Courante.Fichier, "IMG_0413.JPG");
    EXPECT_EQ(Model().PosCourante, 0);
}

// A photo opened from the inbox whose comment cannot be read: the error is
// shown as the navigator shows it, and the editor is left empty and clean,
// so that nothing is ever saved over the comment on disk.
TEST_F(Sorter, AnOpenedPhotoWhoseCommentCannotBeReadIsReported)
{
    MakeAlbum();
    FixtureAlbum(Album.Path()).AddPhoto("A_Trier/IMG_0414", 64, 48);
    ASSERT_EQ(::mkfifo(Disk("A_Trier/IMG_0414.txt").c_str(), 0644), 0);
    Open(0, 1, 0);  // 2004/03/001, with its comment
    const QString inbox = QString::fromStdString(Disk("A_Trier"));
    Dialogs.TextAnswers = {{true, inbox + "/IMG_0414.jpg", inbox}};
    Dialogs.Log.clear();
    Guard([] { F_trieur->OuvrirClick(); });
    ASSERT_EQ(Dialogs.Log.size(), 2u);
    EXPECT_EQ(Dialogs.Log[0].Kind, "open");
    EXPECT_EQ(Dialogs.Log[1].Kind, "error");
    EXPECT_EQ(Model().Courante.Fichier, "IMG_0414.jpg");
    EXPECT_EQ(F_trieur->M_info->toPlainText(), "");
    EXPECT_FALSE(F_trieur->Enregistrer1->isEnabled());
    struct stat comment {};
    ASSERT_EQ(::stat(Disk("A_Trier/IMG_0414.txt").c_str(), &comment), 0);
    EXPECT_TRUE(S_ISFIFO(comment.st_mode));
}

TEST_F(Sorter, TheCommentIsSavedBesideThePhotoWhereItLies)
{
    MakeAlbum();
    Open(0, 1, 1);  // 002, without comment
    EXPECT_EQ(F_trieur->M_info->toPlainText(), "Pas d'info disponible");
    EXPECT_FALSE(F_trieur->Enregistrer1->isEnabled());
    // With a no-break space, which must reach the file as it is.
    F_trieur->M_info->insertPlainText(QString::fromUtf8("Été\u00A0:\n"));
    EXPECT_TRUE(F_trieur->Enregistrer1->isEnabled());
    EXPECT_TRUE(F_trieur->PopupMenu1->Annuler->isEnabled());
    F_trieur->Enregistrer1->trigger();
    EXPECT_FALSE(F_trieur->Enregistrer1->isEnabled());
    EXPECT_TRUE(F_trieur->PopupMenu1->Annuler->isEnabled());
    EXPECT_EQ(ReadFile(Disk("2004/03/002.txt")), "\xC9t\xE9\xA0:\r\nPas d'info disponible");

    F_trieur->ImageClick(2);  // another photo: the editor is clean again
    EXPECT_EQ(F_trieur->M_info->toPlainText(), "Photo 3");
    EXPECT_FALSE(F_trieur->Enregistrer1->isEnabled());

    // The pop-up's cut and copy follow the selection.
    F_trieur->PopupMenu1Popup();
    EXPECT_FALSE(F_trieur->PopupMenu1->Copier->isEnabled());
    F_trieur->M_info->selectAll();
    F_trieur->PopupMenu1Popup();
    EXPECT_TRUE(F_trieur->PopupMenu1->Couper->isEnabled());
}

TEST_F(Sorter, SavingBringsTheNavigatorToTheMonthsNewFirstPhoto)
{
    MakeAlbum();
    Open(0, 1, 5);  // 006 current
    F_trieur->ScrollBar1->setValue(1);
    F_trieur->SpeedButtons[0]->click();
    Select(NavigatorList("Comb_annee"), 0);
    F_info->Comb_anneeChange();  // the navigator elsewhere: 2004/02
    F_trieur->Enregistrer->trigger();
    EXPECT_EQ(NavigatorList("Comb_annee")->currentText(), "2004");
    EXPECT_EQ(NavigatorList("Comb_mois")->currentText(), "03");
    EXPECT_EQ(NavigatorList("Comb_photo")->currentText(), "001");
    EXPECT_EQ(F_princ->JpegCourant->GetWidth(), 640);
    EXPECT_EQ(Model().Courante.Fichier, "001.jpg");
    EXPECT_EQ(Model().PosCourante, 1);
    EXPECT_EQ(F_trieur->E_adresse->text().toStdString(), Root() + "/2004/03/001.jpg");
    EXPECT_EQ(DiskColours("2004/03", 6), (std::vector<int>{6, 1, 2, 3, 4, 5}));
    EXPECT_EQ(ReadFile(Disk("2004/03/002.txt")), "Photo 1");
    EXPECT_EQ(ReadFile(Disk("2004/03/006.txt")), "Photo 5");
    EXPECT_FALSE(PathExists(Disk("2004/03/001.txt")));
}

TEST_F(Sorter, AnInboxThatCannotBeCreatedIsSaidAndTheWindowOpens)
{
    MakeAlbum();
    WriteFile(Disk("A_Trier"), "not a folder");
    Open(0, 1, 0);
    EXPECT_EQ(Asked(QString::fromUtf8("Le répertoire \"A_Trier\" n'a pas pu être créé")), 1);
    // A remove then moves nothing and the entry leaves the list; the save
    // gives the next photo a free number instead of the one still taken.
    F_trieur->ScrollBar1->setValue(1);
    F_trieur->SBSuppr[1]->click();
    EXPECT_TRUE(PathExists(Disk("2004/03/002.jpg")));
    F_trieur->EnregistrerClick();
    EXPECT_EQ(ColourAt("2004/03/002.jpg"), 2);
    EXPECT_EQ(ColourAt("2004/03/001.jpg"), 1);
    const QStringList month = QDir(QString::fromStdString(Disk("2004/03"))).entryList({"*.jpg"}, QDir::Files);
    EXPECT_EQ(month.size(), 6);
    EXPECT_EQ(month.filter("~").size(), 0);
}

}  // namespace

namespace {

TEST_F(Sorter, UnreadableOrVanishedPhotosLeaveTheirSlotsEmpty)
{
    FixtureAlbum album(Album.Path());
    album.AddPhoto("2004/03/001", 640, 480, Colours[0]);
    WriteFile(Disk("2004/03/002.jpg"), "not a JPEG");
    const std::string cut = EncodeJpeg(640, 480, Colours[2]);
    WriteFile(Disk("2004/03/003.jpg"), cut.substr(0, 200));  // the header cut short
    album.AddPhoto("2004/03/004", 640, 480, Colours[3]);
    album.AddPhoto("2004/03/005", 640, 480, Colours[4]);
    Open(0, 0, 0);
    EXPECT_EQ(Slots(), "10011");
    F_trieur->ImageClick(2);  // the text file becomes current: an empty preview, no message
    EXPECT_EQ(F_trieur->I_grande->Picture().Graphic(), nullptr);

    std::remove(Disk("2004/03/004.jpg").c_str());
    F_trieur->ScrollBar1->setValue(2);
    EXPECT_EQ(Slots(), "00010");
    F_trieur->ScrollBar1->setValue(1);
    F_trieur->ImageClick(5);
    F_trieur->SpeedButtons[0]->click();  // 005 first
    F_trieur->EnregistrerClick();
    EXPECT_EQ(ColourAt("2004/03/001.jpg"), 5);
    EXPECT_EQ(ColourAt("2004/03/002.jpg"), 1);
    EXPECT_EQ(ReadFile(Disk("2004/03/003.jpg")), "not a JPEG");
    EXPECT_EQ(ReadFile(Disk("2004/03/004.jpg")), cut.substr(0, 200));
    EXPECT_EQ(Model().Nombre(), 4);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Dialogs.Log.empty());
}

}  // namespace

namespace {

TEST_F(Sorter, ACommentThatCannotBeReadIsReportedOnceAtTheFirstPaint)
{
    FixtureAlbum(Album.Path()).AddPhoto("2004/03/001", 64, 48);
    ASSERT_EQ(::mkfifo(Disk("2004/03/001.txt").c_str(), 0644), 0);
    ASSERT_TRUE(Start());
    Dialogs.Log.clear();  // the navigator's own report of it
    F_princ->Trieur->trigger();
    for (int i = 0; i < 3; ++i) {
        F_trieur->repaint();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(F_trieur->Initialise);
    ASSERT_EQ(Dialogs.Log.size(), 1u);
    EXPECT_EQ(Dialogs.Log[0].Kind, "error");
}

}  // namespace

namespace {

// The album on an exFAT disk, where renaming a file leaves its folder's
// times as they were: whatever the window lists after its own moves is
// read from the disk, not from what an earlier look at the folder kept.
class SorterOnExFat : public Sorter {
protected:
    void SetUp() override
    {
        Sorter::SetUp();
        if (!FuseDisk::Possible())
            GTEST_SKIP() << "no /dev/fuse on this machine: no exFAT disk can be mounted";
        Disk_ = std::make_unique<FuseDisk>(FuseDisk::ExFat);
        ASSERT_FALSE(Disk_->Path().empty()) << Disk_->Error();
        QDir::setCurrent(QString::fromStdString(Disk_->Path()));
        FixtureAlbum(Root()).AddFolder("A_Trier");
    }
    void TearDown() override
    {
        Sorter::TearDown();  // back out of the disk before it goes
        Disk_.reset();
    }
    // The month as a folder last changed long ago, as an album's months are.
    static void Settle(const std::string& month) { ASSERT_TRUE(DateLongAgo(Disk(month))); }

    std::unique_ptr<FuseDisk> Disk_;
};

TEST_F(SorterOnExFat, AfterARemoveTheSaveClosesUpTheMonth)
{
    FixtureAlbum album(Root());
    for (int i = 1; i <= 3; ++i) {
        album.AddPhoto("2004/03/00" + std::to_string(i), 64, 48, Colours[i - 1]);
        album.AddComment("2004/03/00" + std::to_string(i), "Photo " + std::to_string(i));
    }
    Settle("2004/03");
    Open(0, 0, 0);
    ASSERT_EQ(Order(), "001 002 003");
    F_trieur->ScrollBar1->setValue(1);
    F_trieur->SBSuppr[1]->click();  // 002 to the inbox
    F_trieur->EnregistrerClick();
    EXPECT_EQ(QDir(QString::fromStdString(Disk("2004/03"))).entryList(QDir::Files, QDir::Name),
              (QStringList{"001.jpg", "001.txt", "002.jpg", "002.txt"}));
    EXPECT_EQ(DiskColours("2004/03", 2), (std::vector<int>{1, 3}));
    EXPECT_EQ(ReadFile(Disk("2004/03/002.txt")), "Photo 3");
    EXPECT_EQ(Order(), "001 002");
    EXPECT_EQ(Slots(), "11000");
}

// Leftovers of a save cut off (no journal: an older version's) come back
// under their numbers when the month is listed, and the strip shows them.
TEST_F(SorterOnExFat, AMonthRecoveredFromLeftoversShowsItsPhotos)
{
    FixtureAlbum album(Root());
    for (int i = 1; i <= 3; ++i) {
        album.AddPhoto("2004/03/00" + std::to_string(i), 640, 480, Colours[i - 1]);
        std::rename(Disk("2004/03/00" + std::to_string(i) + ".jpg").c_str(),
                    Disk("2004/03/00" + std::to_string(i) + ".jpg~").c_str());
    }
    Settle("2004/03");
    Open(0, 0, 0);
    EXPECT_EQ(Order(), "001 002 003");
    EXPECT_EQ(Slots(), "11100");
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(F_trieur->Images[std::size_t(k)]->size(), QSize(80, 60));
    }
    EXPECT_EQ(DiskColours("2004/03", 3), (std::vector<int>{1, 2, 3}));
}

}  // namespace

namespace {

const QString CommentQuestion = QStringLiteral("Voulez vous sauvegarder vos commentaires ?");

// Quitting from the main window with the sorter open: the sorter's question
// while every window still works, then every window closes.
TEST_F(Sorter, QuittingFromTheMainWindowAsksTheSortersQuestionThenClosesEveryWindow)
{
    const struct {
        const char* Name;
        bool Changed;
        TModalResult Answer;
        std::vector<int> OnDisk;
    } cases[] = {{"changed, Oui", true, mrYes, {3, 1, 2, 4, 5, 6}},
                 {"changed, Non", true, mrNo, {1, 2, 3, 4, 5, 6}},
                 {"unchanged", false, mrNone, {1, 2, 3, 4, 5, 6}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        Dialogs.Log.clear();
        MakeAlbum();
        Open(0, 1, 0);
        if (c.Changed) {
            F_trieur->ImageClick(3);
            F_trieur->SpeedButtons[0]->click();  // 003 first
        }
        Dialogs.Answers = {c.Answer};
        F_princ->Quitter1->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(Asked(LeaveQuestion), c.Changed ? 1 : 0);
        EXPECT_EQ(DiskColours("2004/03", 6), c.OnDisk);
        EXPECT_EQ(F_trieur, nullptr);
        EXPECT_FALSE(F_princ->Trieur->isChecked());
        EXPECT_FALSE(F_princ->isVisible());
        EXPECT_EQ(Settings().ReadInteger("DerMois"), 1);
        EXPECT_EQ(Dialogs.Log.size(), c.Changed ? 1u : 0u);
    }
}

// Choosing another photo while the sorter's comment is edited asks first:
// Cancel keeps the photo and the edits, No drops them, Yes saves them.
TEST_F(Sorter, ChoosingAnotherPhotoAsksAboutTheEditedComment)
{
    for (const TModalResult answer : {mrCancel, mrNo, mrYes}) {
        SCOPED_TRACE(answer);
        TearDown();
        SetUp();
        Dialogs.Log.clear();
        MakeAlbum();
        Open(0, 1, 0);  // 001, "Photo 1"
        F_trieur->M_info->insertPlainText(QStringLiteral("Vu "));
        Dialogs.Answers = {answer};
        F_trieur->ImageClick(2);
        EXPECT_EQ(Asked(CommentQuestion), 1);
        EXPECT_EQ(Model().Courante.Fichier, answer == mrCancel ? "001.jpg" : "002.jpg");
        EXPECT_EQ(ReadFile(Disk("2004/03/001.txt")), answer == mrYes ? "Vu Photo 1" : "Photo 1");
        EXPECT_EQ(F_trieur->M_info->toPlainText(), answer == mrCancel ? "Vu Photo 1" : "Pas d'info disponible");
        EXPECT_EQ(F_trieur->Enregistrer1->isEnabled(), answer == mrCancel);
        // The next and previous commands ask once, then move.
        Dialogs.Answers = {mrNo};
        F_trieur->Suivante1Click();
        EXPECT_EQ(Asked(CommentQuestion), answer == mrCancel ? 2 : 1);
    }
}

// The sorter can stay: closing it with an edited comment and Cancel keeps
// it open; closing the box of the question too.
TEST_F(Sorter, ClosingTheSorterWithAnEditedCommentCanBeCancelled)
{
    MakeAlbum();
    Open(0, 1, 0);
    F_trieur->M_info->insertPlainText(QStringLiteral("Vu "));
    F_trieur->Quitter->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(F_trieur, nullptr);
    EXPECT_TRUE(F_princ->Trieur->isChecked());
    EXPECT_EQ(F_trieur->M_info->toPlainText(), "Vu Photo 1");
    Dialogs.Answers = {mrYes};
    F_trieur->Quitter->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(F_trieur, nullptr);
    EXPECT_EQ(ReadFile(Disk("2004/03/001.txt")), "Vu Photo 1");
}

// A comment being edited while the month is saved stays with its photo,
// which has a new number: saved then, it is that photo's comment.
TEST_F(Sorter, ACommentEditedDuringASaveStaysWithItsPhoto)
{
    MakeAlbum();
    Open(0, 1, 2);  // 003, "Photo 3"
    F_trieur->ScrollBar1->setValue(1);
    F_trieur->SpeedButtons[0]->click();  // 003 first
    F_trieur->M_info->insertPlainText(QStringLiteral("Vu "));
    Dialogs.Answers = {mrYes};
    F_trieur->Enregistrer->trigger();
    EXPECT_EQ(Asked(CommentQuestion), 1);
    EXPECT_EQ(DiskColours("2004/03", 6), (std::vector<int>{3, 1, 2, 4, 5, 6}));
    EXPECT_EQ(ReadFile(Disk("2004/03/001.txt")), "Vu Photo 3");
    EXPECT_EQ(ReadFile(Disk("2004/03/002.txt")), "Photo 1");
}

}  // namespace

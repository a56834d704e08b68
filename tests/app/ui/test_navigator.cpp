// The navigator on real windows: stepping through a fixture album across
// month and year boundaries, the end-of-album question, the comment and its
// save question, and the restore of the last photo by position.

#include "tools/ExifWriter.h"
#include "FixtureAlbum.h"
#include "ModalSteps.h"
#include "NavigatorControls.h"
#include "StartUpFixture.h"
#include "Unprivileged.h"

#include "album/ui/CommentEditor.h"
#include "app/ui/U_info.h"
#include "app/ui/U_princ.h"
#include "platform/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/QtDialogs.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString SaveQuestion = QStringLiteral("Voulez vous sauvegarder vos commentaires ?");
const QString EndQuestion = QString::fromUtf8("Fin de l'album. Revenir au début ?");

class Navigator : public StartUpFixture {
protected:
    // 2003/07: 001 002, 2003/08: empty, 2003/12: 001, 2004/02: 001 002 003.
    void MakeAlbum()
    {
        FixtureAlbum album(Album.Path());
        for (const char* photo :
             {"2003/07/001", "2003/07/002", "2003/12/001", "2004/02/001", "2004/02/002", "2004/02/003"})
            album.AddPhoto(photo, 40, 30);
        album.AddFolder("2003/08");
        album.AddComment("2003/07/001", "Plage\r\nSoleil");
    }

    // Starts on the first photo of the album.
    void StartAtFirstPhoto()
    {
        SetLastPhoto(0, 0, 0);
        ASSERT_TRUE(Start());
    }

    static QString Shown()
    {
        return NavigatorList("Comb_annee")->currentText() + "/" + NavigatorList("Comb_mois")->currentText() + "/" +
               NavigatorList("Comb_photo")->currentText();
    }

    static bool ViewEmpty() { return F_princ->I_Photo->Picture().Graphic() == nullptr; }

    static void Type(const QString& text) { F_info->M_info->insertPlainText(text); }
};

TEST_F(Navigator, NextAndPreviousCrossMonthsAndYearsWithoutSkippingEmptyMonths)
{
    MakeAlbum();
    StartAtFirstPhoto();
    const QStringList forward = {"2003/07/001", "2003/07/002", "2003/08/",   "2003/12/001",
                                 "2004/02/001", "2004/02/002", "2004/02/003"};
    EXPECT_EQ(Shown(), forward[0]);
    for (int i = 1; i < forward.size(); ++i) {
        F_info->B_suivClick();
        EXPECT_EQ(Shown(), forward[i]);
        EXPECT_EQ(ViewEmpty(), forward[i].endsWith('/')) << forward[i].toStdString();
    }
    // Backward, the step into the empty month shows it empty, then goes on
    // to the last photo of the month before.
    const QStringList backward = {"2004/02/002", "2004/02/001", "2003/12/001",
                                  "2003/08/",    "2003/07/002", "2003/07/001"};
    for (const QString& expected : backward) {
        F_info->B_precClick();
        EXPECT_EQ(Shown(), expected);
    }
    EXPECT_TRUE(Dialogs.Log.empty());
}

TEST_F(Navigator, AtEitherEndYesWrapsNoStaysAbortEnds)
{
    MakeAlbum();
    StartAtFirstPhoto();
    Dialogs.Answers = {mrNo, mrYes};
    F_info->B_precClick();
    EXPECT_EQ(Shown(), "2003/07/001");
    F_info->B_precClick();
    EXPECT_EQ(Shown(), "2004/02/003");
    ASSERT_EQ(Dialogs.Log.size(), 2u);
    EXPECT_EQ(Dialogs.Log[0].Text, EndQuestion);
    EXPECT_EQ(Dialogs.Log[0].Buttons, unsigned(mbYes | mbNo | mbAbort));

    Dialogs.Answers = {mrYes};
    F_info->B_suivClick();
    EXPECT_EQ(Shown(), "2003/07/001");

    F_info->B_precClick();  // the box is closed: nothing moves
    EXPECT_EQ(Shown(), "2003/07/001");

    Dialogs.Answers = {mrAbort};
    F_info->B_precClick();
    EXPECT_TRUE(Settings().ValueExists(" Lisez-moi"));  // closing wrote the settings
    EXPECT_EQ(Settings().ReadInteger("DerAnnee"), 0);
}

// The question through the real boxes: Escape and the close box mean No.
TEST_F(Navigator, ClosingTheRealEndOfAlbumBoxKeepsEverything)
{
    MakeAlbum();
    ASSERT_TRUE(Start());
    TQtDialogs real;
    SetDialogs(&real);
    for (const Closing how : {Closing::Escape, Closing::CloseBox}) {
        QString asked;
        CloseTheBox(
            how,
            [] {
                F_info->B_suivClick();
                return mrNone;
            },
            [&asked](QMessageBox& box) { asked = box.text(); });
        EXPECT_EQ(asked, EndQuestion);
        EXPECT_TRUE(F_princ->isVisible());
        EXPECT_EQ(Shown(), "2004/02/003");
    }
    SetDialogs(&Dialogs);
}

TEST_F(Navigator, EmptyAlbumShowsNothingAndAsksAtOnce)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(NavigatorList("Comb_annee")->count(), 0);
    EXPECT_TRUE(ViewEmpty());
    F_info->B_suivClick();
    F_info->B_precClick();
    ASSERT_EQ(Dialogs.Log.size(), 2u);
    EXPECT_EQ(Dialogs.Log[1].Text, EndQuestion);
}

TEST_F(Navigator, CommentIsShownAndAPhotoWithoutOneSaysSo)
{
    MakeAlbum();
    StartAtFirstPhoto();
    EXPECT_EQ(F_info->M_info->toPlainText(), "Plage\nSoleil");
    EXPECT_FALSE(F_info->Enregistrer->isEnabled());
    F_info->B_suivClick();
    EXPECT_EQ(F_info->M_info->toPlainText(), "Pas d'info disponible");
    EXPECT_FALSE(F_info->Enregistrer->isEnabled());
    EXPECT_FALSE(F_princ->Enregistrer1->isEnabled());
    EXPECT_FALSE(F_info->PopupMenu1->Annuler->isEnabled());
    EXPECT_FALSE(PathExists(Album / "2003/07/002.txt"));
}

TEST_F(Navigator, SavingWritesTheEditorTextAndKeepsUndo)
{
    MakeAlbum();
    StartAtFirstPhoto();
    F_info->B_suivClick();
    F_info->M_info->setPlainText(QString::fromUtf8("Été\nà la mer"));
    EXPECT_TRUE(F_info->Enregistrer->isEnabled());
    EXPECT_TRUE(F_princ->Enregistrer1->isEnabled());
    F_princ->Enregistrer1->trigger();
    EXPECT_EQ(ReadFile(Album / "2003/07/002.txt"), "\xC9t\xE9\r\n\xE0 la mer");
    EXPECT_FALSE(F_info->Enregistrer->isEnabled());
    EXPECT_FALSE(F_princ->Enregistrer1->isEnabled());
    EXPECT_TRUE(F_info->PopupMenu1->Annuler->isEnabled());
}

TEST_F(Navigator, ACommentIsSavedWhereItWasReadPastAShortStringsLength)
{
    // "2003\07\" and this name make 258 characters: the navigator reads the
    // photo and its comment under the first 255.
    const std::string name(250, 'a');
    const std::string cut = "2003/07/" + name.substr(0, 247);
    FixtureAlbum album(Album.Path());
    album.AddPhoto("2003/07/" + name);
    album.AddComment("2003/07/" + name, "Le vrai");
    StartAtFirstPhoto();
    ASSERT_EQ(F_info->M_info->toPlainText(), "Pas d'info disponible");
    F_info->M_info->setPlainText("Nouveau");
    F_info->EnregistrerClick();
    EXPECT_EQ(ReadFile(Album / ("2003/07/" + name + ".txt")), "Le vrai");
    EXPECT_EQ(ReadFile(Album / (cut + ".txt")), "Nouveau");
}

TEST_F(Navigator, LeavingAnEditedCommentAsksFirst)
{
    MakeAlbum();
    StartAtFirstPhoto();
    Type("!");
    Dialogs.Answers = {mrCancel};
    F_info->B_suivClick();
    EXPECT_EQ(Shown(), "2003/07/001");
    EXPECT_EQ(F_info->M_info->toPlainText(), "!Plage\nSoleil");
    ASSERT_EQ(Dialogs.Log.size(), 1u);
    EXPECT_EQ(Dialogs.Log[0].Text, SaveQuestion);
    EXPECT_EQ(Dialogs.Log[0].Buttons, unsigned(mbYes | mbNo | mbCancel));

    Dialogs.Answers = {mrNo};
    F_info->B_suivClick();
    EXPECT_EQ(Shown(), "2003/07/002");
    EXPECT_EQ(ReadFile(Album / "2003/07/001.txt"), "Plage\r\nSoleil");

    F_info->B_precClick();
    Type("!");
    Dialogs.Answers = {mrYes};
    F_info->B_precClick();  // saves, then goes on to the end question (closed: stays)
    EXPECT_EQ(ReadFile(Album / "2003/07/001.txt"), "!Plage\r\nSoleil");
}

// A pick in any of the lists, by key as by mouse, asks before the edits
// go: Cancel puts the list back, No drops the edits, Yes saves them.
TEST_F(Navigator, PickingInAListAsksBeforeTheEditGoes)
{
    const struct {
        const char* List;
        QString Moved;
    } picks[] = {{"Comb_photo", "2003/07/002"}, {"Comb_mois", "2003/08/"}, {"Comb_annee", "2004/02/001"}};
    for (const auto& pick : picks) {
        for (const TModalResult answer : {mrCancel, mrNo, mrYes}) {
            SCOPED_TRACE(pick.Moved.toStdString() + " " + std::to_string(answer));
            TearDown();
            SetUp();
            Dialogs.Log.clear();
            MakeAlbum();
            StartAtFirstPhoto();
            Type("!");
            Dialogs.Answers = {answer};
            QTest::keyClick(NavigatorList(pick.List), Qt::Key_Down);
            ASSERT_EQ(Dialogs.Log.size(), 1u);
            EXPECT_EQ(Dialogs.Log[0].Text, SaveQuestion);
            EXPECT_EQ(Shown(), answer == mrCancel ? "2003/07/001" : pick.Moved);
            EXPECT_EQ(ReadFile(Album / "2003/07/001.txt"), answer == mrYes ? "!Plage\r\nSoleil" : "Plage\r\nSoleil");
            if (answer == mrCancel) {
                EXPECT_EQ(F_info->M_info->toPlainText(), "!Plage\nSoleil");
                EXPECT_TRUE(F_info->Enregistrer->isEnabled());
            }
        }
    }
}

TEST_F(Navigator, RestoreByPositionFallsBackToTheLastEntry)
{
    MakeAlbum();
    struct Case {
        int year, month, photo;
        QString shown;
    };
    const Case cases[] = {
        {2, 5, 9, "2004/02/003"},  // past the ends: the last of each list
        {0, 1, 0, "2003/08/"},     // an empty month
        {0, 0, 1, "2003/07/002"},
        {-1, 0, 0, "//"},  // negative: nothing selected
    };
    for (const Case& c : cases) {
        SetLastPhoto(c.year, c.month, c.photo);
        ASSERT_TRUE(Start());
        EXPECT_EQ(Shown(), c.shown) << c.year << " " << c.month << " " << c.photo;
        EXPECT_FALSE(F_info->Model().CascadeBloquee());
        TearDown();
        SetUp();
    }
}

TEST_F(Navigator, DoubleClickOnTheYearsRereadsThemAndShowsTheFirstPhoto)
{
    MakeAlbum();
    ASSERT_TRUE(Start());
    EXPECT_EQ(Shown(), "2004/02/003");
    FixtureAlbum(Album.Path()).AddPhoto("2001/01/001");
    F_info->Comb_anneeDblClick();
    EXPECT_EQ(NavigatorList("Comb_annee")->count(), 3);
    EXPECT_EQ(Shown(), "2001/01/001");
}

TEST_F(Navigator, VanishedPhotoEmptiesTheView)
{
    MakeAlbum();
    StartAtFirstPhoto();
    EXPECT_FALSE(ViewEmpty());
    std::remove((Album / "2003/07/002.jpg").c_str());
    F_info->B_suivClick();
    EXPECT_EQ(Shown(), "2003/07/002");
    EXPECT_TRUE(ViewEmpty());
    EXPECT_TRUE(Dialogs.Log.empty());
}

}  // namespace

namespace {

std::string PhotoWithExif(const std::string& make, const std::string& model, const std::string& owner)
{
    ExifIfd ifd0;
    ifd0.Ascii(0x010F, make).Ascii(0x0110, model).Ascii(0x0132, "2004:05:29 18:30:00");
    if (!owner.empty()) {
        ExifIfd exif;
        exif.MakerNote(CanonMakerNote(owner));
        ifd0.SubIfd(0x8769, exif);
    }
    return InsertAfterSoi(EncodeJpeg(40, 30, 0x336699), ExifApp1(ifd0, ExifByteOrder::Intel));
}

struct CameraCase {
    std::string make, model, owner;
    QString camera;
};

class StatusBar : public StartUpFixture, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(StatusBar, ShowsTheDateAndTheCameraWithItsOwner)
{
    const CameraCase& c = GetParam();
    WriteFile(Album / "2004/05/001.jpg", PhotoWithExif(c.make, c.model, c.owner));
    ASSERT_TRUE(Start());
    EXPECT_EQ(NavigatorPanel("StatusPanel0")->text(), "2004:05:29 18:30:00");
    EXPECT_EQ(NavigatorPanel("StatusPanel1")->text(), c.camera);
}

INSTANTIATE_TEST_SUITE_P(Navigator, StatusBar,
                         ::testing::Values(
                             // The model already names the make, without regard to case.
                             CameraCase{"Canon", "Canon EOS 10D", "Max", "Canon EOS 10D Max"},
                             CameraCase{"CANON", "canon eos", "Max", "canon eos Max"},
                             // Without an owner a space stays; an empty make begins every model.
                             CameraCase{"ACME", "Z1", "", "ACME Z1 "}, CameraCase{"", "Z1", "", "Z1 "}));

TEST_F(Navigator, PhotoWithoutExifEmptiesTheStatusBar)
{
    WriteFile(Album / "2004/05/001.jpg", PhotoWithExif("ACME", "Z1", ""));
    FixtureAlbum(Album.Path()).AddPhoto("2004/05/002");
    ASSERT_TRUE(Start());
    F_info->B_precClick();
    EXPECT_EQ(NavigatorPanel("StatusPanel1")->text(), "ACME Z1 ");
    F_info->B_suivClick();
    EXPECT_EQ(NavigatorPanel("StatusPanel0")->text(), "");
    EXPECT_EQ(NavigatorPanel("StatusPanel1")->text(), "");
}

}  // namespace

namespace {

bool IsFifo(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

class FailedStep : public Navigator {
protected:
    static QSize ViewPicture()
    {
        const TGraphic* shown = F_princ->I_Photo->Picture().Graphic();
        return shown ? QSize(shown->GetWidth(), shown->GetHeight()) : QSize();
    }

    // What a user does next: the layouts of a new size, a new mode and
    // high quality, then the next photo, answering Yes to saving.
    void RelayOutAndGoOn()
    {
        F_princ->resize(F_princ->width() - 10, F_princ->height());
        F_princ->Meilleur->trigger();
        F_princ->HauteQualite->trigger();
        F_princ->HauteQualite->trigger();
        Dialogs.Answers = {mrYes};
        F_princ->Suivante1->trigger();
    }

    bool AskedToSave() const
    {
        return std::any_of(Dialogs.Log.begin(), Dialogs.Log.end(),
                           [](const ScriptedDialogs::Asked& a) { return a.Text == SaveQuestion; });
    }
};

struct FailedStepCase {
    const char* Name;
    std::string Photo;  // the bytes of 002.jpg; empty: a real photo
    bool CommentIsAFifo;
    bool HighQuality;
    QSize ShownAfter;  // the photo of 002, or nothing
};

void PrintTo(const FailedStepCase& c, std::ostream* out)
{
    *out << c.Name;
}

class FailedPhotoStep : public FailedStep, public ::testing::WithParamInterface<FailedStepCase> {};

// Stepping onto 2004/05/002, whose comment or photo cannot be read: the
// error is shown, the editor is left empty and clean, so that nothing is
// ever saved over the comment on disk, and no layout brings back the photo
// shown before under the new name.
TEST_P(FailedPhotoStep, LeavesNothingToSaveAndNoPhotoOfAnotherName)
{
    const FailedStepCase& c = GetParam();
    FixtureAlbum album(Album.Path());
    // Larger than the window: high quality resamples it, and a photo whose
    // header cannot be read keeps this size.
    album.AddPhoto("2004/05/001", 2000, 1500);
    album.AddComment("2004/05/001", "un");
    album.AddPhoto("2004/05/003", 64, 48);
    if (c.Photo.empty())
        album.AddPhoto("2004/05/002", 80, 60);
    else
        WriteFile(Album / "2004/05/002.jpg", c.Photo);
    if (c.CommentIsAFifo)
        ::mkfifo((Album / "2004/05/002.txt").c_str(), 0644);
    else
        album.AddComment("2004/05/002", "deux");
    StartAtFirstPhoto();
    if (c.HighQuality)
        F_princ->HauteQualite->trigger();
    Type("!");  // an edit of 001 that picking another photo drops

    NavigatorList("Comb_photo")->setCurrentIndex(1);
    Guard([] { F_info->Comb_photoChange(); });
    ASSERT_EQ(Dialogs.Log.size(), 1u);
    EXPECT_EQ(Dialogs.Log[0].Kind, "error");
    EXPECT_EQ(F_info->M_info->toPlainText(), "");
    EXPECT_FALSE(F_info->Enregistrer->isEnabled());
    EXPECT_FALSE(F_princ->Enregistrer1->isEnabled());
    EXPECT_EQ(ViewPicture(), c.ShownAfter);

    RelayOutAndGoOn();
    EXPECT_FALSE(AskedToSave());
    if (!c.ShownAfter.isValid()) {
        EXPECT_EQ(Shown(), "2004/05/003");
    }
    EXPECT_EQ(ReadFile(Album / "2004/05/001.txt"), "un");
    if (c.CommentIsAFifo)
        EXPECT_TRUE(IsFifo(Album / "2004/05/002.txt"));
    else
        EXPECT_EQ(ReadFile(Album / "2004/05/002.txt"), "deux");
}

INSTANTIATE_TEST_SUITE_P(Navigator, FailedPhotoStep,
                         ::testing::Values(FailedStepCase{"CommentThatIsAFifo", "", true, false, QSize(80, 60)},
                                           FailedStepCase{"PhotoOfOneByte", "x", false, false, QSize()},
                                           FailedStepCase{"PhotoThatIsTextInHighQuality", "ceci n'est pas une photo",
                                                          false, true, QSize()}),
                         [](const auto& info) { return std::string(info.param.Name); });

class UnreadableComment : public FailedStep, public ::testing::WithParamInterface<bool> {};

// The same for a comment that cannot be read at start-up: a FIFO, or a
// file that only its owner may write (mode 200), as a user whom that binds.
TEST_P(UnreadableComment, AtStartUpIsNeverOverwritten)
{
    const bool fifo = GetParam();
    FixtureAlbum album(Album.Path());
    album.AddPhoto("2004/05/001");
    album.AddPhoto("2004/05/002");
    const std::string comment = Album / "2004/05/001.txt";
    if (fifo) {
        ::mkfifo(comment.c_str(), 0644);
    } else {
        album.AddComment("2004/05/001", "secret");
        ::chmod(comment.c_str(), 0200);
    }
    AsUnprivilegedUser({Album.Path(), Config.Path()}, [&] {
        StartAtFirstPhoto();
        EXPECT_FALSE(F_info->Enregistrer->isEnabled());
        Dialogs.Answers = {mrYes};
        F_princ->Suivante1->trigger();
        EXPECT_FALSE(AskedToSave());
        EXPECT_EQ(Shown(), "2004/05/002");
    });
    if (fifo) {
        EXPECT_TRUE(IsFifo(comment));
    } else {
        ::chmod(comment.c_str(), 0600);
        EXPECT_EQ(ReadFile(comment), "secret");
    }
}

INSTANTIATE_TEST_SUITE_P(Navigator, UnreadableComment, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Fifo" : "WriteOnlyFile"; });

TEST_F(FailedStep, EmptyMonthKeepsTheViewEmptyThroughLayouts)
{
    MakeAlbum();
    StartAtFirstPhoto();
    F_info->B_suivClick();
    F_info->B_suivClick();
    ASSERT_EQ(Shown(), "2003/08/");
    F_princ->resize(F_princ->width() - 10, F_princ->height());
    F_princ->Meilleur->trigger();
    F_princ->HauteQualite->trigger();
    EXPECT_EQ(ViewPicture(), QSize());
}

// A failure while stepping back into a month leaves the lists free to
// cascade: picking a year then shows its first photo.
TEST_F(Navigator, FailureSteppingBackLeavesTheListsUnblocked)
{
    FixtureAlbum album(Album.Path());
    for (const char* photo : {"2003/07/001", "2003/07/002", "2004/01/001", "2004/02/001"})
        album.AddPhoto(photo);
    ::mkfifo((Album / "2003/07/002.txt").c_str(), 0644);
    SetLastPhoto(1, 0, 0);
    ASSERT_TRUE(Start());
    F_info->B_prec->click();
    EXPECT_EQ(Shown(), "2003/07/002");
    EXPECT_FALSE(F_info->Model().CascadeBloquee());

    NavigatorList("Comb_annee")->setCurrentIndex(1);
    emit NavigatorList("Comb_annee")->activated(1);
    EXPECT_EQ(Shown(), "2004/01/001");
}

// No-break spaces, frequent in French before ":" and inside « », are kept.
TEST_F(Navigator, CommentsRoundTripByteForByte)
{
    const std::string text = "\xAB\xA0Plage\xA0\xBB\xA0: 3\xA0\x80\r\n\tet la mer";
    FixtureAlbum album(Album.Path());
    album.AddPhoto("2004/05/001");
    album.AddComment("2004/05/001", text);
    ASSERT_TRUE(Start());
    F_info->EnregistrerClick();
    EXPECT_EQ(ReadFile(Album / "2004/05/001.txt"), text);
}

TEST_F(Navigator, ExifTextIsShownAsItIsNeverAsMarkup)
{
    WriteFile(Album / "2004/05/001.jpg", PhotoWithExif("Canon", "<table width=900><tr><td>Z1", "<b>Max</b>"));
    ASSERT_TRUE(Start());
    EXPECT_EQ(NavigatorPanel("StatusPanel1")->text(), "Canon <table width=900><tr><td>Z1 <b>Max</b>");
    for (const QLabel* panel : {NavigatorPanel("StatusPanel0"), NavigatorPanel("StatusPanel1")})
        EXPECT_EQ(panel->textFormat(), Qt::PlainText);
    EXPECT_LT(NavigatorPanel("StatusPanel1")->sizeHint().width(), 900);
}

}  // namespace

namespace {

// The year list under real mouse events: a double-click refills it and
// shows the first photo of the album; opening it and quickly picking a
// year is a pick of that year.
class YearList : public Navigator {
protected:
    void SetUp() override
    {
        Navigator::SetUp();
        MakeAlbum();
        ASSERT_TRUE(Start());
        ASSERT_EQ(Shown(), "2004/02/003");
        // A year that only a refill can find.
        FixtureAlbum(Album.Path()).AddPhoto("2001/01/001");
    }

    static QWidget* DropDown() { return NavigatorList("Comb_annee")->view()->viewport(); }
    // The middle of the closed list, in the navigator.
    static QPoint Combo()
    {
        const QComboBox* years = NavigatorList("Comb_annee");
        return years->mapTo(F_info, years->rect().center());
    }

    // A click on the closed list, through the navigator's window: the window
    // of the drop-down it opens, or null when none opened.
    static QWindow* OpenList()
    {
        QTest::mouseClick(F_info->windowHandle(), Qt::LeftButton, {}, Combo());
        return DropDown()->isVisible() ? DropDown()->window()->windowHandle() : nullptr;
    }
};

TEST_F(YearList, DoubleClickRefillsTheYears)
{
    QTest::mouseDClick(NavigatorList("Comb_annee"), Qt::LeftButton);
    EXPECT_EQ(NavigatorList("Comb_annee")->count(), 3);
    EXPECT_EQ(Shown(), "2001/01/001");
}

TEST_F(YearList, ADoubleClickAsksBeforeTheEditGoes)
{
    Type("!");
    Dialogs.Answers = {mrCancel};
    QTest::mouseDClick(NavigatorList("Comb_annee"), Qt::LeftButton);
    EXPECT_GE(Dialogs.Log.size(), 1u);
    EXPECT_EQ(NavigatorList("Comb_annee")->count(), 2);
    EXPECT_EQ(Shown(), "2004/02/003");
    EXPECT_TRUE(F_info->Enregistrer->isEnabled());
}

// Events go through the windows, as the window system delivers them: the
// first click opens the list, whose drop-down then gets the second.
TEST_F(YearList, SecondClickOfADoubleClickInTheOpenedListRefillsTheYears)
{
    QWindow* list = OpenList();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list, Qt::LeftButton, {}, list->mapFromGlobal(F_info->mapToGlobal(Combo())));
    EXPECT_EQ(NavigatorList("Comb_annee")->count(), 3);
    EXPECT_EQ(Shown(), "2001/01/001");
}

TEST_F(YearList, QuickOpenAndPickIsAPick)
{
    QWindow* list = OpenList();
    ASSERT_NE(list, nullptr);
    const QComboBox* years = NavigatorList("Comb_annee");
    const int firstRow = years->view()->visualRect(years->model()->index(0, 0)).center().y();
    const QPoint first = DropDown()->mapTo(DropDown()->window(), QPoint(DropDown()->width() / 2, firstRow));
    QTest::mouseMove(list, first);
    QTest::mouseClick(list, Qt::LeftButton, {}, first);
    EXPECT_EQ(NavigatorList("Comb_annee")->count(), 2);
    EXPECT_EQ(Shown(), "2003/07/001");
}

}  // namespace

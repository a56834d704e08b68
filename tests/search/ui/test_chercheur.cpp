// The search window on real (offscreen) windows over a fixture album: the
// layout, the expression buttons and keys, the search, the details and the
// preview, « &Afficher » through the navigator, the load and save of
// base.alb with their messages, and the main window's command.

#include "AutoOrientation.h"
#include "FixtureAlbum.h"
#include "NavigatorControls.h"
#include "StartUpFixture.h"

#include "app/ui/U_info.h"
#include "app/ui/U_princ.h"
#include "imaging/IJpeg.h"
#include "platform/Files.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Image.h"
#include "search/ui/U_chercheur.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString LoadError = QString::fromUtf8("Erreur de chargement de la sauvegarde de la base de données");
const QString SaveError = QStringLiteral("Erreur de sauvegarde de la base");

class SearchWindow : public StartUpFixture {
protected:
    // Flat-coloured photos; the comments share words. 2004/02/002 has no
    // comment and 2004/02/notes.txt no photo.
    void MakeAlbum()
    {
        FixtureAlbum album(Album.Path());
        album.AddPhoto("2003/07/001", 64, 48, 0xFF0000);
        album.AddComment("2003/07/001", "Vacances");
        album.AddPhoto("2003/07/002", 64, 48, 0x00FF00);
        album.AddComment("2003/07/002", "Vacances \xE0 la mer\r\nPlage 2004");
        album.AddPhoto("2003/12/001", 640, 480, 0x0000FF);
        album.AddComment("2003/12/001", "No\xEBl \xE0 la mer");
        album.AddPhoto("2004/02/001", 2272, 1704, 0xFFFF00);
        album.AddComment("2004/02/001", "Neige \xE9t\xE9 mer");
        album.AddPhoto("2004/02/002", 64, 48, 0xFF00FF);
        album.AddPhoto("2004/02/003", 148, 148, 0x00FFFF);
        album.AddComment("2004/02/003", "mer");
        album.AddComment("2004/02/notes", "mer");
    }

    TForm_chercheur& Open()
    {
        F_princ->ChercheurClick();
        EXPECT_NE(Form_chercheur, nullptr);
        return *Form_chercheur;
    }

    // Opens the window, rebuilds the index and finds the photos of one
    // keyword.
    TForm_chercheur& Find(const char* keyword)
    {
        TForm_chercheur& w = Open();
        Click(w.BitBtn_recharger);
        Choose(keyword);
        Click(w.BitBtn_ajouter);
        Click(w.BitBtn_ok);
        return w;
    }

    static void CloseSearch()
    {
        Form_chercheur->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void Choose(const char* keyword)
    {
        QComboBox* list = Form_chercheur->ComboBox_clefs;
        const int index = list->findText(QString::fromUtf8(keyword));
        ASSERT_GE(index, 0) << keyword;
        list->setCurrentIndex(index);
    }

    static void Click(QPushButton* button) { button->click(); }

    static QStringList Results()
    {
        QStringList lines;
        for (int i = 0; i < Form_chercheur->ListBox_resultats->count(); ++i)
            lines << Form_chercheur->ListBox_resultats->item(i)->text();
        return lines;
    }

    static void Select(const QString& line)
    {
        const QList<QListWidgetItem*> found = Form_chercheur->ListBox_resultats->findItems(line, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << line.toStdString();
        Form_chercheur->ListBox_resultats->setCurrentItem(found.first());
    }

    static QString Expression() { return Form_chercheur->Edit_clefs->text(); }

    std::string Base() const { return Album / "base.alb"; }

    QStringList Messages() const
    {
        QStringList texts;
        for (const auto& asked : Dialogs.Log)
            texts << asked.Kind + ": " + asked.Text;
        return texts;
    }
};

TEST_F(SearchWindow, HasTheDesignedLayoutAndKeepsItWhenEnlarged)
{
    ASSERT_TRUE(Start());
    TForm_chercheur& w = Open();
    EXPECT_EQ(w.windowTitle(), "Chercheur");
    EXPECT_EQ(QSize(FormWidth(&w), FormHeight(&w)), QSize(460, 437));
    EXPECT_EQ(w.minimumSize(), w.size());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.isModal());

    const struct {
        QWidget* control;
        QRect place;
        const char* caption;
    } controls[] = {
        {w.Edit_clefs, {72, 16, 281, 21}, ""},
        {w.BitBtn_effacer, {360, 16, 81, 22}, "&Effacer"},
        {w.BitBtn_ajouter, {72, 48, 83, 25}, "&Ajouter"},
        {w.ComboBox_clefs, {160, 48, 281, 21}, ""},
        {w.BitBtn_supprimer, {72, 80, 83, 25}, "&Soustraire"},
        {w.BitBtn_recharger, {160, 80, 153, 25}, "&Recharge Base données"},
        {w.BitBtn_ok, {360, 80, 81, 25}, "&OK"},
        {w.ListBox_resultats, {10, 23, 335, 87}, ""},
        {w.BitBtn_afficher, {360, 24, 81, 25}, "&Afficher"},
        {w.Memo_selection, {8, 16, 281, 150}, ""},
        {w.Panel1, {296, 16, 150, 150}, ""},
        {w.Image_apercu, {1, 1, 148, 148}, ""},
    };
    const auto check = [&](const char* when) {
        for (const auto& c : controls) {
            EXPECT_EQ(c.control->geometry(), c.place) << when << ' ' << c.caption;
            EXPECT_EQ(c.control->font().pixelSize(), 11) << c.caption;
            EXPECT_EQ(c.control->font().family(), "MS Sans Serif") << c.caption;
            if (auto* button = qobject_cast<QPushButton*>(c.control)) {
                EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
                EXPECT_FALSE(button->icon().isNull()) << c.caption;
            }
        }
        EXPECT_EQ(w.GroupBox1->geometry(), QRect(0, 0, w.width(), 113)) << when;
        EXPECT_EQ(w.GroupBox2->geometry(), QRect(0, 113, w.width(), 121)) << when;
        EXPECT_EQ(w.GroupBox3->geometry(), QRect(0, w.height() - 173, w.width(), 173)) << when;
    };
    check("at design size");
    w.resize(700, 600);
    check("enlarged");
    EXPECT_EQ(w.Label1->text(), "Mots clefs : ");
    EXPECT_EQ(w.Label1->pos(), QPoint(8, 19));
    EXPECT_EQ(w.GroupBox1->title(), "Zone de recherche");
    EXPECT_EQ(w.GroupBox2->title(), QString::fromUtf8("Résultats"));
    EXPECT_EQ(w.GroupBox3->title(), QString::fromUtf8("Détails sélection"));
    EXPECT_TRUE(w.Edit_clefs->isReadOnly());
    EXPECT_FALSE(w.ComboBox_clefs->isEditable());
    EXPECT_TRUE(w.BitBtn_ok->isDefault());
    EXPECT_EQ(w.BitBtn_recharger->toolTip(), "Charge les mots clefs");
    EXPECT_EQ(w.BitBtn_afficher->toolTip(),
              QString::fromUtf8("Quitte le chercheur et affiche l'image sélectionnée dans la zone principale"));

    const QList<QWidget*> order = {w.ComboBox_clefs,   w.Edit_clefs,    w.BitBtn_ajouter, w.BitBtn_supprimer,
                                   w.BitBtn_recharger, w.BitBtn_ok,     w.BitBtn_effacer, w.ListBox_resultats,
                                   w.BitBtn_afficher,  w.Memo_selection};
    // The controls that Tab reaches, from the first.
    QList<QWidget*> reached = {order.first()};
    for (QWidget* next = order.first()->nextInFocusChain(); next != order.first(); next = next->nextInFocusChain())
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(&w))
            reached << next;
    EXPECT_EQ(reached, order);
}

TEST_F(SearchWindow, ExpressionButtonsAndKeysBuildTheSearch)
{
    MakeAlbum();
    ASSERT_TRUE(Start());
    TForm_chercheur& w = Open();
    Click(w.BitBtn_recharger);
    Choose("mer");
    const struct {
        QPushButton* button;
        const char* expression;
    } steps[] = {
        {w.BitBtn_ajouter, "+mer,"},   {w.BitBtn_ajouter, "+mer,"}, {w.BitBtn_supprimer, ""},
        {w.BitBtn_supprimer, "-mer,"}, {w.BitBtn_effacer, ""},
    };
    for (const auto& s : steps) {
        Click(s.button);
        EXPECT_EQ(Expression(), s.expression) << s.button->text().toStdString();
    }

    Choose("Vacances");
    QApplication::setActiveWindow(&w);
    QTest::keyClick(&w, Qt::Key_A, Qt::AltModifier);  // « &Ajouter », not « &Afficher »
    // A mnemonic presses its button after a short animation.
    for (int i = 0; i < 100 && Expression().isEmpty(); ++i)
        QTest::qWait(10);
    EXPECT_EQ(Expression(), "+Vacances,");
    Choose("mer");
    Click(w.BitBtn_ajouter);
    Choose("2004");
    QTest::keyClick(&w, Qt::Key_Escape);  // presses « &Soustraire »
    EXPECT_EQ(Expression(), "+mer,+Vacances,-2004,");
    EXPECT_TRUE(w.isVisible());

    w.ComboBox_clefs->setFocus();
    QTest::keyClick(w.ComboBox_clefs, Qt::Key_Return);  // presses « &OK »
    // Each photo once, in path order; 2003\07\002 has "2004".
    EXPECT_EQ(Results(), (QStringList{"2003\\07\\001.jpg", "2003\\12\\001.jpg", "2004\\02\\001.jpg",
                                      "2004\\02\\003.jpg", "2004\\02\\notes.jpg"}));

    Click(w.BitBtn_effacer);
    Choose("2004");
    Click(w.BitBtn_supprimer);
    Click(w.BitBtn_ok);
    EXPECT_TRUE(Results().isEmpty());  // nothing added: nothing found
    EXPECT_TRUE(Dialogs.Log.empty());
}

TEST_F(SearchWindow, FoundPhotosOfAMonthBeyond999ListByNumber)
{
    FixtureAlbum album(Album.Path());
    for (const char* photo : {"1000", "099", "1001", "101", "100", "999"}) {
        album.AddPhoto(std::string("2004/05/") + photo);
        album.AddComment(std::string("2004/05/") + photo, "mer");
    }
    ASSERT_TRUE(Start());
    Find("mer");
    EXPECT_EQ(Results(), (QStringList{"2004\\05\\099.jpg", "2004\\05\\100.jpg", "2004\\05\\101.jpg",
                                      "2004\\05\\999.jpg", "2004\\05\\1000.jpg", "2004\\05\\1001.jpg"}));
}

TEST_F(SearchWindow, KeywordListIsSortedByTheLocaleAndNothingIsChosen)
{
    MakeAlbum();
    ASSERT_TRUE(Start());
    TForm_chercheur& w = Open();
    EXPECT_TRUE(w.ComboBox_clefs->isEnabled());  // no base.alb: empty and enabled
    EXPECT_EQ(w.ComboBox_clefs->count(), 0);
    Click(w.BitBtn_recharger);
    QStringList items;
    for (int i = 0; i < w.ComboBox_clefs->count(); ++i)
        items << w.ComboBox_clefs->itemText(i);
    // Accented words among the others, letter case ignored.
    EXPECT_EQ(items, (QStringList{"2004", QString::fromUtf8("été"), "mer", "Neige", QString::fromUtf8("Noël"), "Plage",
                                  "Vacances"}));
    EXPECT_EQ(w.ComboBox_clefs->currentIndex(), -1);
    EXPECT_TRUE(w.ComboBox_clefs->isEnabled());
    EXPECT_FALSE(w.BitBtn_recharger->testAttribute(Qt::WA_SetCursor));
    Click(w.BitBtn_ajouter);  // no keyword chosen
    EXPECT_EQ(Expression(), "");
}

TEST_F(SearchWindow, ASelectedResultShowsItsCommentAndAQuarterScalePreview)
{
    MakeAlbum();
    ASSERT_TRUE(Start());
    TForm_chercheur& w = Find("mer");
    // A file that is not a picture, for the last case below.
    WriteFile(Album / "2004/02/notes.jpg", "not a JPEG");

    const struct {
        const char* line;
        const char* memo;
        QSize preview;
        std::uint32_t colour;  // 0: no preview
    } cases[] = {
        {"2004\\02\\001.jpg", "Neige \xC3\xA9t\xC3\xA9 mer", {147, 110}, 0xFFFF00},  // reports 568 x 426
        {"2003\\12\\001.jpg", "No\xC3\xABl \xC3\xA0 la mer", {148, 111}, 0x0000FF},  // reports 160 x 120
        {"2004\\02\\003.jpg", "mer", {148, 148}, 0x00FFFF},                          // reports 37 x 37
        {"2004\\02\\notes.jpg", "mer", {148, 148}, 0},
    };
    for (const auto& c : cases) {
        Select(c.line);
        EXPECT_EQ(w.Memo_selection->toPlainText(), QString::fromUtf8(c.memo)) << c.line;
        EXPECT_EQ(w.Image_apercu->size(), c.preview) << c.line;
        TGraphic* graphic = w.Image_apercu->Picture().Graphic();
        if (c.colour == 0) {
            EXPECT_EQ(graphic, nullptr) << c.line;
            continue;
        }
        auto* jpeg = dynamic_cast<TIJpeg*>(graphic);
        ASSERT_NE(jpeg, nullptr) << c.line;
        EXPECT_EQ(jpeg->Scale(), 2);
        EXPECT_TRUE(jpeg->FastDisplay);
        EXPECT_FALSE(jpeg->ProgressiveDisplay);
        const QImage shown = w.Image_apercu->grab().toImage();
        const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
        EXPECT_LT(std::abs(centre.red() - int(c.colour >> 16)) +
                      std::abs(centre.green() - int((c.colour >> 8) & 0xFF)) +
                      std::abs(centre.blue() - int(c.colour & 0xFF)),
                  30)
            << c.line;
    }

    // Its comment gone since the rebuild.
    Select("2003\\12\\001.jpg");
    ASSERT_EQ(::unlink((Album / "2004/02/001.txt").c_str()), 0);
    Select("2004\\02\\001.jpg");
    EXPECT_EQ(w.Memo_selection->toPlainText(), "Pas d'info disponible");
    // The photo itself gone: the details stay.
    ASSERT_EQ(::unlink((Album / "2003/12/001.jpg").c_str()), 0);
    Select("2003\\12\\001.jpg");
    EXPECT_EQ(w.Memo_selection->toPlainText(), "Pas d'info disponible");
    EXPECT_EQ(w.Image_apercu->size(), QSize(147, 110));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Dialogs.Log.empty()) << Messages().join('\n').toStdString();
}

// A 4000 x 3000 photo stored on its side (orientation 6) reports 750 x 1000
// at one quarter: the preview is sized and drawn upright.
TEST_F(SearchWindow, ThePreviewOfATurnedPhotoStandsUpright)
{
    const TAutoOrientationScope restore(true);
    FixtureAlbum album(Album.Path());
    WriteFile(Album / "2004/02/001.jpg", OrientedJpeg(MarkedCorners(3000, 4000, 512, 6), 6));
    album.AddComment("2004/02/001", "mer");
    ASSERT_TRUE(Start());
    TForm_chercheur& w = Find("mer");
    Select("2004\\02\\001.jpg");
    EXPECT_EQ(w.Image_apercu->size(), QSize(111, 148));
    const QImage shown = w.Image_apercu->grab().toImage();
    EXPECT_GT(shown.pixelColor(2, 2).red(), 200);
    EXPECT_GT(shown.pixelColor(shown.width() - 3, 2).green(), 160);
    // Off from the main window's menu: the stored pixels, at once.
    F_princ->RotationAuto->trigger();
    EXPECT_EQ(w.Image_apercu->size(), QSize(148, 111));
    EXPECT_LT(w.Image_apercu->grab().toImage().pixelColor(2, 2).red(), 200);
}

TEST_F(SearchWindow, AfficherShowsThePhotoThroughTheNavigatorAndCloses)
{
    MakeAlbum();
    ASSERT_TRUE(Start());
    TForm_chercheur& w = Find("Vacances");
    Select("2003\\07\\002.jpg");
    Click(w.BitBtn_afficher);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(NavigatorList("Comb_annee")->currentText(), "2003");
    EXPECT_EQ(NavigatorList("Comb_mois")->currentText(), "07");
    EXPECT_EQ(NavigatorList("Comb_photo")->currentText(), "002");
    EXPECT_EQ(NavigatorList("Comb_photo")->count(), 2);
    EXPECT_EQ(F_info->M_info->toPlainText(), QString::fromUtf8("Vacances à la mer\nPlage 2004"));
    EXPECT_FALSE(F_info->Model().CascadeBloquee());
    TBitmap shown;
    shown.SetSize(64, 48);
    shown.Canvas().Draw(0, 0, *F_princ->JpegCourant);
    EXPECT_EQ(shown.Canvas().Pixel(32, 24) & 0x00C000, 0x00C000u);  // green
    EXPECT_EQ(Form_chercheur, nullptr);
    EXPECT_FALSE(F_princ->Chercheur->isChecked());
    EXPECT_TRUE(PathExists(Base()));  // written as it was destroyed
}

// The comment being edited in the navigator is asked about first: Cancel
// keeps the window, the navigator and the edits; Yes saves, then shows.
TEST_F(SearchWindow, AfficherAsksAboutTheNavigatorsEditedComment)
{
    MakeAlbum();
    ASSERT_TRUE(Start());
    ASSERT_EQ(NavigatorList("Comb_photo")->currentText(), "003");  // 2004/02/003, "mer"
    F_info->M_info->insertPlainText(QStringLiteral("Vu "));
    TForm_chercheur& w = Find("Vacances");
    Select("2003\\07\\002.jpg");
    Dialogs.Answers = {mrCancel};
    Click(w.BitBtn_afficher);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Form_chercheur, &w);
    EXPECT_TRUE(F_princ->Chercheur->isChecked());
    EXPECT_EQ(NavigatorList("Comb_mois")->currentText(), "02");
    EXPECT_EQ(F_info->M_info->toPlainText(), "Vu mer");
    EXPECT_TRUE(F_info->Enregistrer->isEnabled());

    Dialogs.Answers = {mrYes};
    Click(w.BitBtn_afficher);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ReadFile(Album / "2004/02/003.txt"), "Vu mer");
    EXPECT_EQ(NavigatorList("Comb_mois")->currentText(), "07");
    EXPECT_EQ(NavigatorList("Comb_photo")->currentText(), "002");
    EXPECT_EQ(Form_chercheur, nullptr);
    EXPECT_EQ(Dialogs.Log.size(), 2u);
}

TEST_F(SearchWindow, AfficherOfAPhotoNoLongerListedLeavesTheLevelsUnselected)
{
    MakeAlbum();
    ASSERT_TRUE(Start());
    TForm_chercheur& w = Find("Neige");
    QDir(QString::fromStdString(Album / "2004/02")).removeRecursively();
    Select("2004\\02\\001.jpg");
    Click(w.BitBtn_afficher);
    EXPECT_EQ(NavigatorList("Comb_annee")->currentText(), "2004");
    EXPECT_EQ(NavigatorList("Comb_mois")->currentIndex(), -1);
    EXPECT_EQ(NavigatorList("Comb_photo")->count(), 0);
    EXPECT_EQ(F_info->M_info->toPlainText(), "");
    EXPECT_FALSE(F_princ->JpegCourant->GetEmpty());  // the main window keeps its picture
    EXPECT_FALSE(F_info->Model().CascadeBloquee());
}

TEST_F(SearchWindow, ChercheurCreatesOnceBringsItBackAndAnewAfterClosing)
{
    ASSERT_TRUE(Start());
    QAction* item = F_princ->Chercheur;
    item->trigger();
    TForm_chercheur* first = Form_chercheur;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(first->parent(), F_princ);
    EXPECT_TRUE(first->isVisible());
    first->showMinimized();
    item->trigger();
    EXPECT_EQ(Form_chercheur, first);
    EXPECT_TRUE(item->isChecked());
    EXPECT_FALSE(first->isMinimized());
    CloseSearch();
    EXPECT_EQ(Form_chercheur, nullptr);
    EXPECT_FALSE(item->isChecked());
    // Closing right after opening, with no base.alb, writes the empty index.
    EXPECT_EQ(ReadFile(Base()), "0\r\n0\r\n");
    item->trigger();
    EXPECT_NE(Form_chercheur, nullptr);
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(Dialogs.Log.empty());
}

TEST_F(SearchWindow, LoadsBaseAlbAndWritesTheRebuiltIndexWhenTheProgramCloses)
{
    MakeAlbum();
    WriteFile(Base(), "1\r\n2003\\07\\001.jpg\r\n2\r\nrouge\r\n1\r\n0\r\nVIEUX\r\n0\r\n");
    ASSERT_TRUE(Start());
    TForm_chercheur& w = Open();
    EXPECT_EQ(w.ComboBox_clefs->count(), 2);
    Choose("rouge");
    Click(w.BitBtn_ajouter);
    Click(w.BitBtn_ok);
    EXPECT_EQ(Results(), QStringList{"2003\\07\\001.jpg"});
    Click(w.BitBtn_recharger);
    EXPECT_EQ(Expression(), "+rouge,");  // the expression survives a rebuild
    Close();                             // the main window, with the search window open
    EXPECT_EQ(Form_chercheur, nullptr);
    const std::string written = ReadFile(Base());
    EXPECT_EQ(written.substr(0, 3), "6\r\n");  // the six comments
    EXPECT_NE(written.find("\r\nVacances\r\n2\r\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("VIEUX"), std::string::npos);
    EXPECT_TRUE(Dialogs.Log.empty()) << Messages().join('\n').toStdString();
}

// The load disables the keyword list while it reads base.alb; the focus
// that the tab order gives the list must come back once it is filled.
TEST_F(SearchWindow, TheKeywordListHasTheFocusOnceTheWindowIsReady)
{
    MakeAlbum();
    WriteFile(Base(), "1\r\n2003\\07\\001.jpg\r\n1\r\nrouge\r\n1\r\n0\r\n");
    ASSERT_TRUE(Start());
    TForm_chercheur& w = Open();
    ASSERT_TRUE(w.ComboBox_clefs->isEnabled());
    EXPECT_EQ(w.focusWidget(), w.ComboBox_clefs);
    // A rebuild from the button leaves the focus on the button.
    w.BitBtn_recharger->setFocus();
    Click(w.BitBtn_recharger);
    EXPECT_EQ(w.focusWidget(), w.BitBtn_recharger);
}

TEST_F(SearchWindow, ABadBaseAlbIsReportedOnceDeletedAndReplacedByTheEmptyIndex)
{
    const struct {
        const char* what;
        void (*make)(const std::string& path);
        QStringList messages;
        std::string left;
    } cases[] = {
        {"malformed",
         [](const std::string& p) { WriteFile(p, "3\r\na\r\n"); },
         {"message: " + LoadError},
         "0\r\n0\r\n"},
        {"a pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }, {"message: " + LoadError}, "0\r\n0\r\n"},
        {"a folder",
         [](const std::string& p) { ::mkdir(p.c_str(), 0755); },
         {"message: " + LoadError, "message: " + SaveError},
         ""},
    };
    for (const auto& c : cases) {
        TempDir album;
        const QString old = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(album.Path()));
        const std::string base = album / "base.alb";
        c.make(base);
        Dialogs.Log.clear();
        {
            TF_princ owner;
            auto* w = new TForm_chercheur(&owner);
            EXPECT_FALSE(w->ComboBox_clefs->isEnabled()) << c.what;
            EXPECT_EQ(w->BitBtn_recharger->cursor().shape(), Qt::WaitCursor) << c.what;
            EXPECT_EQ(w->MotsClefs->Nombre(), 0) << c.what;
            EXPECT_FALSE(FileExists("base.alb")) << c.what;
        }
        EXPECT_EQ(Messages(), c.messages) << c.what;
        if (c.left.empty())
            EXPECT_TRUE(DirectoryExists(Utf8ToAnsi(base))) << c.what;
        else
            EXPECT_EQ(ReadFile(base), c.left) << c.what;
        QDir::setCurrent(old);
    }
}

TEST_F(SearchWindow, AFailedSaveIsReportedAndLeavesTheFileAsItWas)
{
    const std::string kept = "1\r\n2003\\07\\001.jpg\r\n1\r\nrouge\r\n1\r\n0\r\n";
    WriteFile(Base(), kept);
    ::chmod(Base().c_str(), 0444);
    ASSERT_TRUE(Start());
    TForm_chercheur& w = Open();
    Click(w.BitBtn_recharger);  // an empty album: the index changes
    CloseSearch();
    EXPECT_EQ(Messages(), QStringList{"message: " + SaveError});
    EXPECT_EQ(ReadFile(Base()), kept);
}

// The window repaints while the album is read, in its busy state; a handler
// run meanwhile starts no second rebuild over the lists being filled.
TEST_F(SearchWindow, RepaintsDuringARebuildInItsBusyState)
{
    MakeAlbum();
    ASSERT_TRUE(Start());
    TForm_chercheur& w = Open();
    QCoreApplication::processEvents();

    class Paints : public QObject {
    public:
        explicit Paints(TForm_chercheur& window) : Window(window) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && Window.Recharge) {
                ++Count;
                ListEnabled = ListEnabled || Window.ComboBox_clefs->isEnabled();
                Window.BitBtn_rechargerClick();
            }
            return false;
        }
        TForm_chercheur& Window;
        int Count = 0;
        bool ListEnabled = false;
    } paints(w);
    w.ComboBox_clefs->installEventFilter(&paints);
    Click(w.BitBtn_recharger);
    w.ComboBox_clefs->removeEventFilter(&paints);

    EXPECT_GT(paints.Count, 0);
    EXPECT_FALSE(paints.ListEnabled);
    EXPECT_FALSE(w.Recharge);
    EXPECT_TRUE(w.ComboBox_clefs->isEnabled());
    EXPECT_EQ(w.Fichiers->Nombre(), 6);
    EXPECT_EQ(w.ComboBox_clefs->count(), w.MotsClefs->Nombre());
    EXPECT_GE(w.ComboBox_clefs->findText(QStringLiteral("Vacances")), 0);
    EXPECT_TRUE(Dialogs.Log.empty()) << Messages().join('\n').toStdString();
}

TEST_F(SearchWindow, AnUnreadableCommentStopsTheRebuildWithTheErrorReport)
{
    MakeAlbum();
    ASSERT_EQ(::mkfifo((Album / "2003/07/003.txt").c_str(), 0644), 0);
    ASSERT_TRUE(Start());
    TForm_chercheur& w = Open();
    Click(w.BitBtn_recharger);
    ASSERT_EQ(Dialogs.Log.size(), 1u);
    EXPECT_EQ(Dialogs.Log[0].Kind, "error");
    EXPECT_TRUE(Dialogs.Log[0].Text.startsWith("Cannot open file")) << Dialogs.Log[0].Text.toStdString();
    EXPECT_FALSE(w.ComboBox_clefs->isEnabled());
    EXPECT_EQ(w.BitBtn_recharger->cursor().shape(), Qt::WaitCursor);
}

}  // namespace

// The photo view on real windows: its size in each zoom mode, high quality,
// the zoom steps, and photos or comments that cannot be read.

#include "FixtureAlbum.h"
#include "JpegEncoder.h"
#include "NavigatorControls.h"
#include "StartUpFixture.h"

#include "album/ui/CommentEditor.h"
#include "app/Preload.h"
#include "app/ResampledPicture.h"
#include "app/ui/U_info.h"
#include "app/ui/U_princ.h"
#include "imaging/IJL.h"
#include "imaging/IJpeg.h"
#include "imaging/U_resample.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Image.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cstring>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class Display : public StartUpFixture {
protected:
    // Opens the album in a normal window of the given outer size, in the
    // zoom mode given.
    void StartInWindow(int width, int height, int zoomMode)
    {
        TRegistry& s = Settings();
        s.WriteInteger("PrWSi", 0);
        s.WriteInteger("PrTop", 0);
        s.WriteInteger("PrLeft", 0);
        s.WriteInteger("PrWidth", width);
        s.WriteInteger("PrHeight", height);
        s.WriteInteger("PrZoom", zoomMode);
        SetLastPhoto(0, 0, 0);
        ASSERT_TRUE(Start());
    }

    static QSize View() { return F_princ->I_Photo->size(); }
    static TGraphic* Shown() { return F_princ->I_Photo->Picture().Graphic(); }

    // Paints the view now and lets a deferred error report come.
    static void Paint()
    {
        F_princ->I_Photo->repaint();
        QCoreApplication::processEvents();
    }

    int Errors() const
    {
        return int(std::count_if(Dialogs.Log.begin(), Dialogs.Log.end(),
                                 [](const ScriptedDialogs::Asked& a) { return a.Kind == "error"; }));
    }
};

struct LayoutCase {
    int windowWidth, windowHeight, photoWidth, photoHeight, mode;
    bool highQuality;
    QSize view;
};

class DisplayLayout : public Display, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(DisplayLayout, ViewSizeAndPicture)
{
    const LayoutCase& c = GetParam();
    FixtureAlbum(Album.Path()).AddPhoto("2004/05/001", c.photoWidth, c.photoHeight, 0x4080C0);
    StartInWindow(c.windowWidth, c.windowHeight, c.mode);
    if (c.highQuality)
        F_princ->HauteQualite->trigger();
    EXPECT_EQ(View(), c.view);
    EXPECT_EQ(F_princ->I_Photo->pos(), QPoint(0, 2));
    ASSERT_NE(Shown(), nullptr);
    // In high quality the view holds the photo resampled to its own size.
    const bool resampled = c.highQuality && c.view != QSize(c.photoWidth, c.photoHeight);
    EXPECT_EQ(dynamic_cast<TResampledPicture*>(Shown()) != nullptr, resampled);
    if (resampled) {
        EXPECT_EQ(QSize(Shown()->GetWidth(), Shown()->GetHeight()), c.view);
    }
    Paint();
    EXPECT_EQ(Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(StartUp, DisplayLayout,
                         ::testing::Values(LayoutCase{727, 514, 1600, 1200, 2, false, {611, 458}},
                                           LayoutCase{727, 514, 1600, 1200, 3, false, {611, 458}},
                                           LayoutCase{727, 514, 1600, 1200, 3, true, {611, 458}},
                                           LayoutCase{1024, 768, 640, 480, 2, false, {950, 712}},
                                           LayoutCase{1024, 768, 640, 480, 2, true, {950, 712}},
                                           LayoutCase{1024, 768, 640, 480, 3, false, {640, 480}},
                                           LayoutCase{1024, 768, 640, 480, 3, true, {640, 480}}));

TEST_F(Display, ZoomStepsGoToFullScreenOneToOneAndStopAt500)
{
    FixtureAlbum(Album.Path()).AddPhoto("2004/05/001", 160, 120);
    StartInWindow(727, 514, 2);
    F_princ->ZoomPlus->trigger();
    EXPECT_TRUE(F_princ->UnSurUn->isChecked());
    EXPECT_TRUE(F_princ->PleinEcran->isChecked());
    EXPECT_EQ(View(), QSize(176, 132));
    for (int step = 2; step <= 40; ++step)
        F_princ->ZoomPlus->trigger();
    EXPECT_EQ(View(), QSize(800, 600));
    EXPECT_TRUE(Dialogs.Log.empty());
    F_princ->ZoomPlus->trigger();
    ASSERT_EQ(Dialogs.Log.size(), 1u);
    EXPECT_EQ(Dialogs.Log[0].Text, "Zoom Maximum");
    EXPECT_EQ(F_princ->ZoomPercent(), 500);
    EXPECT_EQ(View(), QSize(800, 600));
}

TEST_F(Display, HighQualityRedrawsTheEnlargementAndOffReturnsToTheMode)
{
    FixtureAlbum(Album.Path()).AddPhoto("2004/05/001", 1000, 750);
    StartInWindow(727, 514, 1);
    for (int step = 0; step < 5; ++step)
        F_princ->ZoomPlus->trigger();
    EXPECT_EQ(F_princ->ZoomPercent(), 150);
    F_princ->HauteQualite->trigger();
    EXPECT_EQ(F_princ->ZoomPercent(), 150);
    EXPECT_EQ(View(), QSize(1500, 1125));
    ASSERT_NE(dynamic_cast<TResampledPicture*>(Shown()), nullptr);
    EXPECT_EQ(Shown()->GetWidth(), 1500);
    F_princ->ZoomPlus->trigger();  // 160 %, resampled again: 1000 x 1.6
    EXPECT_EQ(Shown()->GetWidth(), 1600);

    F_princ->HauteQualite->trigger();
    EXPECT_EQ(F_princ->ZoomPercent(), 100);
    EXPECT_EQ(View(), QSize(1000, 750));
    EXPECT_NE(dynamic_cast<TIJpeg*>(Shown()), nullptr);
}

TEST_F(Display, EscapeLeavesFullScreenThenCloses)
{
    FixtureAlbum(Album.Path()).AddPhoto("2004/05/001");
    StartInWindow(727, 514, 3);
    const int navigatorTop = FormTop(F_info);
    F_princ->OnKeyDown(Qt::Key_Return, false);
    EXPECT_TRUE(F_princ->PleinEcran->isChecked());
    EXPECT_EQ(F_princ->I_Photo->y(), 0);
    EXPECT_EQ(FormTop(F_info), navigatorTop + 30);
    F_princ->OnKeyDown(Qt::Key_Escape, false);
    EXPECT_FALSE(F_princ->PleinEcran->isChecked());
    EXPECT_EQ(FormTop(F_info), navigatorTop);
    EXPECT_TRUE(F_princ->isVisible());
    F_princ->OnKeyDown(Qt::Key_Escape, false);
    EXPECT_FALSE(F_princ->isVisible());
    EXPECT_TRUE(Settings().ValueExists(" Lisez-moi"));
}

TEST_F(Display, PhotoThatIsNotAJpegIsReportedOnceAndTheNextOneShows)
{
    FixtureAlbum album(Album.Path());
    album.AddPhoto("2004/05/001", 64, 48);
    WriteFile(Album / "2004/05/002.jpg", "ceci n'est pas une photo");
    album.AddPhoto("2004/05/003", 64, 48);
    StartInWindow(727, 514, 3);
    Paint();
    F_info->B_suivClick();
    Paint();
    Paint();
    ASSERT_EQ(Errors(), 1);
    EXPECT_EQ(Dialogs.Log.back().Text, "Error reading JPEG from file \"2004/05/002.jpg\"");
    F_info->B_suivClick();
    Paint();
    EXPECT_EQ(Errors(), 1);
    EXPECT_TRUE(dynamic_cast<TIJpeg*>(Shown())->Decoded());
}

// Progressive coefficients are needed at full size whatever the scale: at
// 65500 x 65500 they are over the read bound of any machine below 50 GB.
// The view is then empty, and a file that is no JPEG after it is reported
// all the same.
TEST_F(Display, APhotoTooLargeToBeShownAtAnyScaleIsSaidWithItsNameAndSize)
{
    FixtureAlbum album(Album.Path());
    album.AddPhoto("2004/05/001", 64, 48);
    std::string huge = Libjpeg(16, 16, JCS_RGB, {0xE0, 0x20, 0x10}, {0xE0, 0x20, 0x10},
                               [](jpeg_compress_struct& c) { jpeg_simple_progression(&c); });
    const std::size_t frame = huge.find("\xFF\xC2");
    huge.replace(frame + 5, 4, "\xFF\xDC\xFF\xDC");
    WriteFile(Album / "2004/05/002.jpg", huge);
    WriteFile(Album / "2004/05/003.jpg", "ceci n'est pas une photo");
    TIJpeg probe;
    probe.LoadFromFile(Utf8ToAnsi(Album / "2004/05/002.jpg"));
    if (probe.HeaderCost().Bytes[3] <= IJL_MaxReadBytes())
        GTEST_SKIP() << "this machine could show it at one eighth";
    StartInWindow(727, 514, 3);
    Paint();
    F_princ->Suivante1->trigger();
    Paint();
    ASSERT_EQ(Errors(), 1);
    EXPECT_EQ(
        Dialogs.Log.back().Text,
        QString::fromUtf8("La photo « 2004/05/002.jpg » est trop grande pour être affichée (65500 × 65500 pixels)."));
    EXPECT_EQ(Shown(), nullptr);
    F_princ->Suivante1->trigger();
    Paint();
    ASSERT_EQ(Errors(), 2);
    EXPECT_EQ(Dialogs.Log.back().Text, "Error reading JPEG from file \"2004/05/003.jpg\"");
    F_princ->Precedente1->trigger();
    F_princ->Precedente1->trigger();
    Paint();
    EXPECT_EQ(Errors(), 3);
    EXPECT_EQ(F_princ->JpegCourant->GetWidth(), 64);
}

TEST_F(Display, CommentThatCannotBeWrittenOrReadIsReportedAndNothingIsLost)
{
    FixtureAlbum album(Album.Path());
    album.AddPhoto("2004/05/001");
    album.AddComment("2004/05/001", "Original");
    album.AddPhoto("2004/05/002");
    ::mkfifo((Album / "2004/05/002.txt").c_str(), 0644);  // no file to read there
    ::chmod((Album / "2004/05/001.txt").c_str(), 0444);
    StartInWindow(727, 514, 3);

    F_info->M_info->setPlainText("Nouveau");
    F_princ->Enregistrer1->trigger();
    EXPECT_EQ(Errors(), 1);
    EXPECT_EQ(ReadFile(Album / "2004/05/001.txt"), "Original");
    EXPECT_TRUE(F_info->Enregistrer->isEnabled());

    // Yes to saving, which fails: the navigation does not move.
    Dialogs.Answers = {mrYes};
    F_princ->Suivante1->trigger();
    EXPECT_EQ(NavigatorList("Comb_photo")->currentText(), "001");
    EXPECT_EQ(Errors(), 2);

    Dialogs.Answers = {mrNo};
    F_princ->Suivante1->trigger();
    EXPECT_EQ(NavigatorList("Comb_photo")->currentText(), "002");
    EXPECT_EQ(Errors(), 3);
    EXPECT_EQ(F_info->M_info->toPlainText(), "");
    EXPECT_EQ(ReadFile(Album / "2004/05/001.txt"), "Original");
}

}  // namespace

namespace {

TEST_F(Display, DragPansOneToOneAndTheTopOfFullScreenShowsTheMenu)
{
    FixtureAlbum(Album.Path()).AddPhoto("2004/05/001", 2000, 1500);
    StartInWindow(727, 514, 1);
    QScrollBar* vertical = F_princ->ScrollBox->verticalScrollBar();
    QScrollBar* horizontal = F_princ->ScrollBox->horizontalScrollBar();
    ASSERT_GT(vertical->maximum(), 0);
    F_princ->I_PhotoMouseDown(100, 100);
    F_princ->I_PhotoMouseMove(90, 94);  // 2.5 and 1.5 round to 2 and 2
    EXPECT_EQ(horizontal->value(), 2);
    EXPECT_EQ(vertical->value(), 2);
    F_princ->I_PhotoMouseMove(90, 94);  // the anchor stays: it moves again
    EXPECT_EQ(horizontal->value(), 4);
    F_princ->I_PhotoMouseUp(90, 94);
    F_princ->I_PhotoMouseMove(0, 0);
    EXPECT_EQ(horizontal->value(), 4);

    F_princ->OnMouseWheelDown();
    EXPECT_EQ(vertical->value(), 104);
    F_princ->OnMouseWheelUp();
    F_princ->OnMouseWheelUp();
    EXPECT_EQ(vertical->value(), 0);

    F_princ->PleinEcranClick();
    EXPECT_FALSE(F_princ->MainMenu1->isVisible());
    F_princ->I_PhotoMouseMove(300, 10);
    EXPECT_TRUE(F_princ->MainMenu1->isVisible());
    F_princ->I_PhotoMouseMove(300, 40);
    EXPECT_FALSE(F_princ->MainMenu1->isVisible());

    // In full screen the view itself moves, never past its bounds.
    F_princ->I_PhotoMouseDown(1000, 1000);
    for (int i = 0; i < 200; ++i)
        F_princ->I_PhotoMouseMove(0, 0);
    EXPECT_EQ(F_princ->I_Photo->x(), F_princ->width() - 2000);
    EXPECT_EQ(F_princ->I_Photo->y(), F_princ->height() - 1500);
}

TEST_F(Display, PopupMenuFollowsTheSelectionAndTheClipboard)
{
    FixtureAlbum album(Album.Path());
    album.AddPhoto("2004/05/001");
    album.AddComment("2004/05/001", "Plage");
    StartInWindow(727, 514, 3);
    QGuiApplication::clipboard()->clear();
    F_info->PopupMenu1Popup();
    EXPECT_FALSE(F_info->PopupMenu1->Couper->isEnabled());
    EXPECT_FALSE(F_info->PopupMenu1->Copier->isEnabled());
    EXPECT_FALSE(F_info->PopupMenu1->Coller->isEnabled());
    EXPECT_FALSE(F_info->PopupMenu1->Annuler->isEnabled());
    F_info->M_info->selectAll();
    F_info->PopupMenu1Popup();
    EXPECT_TRUE(F_info->PopupMenu1->Copier->isEnabled());
    F_info->PopupMenu1->Copier->trigger();
    F_info->PopupMenu1Popup();
    EXPECT_TRUE(F_info->PopupMenu1->Coller->isEnabled());
}

}  // namespace

namespace {

// The file is read once: a new layout of the same photo, or high quality
// switched on, takes the pixels decoded for it at the first paint.
TEST_F(Display, NewLayoutsOfTheSamePhotoDoNotDecodeTheFileAgain)
{
    FixtureAlbum(Album.Path()).AddPhoto("2004/05/001", 1600, 1200, 0x20A040);
    StartInWindow(727, 514, 3);
    Paint();
    std::remove((Album / "2004/05/001.jpg").c_str());
    F_princ->MeilleurClick();
    Paint();
    F_princ->HauteQualite->trigger();
    Paint();
    EXPECT_EQ(Errors(), 0);
    ASSERT_NE(dynamic_cast<TResampledPicture*>(Shown()), nullptr);
    TBitmap shown;
    shown.Assign(Shown());
    EXPECT_EQ(shown.GetWidth(), 611);
    const TColor centre = shown.Canvas().Pixel(300, 200);
    EXPECT_NEAR(int(centre & 0xFF), 0x20, 8);
    EXPECT_NEAR(int((centre >> 8) & 0xFF), 0xA0, 8);
}

}  // namespace

namespace {

struct ZoomStartCase {
    const char* Name;
    int Mode;  // PrZoom
    bool FullScreen;
    bool HighQuality;
};

void PrintTo(const ZoomStartCase& c, std::ostream* out)
{
    *out << c.Name;
}

class FirstZoomStep : public Display, public ::testing::WithParamInterface<ZoomStartCase> {};

// The window system answers full screen and maximising after the step that
// asked for them (here when pending events run): the zoom stays.
TEST_P(FirstZoomStep, Shows110PercentThenAddsTen)
{
    const ZoomStartCase& c = GetParam();
    FixtureAlbum(Album.Path()).AddPhoto("2004/05/001", 700, 500);
    StartInWindow(727, 514, c.Mode);
    if (c.HighQuality)
        F_princ->HauteQualite->trigger();
    if (c.FullScreen)
        F_princ->PleinEcranClick();
    QCoreApplication::processEvents();

    for (const auto& [percent, view] : {std::pair{110, QSize(770, 550)}, std::pair{120, QSize(840, 600)}}) {
        F_princ->ZoomPlus->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(F_princ->ZoomPercent(), percent);
        EXPECT_EQ(View(), view) << percent;
        ASSERT_NE(Shown(), nullptr);
        EXPECT_EQ(QSize(Shown()->GetWidth(), Shown()->GetHeight()), c.HighQuality ? view : QSize(700, 500));
    }
    EXPECT_TRUE(F_princ->UnSurUn->isChecked());
    EXPECT_TRUE(F_princ->PleinEcran->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Display, FirstZoomStep,
                         ::testing::Values(ZoomStartCase{"Meilleur", 2, false, false},
                                           ZoomStartCase{"Retaille", 3, false, false},
                                           ZoomStartCase{"OneToOne", 1, false, false},
                                           ZoomStartCase{"MeilleurFullScreen", 2, true, false},
                                           ZoomStartCase{"OneToOneFullScreen", 1, true, false},
                                           ZoomStartCase{"MeilleurHighQuality", 2, false, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// AddressSanitizer keeps freed memory aside for a while, so peaks say
// nothing about what the program holds there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool PeaksMeanSomething = false;
#else
constexpr bool PeaksMeanSomething = true;
#endif

long PeakResidentBytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024L;
}

// 500 % of a 4000 x 3000 photo is a 20 000 x 15 000 view: 900 MB as one
// bitmap. Only what is seen of it is resampled.
TEST_F(Display, HighQualityZoomNeverHoldsTheWholeView)
{
    if (!PeaksMeanSomething)
        GTEST_SKIP() << "memory peaks are not measured under AddressSanitizer";
    FixtureAlbum(Album.Path()).AddPhoto("2004/05/001", 4000, 3000);
    StartInWindow(1024, 768, 1);
    for (int step = 0; step < 40; ++step)
        F_princ->ZoomPlus->trigger();
    QCoreApplication::processEvents();
    Paint();  // decodes the photo
    ASSERT_EQ(View(), QSize(20000, 15000));
    const long before = PeakResidentBytes();
    F_princ->HauteQualite->trigger();
    Paint();
    EXPECT_EQ(Errors(), 0);
    EXPECT_EQ(F_princ->ZoomPercent(), 500);
    EXPECT_EQ(View(), QSize(20000, 15000));
    EXPECT_LT(PeakResidentBytes() - before, 20000L * 15000 * 3 / 8);
}

// Stepping in high quality: the photo shown before is let go before the
// next one is decoded, so that no more than one photo is held at a time.
TEST_F(Display, HighQualityStepsHoldOnePhotoAtATime)
{
    if (!PeaksMeanSomething)
        GTEST_SKIP() << "memory peaks are not measured under AddressSanitizer";
    FixtureAlbum album(Album.Path());
    for (const char* photo : {"2004/05/001", "2004/05/002", "2004/05/003"})
        album.AddPhoto(photo, 3000, 2000);
    StartInWindow(1024, 768, 3);
    // The view's own decodes only: the preload holds neighbours by design.
    F_princ->Preload.reset();
    F_princ->HauteQualite->trigger();
    Paint();
    const long onePhoto = PeakResidentBytes();
    for (int step = 0; step < 2; ++step) {
        F_princ->Suivante1->trigger();
        Paint();
    }
    EXPECT_EQ(Errors(), 0);
    EXPECT_LT(PeakResidentBytes() - onePhoto, 3000L * 2000 * 3 / 2);
}

// What is drawn of a resampled view, wherever it is exposed, is exactly
// that part of the whole resampled bitmap.
TEST_F(Display, HighQualityZoomDrawsTheResampledPixels)
{
    WriteFile(Album / "2004/05/001.jpg", Libjpeg(200, 150, JCS_RGB, {250, 30, 10}, {10, 40, 240}));
    StartInWindow(727, 514, 1);
    F_princ->HauteQualite->trigger();
    for (int step = 0; step < 5; ++step)
        F_princ->ZoomPlus->trigger();
    ASSERT_EQ(View(), QSize(300, 225));
    TBitmap photo, whole;
    photo.Assign(F_princ->JpegCourant.get());
    whole.SetSize(300, 225);
    Resample(photo, whole);

    const QRect exposed(37, 41, 120, 150);
    const QImage drawn = F_princ->I_Photo->grab(exposed).toImage().convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(drawn.size(), exposed.size());
    int differences = 0;
    for (int y = 0; y < exposed.height(); ++y)
        for (int x = 0; x < exposed.width(); ++x) {
            const QRgb got = drawn.pixel(x, y);
            const TColor want = whole.Canvas().Pixel(exposed.x() + x, exposed.y() + y);
            differences += got != qRgb(int(want & 0xFF), int((want >> 8) & 0xFF), int((want >> 16) & 0xFF));
        }
    EXPECT_EQ(differences, 0);
}

// A Unix socket where a photo should be: it exists, and opening it fails.
void MakeSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
}

TEST_F(Display, PhotoThatCannotBeOpenedShowsOneMessage)
{
    FixtureAlbum album(Album.Path());
    album.AddPhoto("2004/05/001", 64, 48);
    album.AddPhoto("2004/05/003", 64, 48);
    MakeSocket(Album / "2004/05/002.jpg");
    StartInWindow(727, 514, 3);
    Paint();
    F_princ->Suivante1->trigger();
    Paint();
    Paint();
    ASSERT_EQ(Dialogs.Log.size(), 1u);
    EXPECT_EQ(Dialogs.Log[0].Text, "Plus de photos");
    EXPECT_EQ(Shown(), nullptr);
    F_princ->Suivante1->trigger();
    Paint();
    EXPECT_EQ(Dialogs.Log.size(), 1u);
    ASSERT_NE(Shown(), nullptr);
}

// After Alt the menu bar keeps the focus; the keys still act.
TEST_F(Display, KeysActWhicheverControlHasTheFocus)
{
    FixtureAlbum album(Album.Path());
    album.AddPhoto("2004/05/001");
    album.AddPhoto("2004/05/002");
    StartInWindow(727, 514, 3);
    F_princ->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(F_princ));
    F_princ->MainMenu1->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), F_princ->MainMenu1);
    QTest::keyClick(F_princ->MainMenu1, Qt::Key_Right);
    EXPECT_EQ(NavigatorList("Comb_photo")->currentText(), "002");
    QTest::keyClick(F_princ->MainMenu1, Qt::Key_Escape);
    EXPECT_FALSE(F_princ->isVisible());
}

// An open menu, and the menu bar while the keyboard moves in it, take
// every key: none of them steps the photo or closes the program.
TEST_F(Display, KeysThatAMenuTakesAreNoViewerKeys)
{
    FixtureAlbum album(Album.Path());
    for (const char* photo : {"2004/05/001", "2004/05/002", "2004/05/003"})
        album.AddPhoto(photo);
    StartInWindow(727, 514, 3);
    F_princ->Suivante1->trigger();
    F_princ->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(F_princ));
    F_princ->MainMenu1->setFocus();  // as after Alt
    F_princ->MainMenu1->setActiveAction(F_princ->Fichier1->menuAction());
    ASSERT_EQ(QApplication::activePopupWidget(), F_princ->Fichier1);
    QTest::keyClick(F_princ->Fichier1, Qt::Key_Left);  // to the last menu
    ASSERT_EQ(QApplication::activePopupWidget(), F_princ->Aide1);
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Up, Qt::Key_Space, Qt::Key_Backspace}) {
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        QTest::keyClick(QApplication::activePopupWidget(), key);
    }
    EXPECT_EQ(NavigatorList("Comb_photo")->currentText(), "002");
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);  // the menu closes, its title stays lit
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    ASSERT_NE(F_princ->MainMenu1->activeAction(), nullptr);
    QTest::keyClick(F_princ->MainMenu1, Qt::Key_Left);
    QTest::keyClick(F_princ->MainMenu1, Qt::Key_Escape);  // the menu bar lets the keyboard go
    EXPECT_EQ(NavigatorList("Comb_photo")->currentText(), "002");
    ASSERT_TRUE(F_princ->isVisible());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : F_princ, Qt::Key_Right);
    EXPECT_EQ(NavigatorList("Comb_photo")->currentText(), "003");
}

}  // namespace

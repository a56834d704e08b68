// The windows under a window manager: minimised and restored, placed and
// sized by their frames over two runs, and the keys after the menu bar
// took the focus.

#include "FixtureAlbum.h"
#include "NavigatorControls.h"
#include "StartUpFixture.h"

#include "app/ui/U_info.h"
#include "app/ui/U_princ.h"
#include "platform/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Image.h"
#include "search/ui/U_chercheur.h"
#include "TempDir.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

// Readable values in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect& r, std::ostream* out)
{
    *out << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}
inline void PrintTo(const QSize& s, std::ostream* out)
{
    *out << s.width() << 'x' << s.height();
}
QT_END_NAMESPACE

namespace {

// Where the window manager has put a window's frame, as Qt reads it.
QRect Frame(const QWidget* form)
{
    return form->windowHandle()->frameGeometry();
}

// The window manager answers in its own time.
constexpr int Patience = 5000;

// What read() gives once it gives expected, or after Patience.
template <class Read, class Value>
Value Eventually(Read read, const Value& expected)
{
    if (!QTest::qWaitFor([&] { return read() == expected; }, Patience))
        return read();
    return expected;
}

class WindowManager : public StartUpFixture {
protected:
    // Starts and waits until both windows are on screen, framed.
    void StartShown()
    {
        ASSERT_TRUE(Start());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(F_princ, Patience));
        if (F_info->isVisible()) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(F_info, Patience));
            ASSERT_TRUE(QTest::qWaitFor([] { return Frame(F_info) != F_info->geometry(); }, Patience));
        }
    }

    static QSize View() { return F_princ->I_Photo->size(); }

    static void Minimise()
    {
        F_princ->showMinimized();
        ASSERT_TRUE(QTest::qWaitFor([] { return !F_princ->windowHandle()->isExposed(); }, Patience));
    }

    static void Restore()
    {
        F_princ->showNormal();
        F_princ->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(F_princ, Patience));
        QTest::qWait(300);  // what the window manager does after mapping
    }
};

TEST_F(WindowManager, RestoringAMinimisedWindowRunsNoSetUpAgain)
{
    FixtureAlbum(Album.Path()).AddPhoto("2004/05/001", 700, 500);
    TRegistry& s = Settings();
    s.WriteInteger("PrWSi", 0);
    s.WriteInteger("PrWidth", 727);
    s.WriteInteger("PrHeight", 514);
    StartShown();
    SetFormSize(F_princ, 900, 600);  // the user makes it larger
    ASSERT_TRUE(QTest::qWaitFor([] { return FormWidth(F_princ) == 900; }, Patience));

    Minimise();
    Restore();
    EXPECT_FALSE(F_princ->isMinimized());
    EXPECT_EQ(FormWidth(F_princ), 900);
    EXPECT_EQ(FormHeight(F_princ), 600);
    F_princ->ZoomPlus->trigger();
    EXPECT_EQ(Eventually(View, QSize(770, 550)), QSize(770, 550));
    EXPECT_TRUE(Dialogs.Log.empty());
}

TEST_F(WindowManager, StartedMinimisedItStaysRestored)
{
    FixtureAlbum(Album.Path()).AddPhoto("2004/05/001", 700, 500);
    Settings().WriteInteger("PrWSi", 1);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QTest::qWaitFor([] { return F_princ->isMinimized(); }, Patience));
    Restore();
    EXPECT_FALSE(F_princ->isMinimized());
    EXPECT_TRUE(F_princ->windowHandle()->isExposed());
}

// The settings hold the frames' places and sizes: a first run puts the
// navigator's frame in the bottom-right corner of the work area, and two
// runs in a row store the same values.
TEST_F(WindowManager, PlacesAndSizesAreTheFramesAndStayOverTwoRuns)
{
    FixtureAlbum(Album.Path()).AddPhoto("2004/05/001", 1600, 1200);
    StartShown();
    const TRect area = WorkArea();
    const QRect frame = Frame(F_info);
    EXPECT_EQ(frame.right() + 1, area.Right);
    EXPECT_EQ(frame.bottom() + 1, area.Bottom);
    EXPECT_EQ(frame.size(), QSize(330, 125));
    Close();
    const int top = Settings().ReadInteger("InfoTop"), left = Settings().ReadInteger("InfoLeft");
    EXPECT_EQ(top, area.Bottom - 125);
    EXPECT_EQ(left, area.Right - 330);

    TRegistry& s = Settings();
    s.WriteInteger("PrWSi", 0);
    s.WriteInteger("PrTop", 40);
    s.WriteInteger("PrLeft", 30);
    s.WriteInteger("PrHeight", 514);
    s.WriteInteger("PrWidth", 727);
    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE(run);
        TearDown();
        SetUp();
        StartShown();
        EXPECT_EQ(Frame(F_princ), QRect(30, 40, 727, 514));
        EXPECT_EQ(Frame(F_info), QRect(left, top, 330, 125));
        // The layout works from the outer size: 1600 x 1200 in 727 x 514.
        EXPECT_EQ(View(), QSize(611, 458));
        Close();
        TRegistry& stored = Settings();
        EXPECT_EQ(stored.ReadInteger("InfoTop"), top);
        EXPECT_EQ(stored.ReadInteger("InfoLeft"), left);
        EXPECT_EQ(stored.ReadInteger("PrTop"), 40);
        EXPECT_EQ(stored.ReadInteger("PrLeft"), 30);
        EXPECT_EQ(stored.ReadInteger("PrHeight"), 514);
        EXPECT_EQ(stored.ReadInteger("PrWidth"), 727);
    }
}

// Real key strokes and clicks through the X server; they reach the program
// in their own time, so the checks after them wait for their effect.
void Xdotool(const QStringList& arguments)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << arguments.join(' ').toStdString();
    QTest::qWait(300);
}

// After Alt+F and Escape the menu bar keeps the focus, also when the user
// comes back from the navigator: Escape must still close the program.
TEST_F(WindowManager, EscapeClosesAfterTheMenuBarTookTheFocus)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    FixtureAlbum album(Album.Path());
    album.AddPhoto("2004/05/001");
    album.AddPhoto("2004/05/002");
    StartShown();
    const QString main = QString::number(F_princ->winId());
    Xdotool({"windowactivate", "--sync", main});
    Xdotool({"key", "alt+f"});
    Xdotool({"key", "Escape"});
    const QPoint next = F_info->B_suiv->mapToGlobal(F_info->B_suiv->rect().center());
    Xdotool({"mousemove", QString::number(next.x()), QString::number(next.y()), "click", "1"});
    ASSERT_EQ(Eventually([this] { return Dialogs.Log.size(); }, size_t{1}),
              1u);  // the end of the album, answered by closing the box
    Xdotool({"windowactivate", "--sync", main});
    Xdotool({"key", "Left"});
    EXPECT_EQ(Eventually([] { return NavigatorList("Comb_photo")->currentText(); }, QString("001")), "001");
    Xdotool({"key", "Escape"});
    EXPECT_TRUE(QTest::qWaitFor([] { return !F_princ->isVisible(); }, Patience));
}

// Ctrl+F opens the search window on a base.alb: once it is loaded, the
// keyword list has the keyboard, and Down chooses the first keyword.
TEST_F(WindowManager, TheSearchWindowOpensWithTheKeyboardOnTheKeywordList)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    FixtureAlbum album(Album.Path());
    album.AddPhoto("2004/05/001");
    WriteFile(Album / "base.alb", "1\r\n2004\\05\\001.jpg\r\n2\r\nmer\r\n1\r\n0\r\nplage\r\n1\r\n0\r\n");
    StartShown();
    Xdotool({"windowactivate", "--sync", QString::number(F_princ->winId())});
    Xdotool({"key", "ctrl+f"});
    ASSERT_TRUE(QTest::qWaitFor([] { return Form_chercheur && Form_chercheur->isActiveWindow(); }, Patience));
    EXPECT_EQ(
        Eventually([] { return QApplication::focusWidget(); }, static_cast<QWidget*>(Form_chercheur->ComboBox_clefs)),
        Form_chercheur->ComboBox_clefs);
    Xdotool({"key", "Down"});
    EXPECT_EQ(Eventually([] { return Form_chercheur->ComboBox_clefs->currentText(); }, QString("mer")), "mer");
}

// Real keys in an open menu move the menu, never the photo: Alt+F, then
// Left to "Aide" and Right back; Escape twice gives the keys back to the
// photo.
TEST_F(WindowManager, ArrowsInAnOpenMenuMoveTheMenuNotThePhoto)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    FixtureAlbum album(Album.Path());
    for (const char* photo : {"2004/05/001", "2004/05/002", "2004/05/003"})
        album.AddPhoto(photo);
    SetLastPhoto(0, 0, 1);
    StartShown();
    const QString main = QString::number(F_princ->winId());
    Xdotool({"windowactivate", "--sync", main});
    Xdotool({"key", "alt+f"});
    ASSERT_EQ(Eventually([] { return QApplication::activePopupWidget(); }, (QWidget*)F_princ->Fichier1),
              F_princ->Fichier1);
    Xdotool({"key", "Left"});
    EXPECT_EQ(Eventually([] { return QApplication::activePopupWidget(); }, (QWidget*)F_princ->Aide1), F_princ->Aide1);
    Xdotool({"key", "Right"});
    EXPECT_EQ(Eventually([] { return QApplication::activePopupWidget(); }, (QWidget*)F_princ->Fichier1),
              F_princ->Fichier1);
    Xdotool({"key", "Down", "Up", "space", "BackSpace"});
    EXPECT_EQ(NavigatorList("Comb_photo")->currentText(), "002");
    Xdotool({"key", "Escape"});
    Xdotool({"key", "Escape"});
    EXPECT_EQ(Eventually([] { return QApplication::activePopupWidget(); }, (QWidget*)nullptr), nullptr);
    EXPECT_TRUE(F_princ->isVisible());
    EXPECT_EQ(NavigatorList("Comb_photo")->currentText(), "002");
    Xdotool({"key", "Left"});
    EXPECT_EQ(Eventually([] { return NavigatorList("Comb_photo")->currentText(); }, QString("001")), "001");
}

}  // namespace

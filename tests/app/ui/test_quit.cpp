// Ending the program with a changed comment: every way of closing the main
// window asks first, and the answer decides whether the program ends.

#include "FixtureAlbum.h"
#include "NavigatorControls.h"
#include "StartUpFixture.h"

#include "app/ui/U_info.h"
#include "app/ui/U_princ.h"

#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QWindow>
#include <filesystem>

namespace {

const QString SaveQuestion = QStringLiteral("Voulez vous sauvegarder vos commentaires ?");

enum class Way { Escape, Quitter, CloseBox, Abandonner };

struct QuitCase {
    const char* Name;
    Way How;
    std::optional<TModalResult> Answer;  // none: the box is closed
};

std::ostream& operator<<(std::ostream& out, const QuitCase& c)
{
    return out << c.Name;
}

class Quit : public StartUpFixture, public ::testing::WithParamInterface<QuitCase> {
protected:
    // 2004/05: 001 (with a comment) and 002; the last photo is shown.
    void StartEdited()
    {
        FixtureAlbum album(Album.Path());
        album.AddPhoto("2004/05/001");
        album.AddPhoto("2004/05/002");
        album.AddComment("2004/05/002", "Plage");
        ASSERT_TRUE(Start());
        ASSERT_EQ(NavigatorList("Comb_photo")->currentText(), "002");
        F_info->M_info->insertPlainText(QStringLiteral("Soleil "));
    }

    static void CloseBy(Way how)
    {
        switch (how) {
        case Way::Escape:
            QTest::keyClick(F_princ, Qt::Key_Escape);
            break;
        case Way::Quitter:
            F_princ->Quitter1->trigger();
            break;
        case Way::CloseBox:
            F_princ->windowHandle()->close();
            break;
        case Way::Abandonner:
            F_info->B_suivClick();
            break;
        }
        QCoreApplication::processEvents();
    }

    int Asked(const QString& text) const
    {
        return int(std::count_if(Dialogs.Log.begin(), Dialogs.Log.end(),
                                 [&](const ScriptedDialogs::Asked& a) { return a.Text == text; }));
    }

    std::string Comment() const { return ReadFile(Album / "2004/05/002.txt"); }
};

TEST_P(Quit, AChangedCommentIsAskedAboutBeforeTheProgramEnds)
{
    const QuitCase c = GetParam();
    StartEdited();
    // At the end of the album the step's own question comes first: No,
    // then "Abandonner".
    if (c.How == Way::Abandonner)
        Dialogs.Answers = {mrNo, mrAbort};
    if (c.Answer)
        Dialogs.Answers.push_back(*c.Answer);
    CloseBy(c.How);
    const bool ends = c.Answer == mrYes || c.Answer == mrNo;
    ASSERT_EQ(Asked(SaveQuestion), c.How == Way::Abandonner ? 2 : 1);
    EXPECT_EQ(Dialogs.Log.back().Text, SaveQuestion);
    EXPECT_EQ(Dialogs.Log.back().Buttons, unsigned(mbYes | mbNo | mbCancel));
    EXPECT_EQ(F_princ->isVisible(), !ends);
    EXPECT_EQ(Settings().ValueExists(" Lisez-moi"), ends);
    EXPECT_EQ(Comment(), c.Answer == mrYes ? "Soleil Plage" : "Plage");
    if (!ends) {
        // The edits stay, still to be saved.
        EXPECT_EQ(F_info->M_info->toPlainText(), "Soleil Plage");
        EXPECT_TRUE(F_info->Enregistrer->isEnabled());
        EXPECT_EQ(NavigatorList("Comb_photo")->currentText(), "002");
    }
}

#define QUIT_CASES(way)                                                         \
    QuitCase{#way "Yes", Way::way, mrYes}, QuitCase{#way "No", Way::way, mrNo}, \
        QuitCase{#way "Cancel", Way::way, mrCancel}, QuitCase                   \
    {                                                                           \
#way "ClosedBox", Way::way, std::nullopt                                \
    }

INSTANTIATE_TEST_SUITE_P(EveryWayEveryAnswer, Quit,
                         ::testing::Values(QUIT_CASES(Escape), QUIT_CASES(Quitter), QUIT_CASES(CloseBox),
                                           QUIT_CASES(Abandonner)),
                         [](const auto& info) { return std::string(info.param.Name); });

// A save that fails says why and the program stays, the edits with it.
TEST_F(Quit, ASaveThatFailsKeepsTheProgramOpen)
{
    StartEdited();
    std::filesystem::remove(Album / "2004/05/002.txt");
    std::filesystem::create_directory(Album / "2004/05/002.txt");  // no file can be written there
    Dialogs.Answers = {mrYes};
    F_princ->Quitter1->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(Dialogs.Log.size(), 2u);
    EXPECT_EQ(Dialogs.Log[0].Text, SaveQuestion);
    EXPECT_EQ(Dialogs.Log[1].Kind, "error");
    EXPECT_TRUE(F_princ->isVisible());
    EXPECT_TRUE(F_info->Enregistrer->isEnabled());
    EXPECT_FALSE(Settings().ValueExists(" Lisez-moi"));
}

// Another close request while the question is up, or once the program
// has closed, asks nothing and ends nothing: the first answer decides.
TEST_F(Quit, OnlyTheFirstCloseRequestAsks)
{
    StartEdited();
    bool ended = true;
    Dialogs.OnAsked = [&](const ScriptedDialogs::Asked&) {
        F_princ->windowHandle()->close();
        ended = Settings().ValueExists(" Lisez-moi");
    };
    Dialogs.Answers = {mrNo};
    F_princ->Quitter1->trigger();
    Dialogs.OnAsked = nullptr;
    EXPECT_FALSE(ended);
    EXPECT_FALSE(F_princ->isVisible());
    F_princ->close();
    EXPECT_EQ(Dialogs.Log.size(), 1u);
}

// A clean comment asks nothing.
TEST_F(Quit, ACleanCommentEndsAtOnce)
{
    FixtureAlbum(Album.Path()).AddPhoto("2004/05/001");
    ASSERT_TRUE(Start());
    QTest::keyClick(F_princ, Qt::Key_Escape);
    EXPECT_FALSE(F_princ->isVisible());
    EXPECT_TRUE(Dialogs.Log.empty());
}

}  // namespace

// A comment typed in the navigator while the sorter saves the month: every
// way that saves (the command, the leave question of the year and month
// steps and of the lists refilled after "Nouveau Mois", closing the sorter,
// ending the program) asks about it once, before
// any photo takes a new number. Yes saves it with its photo, No lets it go,
// Cancel or a closed box keeps it and the arrangement, as does a comment
// that cannot be written. A year or month step whose save does not happen
// puts the sorter's lists back.

#include "FixtureAlbum.h"
#include "NavigatorControls.h"
#include "StartUpFixture.h"

#include "app/ui/U_info.h"
#include "app/ui/U_princ.h"
#include "imaging/IJpeg.h"
#include "platform/Text.h"
#include "platform/ui/Controls.h"
#include "sorter/ui/U_trieur.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>
#include <filesystem>
#include <optional>

namespace {

const QString CommentQuestion = QStringLiteral("Voulez vous sauvegarder vos commentaires ?");
const QString LeaveQuestion = QStringLiteral("Enregistrer l'organisation du mois?");

enum class Way { Command, MonthStep, YearStep, NewMonth, CloseSorter, Quit };

struct EditCase {
    const char* Name;
    Way How;
    std::optional<TModalResult> Answer;  // to the comment question; none: its box is closed
    bool Unwritable = false;             // the comment file cannot be written
};

std::ostream& operator<<(std::ostream& out, const EditCase& c)
{
    return out << c.Name;
}

class NavigatorEdit : public StartUpFixture, public ::testing::WithParamInterface<EditCase> {
protected:
    // 2004/02: 001 002; 2004/03: 001 002 003, 61, 62 and 63 pixels wide,
    // with comments; 2005/01: 001; 2005/02: 001; 2006/01 empty. The navigator shows
    // 2004/03/003; the sorter has put 003 first.
    void Arrange(bool unwritable)
    {
        FixtureAlbum album(Album.Path());
        album.AddPhoto("2004/02/001");
        album.AddComment("2004/02/001", "Fevrier");
        album.AddPhoto("2004/02/002");
        for (int i = 1; i <= 3; ++i) {
            const std::string photo = "2004/03/00" + std::to_string(i);
            album.AddPhoto(photo, 60 + i, 48);
            album.AddComment(photo, "Photo " + std::to_string(i));
        }
        album.AddPhoto("2005/01/001");
        album.AddPhoto("2005/02/001");
        album.AddComment("2005/02/001", "Neige");
        album.AddFolder("2006/01");
        if (unwritable) {
            std::filesystem::remove(Album / "2004/03/003.txt");
            std::filesystem::create_directory(Album / "2004/03/003.txt");  // no file can be written there
        }
        SetLastPhoto(0, 1, 2);
        ASSERT_TRUE(Start());
        F_princ->Trieur->trigger();
        ASSERT_NE(F_trieur, nullptr);
        QCoreApplication::processEvents();
        F_trieur->OnPaint();  // when the offscreen platform has not painted yet
        F_trieur->ScrollBar1->setValue(1);
        F_trieur->SpeedButtons[0]->click();
        ASSERT_TRUE(F_trieur->Modifie);
        ASSERT_EQ(NavigatorList("Comb_photo")->currentText(), "003");
    }

    // "Soleil " typed before the navigator's comment.
    void Type()
    {
        F_info->M_info->moveCursor(QTextCursor::Start);
        F_info->M_info->insertPlainText(QStringLiteral("Soleil "));
        Typed = F_info->M_info->toPlainText();
        ASSERT_TRUE(F_info->Enregistrer->isEnabled());
    }

    // The answers in the order the boxes come.
    static std::deque<TModalResult> Script(const EditCase& c)
    {
        std::deque<TModalResult> answers;
        if (c.How != Way::Command && c.How != Way::Quit)
            answers.push_back(mrYes);  // to the leave question
        if (!c.Answer)
            return answers;
        answers.push_back(*c.Answer);
        if (c.How == Way::Quit)
            answers.push_back(mrYes);  // the leave question comes after the comment's
        return answers;
    }

    static void Pick(QComboBox* list, int index)
    {
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    static void Run(Way how)
    {
        switch (how) {
        case Way::Command:
            F_trieur->Enregistrer->trigger();
            break;
        case Way::MonthStep:
            Pick(F_trieur->Comb_mois, 0);
            break;
        case Way::YearStep:
            Pick(F_trieur->Comb_annee, 1);
            break;
        case Way::NewMonth:
            F_trieur->NouveauMois->trigger();
            break;  // its input cancelled: the lists refilled
        case Way::CloseSorter:
            F_trieur->Quitter->trigger();
            break;
        case Way::Quit:
            F_princ->Quitter1->trigger();
            break;
        }
        QCoreApplication::processEvents();
    }

    int Asked(const QString& text) const
    {
        return int(std::count_if(Dialogs.Log.begin(), Dialogs.Log.end(),
                                 [&](const ScriptedDialogs::Asked& a) { return a.Text == text; }));
    }

    // The widths of 2004/03's photos in name order: which photo is which.
    std::string Widths() const
    {
        std::string widths;
        for (int i = 1; i <= 3; ++i) {
            TIJpeg jpeg;
            jpeg.LoadFromFile(Utf8ToAnsi(Album / ("2004/03/00" + std::to_string(i) + ".jpg")));
            widths += (i > 1 ? " " : "");
            widths += std::to_string(jpeg.GetWidth());
        }
        return widths;
    }

    static std::string SorterOrder()
    {
        std::string order;
        for (int i = 1; i <= F_trieur->Trieur->Nombre(); ++i) {
            order += (i > 1 ? " " : "");
            order += F_trieur->Trieur->Photo(i).Fichier.substr(0, 3);
        }
        return order;
    }

    // Nothing moved; the arrangement and the lists are where they were,
    // every window open.
    void ExpectNothingLeft() const
    {
        EXPECT_EQ(Widths(), "61 62 63");
        EXPECT_EQ(NavigatorList("Comb_mois")->currentText(), "03");
        EXPECT_EQ(NavigatorList("Comb_photo")->currentText(), "003");
        EXPECT_TRUE(F_princ->isVisible());
        ASSERT_NE(F_trieur, nullptr);
        EXPECT_TRUE(F_trieur->Modifie);
        EXPECT_EQ(SorterOrder(), "003 001 002");
        EXPECT_EQ(F_trieur->Comb_annee->currentText(), "2004");
        EXPECT_EQ(F_trieur->Comb_mois->currentText(), "03");
    }

    QString Typed;
};

// Where the navigator lands after a save, with the comment it shows there.
struct Landing {
    const char* Month;
    const char* Photo;
    const char* Comment;
};

Landing LandingOf(Way how, bool saved)
{
    switch (how) {
    case Way::MonthStep:
        return {"02", "001", "Fevrier"};  // the month chosen
    case Way::YearStep:
        return {"02", "001", "Neige"};  // the chosen year, the month's position kept
    default:
        return {"03", "001", saved ? "Soleil Photo 3" : "Photo 3"};
    }
}

TEST_P(NavigatorEdit, TheSaveAsksFirstAndKeepsWhatIsNotLetGo)
{
    const EditCase c = GetParam();
    Arrange(c.Unwritable);
    Type();
    Dialogs.Answers = Script(c);
    Run(c.How);

    const bool saves = !c.Unwritable && (c.Answer == mrYes || c.Answer == mrNo);
    EXPECT_EQ(Asked(CommentQuestion), 1);
    EXPECT_EQ(Asked(LeaveQuestion), c.How == Way::Command || (c.How == Way::Quit && !saves) ? 0 : 1);
    EXPECT_EQ(std::count_if(Dialogs.Log.begin(), Dialogs.Log.end(), [](const auto& a) { return a.Kind == "error"; }),
              c.Unwritable ? 1 : 0);
    if (saves) {
        EXPECT_EQ(Widths(), "63 61 62");
        EXPECT_EQ(ReadFile(Album / "2004/03/001.txt"), c.Answer == mrYes ? "Soleil Photo 3" : "Photo 3");
        EXPECT_EQ(ReadFile(Album / "2004/03/002.txt"), "Photo 1");
        if (c.How == Way::Quit) {
            EXPECT_FALSE(F_princ->isVisible());
            EXPECT_EQ(F_trieur, nullptr);
            return;
        }
        const Landing landing = LandingOf(c.How, c.Answer == mrYes);
        EXPECT_EQ(NavigatorList("Comb_mois")->currentText(), landing.Month);
        EXPECT_EQ(NavigatorList("Comb_photo")->currentText(), landing.Photo);
        EXPECT_EQ(F_info->M_info->toPlainText(), landing.Comment);
        EXPECT_FALSE(F_info->Enregistrer->isEnabled());
        EXPECT_EQ(F_trieur == nullptr, c.How == Way::CloseSorter);
        return;
    }
    // Nothing moved, nothing written; the edit, the arrangement and the
    // lists are where they were, every window open.
    if (c.Unwritable)
        EXPECT_TRUE(std::filesystem::is_directory(Album / "2004/03/003.txt"));
    else
        EXPECT_EQ(ReadFile(Album / "2004/03/003.txt"), "Photo 3");
    EXPECT_EQ(F_info->M_info->toPlainText(), Typed);
    EXPECT_TRUE(F_info->Enregistrer->isEnabled());
    ExpectNothingLeft();
}

// A month save that fails on the year or month step says why and keeps the
// month listed, with its arrangement.
TEST_F(NavigatorEdit, AFailedSaveOfTheLeaveQuestionKeepsTheMonth)
{
    for (const Way how : {Way::MonthStep, Way::YearStep}) {
        SCOPED_TRACE(how == Way::MonthStep ? "month" : "year");
        TearDown();
        SetUp();
        Dialogs.Log.clear();
        Arrange(false);
        // Where the save's plan goes: it cannot be written.
        std::filesystem::create_directory(Album / "2004/03/.pellimar-enregistrement");
        Dialogs.Answers = {mrYes};
        Run(how);
        ASSERT_EQ(Dialogs.Log.size(), 2u);
        EXPECT_EQ(Dialogs.Log[0].Text, LeaveQuestion);
        EXPECT_TRUE(
            Dialogs.Log[1].Text.startsWith(QString::fromUtf8("L'organisation du mois n'a pas pu être enregistrée")));
        ExpectNothingLeft();
    }
}

#define EDIT_CASES(way)                                                                                           \
    EditCase{#way "Yes", Way::way, mrYes}, EditCase{#way "No", Way::way, mrNo},                                   \
        EditCase{#way "Cancel", Way::way, mrCancel}, EditCase{#way "ClosedBox", Way::way, std::nullopt}, EditCase \
    {                                                                                                             \
#way "Unwritable", Way::way, mrYes, true                                                                  \
    }

// Ending the program asks about the navigator's comment before the sorter's
// question (its failed save is a case of the quit tests).
INSTANTIATE_TEST_SUITE_P(EveryWayEveryAnswer, NavigatorEdit,
                         ::testing::Values(EDIT_CASES(Command), EDIT_CASES(MonthStep), EDIT_CASES(YearStep),
                                           EDIT_CASES(NewMonth), EDIT_CASES(CloseSorter),
                                           EditCase{"QuitYes", Way::Quit, mrYes}, EditCase{"QuitNo", Way::Quit, mrNo},
                                           EditCase{"QuitCancel", Way::Quit, mrCancel},
                                           EditCase{"QuitClosedBox", Way::Quit, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.Name); });

// An empty list has nothing to save: "Oui" lets the sorter go even where a
// remove on an empty slot has marked the month.
TEST_F(NavigatorEdit, AnEmptyListLetsTheSorterGo)
{
    Arrange(false);
    Dialogs.Answers = {mrNo};  // 2004/03 is let go
    Pick(F_trieur->Comb_annee, 2);
    ASSERT_EQ(F_trieur->Trieur->Nombre(), 0);
    F_trieur->SBSuppr[0]->click();
    ASSERT_TRUE(F_trieur->Modifie);
    Dialogs.Answers = {mrYes};
    F_trieur->Quitter->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(Asked(LeaveQuestion), 2);
    EXPECT_EQ(F_trieur, nullptr);
    EXPECT_EQ(Widths(), "61 62 63");
}

}  // namespace

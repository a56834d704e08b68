#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Runs `ask` with no dialogs installed and returns what reached stderr.
template <typename Ask>
std::string StderrOf(Ask&& ask)
{
    testing::internal::CaptureStderr();
    ask();
    return testing::internal::GetCapturedStderr();
}

TEST(DefaultDialogs, WriteEveryBoxToStderrAndAnswerAsClosed)
{
    struct Case {
        unsigned Buttons;
        TModalResult Answer;
    };
    const Case cases[] = {
        {mbYes | mbNo | mbCancel, mrCancel},
        {mbYes | mbNo, mrNo},
        {mbYes | mbNo | mbAbort, mrNo},
        {mbOK, mrOk},
        {mbYes, mrNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Buttons);
        TModalResult answer = mrNone;
        const std::string written = StderrOf(
            [&] { answer = Dialogs().MessageDlg(QStringLiteral("Revenir au début ?"), mtConfirmation, c.Buttons); });
        EXPECT_EQ(written, "[question] Revenir au début ?\n");
        EXPECT_EQ(answer, c.Answer);
    }
    EXPECT_EQ(StderrOf([] { Dialogs().ShowMessage(QStringLiteral("Supprimez registre\r\\HKEY\rfin")); }),
              "[message] Supprimez registre\n\\HKEY\nfin\n");

    QString value = QStringLiteral("avant");
    TFileDialogRequest request;
    request.Title = QStringLiteral("Enregistrer");
    EXPECT_EQ(StderrOf([&] {
                  EXPECT_FALSE(Dialogs().InputQuery(QStringLiteral("Titre"), QStringLiteral("Nom"), value));
                  EXPECT_FALSE(Dialogs().SavePicture(request));
                  EXPECT_FALSE(Dialogs().OpenPicture(request));
              }),
              "[input] Nom\n[save] Enregistrer\n[open] Enregistrer\n");
    EXPECT_EQ(value, QStringLiteral("avant"));
}

TEST(DefaultDialogs, ReportAGuardedExceptionAndComeBackAfterScriptedOnes)
{
    {
        ScriptedDialogs scripted;
        Guard([] { throw std::runtime_error("dans le script"); });
        ASSERT_EQ(scripted.Log.size(), 1u);
    }
    EXPECT_EQ(StderrOf([] { Guard([] { throw std::runtime_error("Disque plein"); }); }), "[error] Disque plein\n");
    SetDialogs(nullptr);
    EXPECT_EQ(StderrOf([] { Dialogs().ShowMessage(QStringLiteral("encore")); }), "[message] encore\n");
}

}  // namespace

// The About window: one new window per choice, Enter closes it, and its
// links go to the shell, which says when it cannot open them.

#include "StartUpFixture.h"
#include "TempDir.h"

#include "app/ui/BuildInfo.h"
#include "app/ui/U_apropos.h"
#include "app/ui/U_princ.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

QList<TF_apropos*> VisibleAboutWindows()
{
    QList<TF_apropos*> shown;
    for (TF_apropos* w : F_princ->findChildren<TF_apropos*>())
        if (w->isVisible())
            shown << w;
    return shown;
}

class About : public StartUpFixture {
protected:
    // An About window, shown.
    TF_apropos* Open()
    {
        F_princ->Apropos1->trigger();
        return VisibleAboutWindows().value(0);
    }

    // Clicks both links and gives the boxes shown.
    QStringList ClickBothLinks(TF_apropos* about)
    {
        QTest::mouseClick(about->Label_mail, Qt::LeftButton);
        QTest::mouseClick(about->Label_site, Qt::LeftButton);
        QStringList texts;
        for (const ScriptedDialogs::Asked& a : Dialogs.Log)
            texts << a.Kind + ": " + a.Text;
        return texts;
    }
};

const QString MailLink =
    QStringLiteral("mailto:" PELLIMAR_CONTACT_NAME " <" PELLIMAR_CONTACT_MAIL ">?subject=pellimar");

// The boxes of both links when the desktop's opener is missing or could
// not open them.
QStringList NotOpened()
{
    QStringList said;
    for (const QString& link : {MailLink, QStringLiteral(PELLIMAR_SITE)})
        said << QString::fromUtf8("message: Le lien « %1 » n'a pas pu être ouvert : le programme xdg-open "
                                  "(paquet xdg-utils) manque ou n'a pas pu l'ouvrir.")
                    .arg(link);
    return said;
}

// An environment variable set, or unset with no value, for its lifetime.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : Name_(name)
    {
        if (const char* old = std::getenv(name))
            Old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { Old_ ? ::setenv(Name_, Old_->c_str(), 1) : ::unsetenv(Name_); }

private:
    const char* Name_;
    std::optional<std::string> Old_;
};

}  // namespace

TEST_F(About, EachChoiceOpensAnotherWindowAndEnterClosesIt)
{
    ASSERT_TRUE(Start());
    F_princ->Apropos1->trigger();
    F_princ->Apropos1->trigger();
    QList<TF_apropos*> shown = VisibleAboutWindows();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0]->windowTitle(), QStringLiteral("Velorin - A Propos..."));
    EXPECT_EQ(shown[0]->size(), QSize(298, 234));
    EXPECT_EQ(shown[0]->Version->text(), QStringLiteral("v 2.78 31/05/2004"));
    EXPECT_FALSE(shown[0]->isModal());

    QTest::keyClick(shown[1], Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(VisibleAboutWindows().size(), 1);
    EXPECT_EQ(F_princ->findChildren<TF_apropos*>().size(), 1);  // OK releases it
}

TEST_F(About, CloseBoxOnlyHidesTheWindow)
{
    ASSERT_TRUE(Start());
    F_princ->Apropos1->trigger();
    TF_apropos* about = VisibleAboutWindows().value(0);
    ASSERT_NE(about, nullptr);
    about->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(F_princ->findChildren<TF_apropos*>().size(), 1);
    EXPECT_TRUE(VisibleAboutWindows().isEmpty());
}

TEST_F(About, LinksOpenTheMailAndTheSiteThroughTheShell)
{
    ASSERT_TRUE(Start());
    TF_apropos* about = Open();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(ClickBothLinks(about).isEmpty());
    EXPECT_EQ(Shell.Opened, (QStringList{MailLink, QStringLiteral(PELLIMAR_SITE)}));
    EXPECT_EQ(about->Label_mail->text(), QStringLiteral(PELLIMAR_CONTACT_MAIL));
}

// The shell's answer when xdg-open fails or is missing.
TEST_F(About, ALinkTheShellCouldNotOpenIsSaid)
{
    ASSERT_TRUE(Start());
    TF_apropos* about = Open();
    ASSERT_NE(about, nullptr);
    Shell.Result = false;
    EXPECT_EQ(ClickBothLinks(about), NotOpened());
    EXPECT_EQ(Shell.Opened.size(), 2);
}

// The system's shell with no xdg-open on the PATH, nor any browser that
// Qt would try instead.
TEST_F(About, NoOpenerOnThePathIsSaid)
{
    ASSERT_TRUE(Start());
    TF_apropos* about = Open();
    ASSERT_NE(about, nullptr);
    const TempDir bin;
    const ScopedVariable path("PATH", bin.Path().c_str());
    const ScopedVariable browser("BROWSER", nullptr);
    const ScopedVariable defaultBrowser("DEFAULT_BROWSER", nullptr);
    SetShell(nullptr);
    const QStringList said = ClickBothLinks(about);
    SetShell(&Shell);
    EXPECT_EQ(said, NotOpened());
    EXPECT_TRUE(Shell.Opened.isEmpty());
}

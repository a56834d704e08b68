// The About window: one new window per choice, Enter closes it, and its
// links go to the shell.

#include "StartUpFixture.h"

#include "app/ui/BuildInfo.h"
#include "app/ui/U_apropos.h"
#include "app/ui/U_princ.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

QList<TF_apropos*> VisibleAboutWindows()
{
    QList<TF_apropos*> shown;
    for (TF_apropos* w : F_princ->findChildren<TF_apropos*>())
        if (w->isVisible())
            shown << w;
    return shown;
}

}  // namespace

using About = StartUpFixture;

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
    F_princ->Apropos1->trigger();
    TF_apropos* about = VisibleAboutWindows().value(0);
    ASSERT_NE(about, nullptr);
    QTest::mouseClick(about->Label_mail, Qt::LeftButton);
    QTest::mouseClick(about->Label_site, Qt::LeftButton);
    ASSERT_EQ(Shell.Opened.size(), 2);
    EXPECT_EQ(Shell.Opened[0], QStringLiteral("mailto:" PELLIMAR_CONTACT_NAME " <" PELLIMAR_CONTACT_MAIL
                                              ">?subject=pellimar"));
    EXPECT_EQ(Shell.Opened[1], QStringLiteral(PELLIMAR_SITE));
    EXPECT_EQ(about->Label_mail->text(), QStringLiteral(PELLIMAR_CONTACT_MAIL));
}

#include "ModalSteps.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

ModalSteps::ModalSteps()
{
    QObject::connect(&Timer_, &QTimer::timeout, [this] { ActOnModalWindow(); });
    Timer_.start(20);
}

void ModalSteps::ActOnModalWindow()
{
    QWidget* window = QApplication::activeModalWidget();
    if (!window || Steps_.empty() || !window->inherits(Steps_.front().Type->className()))
        return;
    // Outside this timer's handler: an action that opens a window of its
    // own waits in that window's loop, where this timer must go on firing.
    QTimer::singleShot(0, window, [act = Steps_.front().Act, window] { act(window); });
    Steps_.pop_front();
}

TModalResult CloseTheBox(Closing how, const std::function<TModalResult()>& ask,
                         const std::function<void(QMessageBox&)>& look)
{
    ModalSteps steps;
    steps.Then<QMessageBox>([how, &look](QMessageBox* box) {
        if (look)
            look(*box);
        if (how == Closing::Escape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
    });
    const TModalResult result = ask();
    EXPECT_TRUE(steps.Done()) << "no message box came up";
    return result;
}

#include "RealBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

TModalResult CloseTheBox(Closing how, const std::function<TModalResult()>& ask,
                         const std::function<void(QMessageBox&)>& look)
{
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        if (look)
            look(*box);
        if (how == Closing::Escape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
    });
    poll.start(10);
    return ask();
}

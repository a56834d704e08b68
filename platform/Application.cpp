#include "platform/Application.h"

#include "platform/Dialogs.h"
#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <stdexcept>

namespace {
QString Title;
}

void SetApplicationTitle(const QString& title)
{
    Title = title;
    QCoreApplication::setApplicationName(title);
}

const QString& ApplicationTitle()
{
    return Title;
}

void ProcessMessages()
{
    QCoreApplication::processEvents();
}

TRect WorkArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return Rect(0, 0, 1024, 768);
    const QRect r = screen->availableGeometry();
    return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

AnsiString ProgramFolder()
{
    return ToAnsi(QCoreApplication::applicationDirPath());
}

void HandleException(const std::exception& e)
{
    const auto* own = dynamic_cast<const Exception*>(&e);
    const QString text = own ? FromAnsi(own->Message) : QString::fromLocal8Bit(e.what());
    Dialogs().ShowException(text);
}

#include "platform/Application.h"

#include "platform/Dialogs.h"
#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <chrono>
#include <future>
#include <stdexcept>
#include <system_error>
#include <thread>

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

void WhileRepainting(const std::function<void()>& work)
{
    std::exception_ptr error;
    std::promise<void> ended;
    const std::future<void> done = ended.get_future();
    std::thread worker;
    try {
        worker = std::thread([&] {
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
            ended.set_value();
        });
    } catch (const std::system_error&) {
        work();  // without a thread the windows wait
        return;
    }
    do
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    while (done.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready);
    worker.join();
    if (error)
        std::rethrow_exception(error);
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

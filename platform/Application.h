#pragma once
// Application and system services: the title, pending messages, the work
// area, the program's folder, and the default error report that
// every event handler's guard hands its exceptions to.

#include "platform/Graphics.h"

#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>

void SetApplicationTitle(const QString& title);
const QString& ApplicationTitle();
// Processes the queued window messages once, on this thread.
void ProcessMessages();
// Runs `work` on a thread of its own; meanwhile this thread lets the
// windows repaint, and the user's input waits until the work ends. Raises
// what the work raised.
void WhileRepainting(const std::function<void()>& work);
// The primary screen's desktop area without the task bar.
TRect WorkArea();
AnsiString ProgramFolder();
void HandleException(const std::exception& e);

// Runs an event handler; what escapes it goes to the default error report
// and the program goes on.
template <typename Handler>
void Guard(Handler&& handler) noexcept
{
    try {
        handler();
    } catch (const std::exception& e) {
        HandleException(e);
    } catch (...) {
        HandleException(std::runtime_error("Unknown exception"));
    }
}

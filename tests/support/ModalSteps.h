#pragma once
// Drives the real modal windows as a user does, from inside their modal
// loops: each step acts on the next window of its type that comes up.

#include "platform/Dialogs.h"

#include <QTimer>
#include <deque>
#include <functional>

class QMessageBox;
class QWidget;
struct QMetaObject;

class ModalSteps {
public:
    ModalSteps();

    // The next step: acts on the next modal window that is a Window.
    template <typename Window>
    void Then(std::function<void(Window*)> act)
    {
        Steps_.push_back({&Window::staticMetaObject, [act](QWidget* w) { act(static_cast<Window*>(w)); }});
    }

    bool Done() const { return Steps_.empty(); }

private:
    void ActOnModalWindow();

    struct Step {
        const QMetaObject* Type;
        std::function<void(QWidget*)> Act;
    };
    std::deque<Step> Steps_;
    QTimer Timer_;
};

enum class Closing { Escape, CloseBox };

// Runs `ask` and closes the message box it opens with Escape or the close
// box; `look` sees the box first. A failure when no box came up.
TModalResult CloseTheBox(Closing how, const std::function<TModalResult()>& ask,
                         const std::function<void(QMessageBox&)>& look = {});

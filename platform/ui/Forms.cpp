#include "platform/ui/Forms.h"

#include "platform/ui/WindowFrame.h"

#include <QWidget>
#include <QWindow>
#include <algorithm>

// Under X11 Qt places and sizes a window by its inner area, and the frame
// the window manager gives it is added here; elsewhere Qt places it by its
// frame, which it knows once the window is shown.

namespace {

QMargins Frame(const QWidget* form)
{
    if (const std::optional<QMargins> frame = X11WindowFrame(form))
        return *frame;
    const QRect outer = form->frameGeometry(), inner = form->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

// Qt passes a hidden window's new size to its native window only when it
// shows it, and a native event of the old size coming first undoes it: the
// native window gets the inner area at once.
void SetInnerArea(QWidget* form, const QRect& inner)
{
    form->setGeometry(inner);
    if (QWindow* window = form->windowHandle())
        window->setGeometry(inner);
}

void MoveForm(QWidget* form, int left, int top)
{
    if (const std::optional<QMargins> frame = X11WindowFrame(form))
        SetInnerArea(form, QRect(QPoint(left + frame->left(), top + frame->top()), form->size()));
    else
        form->move(left, top);
}

}  // namespace

int FormTop(const QWidget* form)
{
    return form->geometry().top() - Frame(form).top();
}
int FormLeft(const QWidget* form)
{
    return form->geometry().left() - Frame(form).left();
}

int FormHeight(const QWidget* form)
{
    const QMargins frame = Frame(form);
    return form->height() + frame.top() + frame.bottom();
}

int FormWidth(const QWidget* form)
{
    const QMargins frame = Frame(form);
    return form->width() + frame.left() + frame.right();
}

void SetFormTop(QWidget* form, int top)
{
    MoveForm(form, FormLeft(form), top);
}

void SetFormLeft(QWidget* form, int left)
{
    MoveForm(form, left, FormTop(form));
}

void SetFormHeight(QWidget* form, int height)
{
    SetFormSize(form, FormWidth(form), height);
}

void SetFormWidth(QWidget* form, int width)
{
    SetFormSize(form, width, FormHeight(form));
}

void SetFormSize(QWidget* form, int width, int height)
{
    const std::optional<QMargins> x11 = X11WindowFrame(form);
    const QMargins frame = x11 ? *x11 : Frame(form);
    const QSize inner(std::max(0, width - frame.left() - frame.right()),
                      std::max(0, height - frame.top() - frame.bottom()));
    if (x11)
        SetInnerArea(form, QRect(form->geometry().topLeft(), inner));
    else
        form->resize(inner);
}

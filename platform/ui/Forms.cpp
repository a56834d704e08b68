#include "platform/ui/Forms.h"

#include <QWidget>
#include <algorithm>

namespace {

// Frame extents: the outer size minus the client size, 0 before the window
// system has framed the window.
int FrameWidth(const QWidget* form) { return form->frameGeometry().width() - form->width(); }
int FrameHeight(const QWidget* form) { return form->frameGeometry().height() - form->height(); }

}  // namespace

int FormTop(const QWidget* form) { return form->frameGeometry().top(); }
int FormLeft(const QWidget* form) { return form->frameGeometry().left(); }
int FormHeight(const QWidget* form) { return form->frameGeometry().height(); }
int FormWidth(const QWidget* form) { return form->frameGeometry().width(); }

void SetFormTop(QWidget* form, int top)
{
    form->move(FormLeft(form), top);
}

void SetFormLeft(QWidget* form, int left)
{
    form->move(left, FormTop(form));
}

void SetFormHeight(QWidget* form, int height)
{
    form->resize(form->width(), std::max(0, height - FrameHeight(form)));
}

void SetFormWidth(QWidget* form, int width)
{
    form->resize(std::max(0, width - FrameWidth(form)), form->height());
}

void SetFormSize(QWidget* form, int width, int height)
{
    form->resize(std::max(0, width - FrameWidth(form)), std::max(0, height - FrameHeight(form)));
}

#include "platform/ui/ListDoubleClick.h"

#include "platform/Application.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

namespace {

class TListDoubleClick : public QObject {
public:
    TListDoubleClick(QComboBox* list, std::function<void()> handler)
        : QObject(list), List_(list), Handler_(std::move(handler))
    {
        list->installEventFilter(this);
        list->view()->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool onList = watched == List_;
        const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
        const QPoint at = press ? static_cast<QMouseEvent*>(event)->globalPosition().toPoint() : QPoint();
        if (onList && event->type() == QEvent::MouseButtonPress) {
            Press_.start();
            PressAt_ = at;
        }
        const QStyleHints* hints = QGuiApplication::styleHints();
        const bool doubleClick =
            (onList && event->type() == QEvent::MouseButtonDblClick) ||
            (!onList && press && Press_.isValid() && Press_.elapsed() < hints->mouseDoubleClickInterval() &&
             (at - PressAt_).manhattanLength() <= hints->startDragDistance());
        if (!doubleClick)
            return false;
        Press_.invalidate();
        List_->hidePopup();
        Guard(Handler_);
        return true;
    }

private:
    QComboBox* List_;
    std::function<void()> Handler_;
    QElapsedTimer Press_;
    QPoint PressAt_;  // on the screen
};

}  // namespace

void OnListDoubleClick(QComboBox* list, std::function<void()> handler)
{
    new TListDoubleClick(list, std::move(handler));
}

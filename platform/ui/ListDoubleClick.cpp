#include "platform/ui/ListDoubleClick.h"

#include "platform/Application.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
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
        const QEvent::Type type = event->type();
        const bool onList = watched == List_;
        if (onList && type == QEvent::MouseButtonPress)
            Press_.start();
        const bool soonAfter =
            Press_.isValid() && Press_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval();
        const bool inDropDown = !onList && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick);
        if (!(onList && type == QEvent::MouseButtonDblClick) && !(inDropDown && soonAfter))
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
};

}  // namespace

void OnListDoubleClick(QComboBox* list, std::function<void()> handler)
{
    new TListDoubleClick(list, std::move(handler));
}

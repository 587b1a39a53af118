/*
 * Wraps content in a scroll view, and keeps a view filling its container through an event filter
 * on the container that copies its rect to the view.
 */
#include "YDScripts/views/ScriptsLayout.h"

#include "platform/ui/View.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace YDScripts {

namespace {

// Keeps a view's frame its container's bounds; owned by the view, so it ends with it.
class EdgePin final : public QObject {
public:
    EdgePin(QWidget* view, QWidget* container) : QObject(view), view_(view), container_(container)
    {
        container->installEventFilter(this);
        pin();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == container_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            pin();
        // False lets the container still handle the event itself.
        return false;
    }

private:
    void pin()
    {
        // Either pointer turns null once its widget is destroyed, and an equal frame is left
        // alone, so repeated Show events cost nothing.
        if (view_ && container_ && view_->geometry() != container_->rect())
            ui::setFrame(view_, QRectF(container_->rect()));
    }

    QPointer<QWidget> view_;
    QPointer<QWidget> container_;
};

} // namespace

ScriptsScrollView* embedInScroll(QWidget* content, double margin) { return new ScriptsScrollView(content, margin); }

void pinEdges(QWidget* view, QWidget* container)
{
    ui::addSubview(container, view);
    new EdgePin(view, container);
}

} // namespace YDScripts

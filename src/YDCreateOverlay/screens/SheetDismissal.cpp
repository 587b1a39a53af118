#include "YDCreateOverlay/screens/SheetDismissal.h"

#include "platform/ui/NavigationController.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

namespace YDCreateOverlay {

namespace {

class HideWatcher final : public QObject {
public:
    HideWatcher(ui::ViewController* screen, std::function<void()> then)
        : QObject(screen->view()), screen_(screen), then_(std::move(then))
    {
        screen->view()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && screen_ && watched == screen_->viewIfLoaded()) {
            auto* stack = dynamic_cast<ui::NavigationController*>(screen_->parentViewController());
            if (stack && stack->isBeingDismissed() && then_)
                then_();
        }
        return false;
    }

private:
    QPointer<ui::ViewController> screen_;
    std::function<void()> then_;
};

class EscapeWatcher final : public QObject {
public:
    explicit EscapeWatcher(ui::NavigationController* navigation) : QObject(navigation->view()), navigation_(navigation)
    {
        navigation->view()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        if (navigation_)
            dismissSheetByUser(navigation_);
        return true;
    }

private:
    QPointer<ui::NavigationController> navigation_;
};

} // namespace

void whenSheetDismissed(ui::ViewController* screen, std::function<void()> then)
{
    new HideWatcher(screen, std::move(then));
}

bool dismissSheetByUser(ui::NavigationController* navigation)
{
    if (!navigation || navigation->isModalInPresentation() || navigation->isBeingDismissed())
        return false;
    ui::ViewController* presenter = navigation->presentingViewController();
    if (!presenter)
        return false;
    presenter->dismiss(true);
    return true;
}

void dismissSheetOnEscape(ui::NavigationController* navigation)
{
    if (navigation)
        new EscapeWatcher(navigation);
}

} // namespace YDCreateOverlay

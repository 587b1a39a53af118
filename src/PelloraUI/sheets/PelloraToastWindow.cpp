/*
 * Keeps a transparent layer over an app window and works out which touches belong to a toast and
 * how far down toasts may reach. An event filter on the app window keeps the layer at the window's
 * size and on top, and layoutSubviews hands that size on to the root controller's view. The
 * keyboard's top edge is stored as notifications arrive, while the floor is worked out afresh on
 * each call from the window's controllers. The app window is held weakly, so it reads as null once
 * destroyed.
 */
#include "PelloraUI/sheets/PelloraToastWindow.h"

#include "PelloraUI/sheets/PelloraToast.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

#include <QEvent>
#include <QMetaObject>
#include <algorithm>
#include <unordered_set>
#include <vector>

namespace PelloraUI {

namespace {
ui::ViewController* rootControllerOf(QWidget* window)
{
    if (auto* appWindow = dynamic_cast<ui::Window*>(window))
        return appWindow->rootViewController();
    return nullptr;
}

// Climbs the parents and answers true only on reaching `window`, which must itself pass both
// checks. A view in another tree runs out of parents and counts as not visible.
bool isVisibleUpTo(const QWidget* view, const QWidget* window)
{
    for (const QWidget* widget = view; widget; widget = widget->parentWidget()) {
        if (widget->isHidden())
            return false;
        if (const auto* kitView = dynamic_cast<const ui::View*>(widget); kitView && kitView->alpha() <= 0)
            return false;
        if (widget == window)
            return true;
    }
    return false;
}
} // namespace

PelloraToastRootController::PelloraToastRootController(QWidget* appWindow) : appWindow_(appWindow) {}

void PelloraToastRootController::loadView()
{
    auto* view = new ui::View();
    view->setBackgroundColor(ui::Color::clear());
    setView(view);
}

ui::ViewController* PelloraToastRootController::childViewControllerForAppearance() const
{
    ui::ViewController* front = rootControllerOf(appWindow_);
    // Stops below a controller that is being dismissed, so the one underneath already decides the
    // appearance while the other leaves.
    while (front && front->presentedViewController() && !front->presentedViewController()->isBeingDismissed())
        front = front->presentedViewController();
    return front;
}

PelloraToastWindow::PelloraToastWindow(QWidget* appWindow) : ui::View(appWindow), appWindow_(appWindow)
{
    setBackgroundColor(ui::Color::clear());
    setFocusPolicy(Qt::NoFocus);
    setAccessibilityContainerType(ui::AccessibilityContainerType::semanticGroup);
    if (appWindow) {
        ui::setOverrideUserInterfaceStyle(this, ui::overrideUserInterfaceStyle(appWindow));
        appWindow->installEventFilter(this);
        ui::setFrame(this, QRectF(appWindow->rect()));
    }
    hide();
    // The frame arrives in global coordinates: with the window's top at global y 100, a keyboard
    // starting at 700 is stored as 600. An empty frame clears the value.
    bind(ui::keyboardWillChangeFrameNotifications(), [this](const QVariantMap& info) {
        const QRectF frame = info.value(ui::keyboardFrameEndUserInfoKey).toRectF();
        if (frame.isEmpty() || !appWindow_)
            keyboardTop_.reset();
        else
            keyboardTop_ = appWindow_->mapFromGlobal(frame.topLeft().toPoint()).y();
    });
}

// `controller` must not be null. It becomes a child of this window, and its view takes the current
// bounds at once; later sizes come through layoutSubviews.
void PelloraToastWindow::setRootViewController(PelloraToastRootController* controller)
{
    root_ = controller;
    controller->setParent(this);
    QWidget* view = controller->view();
    ui::addSubview(this, view);
    ui::setFrame(view, bounds());
}

void PelloraToastWindow::layoutSubviews()
{
    if (root_ && root_->viewIfLoaded())
        ui::setFrame(root_->viewIfLoaded(), bounds());
}

bool PelloraToastWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Over the whole app window, above whatever it adds later.
    if (watched == appWindow_ && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
        ui::setFrame(this, QRectF(appWindow_->rect()));
        if (event->type() == QEvent::ChildAdded) {
            raise();
            // A view added to the window may raise itself once made (a presentation's
            // container does, after this event): raised again when that is done, so a
            // sheet or an alert presented later does not cover the toasts.
            QMetaObject::invokeMethod(this, [this] { raise(); }, Qt::QueuedConnection);
        }
    }
    return ui::View::eventFilter(watched, event);
}

QWidget* PelloraToastWindow::hitTest(const QPointF& point)
{
    QWidget* hit = ui::View::hitTest(point);
    // Returns the deepest widget hit, not the toast, so a control inside a toast gets its own
    // touch.
    for (QWidget* widget = hit; widget && widget != this; widget = widget->parentWidget())
        if (dynamic_cast<PelloraToastView*>(widget))
            return hit;
    // The transparent parts never take a touch.
    return nullptr;
}

std::optional<double> PelloraToastWindow::floor() const
{
    QWidget* window = appWindow_;
    ui::ViewController* root = rootControllerOf(window);
    if (!root)
        return std::nullopt;
    std::vector<ui::ViewController*> work{root};
    std::unordered_set<ui::ViewController*> seen;
    std::optional<double> highest;
    while (!work.empty()) {
        ui::ViewController* controller = work.back();
        work.pop_back();
        // A controller can be reached both as a child and as a presented one; each is handled
        // once, which also ends any cycle.
        if (!seen.insert(controller).second)
            continue;
        for (ui::ViewController* child : controller->childViewControllers())
            work.push_back(child);
        if (ui::ViewController* presented = controller->presentedViewController())
            work.push_back(presented);
        const auto* adopter = dynamic_cast<const PelloraToastFloor*>(controller);
        if (!adopter)
            continue;
        QWidget* floorView = adopter->toastFloor();
        // mapTo below needs `window` to be an ancestor of the floor view, which isVisibleUpTo
        // proves.
        if (!floorView || floorView->window() != window->window() || !isVisibleUpTo(floorView, window))
            continue;
        const QRectF rect(floorView->mapTo(window, QPoint(0, 0)), QSizeF(floorView->size()));
        // Hidden from the toast layer's own hit test: it never takes touches here anyway.
        QWidget* hit = ui::hitTestWidget(window, rect.center());
        QWidget* controllerView = controller->viewIfLoaded();
        // Counts only when the widget in front at the floor's centre belongs to this controller,
        // so a screen covered by another sets no floor. y grows downwards: tops at 700 and 640
        // give 640.
        if (hit && controllerView && (hit == controllerView || controllerView->isAncestorOf(hit)))
            highest = std::min(highest.value_or(rect.top()), rect.top());
    }
    return highest;
}

} // namespace PelloraUI

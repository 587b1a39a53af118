/*
 * Keeps a stack of view controllers and shows the last one's view below a bar with a title and a
 * back button. Push and pop change the stack first and then call showTop(), which places the top
 * view and refreshes the bar. Before loadView() has built the content view, showTop() returns
 * early, so the constructor can already push the root; loadView() ends with showTop() to catch up.
 */
#include "platform/ui/NavigationController.h"

#include <QVariant>

namespace ui {

namespace {

constexpr const char* hiddenProperty = "ui.navigationBarBackButtonHidden";

} // namespace

void setNavigationBarBackButtonHidden(QWidget* view, bool hidden) { view->setProperty(hiddenProperty, hidden); }

bool navigationBarBackButtonHidden(const QWidget* view)
{
    if (view->property(hiddenProperty).toBool())
        return true;
    // findChildren() searches the whole subtree, so a deeply nested view can hide the button too.
    // A view that never set the property reads as false.
    for (const QWidget* child : view->findChildren<QWidget*>()) {
        if (child->property(hiddenProperty).toBool())
            return true;
    }
    return false;
}

NavigationController::NavigationController(ViewController* root)
{
    if (root)
        pushViewController(root, false);
}

void NavigationController::loadView()
{
    auto* view = new LayoutCallbackView();
    view->setBackgroundColor(SystemColor::systemBackground());
    content_ = new View(view);
    bar_ = new View(view);
    bar_->setObjectName(QStringLiteral("ui.navigationBar"));
    title_ = new Label(QString(), bar_);
    title_->setFont(systemFont(17, QFont::DemiBold));
    title_->setAlignment(Qt::AlignCenter);
    back_ = new Button(QStringLiteral("‹ Back"), bar_);
    back_->setObjectName(QStringLiteral("ui.navigationBar.back"));
    back_->addAction(ControlEvent::primaryActionTriggered, [this] { popViewController(true); });
    view->onLayout = [this, view] {
        setFrame(bar_, QRectF(0, 0, view->width(), barHeight));
        // Equal margins of 96 keep the title centred and clear of the back button, which ends at 4
        // + 88 = 92. A view 400 wide leaves 208 for the title; one narrower than 192 leaves 0.
        setFrame(title_, QRectF(96, 0, std::max(0, view->width() - 192), barHeight));
        setFrame(back_, QRectF(4, 4, 88, barHeight - 8));
        setFrame(content_, QRectF(0, barHeight, view->width(), std::max(0.0, view->height() - barHeight)));
        if (ViewController* top = topViewController(); top && top->isViewLoaded())
            top->viewIfLoaded()->setGeometry(content_->rect());
    };
    setView(view);
    showTop();
}

void NavigationController::pushViewController(ViewController* controller, bool)
{
    if (!controller)
        return;
    if (ViewController* top = topViewController(); top && top->viewIfLoaded())
        top->viewIfLoaded()->hide();
    addChildViewController(controller);
    stack_.push_back(controller);
    showTop();
}

ViewController* NavigationController::popViewController(bool)
{
    // The root is never popped.
    if (stack_.size() < 2)
        return nullptr;
    ViewController* popped = stack_.back();
    stack_.pop_back();
    // Raised only around viewDidDisappear(), so code running there can tell that the controller is
    // leaving the stack.
    popped->setMovingFromParent(true);
    if (QWidget* view = popped->viewIfLoaded())
        view->hide();
    popped->viewDidDisappear(false);
    popped->setMovingFromParent(false);
    popped->removeFromParentViewController();
    // Deletion waits for the event loop, so the returned pointer is still valid for the caller now
    // but must not be kept.
    popped->deleteLater();
    showTop();
    return popped;
}

bool NavigationController::isBackButtonShown() const
{
    ViewController* top = topViewController();
    if (!top || stack_.size() < 2 || top->navigationItem().hidesBackButton)
        return false;
    return !(top->isViewLoaded() && navigationBarBackButtonHidden(top->viewIfLoaded()));
}

void NavigationController::updateNavigationBar()
{
    if (!bar_)
        return;
    ViewController* top = topViewController();
    title_->setText(top ? top->navigationItem().title : QString());
    back_->setVisible(isBackButtonShown());
}

void NavigationController::showTop()
{
    if (!content_)
        return;
    if (ViewController* top = topViewController()) {
        QWidget* view = top->view();
        addSubview(content_, view);
        view->setGeometry(content_->rect());
    }
    updateNavigationBar();
}

} // namespace ui

#include "platform/ui/Window.h"

namespace ui {

Window::Window(QWidget* parent) : View(parent) {}

void Window::setRootViewController(ViewController* controller)
{
    if (root_ == controller)
        return;
    if (root_) {
        if (QWidget* old = root_->viewIfLoaded())
            old->hide();
        root_->deleteLater();
    }
    root_ = controller;
    if (!controller)
        return;
    controller->setParent(this);
    addSubview(this, controller->view());
    controller->view()->lower();
    layoutSubviews();
}

void Window::layoutSubviews()
{
    if (root_ && root_->viewIfLoaded())
        root_->viewIfLoaded()->setGeometry(rect());
}

} // namespace ui

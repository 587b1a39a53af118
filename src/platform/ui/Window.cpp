#include "platform/ui/Window.h"

#include "platform/ui/TabOrder.h"

#include <QGuiApplication>

namespace ui {

namespace {

struct ApplicationNames {
    QString name;
    QString marker;
};

ApplicationNames& applicationNames()
{
    static ApplicationNames names;
    return names;
}

} // namespace

void setApplicationName(const QString& name, const QString& titleMarker)
{
    applicationNames() = {name, titleMarker};
    // Qt puts the display name after every window's title unless the title already ends
    // with it; with the marker inside it, the marker is last whatever the window.
    QGuiApplication::setApplicationDisplayName(name + titleMarker);
}

QString applicationName()
{
    const auto& names = applicationNames();
    return names.name.isEmpty() ? QGuiApplication::applicationDisplayName() : names.name;
}

QString applicationTitleMarker() { return applicationNames().marker; }

Window::Window(QWidget* parent) : View(parent) {}

Window::~Window()
{
    // Qt would hide it from inside QWidget's destructor, where a focus-out handler that
    // rebuilds views (a caption typed in place committing) makes widgets in a window
    // already half torn down.
    if (isVisible())
        hide();
}

void Window::setRootViewController(ViewController* controller)
{
    if (root_ == controller)
        return;
    // The new screen takes the focus the old one held (asked before the old one hides,
    // which would move it on).
    QWidget* old = root_ ? root_->viewIfLoaded() : nullptr;
    const bool bringFocus = !old || !focusIsHeldOutside(old);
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
    if (bringFocus)
        focusFirstControl(controller->view());
}

void Window::setMenuBar(QWidget* bar) { placeBar(menuBar_, bar); }

void Window::setToolBar(QWidget* bar) { placeBar(toolBar_, bar); }

void Window::placeBar(QPointer<QWidget>& slot, QWidget* bar)
{
    slot = bar;
    if (bar) {
        bar->setParent(this);
        bar->show();
    }
    layoutSubviews();
}

QRect Window::contentRect() const
{
    QRect content = rect();
    int top = menuBar_ ? menuBar_->sizeHint().height() : 0;
    if (toolBar_)
        top += toolBar_->sizeHint().height();
    content.setTop(top);
    return content;
}

void Window::layoutSubviews()
{
    const int menus = menuBar_ ? menuBar_->sizeHint().height() : 0;
    if (menuBar_) {
        menuBar_->setGeometry(0, 0, width(), menus);
        menuBar_->raise();
    }
    if (toolBar_) {
        toolBar_->setGeometry(0, menus, width(), toolBar_->sizeHint().height());
        toolBar_->raise();
    }
    if (root_ && root_->viewIfLoaded())
        root_->viewIfLoaded()->setGeometry(contentRect());
}

QRect presentationArea(const QWidget* window)
{
    if (const auto* root = dynamic_cast<const Window*>(window))
        return root->contentRect();
    return window ? window->rect() : QRect();
}

} // namespace ui

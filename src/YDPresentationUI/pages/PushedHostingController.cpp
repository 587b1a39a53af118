/*
 * Wraps a screen's content in a view that hides the navigation bar's back button, sets the same on
 * the controller's navigation item, and can swap the wrapper for a new one, loaded or not.
 */
#include "YDPresentationUI/pages/PushedHostingController.h"

#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/parts/StackView.h"

namespace YDPresentationUI {

BackButtonHiddenView::BackButtonHiddenView(QWidget* content) : content_(content)
{
    content_->setParent(this);
    ui::setNavigationBarBackButtonHidden(this, true);
}

QSizeF BackButtonHiddenView::sizeThatFits(const QSizeF& size) const { return ui::fittingSize(content_, size.width()); }

void BackButtonHiddenView::layoutSubviews() { content_->setGeometry(rect()); }

PushedHostingController::PushedHostingController(QWidget* rootView, std::function<void()> themedBackButtonAction)
    : action_(std::move(themedBackButtonAction)), root_(new BackButtonHiddenView(rootView))
{
    navigationItem().hidesBackButton = true;
}

void PushedHostingController::loadView() { setView(root_); }

void PushedHostingController::setContent(QWidget* content)
{
    auto* next = new BackButtonHiddenView(content);
    BackButtonHiddenView* old = root_;
    root_ = next;
    if (!isViewLoaded()) {
        // Before loadView() has handed the root over, it can be deleted at once.
        delete old;
        return;
    }
    // Put the new root where the old one was.
    QWidget* parent = old->parentWidget();
    const QRect geometry = old->geometry();
    setView(next);
    if (parent) {
        ui::addSubview(parent, next);
        next->setGeometry(geometry);
    }
    // Deletion waits for the event loop, as the call may come from a handler inside the old
    // content. Hiding it keeps it off screen until then.
    old->deleteLater();
    old->hide();
}

} // namespace YDPresentationUI

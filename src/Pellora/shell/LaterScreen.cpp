/*
 * Builds a placeholder screen from a title and a message. The toolbar is made on first request,
 * which may come before the view loads; viewDidLoad() then puts it under the root view beside the
 * state view, and the layout callback stacks the two.
 */
#include "Pellora/shell/LaterScreen.h"

#include "platform/ui/View.h"

#include <algorithm>

namespace Pellora {

LaterScreen::LaterScreen(YDDesignSystem::ComponentTheme theme, QString identifier, QString title, QString message)
    : theme_(std::move(theme)), identifier_(std::move(identifier)), title_(std::move(title)), message_(std::move(message))
{
    // Reads the member because the title parameter has already been moved from.
    navigationItem().title = title_;
}

PelloraUI::PelloraDesktopToolbar* LaterScreen::desktopToolbar()
{
    if (!toolbar_) {
        toolbar_ = new PelloraUI::PelloraDesktopToolbar(theme_);
        toolbar_->setTitle(title_);
    }
    return toolbar_;
}

void LaterScreen::viewDidLoad()
{
    auto* root = new ui::LayoutCallbackView;
    root->setObjectName(identifier_);
    root->subscriptions().add(theme_.bindToView<ui::View>(
        root, [](ui::View* view, const YDDesignSystem::ThemeState& theme) { view->setBackgroundColor(theme.colors.background); }));
    desktopToolbar()->setParent(root);
    status_ = new PelloraUI::PelloraStateView(theme_);
    status_->setParent(root);
    status_->setState(PelloraUI::PelloraStateView::State::emptyAsleep(title_, message_));
    root->onLayout = [this, root] {
        const double toolbarHeight = toolbar_->sizeThatFits(QSizeF(root->width(), -1)).height();
        ui::setFrame(toolbar_, QRectF(0, 0, root->width(), toolbarHeight));
        // The state view takes the height left under the toolbar, never below zero: a root 30 high
        // with a toolbar of 52 gives 0, not -22.
        ui::setFrame(status_, QRectF(0, toolbarHeight, root->width(), std::max(0.0, root->height() - toolbarHeight)));
    };
    setView(root);
}

} // namespace Pellora

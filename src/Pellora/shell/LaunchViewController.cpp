/*
 * Names the controller's existing view "launch" and binds its background to the theme, keeping the
 * binding in the view's own subscriptions.
 */
#include "Pellora/shell/LaunchViewController.h"

#include "platform/ui/View.h"

namespace Pellora {

LaunchViewController::LaunchViewController(YDDesignSystem::ComponentTheme theme) : theme(std::move(theme)) {}

void LaunchViewController::viewDidLoad()
{
    auto* root = static_cast<ui::View*>(view());
    root->setObjectName(QStringLiteral("launch"));
    root->subscriptions().add(theme.bindToView<ui::View>(root, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.background);
    }));
}

} // namespace Pellora

/*
 * Swaps one screen for another in a navigation stack: it finds the enclosing navigation
 * controller, builds the earnings screen and replaces the claim's entry.
 */
#include "Pellora/earnings/EarningsCodeRouter.h"

#include "Pellora/earnings/EarningsFactory.h"
#include "Pellora/earnings/EarningsViewController.h"
#include "platform/ui/containers/NavigationController.h"

namespace Pellora {

namespace {

ui::NavigationController* navigationOf(ui::ViewController* controller)
{
    // The walk starts at the controller itself and climbs through its parents to the nearest
    // navigation controller.
    for (ui::ViewController* each = controller; each; each = each->parentViewController())
        if (auto* navigation = dynamic_cast<ui::NavigationController*>(each))
            return navigation;
    return nullptr;
}

} // namespace

EarningsCodeRouter::EarningsCodeRouter(EarningsScreens screens) : screens(std::move(screens)) {}

void EarningsCodeRouter::showEarnings(const PelloraCore::Affiliate& affiliate)
{
    ui::ViewController* claim = screen_;
    if (!claim)
        return;
    auto* navigation = navigationOf(claim);
    if (!navigation)
        return;
    // Built after the claim and its navigation are known, so no screen is made that has no place
    // to go. An unset function or a null result leaves the stack as it is.
    ui::ViewController* earnings = screens.earnings ? screens.earnings(affiliate) : nullptr;
    if (!earnings)
        return;
    // The earnings screen stands where the claim stood; every other entry stays, in order.
    auto stack = navigation->viewControllers();
    for (auto& entry : stack)
        if (entry == claim)
            entry = earnings;
    navigation->setViewControllers(stack, true);
}

} // namespace Pellora

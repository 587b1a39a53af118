/*
 * Carries out what an alert value describes: running a chosen action's handler, finding the cancel
 * action and cleaning up field text. The dark and light makers, and the style's default one, each
 * end in a virtual or presenter call that builds the controller.
 */
#include "YDPresentationUI/YDAlert.h"

#include "YDPresentationUI/YDAlertPresenter.h"

namespace YDPresentationUI {

void YDAlert::Action::perform(const std::optional<QString>& text) const
{
    if (const auto* run = std::get_if<Run>(&handler)) {
        // Calling an empty std::function throws, so an action without a handler does nothing
        // instead.
        if (run->handler)
            run->handler();
    } else if (const auto* submit = std::get_if<Submit>(&handler)) {
        if (text && submit->handler)
            submit->handler(*text);
    }
}

std::optional<YDAlert::Action> YDAlert::cancelAction() const
{
    for (const Action& action : actions) {
        if (action.role == Role::cancel)
            return action;
    }
    return std::nullopt;
}

std::optional<QString> YDAlert::trimmed(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString result = text->trimmed();
    // A text of " \n" trims to nothing and counts as missing, while " a b " gives "a b".
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

ui::ViewController* YDDialogs::darkController(const YDAlert& alert) const
{
    ui::ViewController* made = controller(alert);
    made->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    return made;
}

ui::ViewController* YDDialogs::lightController(const YDAlert& alert) const
{
    ui::ViewController* made = controller(alert);
    made->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::light);
    return made;
}

ui::ViewController* YDDialogStyle::controller(const YDAlert& alert) const
{
    return YDAlertPresenter::makeController(alert, *this);
}

} // namespace YDPresentationUI

#include "YDVideoEditor/testing/FakeDialogs.h"

#include "platform/ui/ViewController.h"

namespace YDVideoEditor::testing {

ui::ViewController* FakeDialogs::controller(const YDPresentationUI::YDAlert& alert) const
{
    alerts_.push_back(alert);
    auto* controller = new ui::ViewController();
    controller->setObjectName(alert.accessibilityIdentifier);
    return controller;
}

bool FakeDialogs::answer(const QString& actionIdentifier, const std::optional<QString>& text) const
{
    for (auto alert = alerts_.rbegin(); alert != alerts_.rend(); ++alert) {
        for (const auto& action : alert->actions) {
            if (action.accessibilityIdentifier == actionIdentifier) {
                action.perform(text);
                return true;
            }
        }
    }
    return false;
}

} // namespace YDVideoEditor::testing

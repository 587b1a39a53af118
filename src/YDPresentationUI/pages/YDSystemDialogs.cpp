/*
 * Builds a ui::AlertController from a YDAlert in two passes: first the actions, then the optional
 * text field. The passes meet in a shared list of submit actions, which the loop fills and the
 * field's editing callback switches on or off. A chosen action reads the field's text at that
 * moment, trims it and hands it to the alert's own action.
 */
#include "YDPresentationUI/pages/YDSystemDialogs.h"

#include "platform/ui/containers/AlertController.h"

namespace YDPresentationUI {

namespace {

// Primary and secondary both become the default style; what sets a primary action apart is
// setPreferredAction in controller(). The last return covers a value that matches no case.
ui::AlertAction::Style styleFor(YDAlert::Role role)
{
    switch (role) {
    case YDAlert::Role::primary:
    case YDAlert::Role::secondary:
        return ui::AlertAction::Style::defaultStyle;
    case YDAlert::Role::destructive:
        return ui::AlertAction::Style::destructive;
    case YDAlert::Role::cancel:
        return ui::AlertAction::Style::cancel;
    }
    return ui::AlertAction::Style::defaultStyle;
}

} // namespace

ui::ViewController* YDSystemDialogs::controller(const YDAlert& alert) const
{
    auto* controller = new ui::AlertController(alert.title, alert.message);
    // Handlers run later, when an action is chosen. The QPointer turns null if the controller is
    // destroyed first, and the alert's action then gets nullopt, as it does without a field.
    QPointer<ui::AlertController> weak = controller;
    auto submitActions = std::make_shared<std::vector<std::shared_ptr<ui::AlertAction>>>();
    // Text of spaces alone counts as unfilled, and so does an alert without a field.
    const bool startsFilled = alert.field && YDAlert::trimmed(alert.field->text).has_value();
    bool hasPreferred = false;
    for (const YDAlert::Action& action : alert.actions) {
        auto made = std::make_shared<ui::AlertAction>(action.title, styleFor(action.role),
                                                      [weak, action](ui::AlertAction&) {
                                                          std::optional<QString> text;
                                                          if (weak && !weak->textFields().empty())
                                                              text = YDAlert::trimmed(weak->textFields().front()->text());
                                                          action.perform(text);
                                                      });
        made->setAccessibilityIdentifier(action.accessibilityIdentifier);
        if (action.isSubmit()) {
            made->setEnabled(startsFilled);
            submitActions->push_back(made);
        }
        controller->addAction(made);
        if (action.role == YDAlert::Role::primary && !hasPreferred) {
            controller->setPreferredAction(made);
            hasPreferred = true;
        }
    }
    if (alert.field) {
        const YDAlert::Field field = *alert.field;
        // Works on copies of the field and the list pointer, so it needs neither `alert` nor this
        // function's locals to be alive when it runs.
        controller->addTextField([field, submitActions](ui::TextField* input) {
            input->setText(field.text.value_or(QString()));
            input->setPlaceholderText(field.placeholder);
            input->setAutocapitalizationType(field.autocapitalization);
            input->setClearButtonMode(ui::TextFieldViewMode::whileEditing);
            input->setReturnKeyType(ui::ReturnKeyType::done);
            // The action belongs to the field, so the field outlives it.
            input->addEditingChangedAction([input, submitActions] {
                const bool filled = YDAlert::trimmed(input->text()).has_value();
                for (const auto& action : *submitActions)
                    action->setEnabled(filled);
            });
        });
    }
    controller->view()->setObjectName(alert.accessibilityIdentifier);
    return controller;
}

} // namespace YDPresentationUI

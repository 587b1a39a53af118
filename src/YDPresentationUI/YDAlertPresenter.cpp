/*
 * Builds an alert's card from a style, measures and lays it out, and carries the chosen action to
 * its handler. The view turns button presses, the field's return key and the default action into
 * one call to handle, which sends the action and the trimmed text to the callback made in
 * makeController. That callback dismisses the card and runs the handler on completion. A flag
 * shared with the card's own callback keeps the cancel action from running after another action
 * was chosen.
 */
#include "YDPresentationUI/YDAlertPresenter.h"

#include <QShowEvent>
#include <cmath>
#include <utility>

namespace YDPresentationUI {

namespace {

void addTraits(QWidget* widget, ui::AccessibilityTraits traits)
{
    // The traits are added to those the label already has, and a widget that is not a ui::View is
    // left as it is.
    if (auto* view = dynamic_cast<ui::View*>(widget))
        view->setAccessibilityTraits(view->accessibilityTraits() | traits);
}

} // namespace

// The style is used only during construction, so nothing kept by the view may refer to it. The
// entries of buttons_ and alert_.actions match by index, and the later methods depend on that.
YDAlertView::YDAlertView(const YDDialogStyle& style, YDAlert alert, OnAction onAction, const YDAlertMetrics& metrics)
    : alert_(std::move(alert)),
      onAction_([onAction = std::move(onAction)](const Chosen& chosen) {
          if (onAction)
              onAction(chosen.action, chosen.text);
      }),
      metrics_(metrics),
      scroll_(new ui::ScrollView(this)),
      stack_(new ui::StackView()),
      buttonStack_(new ui::StackView())
{
    QWidget* title = style.makeLabel(alert_.title, YDDialogText::alertTitle);
    addTraits(title, ui::AccessibilityTrait::header);
    stack_->setSpacing(metrics_.textSpacing);
    stack_->addArrangedSubview(title);
    stack_->setCustomSpacing(metrics_.titleGap, title);
    QWidget* last = title;
    if (alert_.message) {
        QWidget* message = style.makeLabel(*alert_.message, YDDialogText::alertMessage);
        stack_->addArrangedSubview(message);
        stack_->setCustomSpacing(metrics_.messageGap, message);
        last = message;
    }
    if (alert_.field) {
        const YDDialogTextField made = style.makeTextField(alert_.field->placeholder);
        field_ = made.field;
        field_->setText(alert_.field->text.value_or(QString()));
        field_->setAutocapitalizationType(alert_.field->autocapitalization);
        field_->setReturnKeyType(ui::ReturnKeyType::done);
        stack_->addArrangedSubview(made.view);
        last = made.view;
    }
    // The last view above the buttons takes this gap in place of the one set earlier. With a title
    // alone, its 8 points become 20; with a message and no field, the message's 16 become 20.
    stack_->setCustomSpacing(metrics_.buttonsGap, last);

    for (const YDAlert::Action& action : alert_.actions) {
        // A lone cancel action is drawn as a secondary one.
        const YDAlert::Role role =
            action.role == YDAlert::Role::cancel && alert_.actions.size() == 1 ? YDAlert::Role::secondary : action.role;
        ui::Control* button = style.makeButton(action.title, role, action.accessibilityIdentifier);
        // Taken before the push, the size is the index of the action being added.
        const std::size_t index = buttons_.size();
        // The button is this view's child: its action cannot outlive the view.
        button->addAction(ui::ControlEvent::primaryActionTriggered, [this, index] { handle(alert_.actions[index]); });
        buttons_.push_back(button);
        buttonStack_->addArrangedSubview(button);
    }
    // Return's button shows that it is the default.
    if (const auto index = defaultActionIndex())
        buttons_[*index]->setDefaultButton(true);
    buttonStack_->setSpacing(metrics_.buttonSpacing);
    stack_->addArrangedSubview(buttonStack_);

    setAccessibilityIdentifier(alert_.accessibilityIdentifier);
    setAccessibilityViewIsModal(true);
    stack_->setParent(scroll_->contentView());

    if (field_) {
        field_->addEditingChangedAction([this] { updateSubmitButtons(); });
        // Only the first submit action is considered: if its button is disabled, the search still
        // stops there and nothing is sent.
        field_->shouldReturn = [this] {
            for (std::size_t i = 0; i < alert_.actions.size(); ++i) {
                if (alert_.actions[i].isSubmit()) {
                    if (buttons_[i]->isEnabled())
                        handle(alert_.actions[i]);
                    break;
                }
            }
            return false;
        };
    }
    // Sets the state for the initial text, which has caused no editing event since the action was
    // added. Without a field, submit buttons stay disabled.
    updateSubmitButtons();

    // The closure owns the function that reads the colour, so later theme changes do not need the
    // style.
    subscriptions().add(style.theme().bindToView<YDAlertView>(
        this, [background = style.alertBackgroundColor()](YDAlertView* view, const YDDesignSystem::ThemeState& state) {
            view->setBackgroundColor(background(state.colors));
        }));
    ui::registerForTraitChanges(this, ui::Trait::preferredContentSizeCategory, [](QWidget* view, const ui::TraitCollection&) {
        auto* alertView = static_cast<YDAlertView*>(view);
        alertView->onSizeChanged.send();
    });
}

// Picks a row or a column for the buttons. A row needs exactly two buttons, each fitting in half
// the width left after the gap: at 260 wide with a gap of 10, both must be at most 125. It is
// const because measuring calls it too, hence the mutable flag.
void YDAlertView::layOutButtons(double width) const
{
    bool sideBySide = false;
    if (buttons_.size() == 2) {
        sideBySide = true;
        for (ui::Control* button : buttons_) {
            if (button->sizeThatFits(QSizeF(-1, 0)).width() > (width - metrics_.buttonSpacing) * 0.5)
                sideBySide = false;
        }
    }
    // Measuring and layout both come here, so the stack is rebuilt only when the arrangement
    // changes.
    if (sideBySide == isSideBySide_)
        return;
    isSideBySide_ = sideBySide;
    buttonStack_->setAxis(sideBySide ? ui::StackView::Axis::horizontal : ui::StackView::Axis::vertical);
    buttonStack_->setDistribution(sideBySide ? ui::StackView::Distribution::fillEqually
                                             : ui::StackView::Distribution::fill);
    for (ui::Control* button : buttons_)
        buttonStack_->removeArrangedSubview(button);
    // Side by side the cancel buttons come first.
    for (int pass = 0; pass < (sideBySide ? 2 : 1); ++pass) {
        // In a row, the first pass adds the cancel buttons and the second the others, so OK,
        // Cancel is shown as Cancel, OK. A column takes one pass in the alert's order. Only the
        // stack is reordered; buttons_ keeps its indices.
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            const bool cancel = alert_.actions[i].role == YDAlert::Role::cancel;
            if (!sideBySide || cancel == (pass == 0))
                buttonStack_->addArrangedSubview(buttons_[i]);
        }
    }
}

QSizeF YDAlertView::sizeThatFits(const QSizeF& size) const
{
    const double padding = metrics_.padding;
    const double inner = std::max(0.0, size.width() - 2 * padding);
    // The arrangement has to be settled before the height is taken, since a column and a row of
    // buttons differ in height.
    layOutButtons(inner);
    const double height = stack_->sizeThatFits(QSizeF(inner, 0)).height();
    // Rounding up keeps a fractional height from cutting off content: 100.3 with padding of 20 on
    // both sides gives 141.
    return QSizeF(size.width(), std::ceil(height + 2 * padding));
}

void YDAlertView::layoutSubviews()
{
    scroll_->setGeometry(rect());
    const double padding = metrics_.padding;
    const double inner = std::max(0.0, width() - 2 * padding);
    layOutButtons(inner);
    const double height = stack_->sizeThatFits(QSizeF(inner, 0)).height();
    ui::setFrame(stack_, QRectF(padding, padding, inner, height));
    // The content keeps its full height even when the view is shorter, so the rest can be reached
    // by scrolling.
    scroll_->setContentSize(QSizeF(width(), height + 2 * padding));
}

void YDAlertView::showEvent(QShowEvent* event)
{
    View::showEvent(event);
    // The exchange marks the focus as given on the first showing, so showing the view again does
    // not move it back. With a field it is not evaluated, and the code below handles the focus.
    if (!field_ && !std::exchange(hasFocusedDefault_, true)) {
        // The ring, Return and Space start on the default button; the first Tab moves on.
        if (const auto index = defaultActionIndex(); index && buttons_[*index]->isEnabled())
            buttons_[*index]->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (hasFocusedField_ || !field_)
        return;
    hasFocusedField_ = true;
    field_->setFocus(Qt::OtherFocusReason);
    if (alert_.field && alert_.field->selectsText)
        field_->selectAll();
}

void YDAlertView::updateSubmitButtons()
{
    const bool filled = field_ && YDAlert::trimmed(field_->text()).has_value();
    for (std::size_t i = 0; i < alert_.actions.size(); ++i) {
        if (alert_.actions[i].isSubmit())
            buttons_[i]->setEnabled(filled);
    }
}

void YDAlertView::handle(const YDAlert::Action& action)
{
    // The text is read before the focus is cleared, and the same trimmed value is tested and sent.
    const std::optional<QString> text = field_ ? YDAlert::trimmed(field_->text()) : std::nullopt;
    // This method is public and can be reached without an enabled button, so the submit rule is
    // checked here as well.
    if (action.isSubmit() && !text)
        return;
    if (field_)
        field_->clearFocus();
    // The action is copied into the message, so the receiver does not depend on this view's list.
    onAction_.send(Chosen{action, text});
}

// Roles are the outer loop, so a primary action wins wherever it stands: cancel, primary gives 1.
// Two actions that are secondary and destructive give none, while a lone destructive one gives 0.
std::optional<std::size_t> YDAlertView::defaultActionIndex() const
{
    const auto& actions = alert_.actions;
    for (const YDAlert::Role role : {YDAlert::Role::primary, YDAlert::Role::cancel})
        for (std::size_t i = 0; i < actions.size(); ++i)
            if (actions[i].role == role)
                return i;
    if (actions.size() == 1)
        return 0;
    return std::nullopt;
}

bool YDAlertView::performDefaultAction()
{
    const auto index = defaultActionIndex();
    if (!index || !buttons_[*index]->isEnabled())
        return false;
    // Going through handle gives the key the same text check and focus clearing as a press on the
    // button.
    handle(alert_.actions[*index]);
    return true;
}

namespace {

// The card of an alert: Return takes the alert's default action.
class AlertCardController final : public ModalViewController {
public:
    using ModalViewController::ModalViewController;

    bool performDefaultAction() override
    {
        auto* alert = dynamic_cast<YDAlertView*>(contentView());
        return alert && alert->performDefaultAction();
    }
};

} // namespace

ModalViewController* YDAlertPresenter::makeController(const YDAlert& alert, const YDDialogStyle& style,
                                                     const YDAlertMetrics& metrics)
{
    // Shared by the view's callback and the card's. Choosing an action sets it before the
    // dismissal starts, so the card's callback then finds it set and leaves the cancel action
    // alone.
    auto handled = std::make_shared<bool>(false);
    // The view's callbacks are made before the card exists, so they share this slot, which is
    // filled once the card is built. The QPointer turns null when the card is destroyed.
    auto controller = std::make_shared<QPointer<ModalViewController>>();
    auto* view = new YDAlertView(style, alert, [handled, controller](const YDAlert::Action& action,
                                                                      std::optional<QString> text) {
        *handled = true;
        ModalViewController* card = *controller;
        // A card that is not on screen (gone, or never shown) runs the action at once.
        if (!card || !card->presentingViewController()) {
            action.perform(text);
            return;
        }
        // The completion holds its own copies of the action and text, so it needs neither the view
        // nor the alert when it runs.
        card->dismiss(true, [action, text] { action.perform(text); });
    }, metrics);
    const std::optional<YDAlert::Action> cancel = alert.cancelAction();
    const double duration = ui::isReduceMotionEnabled() ? 0.0 : metrics.fadeDuration;
    auto* card = new AlertCardController(view, cancel.has_value(), duration, style.alertCornerRadius(),
                                         [handled, cancel] {
                                             if (*handled || !cancel)
                                                 return;
                                             *handled = true;
                                             // No text is passed on this path, so a cancel action
                                             // with a submit handler is not run.
                                             if (std::holds_alternative<YDAlert::Action::Run>(cancel->handler))
                                                 cancel->perform(std::nullopt);
                                         });
    *controller = card;
    view->onSizeChanged = [controller] {
        ModalViewController* card = *controller;
        if (!card)
            return;
        // The cast gives null for a missing container as well as for one that is not a ui::View,
        // and the layout is then skipped.
        if (auto* container = dynamic_cast<ui::View*>(card->presentationController()->containerView())) {
            // Marking comes first, because layoutIfNeeded acts only on a pending layout; together
            // they apply the new height at once.
            container->setNeedsLayout();
            container->layoutIfNeeded();
        }
    };
    return card;
}

} // namespace YDPresentationUI

/*
 * Builds an alert's card from the actions and fields gathered beforehand, centres it over a dimmed
 * container, and closes it once an action is chosen. The controller is its own transitioning
 * delegate and hands out the presentation controller, which asks the card for its height at a
 * settled width. Clicks on buttons, Return in a field, Escape and the default action all lead to
 * choose, which lets one choice through. Actions and fields have to be added before the view
 * loads, because loadView reads both lists once.
 */
#include "platform/ui/containers/AlertController.h"
#include "platform/ui/parts/Label.h"

#include <cmath>
#include <utility>

namespace ui {

namespace {

// The card: texts, fields and buttons, laid out top to bottom.
class AlertView : public View {
public:
    AlertView(AlertController* controller, const QString& title, const std::optional<QString>& message)
        : controller_(controller), metrics_(controller->metrics())
    {
        setBackgroundColor(SystemColor::secondarySystemBackground());
        setCornerRadius(metrics_.cornerRadius);
        setContinuousCorners(true);
        setAccessibilityViewIsModal(true);
        title_ = new Label(title, this);
        title_->setFont(systemFont(metrics_.titleSize, QFont::DemiBold));
        title_->setNumberOfLines(0);
        title_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        title_->setAccessibilityTraits(AccessibilityTrait::header);
        if (message) {
            message_ = new Label(*message, this);
            message_->setFont(systemFont(metrics_.messageSize));
            message_->setNumberOfLines(0);
            message_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        }
    }

    void addField(TextField* field) { fields_.push_back(field); }
    void addButton(Button* button) { buttons_.push_back(button); }

    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        // A dry run of the real layout, so the height asked for and the height laid out come from
        // the same sums. Only the width of the offered size counts.
        return QSizeF(size.width(), layOut(size.width(), false));
    }

protected:
    void layoutSubviews() override { layOut(width(), true); }
    void showEvent(QShowEvent* event) override
    {
        View::showEvent(event);
        // As a desktop dialog: the focus starts on the default button (the ring, Return and
        // Space start there; the first Tab moves on), unless a field is there to type in.
        if (std::exchange(focusedOnce_, true) || !fields_.empty() || !controller_)
            return;
        if (AlertAction* chosen = controller_->defaultAction(); chosen && chosen->button && chosen->button->isEnabled())
            chosen->button->setFocus(Qt::OtherFocusReason);
    }

private:
    // Two buttons share a row only if the natural width of each fits its half. With the default
    // metrics and a 300 wide card, inner is 300 - 2 * 16 = 268 and a half is (268 - 8) / 2 = 130,
    // so one button of 131 stacks them both.
    bool sideBySide(double inner) const
    {
        if (buttons_.size() != 2)
            return false;
        for (Button* button : buttons_) {
            if (button->sizeThatFits(QSizeF(-1, -1)).width() > (inner - metrics_.buttonSpacing) / 2)
                return false;
        }
        return true;
    }

    // Walks down the card with y as the next free top and returns the full height. With apply
    // false no frame is touched; a row added here is therefore measured and placed alike.
    double layOut(double width, bool apply) const
    {
        const AlertMetrics& m = metrics_;
        // A width smaller than the padding gives rows of width 0, not a negative one.
        const double inner = std::max(0.0, width - 2 * m.padding);
        double y = m.padding + m.topExtra;
        const auto place = [&](QWidget* view, double height, double gap) {
            if (apply)
                setFrame(view, QRectF(m.padding, y, inner, height));
            y += height + gap;
        };
        place(title_, title_->textSize(inner).height(), m.textGap);
        if (message_)
            place(message_, message_->textSize(inner).height(), m.textGap);
        for (TextField* field : fields_)
            place(field, m.fieldHeight, m.fieldGap);
        // Comes on top of the gap the last row already left: 4 + 10 = 14 under a text, 6 + 10 = 16
        // under a field.
        y += m.buttonsGap;
        if (sideBySide(inner)) {
            const double each = (inner - m.buttonSpacing) / 2;
            // Both buttons take the height of the taller one, measured at the width they will
            // really get.
            double height = 0;
            for (Button* button : buttons_)
                height = std::max(height, button->sizeThatFits(QSizeF(each, 0)).height());
            for (std::size_t i = 0; i < buttons_.size(); ++i) {
                if (apply)
                    setFrame(buttons_[i], QRectF(m.padding + double(i) * (each + m.buttonSpacing), y, each, height));
            }
            y += height;
        } else {
            for (Button* button : buttons_)
                place(button, button->sizeThatFits(QSizeF(inner, 0)).height(), 0);
        }
        // The extra room at the top is taken off the bottom: by default 16 + 4 = 20 above and 16 -
        // 4 = 12 below. Rounding up keeps a fractional text height from cutting the last row.
        return std::ceil(y + m.padding - m.topExtra);
    }

    // Turns null if the controller goes before the card, which showEvent checks for. Layout works
    // from the copied metrics and needs no controller.
    QPointer<AlertController> controller_;
    AlertMetrics metrics_;
    Label* title_ = nullptr;
    Label* message_ = nullptr;
    // Layout order only; the card owns the widgets as their Qt parent.
    std::vector<TextField*> fields_;
    std::vector<Button*> buttons_;
    // Set by the first showing, even if no button took the focus then, so a later showing leaves
    // the focus alone.
    bool focusedOnce_ = false;
};

class AlertPresentationController : public PresentationController {
public:
    AlertPresentationController(ViewController* presented, ViewController* presenting, const AlertMetrics& metrics)
        : PresentationController(presented, presenting), metrics_(metrics)
    {
    }

    // The width comes first, as the height of wrapped text depends on it. A container 320 wide
    // leaves 320 - 2 * 20 = 280, so the card shrinks from 300 to 280 and starts at x = 20. A card
    // too tall for the container is capped at the container's height less the margins.
    QRectF frameOfPresentedViewInContainerView() const override
    {
        if (!container_)
            return {};
        const double w = container_->width(), h = container_->height();
        const double margins = 2 * metrics_.windowMargin;
        const double width = std::min(metrics_.width, std::max(0.0, w - margins));
        double height = 0;
        if (auto* view = dynamic_cast<View*>(presentedView()))
            height = view->sizeThatFits(QSizeF(width, 0)).height();
        height = std::min(height, std::max(0.0, h - margins));
        return QRectF((w - width) / 2, (h - height) / 2, width, height);
    }

    void presentationTransitionWillBegin() override
    {
        dimming_ = new View(container_);
        QColor dim(Qt::black);
        dim.setAlphaF(float(metrics_.dimmingAlpha));
        dimming_->setBackgroundColor(dim);
        dimming_->setGeometry(container_->rect());
        // Puts the dimming under whatever the container already holds, so that it can't cover the
        // card.
        dimming_->lower();
        dimming_->show();
    }

    void containerViewWillLayoutSubviews() override
    {
        if (dimming_)
            dimming_->setGeometry(container_->rect());
        PresentationController::containerViewWillLayoutSubviews();
    }

private:
    AlertMetrics metrics_;
    QPointer<View> dimming_;
};

} // namespace

AlertAction::AlertAction(QString title, Style style, std::function<void(AlertAction&)> handler)
    : handler(std::move(handler)), title_(std::move(title)), style_(style)
{
}

// The action keeps the state itself, so a change made before the card exists is picked up by
// loadView, and a later one goes straight to the button.
void AlertAction::setEnabled(bool enabled)
{
    enabled_ = enabled;
    if (button)
        button->setEnabled(enabled);
}

void AlertAction::setAccessibilityIdentifier(const QString& identifier)
{
    identifier_ = identifier;
    if (button)
        button->setObjectName(identifier);
}

AlertController::AlertController(QString title, std::optional<QString> message, const AlertMetrics& metrics)
    : title_(std::move(title)), message_(std::move(message)), metrics_(metrics)
{
    setModalPresentationStyle(ModalPresentationStyle::custom);
    setTransitioningDelegate(this);
}

void AlertController::addAction(std::shared_ptr<AlertAction> action) { actions_.push_back(std::move(action)); }

// The field is made at once, still without a parent, so that configure can work on it before there
// is a card.
void AlertController::addTextField(const std::function<void(TextField*)>& configure)
{
    auto* field = new TextField();
    fields_.push_back(field);
    if (configure)
        configure(field);
}

void AlertController::loadView()
{
    auto* card = new AlertView(this, title_, message_);
    for (TextField* field : fields_) {
        field->setParent(card);
        card->addField(field);
        // Looks at preferred_ and not at defaultAction: without a preferred action this handler
        // chooses nothing, even if a cancel action is the default. It is read at the key press, so
        // a later change counts.
        field->shouldReturn = [this] {
            if (preferred_)
                choose(preferred_.get());
            return false;
        };
    }
    for (const auto& action : actions_) {
        auto* button = new Button(action->title(), card);
        button->setObjectName(action->accessibilityIdentifier());
        if (action->style() == AlertAction::Style::destructive)
            button->setTintColor(SystemColor::systemRed());
        // Compared once, at loading: a preferred action set afterwards does not change the fonts.
        if (action->style() == AlertAction::Style::cancel || action == preferred_)
            button->setTitleFont(systemFont(metrics_.titleSize, QFont::DemiBold), TextStyle::body);
        button->setEnabled(action->isEnabled());
        action->button = button;
        // The raw pointer stays good because actions_, which is only ever added to, shares
        // ownership of the action.
        AlertAction* raw = action.get();
        button->addAction(ControlEvent::primaryActionTriggered, [this, raw] { choose(raw); });
        card->addButton(button);
    }
    // Return's button shows that it is the default.
    if (AlertAction* chosen = defaultAction(); chosen && chosen->button)
        chosen->button->setDefaultButton(true);
    setView(card);
}

// choosing_ is not cleared again, so a second click while the card closes does nothing and one
// controller serves one choice.
void AlertController::choose(AlertAction* action)
{
    if (!action || !action->isEnabled() || choosing_)
        return;
    choosing_ = true;
    // An owning copy for the completion, which may run when the controller and its list are gone.
    // An action that isn't in actions_, such as a preferred one never added, closes the alert
    // without running its handler.
    std::shared_ptr<AlertAction> kept;
    for (const auto& candidate : actions_) {
        if (candidate.get() == action)
            kept = candidate;
    }
    dismiss(true, [kept] {
        if (kept && kept->handler)
            kept->handler(*kept);
    });
}

bool AlertController::accessibilityPerformEscape()
{
    // A cancel action answers true even when it is disabled and choose ignores it.
    for (const auto& action : actions_) {
        if (action->style() == AlertAction::Style::cancel) {
            choose(action.get());
            return true;
        }
    }
    return false;
}

AlertAction* AlertController::defaultAction() const
{
    if (preferred_)
        return preferred_.get();
    for (const auto& action : actions_)
        if (action->style() == AlertAction::Style::cancel)
            return action.get();
    return actions_.size() == 1 ? actions_.front().get() : nullptr;
}

bool AlertController::performDefaultAction()
{
    // A disabled default gives false; no other action is tried in its place.
    AlertAction* action = defaultAction();
    if (!action || !action->isEnabled())
        return false;
    choose(action);
    return true;
}

PresentationController* AlertController::presentationController(ViewController* presented, ViewController* presenting,
                                                                ViewController*)
{
    return new AlertPresentationController(presented, presenting, metrics_);
}

} // namespace ui

#pragma once
// The platform's alert: a title, an optional message, optional text fields and a row
// or column of action buttons on a small card in the middle of the dimmed window.
// Choosing an action closes the alert, then runs the action's handler. The return key
// chooses the default action (defaultAction), the escape key and gesture the cancel
// action; an alert without a cancel action stays on Escape. By keys, as a desktop
// dialog: the focus starts on the default button (on none when the alert has fields),
// the first Tab moves it on, and Return and Space press the button the focus is on.

#include "platform/ui/PresentationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"

#include <optional>

namespace ui {

class AlertAction {
public:
    enum class Style { defaultStyle, cancel, destructive };

    AlertAction(QString title, Style style, std::function<void(AlertAction&)> handler);

    QString title() const { return title_; }
    Style style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    QString accessibilityIdentifier() const { return identifier_; }
    void setAccessibilityIdentifier(const QString& identifier);

    // Set by the alert while it shows the action.
    QPointer<Button> button;
    std::function<void(AlertAction&)> handler;

private:
    QString title_;
    Style style_;
    bool enabled_ = true;
    QString identifier_;
};

// The alert card's fixed sizes, in points, and its type.
struct AlertMetrics {
    double width = 300;
    // Kept free around the card on each side of the window.
    double windowMargin = 20;
    double padding = 16;
    double cornerRadius = 14;
    // Extra room above the title and the gaps under texts and fields.
    double topExtra = 4;
    double textGap = 4;
    double fieldHeight = 30;
    double fieldGap = 6;
    double buttonsGap = 10;
    // Between two buttons side by side.
    double buttonSpacing = 8;
    double titleSize = 17;
    double messageSize = 13;
    // Black at this alpha dims the window behind the card.
    double dimmingAlpha = 0.2;
};

class AlertController : public ViewController, public TransitioningDelegate {
public:
    AlertController(QString title, std::optional<QString> message, const AlertMetrics& metrics = {});

    const AlertMetrics& metrics() const { return metrics_; }

    QString title() const { return title_; }
    std::optional<QString> message() const { return message_; }

    void addAction(std::shared_ptr<AlertAction> action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
    AlertAction* preferredAction() const { return preferred_.get(); }
    void setPreferredAction(std::shared_ptr<AlertAction> action) { preferred_ = std::move(action); }

    void addTextField(const std::function<void(TextField*)>& configure);
    const std::vector<TextField*>& textFields() const { return fields_; }

    // Chooses `action` as a tap on its button does (nothing when it is disabled).
    void choose(AlertAction* action);

    // The button Return presses, drawn in the bold title font: the preferred action,
    // else the cancel action, else the only action; none otherwise.
    AlertAction* defaultAction() const;

    bool accessibilityPerformEscape() override;
    bool performDefaultAction() override;
    using ViewController::presentationController;
    PresentationController* presentationController(ViewController* presented, ViewController* presenting,
                                                   ViewController* source) override;

protected:
    void loadView() override;

private:
    QString title_;
    std::optional<QString> message_;
    AlertMetrics metrics_;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::shared_ptr<AlertAction> preferred_;
    std::vector<TextField*> fields_;
    bool choosing_ = false;
};

} // namespace ui

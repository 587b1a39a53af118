#pragma once
// The themed alert: a card in the middle of the dimmed window showing a YDAlert in the
// look of a dialog style. A tap on a button runs that action after the card has faded
// out; a tap outside the card, the Escape key, the escape gesture or a dismissal from
// elsewhere runs the cancel action instead (once), and only when the alert has one.
// Return presses the default button (YDAlertView::defaultActionIndex). By keys, as a
// desktop dialog: the focus starts on the field, else on the default button, so that the
// first Tab moves on from it, and Return and Space press the button the focus is on.

#include "YDPresentationUI/ModalViewController.h"
#include "YDPresentationUI/YDAlert.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/parts/StackView.h"

namespace YDPresentationUI {

// The alert card's fixed sizes, in points, and its fade.
struct YDAlertMetrics {
    double padding = 20;
    double buttonSpacing = 10;
    double textSpacing = 6;
    // Under the title, under the message, and above the buttons.
    double titleGap = 8;
    double messageGap = 16;
    double buttonsGap = 20;
    // Seconds; none with Reduce Motion.
    double fadeDuration = 0.25;
};

class YDAlertView : public ui::View {
public:
    using OnAction = std::function<void(const YDAlert::Action&, std::optional<QString>)>;

    YDAlertView(const YDDialogStyle& style, YDAlert alert, OnAction onAction, const YDAlertMetrics& metrics = {});

    // Called when the view's fitting height may have changed.
    ui::ValueOut<void> onSizeChanged;

    const YDAlert& alert() const { return alert_; }
    const std::vector<ui::Control*>& buttons() const { return buttons_; }
    ui::TextField* field() const { return field_; }
    bool isSideBySide() const { return isSideBySide_; }
    bool hasFocusedField() const { return hasFocusedField_; }

    // The same width, and the height the content needs at it.
    QSizeF sizeThatFits(const QSizeF& size) const override;

    // A button's primary action (or the return key for a submit action).
    void handle(const YDAlert::Action& action);
    // The action the Return key takes: the first primary action, else the cancel action,
    // else the only action; none for any other alert.
    std::optional<std::size_t> defaultActionIndex() const;
    // Takes the default action as a press on its button does; false when there is none
    // or its button is disabled (a submit action while the text is empty).
    bool performDefaultAction();

protected:
    void layoutSubviews() override;
    void showEvent(QShowEvent* event) override;

private:
    void updateSubmitButtons();
    void layOutButtons(double width) const;

    YDAlert alert_;
    // A chosen action with the field's trimmed text; the handler is the constructor's.
    struct Chosen {
        YDAlert::Action action;
        std::optional<QString> text;
    };
    ui::ValueOut<Chosen> onAction_;
    YDAlertMetrics metrics_;
    std::vector<ui::Control*> buttons_;
    ui::TextField* field_ = nullptr;
    ui::ScrollView* scroll_;
    ui::StackView* stack_;
    ui::StackView* buttonStack_;
    bool hasFocusedField_ = false;
    // The default button has been given the focus once (an alert without a field).
    bool hasFocusedDefault_ = false;
    mutable bool isSideBySide_ = false;
};

struct YDAlertPresenter {
    // A card controller ready to be presented (not presented yet).
    static ModalViewController* makeController(const YDAlert& alert, const YDDialogStyle& style,
                                               const YDAlertMetrics& metrics = {});
};

} // namespace YDPresentationUI

#pragma once
// PelloraStepper: the kit's minus/plus stepper over a 34-point pill, 44 points high.
// It holds no number: its owner describes the state in a Value (the text shown, the
// text spoken, and one closure per direction; a missing closure disables that button)
// and answers a step by setting the next Value. Adjustable for assistive technologies.
// Main thread.
//
//     stepper->setValue({QString::number(n), tr("%n takes", "", n),
//                        n > 1 ? std::function<void()>([=] { setCount(n - 1); }) : nullptr,
//                        [=] { setCount(n + 1); }});

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraPressable.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraSymbol.h"

#include <functional>
#include <optional>

namespace PelloraUI {

class PelloraStepper : public ui::View {
public:
    struct Value {
        QString text;
        QString spokenText;
        std::function<void()> decrease;
        std::function<void()> increase;
    };
    static constexpr double stepperHeight = 44;
    static constexpr double buttonWidth = 44;
    static constexpr double labelMinimumWidth = 48;
    static constexpr double pillHeight = 34;
    static constexpr double pillRadius = PelloraRadius::control;

    explicit PelloraStepper(const ComponentTheme& theme);

    void setValue(Value value);
    const std::optional<Value>& value() const { return value_; }
    PelloraPressable* less() const { return less_; }
    PelloraPressable* more() const { return more_; }
    PelloraLabel* label() const { return label_; }
    double symbolPointSize() const;

    QSize sizeHint() const override;
    QSizeF sizeThatFits(const QSizeF&) const override { return QSizeF(sizeHint()); }
    ui::AccessibilityTraits accessibilityTraits() const override { return ui::AccessibilityTrait::adjustable; }
    void accessibilityIncrement() override;
    void accessibilityDecrement() override;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    class StepButton;
    void applyLook();
    void step(bool up);

    std::optional<Value> value_;
    ColorTokens colors_;
    PelloraLabel* label_;
    PelloraPressable* less_;
    PelloraPressable* more_;
};

} // namespace PelloraUI

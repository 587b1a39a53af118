#pragma once
// PelloraStepper: the kit's minus/plus stepper, the kit's look of ui::Stepper: two 44-point
// buttons either side of a callout label over a 34-point pill, 44 points high. It holds
// no number: its owner describes the state in a Value (the text shown, the text spoken,
// and one closure per direction; a missing closure disables that button) and answers a
// step by setting the next Value. Each button takes keyboard focus and answers Space
// (held: 0.9 alpha); adjustable for assistive technologies. Its symbols follow the text
// size, its colours the theme. Main thread.
//
//     stepper->setValue({QString::number(n), tr("%n takes", "", n),
//                        n > 1 ? std::function<void()>([=] { setCount(n - 1); }) : nullptr,
//                        [=] { setCount(n + 1); }});

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "platform/ui/controls/Stepper.h"

#include <optional>

namespace PelloraUI {

class PelloraStepper : public ui::Stepper {
public:
    using Value = ui::Stepper::Described;
    static constexpr double stepperHeight = 44;
    static constexpr double buttonWidth = 44;
    static constexpr double labelMinimumWidth = 48;
    static constexpr double pillHeight = 34;
    static constexpr double pillRadius = PelloraRadius::control;

    explicit PelloraStepper(const ComponentTheme& theme);

    // The owner's Value in place of the platform stepper's number.
    void setValue(Value value) { setDescribed(std::move(value)); }
    const std::optional<Value>& value() const { return described(); }
    PelloraLabel* label() const { return label_; }
    double symbolPointSize() const;
    // Adjustable only, also while disabled, as the kit has always said.
    ui::AccessibilityTraits accessibilityTraits() const override { return ui::AccessibilityTrait::adjustable; }

private:
    void applyLook();

    ColorTokens colors_;
    PelloraLabel* label_;
};

} // namespace PelloraUI

#pragma once
// The sheet's own stars stepper, the sheet's look of ui::Stepper: a minus and a plus
// button, 44 points square each, over one 34-point capsule (or the style's fixed button
// radius) in the surface colour; 88 by 44 points in all. Each tap steps the value by
// `stepValue` within the bounds and sends valueChanged when it moved; a button that can
// do nothing is disabled and drawn in the secondary text colour. Each button takes
// keyboard focus (a capsule ring) and answers Space and Return; held, it is drawn at 0.7
// alpha. Writes through the interface clamp the value (the upper bound last, so crossed
// bounds leave it at the maximum) and send nothing. No snapping: the panel keeps the
// stars on halves itself. Assistive technologies see one adjustable element whose value
// is the number in the user's locale; swiping up and down steps it. Main thread.
//
//   auto* stars = new StarsButtons(style);
//   stars->setMinimumValue(1); stars->setMaximumValue(5); stars->setStepValue(0.5);

#include "YDCreateOverlay/style/StarsStepping.h"
#include "YDCreateOverlay/style/CreateOverlayStyle.h"
#include "platform/ui/controls/Stepper.h"

namespace YDCreateOverlay {

// ui::Stepper seen through StarsStepping, in the look it is given: the platform's, or
// the sheet's own (StarsButtons).
class SteppedStars : public ui::Stepper, public StarsStepping {
public:
    explicit SteppedStars(ui::StepperStyle look, QWidget* parent = nullptr) : Stepper(std::move(look), parent) {}

    ui::Control* control() override { return this; }
    double value() const override { return Stepper::value(); }
    void setValue(double value) override { Stepper::setValue(value); }
    double minimumValue() const override { return Stepper::minimumValue(); }
    void setMinimumValue(double value) override { Stepper::setMinimumValue(value); }
    double maximumValue() const override { return Stepper::maximumValue(); }
    void setMaximumValue(double value) override { Stepper::setMaximumValue(value); }
    double stepValue() const override { return Stepper::stepValue(); }
    void setStepValue(double value) override { Stepper::setStepValue(value); }
};

class StarsButtons : public SteppedStars {
public:
    static constexpr double buttonSide = 44;
    static constexpr double pillHeight = 34;

    explicit StarsButtons(const CreateOverlayStyle& style, QWidget* parent = nullptr);

    // The sheet's look of the stepper.
    static ui::StepperStyle look(const CreateOverlayStyle& style);

    // Adjustable only, also while disabled, as the sheet has always said.
    ui::AccessibilityTraits accessibilityTraits() const override { return ui::AccessibilityTrait::adjustable; }

protected:
    // The buttons fill the control: a press on one that can do nothing stops here and
    // does not reach the panel behind.
    void mousePressEvent(QMouseEvent* event) override;
};

// The stepper the style asks for: `StarsButtons`, or the platform's stepper.
StarsStepping* makeStarsStepper(const CreateOverlayStyle& style, QWidget* parent = nullptr);

} // namespace YDCreateOverlay

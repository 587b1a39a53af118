#pragma once
// The rating control of a star card, seen through one small interface so that the sheet
// can use either the platform's look of `ui::Stepper` or its own two-button look
// (`StarsButtons`); the style's `stars` says which. The four numbers read and write as
// a stepper's do: writes take effect at once and send no event; a step the user makes
// that changes the value sends `valueChanged`. Main thread.
//
//   StarsStepping* stepper = makeStarsStepper(style);
//   stepper->setMinimumValue(1); stepper->setMaximumValue(5); stepper->setStepValue(0.5);
//   stepper->control()->addAction(ui::ControlEvent::valueChanged, [stepper] { use(stepper->value()); });

#include "platform/ui/Control.h"

namespace YDCreateOverlay {

// Which stepper the text-card panel uses.
enum class StarsStepper { system, buttons };

class StarsStepping {
public:
    virtual ~StarsStepping() = default;
    // The control itself, to place, label and listen to.
    virtual ui::Control* control() = 0;
    virtual double value() const = 0;
    virtual void setValue(double value) = 0;
    virtual double minimumValue() const = 0;
    virtual void setMinimumValue(double value) = 0;
    virtual double maximumValue() const = 0;
    virtual void setMaximumValue(double value) = 0;
    virtual double stepValue() const = 0;
    virtual void setStepValue(double value) = 0;
};

} // namespace YDCreateOverlay

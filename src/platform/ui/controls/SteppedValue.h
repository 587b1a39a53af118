#pragma once
// A stepper's number: a value kept between a lower and an upper bound, moved by steps.
// Writing the value or a bound clamps the value (the upper bound last); a step reports
// whether it moved the value. The platform's stepper and the sheets' own steppers keep
// one. A value; any thread.
//
//   ui::SteppedValue stars{.value = 5, .minimum = 1, .maximum = 5, .step = 0.5};
//   if (stars.stepBy(-1)) sendActions(ui::ControlEvent::valueChanged); // 4.5

#include <algorithm>

namespace ui {

struct SteppedValue {
    double value = 0;
    double minimum = 0;
    double maximum = 100;
    double step = 1;

    double clamped(double candidate) const { return std::min(std::max(candidate, minimum), maximum); }
    void setValue(double candidate) { value = clamped(candidate); }
    void setMinimum(double bound)
    {
        minimum = bound;
        value = clamped(value);
    }
    void setMaximum(double bound)
    {
        maximum = bound;
        value = clamped(value);
    }
    // One step down (-1) or up (+1); false when the bounds leave the value where it was.
    bool stepBy(int direction)
    {
        const double candidate = clamped(value + step * direction);
        if (candidate == value)
            return false;
        value = candidate;
        return true;
    }
    bool canDecrement() const { return minimum < value; }
    bool canIncrement() const { return value < maximum; }
};

} // namespace ui

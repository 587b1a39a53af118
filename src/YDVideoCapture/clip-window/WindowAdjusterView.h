#pragma once
// The clip window's start for assistive technologies: one adjustable element over the
// strip; increment and decrement move the window half a second.
//
//   adjuster->onStep = [this](double seconds) { step(seconds); };
//
// Main thread.

#include "platform/ui/ValueOut.h"
#include "platform/ui/View.h"

namespace YDVideoCapture {

class WindowAdjusterView : public ui::View {
public:
    explicit WindowAdjusterView(QWidget* parent = nullptr);

    ui::ValueOut<double> onStep;

    ui::AccessibilityTraits accessibilityTraits() const override { return ui::AccessibilityTrait::adjustable; }
    void accessibilityIncrement() override { onStep.send(0.5); }
    void accessibilityDecrement() override { onStep.send(-0.5); }
};

} // namespace YDVideoCapture

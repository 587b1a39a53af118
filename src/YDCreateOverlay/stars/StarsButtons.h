#pragma once
// The sheet's own stars stepper: a minus and a plus button, 44 points square each, over
// one 34-point capsule in the surface colour; 88 by 44 points in all. Each tap steps the
// value by `stepValue` within the bounds and sends valueChanged when it moved; a button
// that can do nothing is disabled and drawn in the secondary text colour. Writes through
// the interface clamp the value (the upper bound last, so crossed bounds leave it at the
// maximum) and send nothing. No snapping: the panel keeps the stars on halves itself.
// Assistive technologies see one adjustable element whose value is the number in the
// user's locale; swiping up and down steps it. Main thread.
//
//   auto* stars = new StarsButtons(style);
//   stars->setMinimumValue(1); stars->setMaximumValue(5); stars->setStepValue(0.5);

#include "YDCreateOverlay/stars/StarsStepping.h"
#include "YDCreateOverlay/style/CreateOverlayStyle.h"
#include "design-system/YDDesignSystem/YDControl.h"
#include "platform/ui/SteppedValue.h"

namespace YDCreateOverlay {

class SheetButton;

class StarsButtons : public YDDesignSystem::YDControl, public StarsStepping {
public:
    static constexpr double buttonSide = 44;
    static constexpr double pillHeight = 34;

    explicit StarsButtons(const CreateOverlayStyle& style, QWidget* parent = nullptr);

    ui::Control* control() override { return this; }
    double value() const override { return number_.value; }
    void setValue(double value) override;
    double minimumValue() const override { return number_.minimum; }
    void setMinimumValue(double value) override;
    double maximumValue() const override { return number_.maximum; }
    void setMaximumValue(double value) override;
    double stepValue() const override { return number_.step; }
    void setStepValue(double value) override { number_.step = value; }

    SheetButton* less() const { return less_; }
    SheetButton* more() const { return more_; }

    QSizeF sizeThatFits(const QSizeF&) const override { return QSizeF(2 * buttonSide, buttonSide); }
    QSize sizeHint() const override;

    QString accessibilityValue() const override;
    ui::AccessibilityTraits accessibilityTraits() const override { return ui::AccessibilityTrait::adjustable; }
    void accessibilityIncrement() override { step(+1); }
    void accessibilityDecrement() override { step(-1); }

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    void step(int direction);
    void refresh();

    ui::SteppedValue number_;
    SheetButton* less_;
    SheetButton* more_;
    CreateOverlayStyle style_;
};

// The stepper the style asks for: `StarsButtons`, or the platform's stepper.
StarsStepping* makeStarsStepper(const CreateOverlayStyle& style, QWidget* parent = nullptr);

} // namespace YDCreateOverlay

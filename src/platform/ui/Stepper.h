#pragma once
// The platform's stepper: a rounded pill 94 x 32 points split into a minus and a plus
// half. A tap on a half steps the value by `stepValue` down or up, kept between the
// bounds, and sends valueChanged when the value moved; a half that can do nothing is
// dimmed. Writing the value or a bound clamps the value (the upper bound last) and sends
// nothing. Assistive technologies see one adjustable element whose value is the number
// in the user's locale. Main thread.
//
//   auto* stepper = new ui::Stepper(row);
//   stepper->setMinimumValue(1); stepper->setMaximumValue(5); stepper->setStepValue(0.5);
//   stepper->addAction(ui::ControlEvent::valueChanged, [stepper] { use(stepper->value()); });

#include "platform/ui/Control.h"

namespace ui {

class Stepper : public Control {
public:
    explicit Stepper(QWidget* parent = nullptr);

    static constexpr double intrinsicWidth = 94;
    static constexpr double intrinsicHeight = 32;

    double value() const { return value_; }
    void setValue(double value);
    double minimumValue() const { return minimum_; }
    void setMinimumValue(double value);
    double maximumValue() const { return maximum_; }
    void setMaximumValue(double value);
    double stepValue() const { return step_; }
    void setStepValue(double value) { step_ = value; }

    // Whether a step down, or up, would change the value.
    bool canDecrement() const { return minimum_ < value_; }
    bool canIncrement() const { return value_ < maximum_; }

    QSize sizeHint() const override;
    QSizeF sizeThatFits(const QSizeF&) const override { return QSizeF(intrinsicWidth, intrinsicHeight); }

    QString accessibilityValue() const override;
    AccessibilityTraits accessibilityTraits() const override;
    void accessibilityIncrement() override { step(+1); }
    void accessibilityDecrement() override { step(-1); }

protected:
    void draw(QPainter& painter) override;
    void endTracking(const QPointF& location) override;
    void stateDidChange() override { update(); }

private:
    double clamped(double value) const;
    void step(int direction);

    double value_ = 0;
    double minimum_ = 0;
    double maximum_ = 100;
    double step_ = 1;
};

} // namespace ui

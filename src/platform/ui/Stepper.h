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
#include "platform/ui/SteppedValue.h"

namespace ui {

class Stepper : public Control {
public:
    explicit Stepper(QWidget* parent = nullptr);

    static constexpr double intrinsicWidth = 94;
    static constexpr double intrinsicHeight = 32;

    double value() const { return number_.value; }
    void setValue(double value);
    double minimumValue() const { return number_.minimum; }
    void setMinimumValue(double value);
    double maximumValue() const { return number_.maximum; }
    void setMaximumValue(double value);
    double stepValue() const { return number_.step; }
    void setStepValue(double value) { number_.step = value; }

    // Whether a step down, or up, would change the value.
    bool canDecrement() const { return number_.canDecrement(); }
    bool canIncrement() const { return number_.canIncrement(); }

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
    void step(int direction);

    SteppedValue number_;
};

} // namespace ui

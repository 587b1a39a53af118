#pragma once
// The rewatch view's playback position: a thin track, its filled part and a round
// handle. Pressing or dragging moves it to the finger and sends value-changed; touch-down
// and touch-up tell when a scrub begins and ends.
//
//   scrubber->addAction(ui::ControlEvent::valueChanged, [this] { scrubbed(); });
//   scrubber->setFraction(time / duration);
//
// Main thread.

#include "design-system/YDDesignSystem/YDControl.h"

namespace YDVideoCapture {

class ScrubberView : public YDDesignSystem::YDControl {
public:
    explicit ScrubberView(QWidget* parent = nullptr);

    void styleScrubber();
    double fraction() const { return fraction_; }
    void setFraction(double fraction);

    QString accessibilityValue() const override;
    ui::AccessibilityTraits accessibilityTraits() const override { return ui::AccessibilityTrait::adjustable; }
    void accessibilityIncrement() override;
    void accessibilityDecrement() override;

protected:
    bool beginTracking(const QPointF& location) override;
    bool continueTracking(const QPointF& location) override;
    void draw(QPainter& painter) override;

private:
    double fraction_ = 0;
};

} // namespace YDVideoCapture

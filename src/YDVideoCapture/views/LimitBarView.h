#pragma once
// The countdown sheet's recording limit: a row of 62 bars the user drags a handle over
// to say where the take stops by itself. The part already recorded shows in the
// gradient's last colour and the limit never falls before one second after it; at the
// far right (0.995 or more) there is no early stop and the value reads `end`. Every
// 5 s step (30 s on spans over 3 minutes) passed while dragging plays a step feel.
//
//   limit->configure(QStringLiteral("60s"), 60, model->totalLength());
//   const std::optional<double> stop = limit->limit();   // none: no early stop
//
// Main thread.

#include "YDVideoCapture/session/CameraHaptics.h"
#include "YDVideoCapture/views/RecordingTheme.h"
#include "design-system/YDDesignSystem/YDControl.h"
#include "platform/ui/parts/Label.h"

#include <memory>
#include <optional>

namespace YDVideoCapture {

class LimitBarView : public YDDesignSystem::YDControl {
public:
    explicit LimitBarView(QWidget* parent = nullptr);

    std::shared_ptr<CameraHaptics> haptics;

    void setUp(const RecordingTheme& theme);
    void configure(const QString& end, double span, double recordedSeconds);
    // Moves the limit to `x` points from the left edge (the user's drag).
    void moveLimit(double x);

    double fraction() const { return fraction_; }
    double span() const { return span_; }
    double recordedSeconds() const { return recordedSeconds_; }
    QString end() const { return end_; }
    // Seconds, or none at the far right.
    std::optional<double> limit() const;
    ui::Label* value() const { return value_; }
    // The bars' path for a bar of `size`.
    static QPainterPath bars(QSizeF size);

    QString accessibilityValue() const override;
    ui::AccessibilityTraits accessibilityTraits() const override { return ui::AccessibilityTrait::adjustable; }
    void accessibilityIncrement() override;
    void accessibilityDecrement() override;

protected:
    bool beginTracking(const QPointF& location) override;
    bool continueTracking(const QPointF& location) override;
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    void refreshTexts();

    std::vector<QColor> gradient_;
    double fraction_ = 1;
    double span_ = 1;
    double recordedSeconds_ = 0;
    QString end_;
    ui::View* handle_;
    ui::Label* value_;
};

} // namespace YDVideoCapture

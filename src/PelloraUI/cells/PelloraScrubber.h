#pragma once
// PelloraScrubber: a thin light-on-dark position slider drawn over video: a 3-point
// track, the filled part up to the position, a 12-point knob with a soft shadow and
// optional tick marks. It sends value-changed for every position the user picks (touch
// or assistive adjustment, ±0.05) and once more when a drag ends; while a drag runs,
// positions set from outside (the player's clock) are ignored. Main thread.
//
//     scrubber->addAction(ui::ControlEvent::valueChanged, [=] { player.seek(scrubber->shown()); });
//     player.onTime = [=](double f) { scrubber->setShown(f); };

#include "PelloraUI/tokens/PelloraTheming.h"
#include "design-system/YDDesignSystem/YDControl.h"

#include <QPointer>
#include <vector>

namespace PelloraUI {

class PelloraScrubber : public YDDesignSystem::YDControl {
public:
    static constexpr double intrinsicHeight = 22;
    static constexpr double trackHeight = 3;
    static constexpr double knobSide = 12;
    static constexpr double adjustmentStep = 0.05;

    explicit PelloraScrubber(const ComponentTheme& theme);
    ~PelloraScrubber() override;
    // The knob's view (it lives in the scrubber's parent once it has one).
    ui::View* knob() const { return knob_; }

    double shown() const { return shown_; }
    // Clamped to 0...1; ignored while the user scrubs.
    void setShown(double fraction);
    const std::vector<double>& marks() const { return marks_; }
    void setMarks(std::vector<double> marks);
    bool isScrubbing() const { return scrubbing_; }
    int tickCount() const { return int(marks_.size()); }

    QRectF trackFrame() const;
    QRectF fillFrame() const;
    QRectF knobFrame() const;
    QRectF tickFrame(int index) const;

    QSize sizeHint() const override { return QSize(200, int(intrinsicHeight)); }
    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), intrinsicHeight); }
    bool pointInside(const QPointF& point) const override;
    ui::AccessibilityTraits accessibilityTraits() const override { return ui::AccessibilityTrait::adjustable; }
    void accessibilityIncrement() override;
    void accessibilityDecrement() override;

protected:
    bool beginTracking(const QPointF& location) override;
    bool continueTracking(const QPointF& location) override;
    void endTracking(const QPointF& location) override;
    void cancelTracking() override;
    void draw(QPainter& painter) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();
    void placeKnob();
    void moveTo(double x);

    double shown_ = 0;
    std::vector<double> marks_;
    bool scrubbing_ = false;
    ColorTokens colors_;
    QPointer<ui::View> knob_;
};

} // namespace PelloraUI

#pragma once
// The kit's on/off toggle: a pill-shaped track 51 x 31 points with a round knob that
// sits at the trailing end when on. The knob stretches while pressed and follows the
// finger when dragged; the value follows the side the knob is released on, and a tap
// flips it. With the On/Off Labels setting the knob shows a check (on) or a ring (off).
// Changes made by the user play the selection feedback, then send valueChanged;
// setOn() changes silently. While focused, Space flips it, and the arrows, Page Up and
// Down, Home and End set it (ui::adjustmentForKey: up and the upper end are on).

#include "YDControls/ControlSkin.h"
#include "design-system/YDDesignSystem/YDControl.h"
#include "platform/ui/AnimatedValue.h"

#include <optional>

namespace YDControls {

class SoftSwitch : public YDDesignSystem::YDControl {
public:
    SoftSwitch(ControlSkin skin, ControlFeedback feedback, bool isOn);

    bool isOn() const { return isOn_; }
    // The program's change: no feedback, no event.
    void setOn(bool on, bool animated);
    // A change as if the user made it (owners that forward a tap from elsewhere).
    void flip();

    const ControlSkin& skin() const { return skin_; }
    void setSkin(ControlSkin skin);

    // Where the knob rests or is dragged to, in the current press state.
    QRectF knobFrame() const;
    // What is on screen now: the knob's frame, the track's colour, the glyphs.
    QRectF presentedKnobFrame() const { return knob_; }
    QColor presentedTrackColor() const { return trackColor_.value(); }
    bool isCheckGlyphShown() const { return checkShown_; }
    bool isRingGlyphShown() const { return ringShown_; }
    bool isPressed() const { return isPressed_; }
    bool isDragging() const { return dragKnobX_.has_value(); }
    // On while dragging when the knob's centre is past the midline on the trailing side.
    bool looksOn() const;

    static constexpr double intrinsicWidth = 51;
    static constexpr double intrinsicHeight = 31;

    QSize sizeHint() const override { return QSize(int(intrinsicWidth), int(intrinsicHeight)); }
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool pointInside(const QPointF& point) const override;
    bool canBecomeFocused() const override { return isEnabled(); }

    // Assistive technologies see a toggle button whose value is "1" or "0"; setting the
    // traits or the value from outside changes nothing.
    ui::AccessibilityTraits accessibilityTraits() const override;
    void setAccessibilityTraits(ui::AccessibilityTraits) override {}
    QString accessibilityValue() const override { return isOn_ ? QStringLiteral("1") : QStringLiteral("0"); }
    void setAccessibilityValue(const QString&) override {}
    bool accessibilityActivate() override;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    QPainterPath focusHaloShape() const override;
    bool beginTracking(const QPointF& location) override;
    bool continueTracking(const QPointF& location) override;
    void endTracking(const QPointF& location) override;
    void cancelTracking() override;
    void pressesBegan(QKeyEvent* event) override;
    void pressesEnded(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applySkin();
    void updateTrackColor(bool animated);
    void updateGlyphs();
    void updateKnob(bool animated);
    void layOutKnob(bool animated, const ui::Animation& animation);
    void knobTravelled();
    bool trailingIsRight() const { return layoutDirection() != Qt::RightToLeft; }

    bool isOn_;
    ControlSkin skin_;
    ControlFeedback feedback_;
    bool isPressed_ = false;
    double touchStartX_ = 0;
    double dragStartKnobX_ = 0;
    QSizeF haloSize_;
    std::optional<double> dragKnobX_;
    bool followsLabelsSetting_ = false;
    // The knob drawn: it moves from knobStart_ to knobFrame() as knobTravel_ goes from 0 to 1.
    QRectF knob_;
    QRectF knobStart_;
    ui::AnimatedValue<double> knobTravel_{1.0, [this] { knobTravelled(); }};
    ui::AnimatedValue<QColor> trackColor_{QColor(), [this] { update(); }};
    bool checkShown_ = false;
    bool ringShown_ = false;
};

} // namespace YDControls

#pragma once
// PelloraPressable: what every pressable kit control shares. It is a YDControl (a tap
// sends the primary action) that behaves as a button (ui::Control::behaveAsButton): it
// takes keyboard focus by Tab while enabled (a click leaves the focus where it was),
// Space or Return while focused (held: highlighted)
// and assistive activation while enabled run the primary action, and it reads as a
// button ("not enabled" while disabled). It takes touches within at least 44 × 44 points
// about its centre. applyPressLook() gives the
// kit's press feedback: 0.9 alpha at once while highlighted and, for controls that
// scale, 0.97 over 0.12 s (at once under Reduce Motion).
//
// PelloraPress is that touch area and press scale as a member, for a kit control built
// on another base (PelloraButton on ui::ConfiguredButton). Main thread.
//
//     PelloraPress press_{this};
//     bool pointInside(const QPointF& point) const override { return press_.contains(point); }
//     void stateDidChange() override { Base::stateDidChange(); press_.applyScale(true); }

#include "design-system/YDDesignSystem/YDControl.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/parts/StackView.h"

#include <optional>

namespace PelloraUI {

class PelloraPress {
public:
    explicit PelloraPress(ui::Control* control);

    // Within the control's bounds grown to at least 44 × 44 points about its centre.
    bool contains(const QPointF& point) const;
    // 0.97 while highlighted, 1 otherwise, over 0.12 s (at once under Reduce Motion);
    // a control that does not scale keeps 1.
    void applyScale(bool scales);
    double scale() const { return scale_.value(); }

private:
    ui::Control* control_;
    ui::AnimatedValue<double> scale_;
};

class PelloraPressable : public YDDesignSystem::YDControl {
public:
    explicit PelloraPressable(QWidget* parent = nullptr);

    bool pointInside(const QPointF& point) const override;

    double pressScale() const { return press_.scale(); }

protected:
    // Alpha for the state (the disabled alpha when given and disabled), and the scale.
    void applyPressLook(bool scales, std::optional<double> disabledAlpha = std::nullopt);
    // The focus ring of a control drawn as a rounded rectangle of `radius` filling its
    // bounds (the choice rows and chips).
    QPainterPath roundedFocusRing(double radius) const;

private:
    PelloraPress press_{this};
};

} // namespace PelloraUI

#pragma once
// PelloraPressable: what every pressable kit control shares. It is a YDControl (a tap
// sends the primary action), takes keyboard focus while enabled, answers Space (held:
// highlighted; released: the primary action), is activated by assistive technologies
// while enabled, reads as a button (and "not enabled" while disabled), and takes
// touches within at least 44 × 44 points about its centre. applyPressLook() gives the
// kit's press feedback: 0.9 alpha at once while highlighted and, for controls that
// scale, 0.97 over 0.12 s (at once under Reduce Motion).
//
// PelloraPress is that touch area, Space handling and press scale as a member, for a kit
// control built on another base (PelloraButton on ui::ConfiguredButton). Main thread.
//
//     PelloraPress press_{this};
//     bool pointInside(const QPointF& point) const override { return press_.contains(point); }
//     void stateDidChange() override { Base::stateDidChange(); press_.applyScale(true); }

#include "design-system/YDDesignSystem/YDControl.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/StackView.h"

#include <optional>

class QKeyEvent;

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
    // Space while focused and enabled: held highlights, released runs the primary action.
    // True when the press was taken.
    bool pressBegan(QKeyEvent* event);
    bool pressEnded(QKeyEvent* event);

private:
    ui::Control* control_;
    ui::AnimatedValue<double> scale_;
};

class PelloraPressable : public YDDesignSystem::YDControl {
public:
    explicit PelloraPressable(QWidget* parent = nullptr);

    bool pointInside(const QPointF& point) const override;
    bool canBecomeFocused() const override { return isEnabled(); }
    ui::AccessibilityTraits accessibilityTraits() const override;
    bool accessibilityActivate() override;

    double pressScale() const { return press_.scale(); }

protected:
    // Alpha for the state (the disabled alpha when given and disabled), and the scale.
    void applyPressLook(bool scales, std::optional<double> disabledAlpha = std::nullopt);
    // The focus ring of a control drawn as a rounded rectangle of `radius` filling its
    // bounds (the choice rows and chips).
    QPainterPath roundedFocusRing(double radius) const;

    void pressesBegan(QKeyEvent* event) override;
    void pressesEnded(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    PelloraPress press_{this};
};

} // namespace PelloraUI

#pragma once
// PelloraPressable: what every pressable kit control shares. It is a YDControl (a tap
// sends the primary action), takes keyboard focus while enabled, answers Space (held:
// highlighted; released: the primary action), is activated by assistive technologies
// while enabled, reads as a button (and "not enabled" while disabled), and takes
// touches within at least 44 × 44 points about its centre. applyPressLook() gives the
// kit's press feedback: 0.9 alpha at once while highlighted and, for controls that
// scale, 0.97 over 0.12 s (at once under Reduce Motion).

#include "design-system/YDDesignSystem/YDControl.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/StackView.h"

#include <optional>

namespace PelloraUI {

class PelloraPressable : public YDDesignSystem::YDControl {
public:
    explicit PelloraPressable(QWidget* parent = nullptr);

    bool pointInside(const QPointF& point) const override;
    bool canBecomeFocused() const override { return isEnabled(); }
    ui::AccessibilityTraits accessibilityTraits() const override;
    bool accessibilityActivate() override;

    double pressScale() const { return scale_.value(); }

protected:
    // Alpha for the state (the disabled alpha when given and disabled), and the scale.
    void applyPressLook(bool scales, std::optional<double> disabledAlpha = std::nullopt);

    void pressesBegan(QKeyEvent* event) override;
    void pressesEnded(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ui::AnimatedValue<double> scale_{1.0, [this] { ui::setTransformScale(this, scale_.value()); }};
};

} // namespace PelloraUI

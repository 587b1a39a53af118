#pragma once
// PelloraPressable: what every pressable kit control shares. It is a YDControl (a tap
// sends the primary action), takes keyboard focus while enabled, answers Space (held:
// highlighted; released: the primary action), is activated by assistive technologies
// while enabled, reads as a button (and "not enabled" while disabled), and takes
// touches within at least 44 × 44 points about its centre.

#include "design-system/YDDesignSystem/YDControl.h"

namespace PelloraUI {

class PelloraPressable : public YDDesignSystem::YDControl {
public:
    explicit PelloraPressable(QWidget* parent = nullptr);

    bool pointInside(const QPointF& point) const override;
    bool canBecomeFocused() const override { return isEnabled(); }
    ui::AccessibilityTraits accessibilityTraits() const override;
    bool accessibilityActivate() override;

protected:
    void pressesBegan(QKeyEvent* event) override;
    void pressesEnded(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
};

} // namespace PelloraUI

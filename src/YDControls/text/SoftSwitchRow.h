#pragma once
// A settings row: a title on the leading side and a SoftSwitch on the trailing side.
// A tap anywhere on the row flips the switch (the switch handles taps and drags on
// itself); assistive technologies see one toggle element labelled with the title.
// Changes are reported by `toggle`'s valueChanged event.

#include "YDControls/SoftSwitch.h"
#include "platform/ui/parts/Label.h"

namespace YDControls {

class SoftSwitchRow : public YDDesignSystem::YDControl {
public:
    SoftSwitchRow(const QString& title, ControlSkin skin, ControlFeedback feedback, bool isOn);

    ui::Label* titleLabel() const { return titleLabel_; }
    SoftSwitch* toggle() const { return toggle_; }

    QWidget* hitTest(const QPointF& point) override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    QString accessibilityLabel() const override;
    ui::AccessibilityTraits accessibilityTraits() const override;
    void setAccessibilityTraits(ui::AccessibilityTraits) override {}
    QString accessibilityValue() const override { return toggle_->accessibilityValue(); }
    void setAccessibilityValue(const QString&) override {}
    bool accessibilityActivate() override;

    static constexpr double spacing = 12;
    static constexpr double minimumHeight = 44;

protected:
    void layoutSubviews() override;
    void changeEvent(QEvent* event) override;

private:
    void syncEnabled();
    double titleWidth(double width) const;

    ui::Label* titleLabel_;
    SoftSwitch* toggle_;
};

} // namespace YDControls

#pragma once
// PelloraSegmentedControl: the kit's segmented control. It dresses the design system's
// SlidingSegmentedControl (which draws the segments and handles touches, drags, keys and
// focus) in the kit's colours, type and haptics (a tick on every pick, the engine warmed
// at touch-down), keeps the chosen index, and relays the user's picks as its own
// value-changed event; setSelectedIndex() moves the thumb without an event. Main thread.
//
//     auto* mode = new PelloraSegmentedControl(theme, {tr("Words"), tr("Meaning")}, 0);
//     mode->addAction(ui::ControlEvent::valueChanged, [this, mode] { search(mode->selectedIndex()); });

#include "PelloraUI/tokens/PelloraTheming.h"
#include "YDControls/SlidingSegmentedControl.h"
#include "design-system/YDDesignSystem/YDControl.h"

#include <set>
#include <vector>

namespace PelloraUI {

// The kit's look and feedback for the shared controls.
YDControls::ControlSkin pelloraControlSkin(const ColorTokens& colors);
YDControls::ControlFeedback pelloraControlFeedback();

class PelloraSegmentedControl : public YDDesignSystem::YDControl {
public:
    PelloraSegmentedControl(const ComponentTheme& theme, std::vector<QString> titles, int selectedIndex);

    int selectedIndex() const { return selected_; }
    // Ignored outside the titles or when unchanged; sends no event.
    void setSelectedIndex(int index);
    std::set<int> unavailableIndices() const { return control_->unavailableIndices(); }
    void setUnavailableIndices(std::set<int> indices) { control_->setUnavailableIndices(std::move(indices)); }
    YDControls::SlidingSegmentedControl* control() const { return control_; }

    QString accessibilityLabel() const override { return control_->accessibilityLabel(); }
    void setAccessibilityLabel(const QString& label) override { control_->setAccessibilityLabel(label); }
    bool isAccessibilityElement() const override { return false; }
    QWidget* hitTest(const QPointF& point) override;
    QSize sizeHint() const override { return control_->sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return control_->heightForWidth(width); }

protected:
    void layoutSubviews() override;
    void changeEvent(QEvent* event) override;

private:
    std::vector<QString> titles_;
    int selected_;
    ColorTokens colors_;
    YDControls::SlidingSegmentedControl* control_;
};

} // namespace PelloraUI

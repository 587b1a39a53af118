#pragma once
// The round gradient button with a check mark ("Finish"), far right of the record
// button; it casts a soft shadow of the gradient's first colour. Pressed, 0.75.
//
//   finish->setUp(theme);
//   finish->setPrimaryAction([this] { finishTapped(); });
//
// Main thread.

#include "YDVideoCapture/views/IconView.h"
#include "YDVideoCapture/views/RecordingTheme.h"
#include "design-system/YDDesignSystem/YDControl.h"

namespace YDVideoCapture {

class FinishButton : public YDDesignSystem::YDControl {
public:
    explicit FinishButton(QWidget* parent = nullptr);

    void setUp(const RecordingTheme& theme);

    ui::AccessibilityTraits accessibilityTraits() const override { return ui::AccessibilityTrait::button; }
    bool accessibilityActivate() override;

protected:
    void layoutSubviews() override;
    void stateDidChange() override;
    void draw(QPainter& painter) override;

private:
    std::vector<QColor> fill_;
    IconView* check_;
};

} // namespace YDVideoCapture

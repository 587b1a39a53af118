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
#include "platform/ui/Control.h"

namespace YDVideoCapture {

class FinishButton : public ui::ButtonControl {
public:
    explicit FinishButton(QWidget* parent = nullptr);

    void setUp(const RecordingTheme& theme);

protected:
    void layoutSubviews() override;
    void stateDidChange() override;
    void draw(QPainter& painter) override;

private:
    std::vector<QColor> fill_;
    IconView* check_;
};

} // namespace YDVideoCapture

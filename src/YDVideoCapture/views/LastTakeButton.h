#pragma once
// The small rounded square left of the record button: the last take's poster with a
// play mark ("Watch the last take"). Pressed, it dims to 0.7.
//
//   lastTake->setUp(theme);
//   lastTake->picture()->setImage(poster);
//
// Main thread.

#include "YDVideoCapture/views/IconView.h"
#include "YDVideoCapture/views/RecordingTheme.h"
#include "platform/ui/Control.h"

namespace YDVideoCapture {

class LastTakeButton : public ui::ButtonControl {
public:
    explicit LastTakeButton(QWidget* parent = nullptr);

    void setUp(const RecordingTheme& theme);
    IconView* picture() const { return picture_; }
    IconView* play() const { return play_; }

protected:
    void layoutSubviews() override;
    void stateDidChange() override;
    void paintEvent(QPaintEvent* event) override;

private:
    IconView* picture_;
    IconView* play_;
};

} // namespace YDVideoCapture

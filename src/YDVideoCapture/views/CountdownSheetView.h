#pragma once
// The sheet that rises when the countdown button is tapped: "Set countdown" with a 3 s
// and a 10 s segment, the limit bar ("Drag to set recording limit") and "Start
// countdown". It reports the start (the length, and the limit in seconds or none), a
// switch of the length and the escape gesture; the screen shows and hides it.
//
//   sheet->setUp(theme);
//   sheet->onStart = [this](CountdownSheetView::Start start) { ... start.length, start.stopAt ... };
//   sheet->limitBar()->configure(QStringLiteral("No stop"), 1200, 0);
//
// Main thread.

#include "YDVideoCapture/model/RecordingLengths.h"
#include "YDVideoCapture/session/CameraHaptics.h"
#include "YDVideoCapture/views/GradientButton.h"
#include "YDVideoCapture/views/LimitBarView.h"
#include "YDVideoCapture/views/LookButton.h"
#include "YDVideoCapture/views/RecordingTheme.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/parts/Label.h"

#include <memory>
#include <optional>

namespace YDVideoCapture {

class CountdownSheetView : public ui::View {
public:
    struct Start {
        CountdownLength length = CountdownLength::three;
        // Seconds of total recording at which the take stops; none: no early stop.
        std::optional<double> stopAt;
        bool operator==(const Start&) const = default;
    };

    explicit CountdownSheetView(QWidget* parent = nullptr);

    ui::ValueOut<Start> onStart;
    ui::ValueOut<CountdownLength> onSwitch;
    ui::ValueOut<void> onEscape;
    std::shared_ptr<CameraHaptics> haptics;

    void setUp(const RecordingTheme& theme);
    void select(CountdownLength length);
    CountdownLength length() const { return length_; }

    LimitBarView* limitBar() const { return limit_; }
    LookButton* three() const { return three_; }
    LookButton* ten() const { return ten_; }
    GradientButton* start() const { return start_; }

    bool accessibilityPerformEscape() override;

protected:
    void layoutSubviews() override;

private:
    void styleSegments();

    std::optional<RecordingTheme> theme_;
    CountdownLength length_ = CountdownLength::three;
    ui::Label* title_;
    ui::View* segments_;
    LookButton* three_;
    LookButton* ten_;
    ui::Label* caption_;
    LimitBarView* limit_;
    GradientButton* start_;
};

} // namespace YDVideoCapture

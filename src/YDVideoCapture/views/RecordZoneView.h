#pragma once
// The control at the bottom of the camera screen: the record button with the length
// strip and the elapsed time above it, the last-take button on its left, the delete and
// finish buttons on its right. It tracks one finger itself: a tap, a hold of 0.28 s on
// the button (while a hold is allowed), or a slide of more than 10 points that picks a
// recording length (dragging left picks longer ones); it reports them to its delegate.
// After a slide the whole row stays up for 1.1 s, then folds to the length set meanwhile.
//
//   zone->setUp(theme);
//   zone->delegate = screen;        // held weakly
//   zone->setLength(RecordingLength::sixty, true, animated);
//
// Main thread. The hold timer and the fold sleep on `clock`.

#include "YDVideoCapture/session/CameraHaptics.h"
#include "YDVideoCapture/views/FinishButton.h"
#include "YDVideoCapture/views/LastTakeButton.h"
#include "YDVideoCapture/views/LengthStripView.h"
#include "YDVideoCapture/views/LookButton.h"
#include "YDVideoCapture/views/RecordButtonView.h"
#include "YDVideoCapture/views/RecordGesture.h"
#include "YDVideoCapture/views/RecordZoneDelegate.h"
#include "YDVideoCapture/views/RecordingTheme.h"
#include "design-system/YDDesignSystem/YDControl.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Task.h"
#include "platform/ui/parts/Label.h"

#include <memory>
#include <optional>

namespace YDVideoCapture {

class RecordZoneView : public YDDesignSystem::YDControl {
public:
    explicit RecordZoneView(QWidget* parent = nullptr);
    ~RecordZoneView() override;

    std::weak_ptr<RecordZoneDelegate> delegate;
    std::shared_ptr<CameraHaptics> haptics;
    std::shared_ptr<runtime::Clock> clock = runtime::continuousClock();

    LengthStripView* lengths() const { return lengths_; }
    ui::Label* time() const { return time_; }
    RecordButtonView* button() const { return button_; }
    LastTakeButton* lastTake() const { return lastTake_; }
    LookButton* deleteButton() const { return delete_; }
    FinishButton* finish() const { return finish_; }

    bool isRecording = false;
    bool canHold = true;
    bool isHolding() const { return isHolding_; }
    RecordingLength length() const { return length_; }
    bool lengthChangeable() const { return lengthChangeable_; }
    bool isPicking() const { return isPicking_; }

    void setUp(const RecordingTheme& theme);
    void setLength(RecordingLength length, bool changeable, bool animated);
    // Shows every length with `length` on the capsule, and folds 1.1 s later.
    void showPicking(RecordingLength length);

protected:
    bool beginTracking(const QPointF& location) override;
    bool continueTracking(const QPointF& location) override;
    void endTracking(const QPointF& location) override;
    void cancelTracking() override;
    void layoutSubviews() override;

private:
    void perform(const std::vector<RecordGesture::Intent>& intents);
    void slide(double dx);
    void cancelHold();
    void cancelFold();
    std::optional<ui::Animation> stripAnimation() const;

    LengthStripView* lengths_;
    ui::Label* time_;
    RecordButtonView* button_;
    LastTakeButton* lastTake_;
    LookButton* delete_;
    FinishButton* finish_;

    bool isHolding_ = false;
    RecordingLength length_ = RecordingLength::free;
    bool lengthChangeable_ = false;
    RecordGesture gesture_;
    std::optional<runtime::TaskHandle<void>> holdTask_;
    int slideBase_ = 0;
    int slidePick_ = 0;
    bool isPicking_ = false;
    std::optional<runtime::TaskHandle<void>> stripFold_;
};

} // namespace YDVideoCapture

#pragma once
// What the record zone reports of the finger it tracks: a tap on the record button, a
// held take beginning, moving up and ending, a recording length picked on the strip,
// and the one question it asks: whether a slide may pick a length now.
//
//   class Screen : public RecordZoneDelegate { void recordZoneTapped() override { model->toggleRecording(); } ... };
//   zone->delegate = screen;   // held weakly
//
// Main thread.

#include "YDVideoCapture/model/RecordingLengths.h"

namespace YDVideoCapture {

class RecordZoneDelegate {
public:
    virtual ~RecordZoneDelegate() = default;
    // A tap on the record button: start a take, or stop the running one.
    virtual void recordZoneTapped() = 0;
    // The finger stayed on the button long enough: start a held take.
    virtual void recordZoneHoldBegan() = 0;
    // While holding: points the finger is above where the hold began (never negative).
    virtual void recordZoneHoldMoved(double up) = 0;
    // The held take should stop.
    virtual void recordZoneHoldEnded() = 0;
    // The length under the strip's centre when the finger lifted.
    virtual void recordZonePicked(RecordingLength length) = 0;
    // Whether a slide may begin now; asked on every move before the gesture sees it.
    virtual bool recordZoneCanSlide() = 0;
};

} // namespace YDVideoCapture

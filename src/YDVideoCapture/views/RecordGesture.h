#pragma once
// The record zone's reading of one finger: a tap on the record button, a hold (the
// finger stayed 0.28 s on the button with a hold allowed), a sideways slide to pick a
// recording length (more than 10 points before the hold fires, from anywhere in the
// zone), or a press while recording that always ends in a tap. Each step gives the
// intents to perform, in order; the hold timer is the zone's.
//
//   RecordGesture gesture;
//   gesture.begin(point, buttonCentre, zone.isRecording);   // true: start the hold timer
//   auto intents = gesture.moved(point, delegate->recordZoneCanSlide());
//   if (gesture.holdFired(canHold)) ... holdBegan ...
//   intents = gesture.ended();
//
// A value; main thread.

#include <QPointF>

#include <variant>
#include <vector>

namespace YDVideoCapture {

struct RecordGesture {
    struct Intent {
        enum class Kind { holdMoved, slid, slideEnded, tap, holdBegan, holdEnded, slideBegan, slideCancelled };
        Kind kind = Kind::tap;
        // Points up for holdMoved; the horizontal offset for slid and slideEnded.
        double amount = 0;
        bool operator==(const Intent&) const = default;
    };

    enum class State { idle, undecided, stopping, sliding, holding };

    // The touch began within this many points of the button's centre.
    static constexpr double buttonReach = 48;
    static constexpr double slideStart = 10;

    State state = State::idle;
    QPointF start;
    QPointF last;
    // Where a hold began.
    QPointF holdFrom;
    bool onButton = false;
    bool slideRefused = false;

    // Whether the hold timer is to start.
    bool begin(QPointF point, QPointF buttonCentre, bool isRecording);
    std::vector<Intent> moved(QPointF point, bool canSlide);
    // The hold timer fired: the hold begins when it still may.
    std::vector<Intent> holdFired(bool canHold);
    std::vector<Intent> ended();
    std::vector<Intent> cancelled();
};

} // namespace YDVideoCapture

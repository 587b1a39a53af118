#pragma once
// How the timeline's playhead behaves, and the point a zoom keeps in place.
//
// centred: the playhead stands in the middle and the content scrolls under it.
// moving(leading): the content keeps a leading area of `leading` points on the left
// (the gutter), and the playhead travels across the content.
// Plain values, any thread.
//
//     auto mode = TimelinePlayheadMode::moving(68);
//     if (mode.isMoving()) inset = mode.leading();

namespace YDVideoEditor {

class TimelinePlayheadMode {
public:
    static TimelinePlayheadMode centred() { return TimelinePlayheadMode(); }
    static TimelinePlayheadMode moving(double leading)
    {
        TimelinePlayheadMode mode;
        mode.moving_ = true;
        mode.leading_ = leading;
        return mode;
    }

    bool isMoving() const { return moving_; }
    bool isCentred() const { return !moving_; }
    // The leading area's width in the moving mode; 0 when centred.
    double leading() const { return moving_ ? leading_ : 0; }

    bool operator==(const TimelinePlayheadMode& other) const
    {
        return moving_ == other.moving_ && (!moving_ || leading_ == other.leading_);
    }

private:
    TimelinePlayheadMode() = default;
    bool moving_ = false;
    double leading_ = 0;
};

// The point that stays under the same screen x while the zoom changes: `display` is a
// display time in seconds, `screenX` an x in the timeline view.
struct ZoomAnchor {
    double display = 0;
    double screenX = 0;

    bool operator==(const ZoomAnchor&) const = default;
};

} // namespace YDVideoEditor

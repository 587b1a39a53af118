#pragma once
// The teleprompter's clock and position: one scroll offset in points, moved once per
// display frame while recording. Free, the text rolls up at a reading speed (a multiple
// of 150 words a minute spread over the laid-out height); following the voice, it
// glides to a target on a critically damped spring (stiffness 100, damping 20) and rests
// there. Nothing moves while the user drags. Frames run only while there is work left.
//
//   TeleprompterScroller scroller(view);          // its display link lives on `view`
//   scroller.onScroll = [text](double y) { text->setOffset(y); };
//   scroller.setContent(300, 3000, 400);
//   scroller.start();                             // 25 pt a second at speed 1
//
// Main thread.

#include "platform/ui/parts/FrameClock.h"

#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

namespace YDVideoCapture {

class TeleprompterScroller {
public:
    explicit TeleprompterScroller(QWidget* host);
    ~TeleprompterScroller();
    TeleprompterScroller(const TeleprompterScroller&) = delete;
    TeleprompterScroller& operator=(const TeleprompterScroller&) = delete;

    double offset = 0;
    bool isRunning = false;
    bool isDragging = false;
    // 1.0 is 150 words a minute.
    double speed = 1.0;
    std::optional<double> target;
    // False jumps straight to the target (Reduce Motion).
    bool glides = true;
    // Told every offset the scroller itself produces.
    std::function<void(double)> onScroll;
    double velocity = 0;

    int wordCount() const { return wordCount_; }
    double contentHeight() const { return contentHeight_; }
    double maxOffset() const { return maxOffset_; }
    // Frames are being asked for.
    bool hasLink() const { return link_ && link_->isStarted(); }

    void start();
    // Ends a run and rewinds to the top.
    void stop();
    void rewind();
    void setContent(int wordCount, double contentHeight, double viewportHeight);
    void setTarget(double target);
    void clearTarget();
    void beginDrag();
    // The text view's offset where the user let go.
    void endDrag(double at);

    // One display frame at `timestamp` seconds; the first of a run moves nothing.
    void frameArrived(double timestamp);
    // One step of `dt` seconds (at most 0.1 s from a frame).
    void advance(double dt);

private:
    struct Glide {
        double position;
        double velocity;
    };
    Glide glide(double goal, double dt) const;
    double clampedTarget() const;
    void updateLink();

    QPointer<QWidget> host_;
    ui::DisplayLink* link_ = nullptr;
    int wordCount_ = 0;
    double contentHeight_ = 0;
    double maxOffset_ = 0;
    std::optional<double> lastTimestamp_;
};

} // namespace YDVideoCapture

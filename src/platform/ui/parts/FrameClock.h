#pragma once
// ui::FrameClock and ui::DisplayLink: the one display-rate clock of the application.
//
// The clock is a precise timer at the display rate (60 frames per second) whose
// timestamps come from one steady source (seconds since the clock's origin, never going
// back). It runs only while at least one DisplayLink is live: a link is live while its
// owner has started it and its view is visible in a shown window. Each frame the clock
// calls every live link with the frame's timestamp and the target timestamp of the
// frame being prepared (one frame later). Main thread only; links end with their view.
//
// Tests install a manual time source and fire frames by hand:
//
//     ui::FrameClock::shared().setTimeSource([&] { return now; });
//     auto* link = new ui::DisplayLink(view, [](const ui::FrameTick& tick) { ... });
//     link->start();
//     ui::FrameClock::shared().fireFrame();   // calls the live links once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>

class QWidget;

namespace ui {

struct FrameTick {
    // When the frame was fired, in steady seconds.
    double timestamp = 0;
    // When the frame being prepared reaches the display.
    double targetTimestamp = 0;
};

class DisplayLink;

class FrameClock {
public:
    static FrameClock& shared();

    static constexpr int framesPerSecond = 60;

    // The current steady time in seconds (the time source's).
    double now() const;
    // Replaces the time source (tests); an empty function restores the steady clock.
    void setTimeSource(std::function<double()> source);

    // Whether the timer runs: true exactly while some link is live.
    bool isRunning() const { return timer_.isActive(); }
    std::size_t liveLinkCount() const { return live_.size(); }
    // Fires one frame now: every live link is called once (in the order they went live).
    void fireFrame();

private:
    friend class DisplayLink;
    FrameClock();
    void setLive(DisplayLink* link, bool live);

    QTimer timer_;
    std::function<double()> source_;
    std::vector<QPointer<DisplayLink>> live_;
};

// A view's subscription to the frame clock. Owned by the view (its QObject parent):
// destroying the view ends it. The callback runs once per display frame while the link
// is started and the view is visible.
class DisplayLink : public QObject {
public:
    DisplayLink(QWidget* view, std::function<void(const FrameTick&)> callback);
    ~DisplayLink() override;

    void start();
    // Stops the link (it may be started again).
    void invalidate();
    bool isStarted() const { return started_; }
    // Started and its view visible: the clock calls it.
    bool isLive() const { return live_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class FrameClock;
    void refresh();
    QPointer<QWidget> view_;
    std::function<void(const FrameTick&)> callback_;
    bool started_ = false;
    bool live_ = false;
};

} // namespace ui

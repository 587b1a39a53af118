/*
 * Drives display links from one shared timer that runs while at least one link is live. A link's
 * start, invalidate and its view's show and hide events all end in refresh, which reports changes
 * to setLive; that keeps the list fireFrame walks and switches the timer.
 */
#include "platform/ui/parts/FrameClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace ui {

namespace {
double steadySeconds()
{
    static QElapsedTimer origin = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return double(origin.nsecsElapsed()) / 1e9;
}
} // namespace

FrameClock& FrameClock::shared()
{
    // The clock is never deleted, so links destroyed late in shutdown can still unregister.
    static FrameClock* clock = new FrameClock();
    return *clock;
}

FrameClock::FrameClock()
{
    // A precise timer: a coarse one drifts by up to 5 % and the motion stutters.
    timer_.setTimerType(Qt::PreciseTimer);
    // Integer division gives a 16 ms interval, while targetTimestamp uses the exact 1/60 s.
    timer_.setInterval(1000 / framesPerSecond);
    QObject::connect(&timer_, &QTimer::timeout, [this] { fireFrame(); });
}

double FrameClock::now() const { return source_ ? source_() : steadySeconds(); }

void FrameClock::setTimeSource(std::function<double()> source) { source_ = std::move(source); }

void FrameClock::fireFrame()
{
    const double timestamp = now();
    const FrameTick tick{timestamp, timestamp + 1.0 / framesPerSecond};
    // A callback may start or stop links: call the ones live when the frame began.
    const std::vector<QPointer<DisplayLink>> links = live_;
    // A link deleted earlier in this frame reads as null and a stopped one has live_ false, so
    // both are skipped; one started now waits for the next frame.
    for (const QPointer<DisplayLink>& link : links)
        if (link && link->live_ && link->callback_)
            link->callback_(tick);
}

void FrameClock::setLive(DisplayLink* link, bool live)
{
    // Removing the link first prevents a double entry, and entries of destroyed links are swept
    // out too.
    std::erase_if(live_, [link](const QPointer<DisplayLink>& entry) { return !entry || entry == link; });
    if (live)
        live_.emplace_back(link);
    if (live_.empty())
        timer_.stop();
    else if (!timer_.isActive())
        timer_.start();
}

DisplayLink::DisplayLink(QWidget* view, std::function<void(const FrameTick&)> callback)
    : QObject(view), view_(view), callback_(std::move(callback))
{
    // Showing or hiding the window, or any ancestor, reaches the view as show/hide.
    if (view)
        view->installEventFilter(this);
}

DisplayLink::~DisplayLink()
{
    if (live_)
        FrameClock::shared().setLive(this, false);
}

void DisplayLink::start()
{
    started_ = true;
    refresh();
}

void DisplayLink::invalidate()
{
    started_ = false;
    refresh();
}

bool DisplayLink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        refresh();
    return QObject::eventFilter(watched, event);
}

void DisplayLink::refresh()
{
    const bool live = started_ && view_ && view_->isVisible();
    // Repeated starts or show events stop here, so the link keeps its place in the calling order.
    if (live == live_)
        return;
    live_ = live;
    FrameClock::shared().setLive(this, live);
}

} // namespace ui

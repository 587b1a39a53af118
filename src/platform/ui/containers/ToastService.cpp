#include "platform/ui/containers/ToastService.h"

#include "platform/ui/Accessibility.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <chrono>

namespace ui {

namespace {

// The clock fires on a thread of its choosing. It may fire after the application has
// quit (a toast whose owner went first): there is nothing left to take away.
void runOnMain(std::function<void()> work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() == app->thread())
        work();
    else
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

} // namespace

ToastService::ToastService(ToastDurations durations, std::shared_ptr<runtime::Clock> clock, QObject* parent)
    : QObject(parent), durations_(durations), clock_(std::move(clock))
{
}

double ToastService::visibleSeconds(bool hasAction) const
{
    return hasAction ? durations_.visibleWithAction : durations_.visible;
}

bool ToastService::show(const QString& announcement, bool hasAction, std::function<void()> leave)
{
    cancel();
    if (hasAction && durations_.actionStaysForScreenReader && isScreenReaderRunning())
        return false;
    postAccessibilityAnnouncement(announcement);
    const std::uint64_t show = ++shows_;
    const auto deadline = clock_->now() + std::chrono::duration_cast<runtime::Clock::Duration>(
                                              std::chrono::duration<double>(visibleSeconds(hasAction)));
    timer_ = clock_->schedule(deadline, [service = QPointer<ToastService>(this), show, leave = std::move(leave)] {
        runOnMain([service, show, leave] {
            if (service) {
                if (service->shows_ != show || !service->timer_)
                    return; // replaced or cancelled while the clock handed it over
                service->timer_.reset();
            }
            if (leave)
                leave();
        });
    });
    return true;
}

void ToastService::cancel()
{
    if (!timer_)
        return;
    timer_->cancel();
    timer_.reset();
}

} // namespace ui

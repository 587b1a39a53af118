#pragma once
// The one toast service under the application's and the editor's toasts: when a toast
// leaves. One toast at a time: show() replaces the pending leave, so a toast leaves its
// durations' time after the latest show(), and the screen reader hears its text as it
// comes. While a screen reader runs, a toast with an action may stay until it is used
// (the durations say). Each feature keeps its look in its own toast view and gives its
// durations here as a value. A pending leave outlives the service: a toast over a view
// still leaves on time when its owner went first (an owner that must not let it calls
// cancel() as it goes). Main thread; `leave` runs on the main thread; the clock is
// injectable for tests.
//
//     ui::ToastService toasts({.visible = 2.6, .visibleWithAction = 2.6}, runtime::continuousClock());
//     toasts.show(text, false, [view = QPointer(toastView)] { if (view) view->fadeOut(); });

#include "platform/runtime/Clock.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace ui {

struct ToastDurations {
    // Seconds a toast stays on screen, without and with an action.
    double visible = 4;
    double visibleWithAction = 7;
    // While a screen reader runs, a toast with an action stays until it is used.
    bool actionStaysForScreenReader = true;
    bool operator==(const ToastDurations&) const = default;
};

class ToastService : public QObject {
public:
    explicit ToastService(ToastDurations durations, std::shared_ptr<runtime::Clock> clock = runtime::suspendingClock(),
                          QObject* parent = nullptr);

    const ToastDurations& durations() const { return durations_; }
    double visibleSeconds(bool hasAction) const;

    // A toast came on screen: cancels the pending leave, announces `announcement` and runs
    // `leave` once the toast's time is up. False, with nothing announced or scheduled,
    // when the toast stays until it is used.
    bool show(const QString& announcement, bool hasAction, std::function<void()> leave);
    // The pending leave does not run.
    void cancel();
    bool isPending() const { return bool(timer_); }

private:
    ToastDurations durations_;
    std::shared_ptr<runtime::Clock> clock_;
    std::shared_ptr<runtime::ClockTimer> timer_;
    // Counts show(): a leave runs only for the latest one.
    std::uint64_t shows_ = 0;
};

} // namespace ui

#pragma once
// AppLifecycle: the application's lifecycle as a stream of AppLifecycleEvent values that
// every service follows. It starts at `initial`; `start` maps the application's state to
// `active`/`inactive` (an application already active at `start` sends `active`), publishes `background` when every window is minimised or hidden
// (the desktop reports no background of its own), then `willEnterForeground` and
// `active` when one comes back, and `willTerminate` when the application is about to
// quit. It adds no filtering: repeats are published, followers drop duplicates.
//
//   auto lifecycle = std::make_shared<Pellora::AppLifecycle>();
//   lifecycle->start();                  // once, before any other service starts
//   lifecycle->eventPublisher().sink(...) // the current event first, then each later one
//
// Main thread only. Events are sent on a later turn of the main loop, and not at all once
// the object is gone.

#include "foundation/YDLifecycle/YDLifecycle.h"
#include "platform/runtime/Subject.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace Pellora {

class AppLifecycle final : public QObject, public YDLifecycle::AppLifecyclePublisherProtocol {
public:
    using Event = YDLifecycle::AppLifecycleEvent;

    AppLifecycle();
    ~AppLifecycle() override;

    // Follows the application's notifications; call once (a second call doubles events).
    void start();

    Event currentEvent() const override { return subject.value(); }
    runtime::Publisher<Event> eventPublisher() const override { return subject.publisher(); }

    // What `start` connects to the application's state changes.
    void applicationStateChanged(Qt::ApplicationState state);
    // Looks at every window again: all away sends `background`, one back sends
    // `willEnterForeground` then `active`. `start` calls it after window changes.
    void windowsChanged();

    runtime::CurrentValueSubject<Event> subject{Event::initial};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sendLater(Event event);
    static bool everyWindowAway();

    bool started_ = false;
    bool away_ = false;
    bool checkQueued_ = false;
};

} // namespace Pellora

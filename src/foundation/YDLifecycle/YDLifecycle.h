#pragma once
// The application's lifecycle events, a view's appearance count, and the lifecycle
// of a screen's view model.

#include "foundation/YDAnalyticsInterface/YDAnalyticsInterface.h"
#include "platform/runtime/Publisher.h"
#include "platform/runtime/Task.h"

#include <memory>

#include <QString>

namespace YDLifecycle {

enum class AppLifecycleEvent {
    initial, // no lifecycle notification has arrived yet
    inactive,
    active,
    background,
    willTerminate,
    willEnterForeground,
};

// Published by the application shell and followed on the main thread.
class AppLifecyclePublisherProtocol {
public:
    virtual ~AppLifecyclePublisherProtocol() = default;
    // The latest event; `initial` until the first notification.
    virtual AppLifecycleEvent currentEvent() const = 0;
    // The current event at once, then every later event, on the main thread.
    virtual runtime::Publisher<AppLifecycleEvent> eventPublisher() const = 0;
};

// How often a view has appeared.
class ViewAppearanceLifecycle {
public:
    enum class Kind { viewAppeared, initial };

    static ViewAppearanceLifecycle initial() { return ViewAppearanceLifecycle(Kind::initial, 0); }
    static ViewAppearanceLifecycle viewAppeared(qint64 count) { return ViewAppearanceLifecycle(Kind::viewAppeared, count); }

    Kind kind() const { return kind_; }
    // The number of appearances; 0 while initial.
    qint64 count() const { return count_; }
    bool isInitial() const { return kind_ == Kind::initial; }

    // Counts one more appearance. Throws std::overflow_error rather than wrapping.
    void viewAppeared();

    friend bool operator==(const ViewAppearanceLifecycle&, const ViewAppearanceLifecycle&) = default;

private:
    ViewAppearanceLifecycle(Kind kind, qint64 count) : kind_(kind), count_(count) {}

    Kind kind_;
    qint64 count_;
};

// The lifecycle of a screen's view model.
class ScreenViewModelLifecycle {
public:
    virtual ~ScreenViewModelLifecycle() = default;

    // The screen's name for analytics; the same for every instance of a type.
    virtual QString screenName() const = 0;
    virtual std::shared_ptr<YDAnalyticsInterface::AnalyticsAgent> analytics() const = 0;
    // These three do nothing unless the view model gives its own.
    virtual runtime::Task<void> stableTask();
    virtual void onAppear() {}
    virtual void onDisappear() {}

    void trackScreenAppeared();
    void trackScreenDisappeared();
};

} // namespace YDLifecycle

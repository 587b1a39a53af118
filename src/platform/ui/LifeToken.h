#pragma once
// Work that outlives a turn: a network completion, a timer, a queued call, a dialog's
// answer, a future's continuation. Its owner may be gone when it comes back, so it runs
// through a callable that does nothing once the owner has died.
//
//     requests_->load(id, ui::guarded(this, [this](const Page& page) { show(page); }));
//
// The owner is a QObject (a view, a view controller), watched as it is, or any other
// object that holds a `ui::LifeToken`, which ends with it, or earlier, when its
// destructor calls end() first thing so that nothing runs while its members go. A
// handler that may delete its owner halfway checks a watch before it goes on:
//
//     [this, alive = ui::watch(this)] {
//         closeSheet();          // may delete this
//         if (!alive)
//             return;
//         relayout();
//     }
//
// Subscriptions are not this: they live in the owner's `ui::SubscriptionBag`, whose end
// is the owner's. Main thread only: a watch is read where its owner dies.

#include <QPointer>

#include <concepts>
#include <memory>
#include <utility>

class QObject;

namespace ui {

// True while the owner it watches lives; copies watch the same owner. A default watch
// watches nothing and is false.
class OwnerWatch {
public:
    OwnerWatch() = default;
    explicit operator bool() const { return !object_.isNull() || !token_.expired(); }

private:
    friend OwnerWatch watch(const QObject* owner);
    friend class LifeToken;

    QPointer<const QObject> object_;
    std::weak_ptr<const void> token_;
};

// The life of an owner that is not a QObject, or that must end its work before its own
// destructor lets its members go. Not copyable: it belongs to one owner.
class LifeToken {
public:
    LifeToken();
    ~LifeToken() = default;
    LifeToken(const LifeToken&) = delete;
    LifeToken& operator=(const LifeToken&) = delete;

    OwnerWatch watch() const;
    // Ends the owner's life now: every watch turns false, every guarded callable is skipped.
    void end();

private:
    std::shared_ptr<const void> life_;
};

// A watch of `owner`: false once it is destroyed.
OwnerWatch watch(const QObject* owner);

// `fn` behind a watch: the returned callable calls it with its arguments while the owner
// lives and does nothing after. It reads the watch once, before the call, and nothing of
// its own after, so `fn` may delete the owner.
template <class Fn>
auto guarded(OwnerWatch alive, Fn fn)
{
    return [alive = std::move(alive), fn = std::move(fn)]<class... Args>(Args&&... args) mutable -> void
               requires std::invocable<Fn&, Args&&...>
    {
        if (alive)
            fn(std::forward<Args>(args)...);
    };
}

template <class Fn>
auto guarded(const QObject* owner, Fn fn)
{
    return guarded(watch(owner), std::move(fn));
}

template <class Fn>
auto guarded(const LifeToken& owner, Fn fn)
{
    return guarded(owner.watch(), std::move(fn));
}

} // namespace ui

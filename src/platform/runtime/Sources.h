#pragma once
// Publishers made from a value, or from work that starts when someone subscribes.
//
//   runtime::just(42)                                one value, then finished
//   runtime::deferred<int>([](runtime::Emitter<int> out) {
//       startLoading([out](int v) { out.send(v); out.finish(); });
//       return runtime::AnyCancellable();            // or one that stops the loading
//   });
//
// A deferred publisher runs its work once per subscription, on the subscribing thread,
// inside sink(); nothing happens before that. The work may send at once or later, from
// any thread. The cancellable it returns is cancelled when the subscription ends
// (cancelled by the subscriber, or finished).

#include "platform/runtime/Publisher.h"

#include <type_traits>

namespace runtime {

// The sending end handed to a deferred publisher's work. Copies share one subscription;
// once it has finished or been cancelled, sends are dropped.
template <class T>
class Emitter {
public:
    void send(const T& value) const { relay_->receive(value); }
    void finish() const { relay_->complete(); }
    bool isClosed() const { return relay_->isClosed(); }

private:
    template <class U, class F>
    friend Publisher<U> deferred(F start);
    explicit Emitter(std::shared_ptr<detail::Relay<T>> relay) : relay_(std::move(relay)) {}

    std::shared_ptr<detail::Relay<T>> relay_;
};

template <class T, class F>
Publisher<T> deferred(F start)
{
    return detail::Access::make<T>([start = std::move(start)](detail::Subscriber<T> subscriber) {
        auto relay = std::make_shared<detail::Relay<T>>(std::move(subscriber));
        relay->hold(start(Emitter<T>(relay)));
        return detail::canceller(std::move(relay));
    });
}

// Sends `value` to each subscriber as it subscribes, then finishes.
template <class T>
Publisher<std::decay_t<T>> just(T&& value)
{
    using V = std::decay_t<T>;
    return deferred<V>([value = V(std::forward<T>(value))](Emitter<V> out) {
        out.send(value);
        out.finish();
        return AnyCancellable();
    });
}

} // namespace runtime

#pragma once
// Observation of model properties, for models that views read directly.
//
// A model keeps an ObservationRegistrar and calls access(key) when a tracked property
// is read and withMutation(key, change) when it is written. withObservationTracking(
// apply, onChange) runs `apply`, remembers every property it read, and calls
// `onChange` once, just before the first of them changes; to keep following, track
// again from onChange's caller. Main thread only.

#include <functional>
#include <memory>

namespace ui {

class ObservationRegistrar {
public:
    ObservationRegistrar();
    ~ObservationRegistrar();
    ObservationRegistrar(const ObservationRegistrar&) = delete;
    ObservationRegistrar& operator=(const ObservationRegistrar&) = delete;

    // A property is named by any stable address (a member's address, a static tag).
    void access(const void* key) const;
    void willSet(const void* key) const;

    template <class F>
    void withMutation(const void* key, F&& change) const
    {
        willSet(key);
        std::forward<F>(change)();
    }

    struct State;

private:
    std::shared_ptr<State> state_;
};

void withObservationTracking(const std::function<void()>& apply, std::function<void()> onChange);

} // namespace ui

#pragma once
// ui::ValueOut<T>: how a view sends a value out (a picked side, a scroll progress). Taps
// leave a control through its primary action (ui::Control::setPrimaryAction); values
// leave a view through one of these: a publisher that any number of owners may bind,
// and the one handler the view names (a setter such as setOnPick, or a member assigned
// as `onSelect = ...`), which is subscribed to the same publisher in its place. A handler may delete the view while a
// value is being delivered. ui::ValueOut<void> is the same for an event without a value
// (a dismissal): its handler takes nothing, its publisher sends std::monostate. Main
// thread only.
//
//     ui::ValueOut<double> progress_{[](double) {}};     // a member of the view
//     progress_.send(0.5);                               // when the value changes
//     bind(slide->progress(), [this](double p) { fade(p); });  // in an owner view

#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Publisher.h"
#include "platform/runtime/Subject.h"

#include <functional>
#include <type_traits>
#include <utility>
#include <variant>

namespace ui {

template <class T>
class ValueOut {
public:
    // What the publisher sends, and the handler the view names.
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    using Handler = std::conditional_t<std::is_void_v<T>, std::function<void()>, std::function<void(Value)>>;

    explicit ValueOut(Handler handler = {}) { setHandler(std::move(handler)); }
    ValueOut(const ValueOut&) = delete;
    ValueOut& operator=(const ValueOut&) = delete;
    ~ValueOut() { token_.cancel(); }

    void send(const Value& value) const
    {
        // A copy keeps the subject alive if a handler deletes the view that owns this.
        const runtime::PassthroughSubject<Value> subject = subject_;
        subject.send(value);
    }
    void send() const
        requires std::is_void_v<T>
    {
        send(Value{});
    }
    runtime::Publisher<Value> publisher() const { return subject_.publisher(); }

    // Replaces the named handler (none when empty).
    void setHandler(Handler handler)
    {
        token_.cancel();
        token_ = {};
        handler_ = std::move(handler);
        if (handler_)
            token_ = subject_.publisher().sink(std::function<void(const Value&)>([handler = handler_](const Value& value) {
                if constexpr (std::is_void_v<T>) {
                    (void)value;
                    handler();
                } else {
                    handler(value);
                }
            }));
    }
    const Handler& handler() const { return handler_; }
    // The same, for a handler the kit names as a public member (`row->onSelect = ...`).
    ValueOut& operator=(Handler handler)
    {
        setHandler(std::move(handler));
        return *this;
    }

private:
    runtime::PassthroughSubject<Value> subject_;
    Handler handler_;
    runtime::AnyCancellable token_;
};

} // namespace ui

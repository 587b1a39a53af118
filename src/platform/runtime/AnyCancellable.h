#pragma once
// AnyCancellable: the token that keeps a subscription alive.
//
// Copies share one subscription. It is cancelled by cancel(), or when the last copy
// goes away, so a token dropped on the floor ends its subscription at once and a
// container of tokens ends them all when it is cleared. Tokens compare, order and hash
// by identity, so they can live in sets and hash containers.

#include <compare>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace runtime {

class AnyCancellable {
public:
    // An empty token: cancelling it does nothing.
    AnyCancellable() = default;
    // A token that runs `cancel` once: on the first cancel(), or when the last copy is
    // destroyed.
    explicit AnyCancellable(std::function<void()> cancel);

    // Ends the subscription. Idempotent and safe from any thread, including from inside
    // one of the subscription's own callbacks. Once the first call has returned, no new
    // value reaches the subscriber (one already being delivered on another thread may
    // finish).
    void cancel() const;

    // Appends a copy to `into`, so the subscription lives as long as that entry.
    void store(std::vector<AnyCancellable>& into) const;

    friend bool operator==(const AnyCancellable& a, const AnyCancellable& b) noexcept
    {
        return a.state_ == b.state_;
    }
    friend std::strong_ordering operator<=>(const AnyCancellable& a, const AnyCancellable& b) noexcept
    {
        return a.state_ <=> b.state_;
    }

private:
    struct State;
    std::shared_ptr<State> state_;

    friend struct std::hash<AnyCancellable>;
};

} // namespace runtime

template <>
struct std::hash<runtime::AnyCancellable> {
    std::size_t operator()(const runtime::AnyCancellable& token) const noexcept
    {
        return std::hash<const void*>{}(token.state_.get());
    }
};

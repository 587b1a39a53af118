#pragma once
// ui::SubscriptionBag: the subscriptions of one owner, ended together when it goes.
//
// A view (or a view controller, a presentation controller) keeps one bag; bind()
// subscribes a handler to a publisher and keeps the token in the bag, so the handler
// may use the owner freely: the bag's destruction (the owner's) cancels every
// subscription before any member the handler reads is gone. Handlers run on the thread
// that sends, so bind publishers that send on the main thread, or add receiveOnMain().
// Main thread only.
//
//     subscriptions_.bind(ui::systemSettingsChanges(), [this](const ui::SystemSettings&) {
//         updateGlyphs();
//     });

#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Publisher.h"

#include <functional>
#include <utility>
#include <vector>

namespace ui {

class SubscriptionBag {
public:
    SubscriptionBag() = default;
    ~SubscriptionBag() { cancelAll(); }
    SubscriptionBag(const SubscriptionBag&) = delete;
    SubscriptionBag& operator=(const SubscriptionBag&) = delete;

    // Subscribes `handler` to `publisher` for as long as the bag holds it.
    template <class T, class Handler>
    void bind(const runtime::Publisher<T>& publisher, Handler&& handler)
    {
        add(publisher.sink(std::function<void(const T&)>(std::forward<Handler>(handler))));
    }

    // Keeps a token made elsewhere (a theme binding, say).
    void add(runtime::AnyCancellable token) { tokens_.push_back(std::move(token)); }

    // Ends every subscription now; the bag can be used again afterwards.
    void cancelAll()
    {
        auto tokens = std::move(tokens_);
        tokens_.clear();
        for (const auto& token : tokens)
            token.cancel();
    }

    bool isEmpty() const { return tokens_.empty(); }

private:
    std::vector<runtime::AnyCancellable> tokens_;
};

} // namespace ui

#pragma once
// RequestBatch: many asks for single keys, answered by few fetches. The first ask opens a
// batch and starts its gathering window on the given clock; every ask until the window
// ends joins that batch. Then the batch fetches the keys it gathered, once each and in
// ascending order, and each ask gets its key's answer from that fetch, or none when the
// fetch gave none for it or threw. An ask after the window opens the next batch.
//
//   RequestBatch<QString, QUrl> links({.window = 30ms, .clock = clock,
//       .fetch = [api](std::vector<QString> ids) { return api->links(std::move(ids)); }});
//   const std::optional<QUrl> link = co_await links.ask(clipId);
//
// A window whose wait is interrupted (the sleep fails or is cancelled) ends the batch all
// the same. The batch holds its state weakly: when the RequestBatch (and so its owner) is
// gone before the window ends, nothing is fetched and every waiting ask gets none; an ask
// already waiting may finish after the RequestBatch is gone, and touches only its batch.
// The fetch is kept for as long as the RequestBatch lives and must not hold the owner.
//
// Main thread only: asks, the window and the fetch run on the main executor, and the
// fetch's answer is taken on the main thread.

#include "platform/runtime/Clock.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/Task.h"

#include <QHash>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace Pellora {

template <class Key, class Answer>
class RequestBatch {
public:
    using Answers = QHash<Key, Answer>;
    // One batch's keys, in ascending order, each once.
    using Fetch = std::function<runtime::Task<Answers>(std::vector<Key>)>;

    struct Options {
        std::chrono::milliseconds window;
        std::shared_ptr<runtime::Clock> clock;
        Fetch fetch;
    };

    explicit RequestBatch(Options options) : state_(std::make_shared<State>(std::move(options))) {}

    // Joins the open batch (or opens one) and waits for its fetch.
    runtime::Task<std::optional<Answer>> ask(Key key)
    {
        const std::shared_ptr<Batch> batch = join(key);
        co_await batch->task.value();
        const auto found = batch->answers.constFind(key);
        if (found == batch->answers.constEnd())
            co_return std::nullopt;
        co_return *found;
    }

private:
    struct Batch {
        runtime::TaskHandle<void> task;
        Answers answers;
    };
    struct State {
        explicit State(Options given) : options(std::move(given)) {}
        Options options;
        std::set<Key> wanted;
        std::shared_ptr<Batch> open;
    };

    std::shared_ptr<Batch> join(const Key& key)
    {
        state_->wanted.insert(key);
        if (!state_->open) {
            auto batch = std::make_shared<Batch>();
            std::weak_ptr<State> weak = state_;
            batch->task = runtime::spawnOnMain([weak, batch, window = state_->options.window,
                                                clock = state_->options.clock]() -> runtime::Task<void> {
                try {
                    co_await runtime::sleepFor(window, clock);
                } catch (...) {
                    // Interrupted: the batch goes on all the same.
                }
                if (auto state = weak.lock())
                    co_await gather(std::move(state), batch);
            });
            state_->open = batch;
        }
        return state_->open;
    }

    static runtime::Task<void> gather(std::shared_ptr<State> state, std::shared_ptr<Batch> batch)
    {
        std::vector<Key> keys(state->wanted.begin(), state->wanted.end());
        state->wanted.clear();
        if (state->open == batch)
            state->open.reset();
        try {
            batch->answers = co_await state->options.fetch(std::move(keys));
        } catch (...) {
            // Every key of the batch goes without an answer.
        }
        co_await runtime::resumeOnMain();
    }

    std::shared_ptr<State> state_;
};

} // namespace Pellora

#pragma once
// ImageLoads: a cell's picture on request, as often as the cell is configured. It answers
// at once from the owner's cache, starts at most one load per key otherwise, and tells
// the owner (`loaded`) when a load brought a picture so that it configures the cell
// again. After a load that found nothing it either asks again next time or rests the key
// for 30 s. Keys and instants only are kept, never pictures.
//
//   ImageLoads<QString> loads(
//       [this](const QString& id) { return posters->cachedPoster(id); }, ImageLoads<QString>::Miss::stopAsking,
//       [this](const QString& id) { reconfigure(id); });
//   cell->setPicture(loads.image(id, [this](QString id) { return posters->poster(id); }));
//
// Main thread only. A load that lands after the owner went away is dropped.

#include "platform/runtime/Clock.h"
#include "platform/runtime/Task.h"

#include <QHash>
#include <QImage>
#include <QSet>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Pellora {

template <class Key>
class ImageLoads {
public:
    enum class Miss { askAgain, stopAsking };
    using Loader = std::function<runtime::Task<std::optional<QImage>>(Key)>;

    static constexpr std::chrono::seconds restAfterMiss{30};

    ImageLoads(std::function<std::optional<QImage>(const Key&)> cached, Miss miss, std::function<void(const Key&)> loaded,
               std::shared_ptr<runtime::Clock> clock = runtime::continuousClock())
        : state_(std::make_shared<State>(State{std::move(cached), miss, std::move(loaded), std::move(clock), {}, {}}))
    {
    }

    // The cached picture, or none while a load runs or the key rests.
    std::optional<QImage> image(const Key& key, Loader loader)
    {
        if (auto image = state_->cached(key))
            return image;
        if (const auto missed = state_->missed.constFind(key);
            missed != state_->missed.constEnd() && state_->clock->now() - *missed >= restAfterMiss) {
            state_->missed.remove(key);
            state_->asked.remove(key);
        }
        if (state_->asked.contains(key))
            return std::nullopt;
        state_->asked.insert(key);
        std::weak_ptr<State> weak = state_;
        runtime::spawnOnMain([weak, key, loader = std::move(loader)]() -> runtime::Task<void> {
            const auto image = co_await loader(key);
            auto state = weak.lock();
            if (!state)
                co_return;
            if (image) {
                state->asked.remove(key);
                if (state->loaded)
                    state->loaded(key);
            } else if (state->miss == Miss::askAgain) {
                state->asked.remove(key);
            } else {
                state->missed.insert(key, state->clock->now());
            }
        });
        return std::nullopt;
    }

private:
    struct State {
        std::function<std::optional<QImage>(const Key&)> cached;
        Miss miss;
        std::function<void(const Key&)> loaded;
        std::shared_ptr<runtime::Clock> clock;
        QSet<Key> asked;
        QHash<Key, runtime::Clock::Instant> missed;
    };
    std::shared_ptr<State> state_;
};

} // namespace Pellora

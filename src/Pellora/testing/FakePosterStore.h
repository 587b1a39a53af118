#pragma once
// The poster store of a test. Memory is `memory` (or, when the test sets `drawn`, what
// that draws for each clip); a load (by clip, by id or local) answers from memory first,
// then finds the clip's picture in `stored`, else `everyPoster` when set, and keeps what
// it found in memory, as the real store does. Every load is recorded in `loads` as
// "clip <id>", "id <id>" or "local <id>", in order; wipe, pause and resume do nothing.
//
//   auto posters = std::make_shared<Pellora::testing::FakePosterStore>();
//   posters->store("clip-1", Qt::red);          // a load of clip-1 finds a red poster
//   ... the code under test shows clip-1 ...
//   EXPECT_EQ(posters->loads, QStringList{"id clip-1"});
//
// With a clock and a delay, every load first waits that long on the clock, so a test
// can end a view while its load runs.
//
// Main thread only, as the interface.

#include "Pellora/services/PosterStore.h"
#include "platform/runtime/Clock.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Pellora::testing {

class FakePosterStore final : public PosterStoreProtocol {
public:
    std::optional<QImage> cachedPoster(const QString& clipId) const override;
    runtime::Task<std::optional<QImage>> poster(PelloraAPIContract::Components::Schemas::Clip clip) override;
    runtime::Task<std::optional<QImage>> poster(QString clipId) override;
    runtime::Task<std::optional<QImage>> localPoster(QString clipId) override;
    void pause() override {}
    void resume() override {}
    void wipe() override {}

    // A poster of one colour, 90 × 160, that a load of the clip finds.
    void store(const QString& clipId, QColor colour);

    // Set by the test.
    QHash<QString, QImage> memory;
    // In place of `memory`: the picture memory holds for a clip, or none.
    std::function<std::optional<QImage>(const QString& clipId)> drawn;
    QHash<QString, QImage> stored;
    std::optional<QImage> everyPoster;
    std::shared_ptr<runtime::Clock> clock;
    std::chrono::milliseconds delay{0};

    // What the calls left.
    QStringList loads;

private:
    runtime::Task<std::optional<QImage>> load(QString clipId);
};

} // namespace Pellora::testing

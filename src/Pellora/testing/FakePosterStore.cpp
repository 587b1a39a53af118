/*
 * Serves posters through one shared load, which tries memory, then `stored`, then `everyPoster`.
 * The public loads note the request when called and return that load's task.
 */
#include "Pellora/testing/FakePosterStore.h"

#include "platform/runtime/Sleep.h"

#include <utility>

namespace Pellora::testing {

std::optional<QImage> FakePosterStore::cachedPoster(const QString& clipId) const
{
    // When set, `drawn` decides alone: its empty answer means not cached, even if `memory` has the
    // clip.
    if (drawn)
        return drawn(clipId);
    if (const auto found = memory.constFind(clipId); found != memory.cend())
        return *found;
    return std::nullopt;
}

runtime::Task<std::optional<QImage>> FakePosterStore::poster(PelloraAPIContract::Components::Schemas::Clip clip)
{
    loads << QStringLiteral("clip ") + clip.id;
    return load(clip.id);
}

runtime::Task<std::optional<QImage>> FakePosterStore::poster(QString clipId)
{
    loads << QStringLiteral("id ") + clipId;
    return load(std::move(clipId));
}

runtime::Task<std::optional<QImage>> FakePosterStore::localPoster(QString clipId)
{
    loads << QStringLiteral("local ") + clipId;
    return load(std::move(clipId));
}

void FakePosterStore::store(const QString& clipId, QColor colour)
{
    QImage image(90, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    stored.insert(clipId, image);
}

runtime::Task<std::optional<QImage>> FakePosterStore::load(QString clipId)
{
    // Waits before looking, so a picture put in memory meanwhile is found.
    if (clock && delay > std::chrono::milliseconds::zero())
        co_await runtime::sleepFor(delay, clock);
    if (auto held = cachedPoster(clipId))
        co_return held;
    std::optional<QImage> found;
    if (const auto hit = stored.constFind(clipId); hit != stored.cend())
        found = *hit;
    else
        found = everyPoster;
    // A picture from `everyPoster` is kept under this clip too, so changing `everyPoster` later
    // doesn't affect it. A miss isn't remembered, so a later load looks again.
    if (found)
        memory.insert(clipId, *found);
    co_return found;
}

} // namespace Pellora::testing

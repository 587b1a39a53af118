/*
 * Answers questions about clips by reading the clips store and the library client at the moment of
 * each call. When clipInfo misses a clip it returns nothing and starts a lookup, so a caller has
 * to ask again after the next value of changes. The group methods start no lookup.
 */
#include "Pellora/autoedit/ProjectClipCatalog.h"

#include "Pellora/services/ListTexts.h"
#include "platform/runtime/Task.h"

#include <set>

namespace Pellora {

using PelloraAPIContract::Components::Schemas::Clip;

ProjectClipCatalog::ProjectClipCatalog(std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips,
                                       std::shared_ptr<LibraryClientProtocol> library)
    : clips(std::move(clips)), library(std::move(library))
{
}

runtime::Publisher<std::monostate> ProjectClipCatalog::changes() const
{
    // The published tables are dropped: a subscriber learns only that something changed and reads
    // its answers anew.
    auto fromClips = clips->pagesPublisher().map([](const PelloraCore::ClipPagesTable&) { return std::monostate{}; });
    auto fromLibrary = library->statePublisher().map([](const LibraryState&) { return std::monostate{}; });
    return fromClips.merge(fromLibrary);
}

std::optional<YDAutoEdits::ClipInfo> ProjectClipCatalog::clipInfo(const QString& clipId) const
{
    const auto clip = clips->clip(clipId);
    if (!clip) {
        // An edit's clip past the pages the store holds: read by its id, it comes with
        // the next change.
        runtime::spawnOnMain([store = clips, clipId] { return store->lookUp({clipId}); });
        return std::nullopt;
    }
    return YDAutoEdits::ClipInfo{
        .title = clip->name,
        .isReady = clip->state == Clip::StatePayload::ready,
        .durationSeconds = clip->durationSeconds,
        .durationText = clip->durationSeconds ? std::optional<QString>(durationText(*clip->durationSeconds)) : std::nullopt,
        .hasPoster = clip->hasPoster,
    };
}

std::optional<QString> ProjectClipCatalog::groupId(const std::vector<QString>& clipIds) const
{
    // "No video" is a value of its own: a loose clip beside clips of a video gives none.
    std::set<std::optional<QString>> videos;
    for (const QString& id : clipIds) {
        const auto clip = clips->clip(id);
        videos.insert(clip ? clip->projectId : std::nullopt);
    }
    // Two clips of video A leave one entry, A. Clips of A and B leave two, so none. A loose or
    // unknown clip alone leaves one entry that is itself empty, and an empty list leaves no entry
    // to read.
    return videos.size() == 1 ? *videos.begin() : std::nullopt;
}

std::optional<QString> ProjectClipCatalog::groupTitle(const QString& groupId) const
{
    if (const auto project = library->state().project(groupId))
        return project->name;
    return std::nullopt;
}

} // namespace Pellora

#include "PelloraCore/library/ClipPages.h"

#include "platform/runtime/AsyncStream.h"

#include <algorithm>

namespace PelloraCore {

runtime::Task<std::optional<QString>> loadedClips(ClipsStoreProtocol& store)
{
    const ClipScope all = ClipScope::all();
    if (!store.pages().contains(all))
        co_await store.read(all);

    auto tables = runtime::values(store.pagesPublisher());
    while (const auto table = co_await tables.next()) {
        const auto entry = table->find(all);
        if (entry == table->end() || entry->second.phase.kind != ClipPages::Phase::Kind::loading)
            break;
    }

    const auto pages = store.pages();
    const auto entry = pages.find(all);
    if (entry != pages.end() && entry->second.phase.kind == ClipPages::Phase::Kind::failed &&
        entry->second.clips.empty())
        co_return entry->second.phase.message;
    co_return std::nullopt;
}

} // namespace PelloraCore

namespace PelloraCore {

QHash<QString, ClipPages::Clip> ClipPages::firstClipOfEachVideo() const
{
    if (more > 0 || !covers.isEmpty())
        return covers;
    QHash<QString, Clip> first;
    for (const Clip& clip : clips)
        if (clip.projectId && !first.contains(*clip.projectId))
            first.insert(*clip.projectId, clip);
    return first;
}

bool ClipPages::hasClipsOutsideVideos() const
{
    if (more > 0)
        return outsideVideos;
    return std::any_of(clips.begin(), clips.end(), [](const Clip& clip) { return !clip.projectId; });
}

void ClipsStoreProtocol::readMore(const ClipScope&) {}

runtime::Task<void> ClipsStoreProtocol::lookUp(std::vector<QString>)
{
    co_return;
}

std::optional<PelloraAPIContract::Components::Schemas::Clip> ClipsStoreProtocol::clip(const QString& clipId) const
{
    for (const auto& [scope, page] : pages())
        for (const auto& clip : page.clips)
            if (clip.id.compare(clipId, Qt::CaseInsensitive) == 0)
                return clip;
    return std::nullopt;
}

} // namespace PelloraCore

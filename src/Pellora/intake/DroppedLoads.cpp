#include "Pellora/intake/DroppedLoads.h"

#include "platform/files/NativePath.h"

#include <QMimeData>

#include <sys/stat.h>

namespace Pellora {

namespace {

// Folder rule: what is at the path now (by its bytes, so a name that is not UTF-8 is
// looked at too); an unreadable kind counts as a file.
DroppedItem tagged(const QUrl& url)
{
    const std::optional<QByteArray> path = files::nativePath(url);
    struct stat status {};
    const bool isFolder = path && ::stat(path->constData(), &status) == 0 && S_ISDIR(status.st_mode);
    return {.url = url, .kind = isFolder ? DroppedItem::Kind::folder : DroppedItem::Kind::file};
}

} // namespace

DroppedLoads::DroppedLoads(const QMimeData& drag) : DroppedLoads(drag.urls()) {}

DroppedLoads::DroppedLoads(const QList<QUrl>& dragged)
{
    loads_.reserve(std::size_t(dragged.size()));
    for (const QUrl& url : dragged) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            loads_.emplace_back(url);
        else
            loads_.emplace_back(std::nullopt);
    }
}

runtime::Task<std::pair<std::vector<DroppedItem>, std::int64_t>> DroppedLoads::items() const
{
    // The task runs later: it keeps its own copy, not this object.
    return collect(loads_);
}

runtime::Task<std::pair<std::vector<DroppedItem>, std::int64_t>> DroppedLoads::collect(std::vector<std::optional<QUrl>> loads)
{
    std::vector<DroppedItem> items;
    std::int64_t notInPlace = 0;
    for (const auto& load : loads) {
        if (load)
            items.push_back(tagged(*load));
        else
            ++notInPlace;
    }
    co_return std::make_pair(std::move(items), notInPlace);
}

std::vector<DroppedItem> droppedItems(const QList<QUrl>& urls)
{
    std::vector<DroppedItem> items;
    for (const QUrl& url : urls)
        items.push_back(tagged(url));
    return items;
}

} // namespace Pellora

#include "Pellora/intake/DroppedLoads.h"

#include <QFileInfo>
#include <QMimeData>

namespace Pellora {

namespace {

// Folder rule: what is at the path now; an unreadable kind counts as a file.
DroppedItem tagged(const QUrl& url)
{
    return {.url = url, .kind = QFileInfo(url.toLocalFile()).isDir() ? DroppedItem::Kind::folder : DroppedItem::Kind::file};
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

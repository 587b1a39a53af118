#pragma once
// The files of one drop, taken where they lie: one dragged thing per URL of the drag's
// "text/uri-list"; a local file URL is the user's own file, opened in place at once; any
// other URL (a web link, a remote share) gives no file and is counted, since the intake
// keeps a bookmark to every original and uploads from it. Each file is tagged a folder
// or a file by what is at its path now.
//
//   DroppedLoads loads(*event->mimeData());            // while the drop grants access
//   auto [items, notInPlace] = co_await loads.items();
//   auto picked = DroppedItem::items(dialog.selectedUrls());   // through droppedItems()
//
// Created on the main thread during the drop; `items` never fails and reads no file's
// contents.

#include "Pellora/desktop/DroppedItem.h"
#include "platform/runtime/Task.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <QList>
#include <QUrl>

class QMimeData;

namespace Pellora {

class DroppedLoads {
public:
    explicit DroppedLoads(const QMimeData& drag);
    explicit DroppedLoads(const QList<QUrl>& dragged);

    // The files in drag order, and how many dragged things gave none.
    runtime::Task<std::pair<std::vector<DroppedItem>, std::int64_t>> items() const;

private:
    static runtime::Task<std::pair<std::vector<DroppedItem>, std::int64_t>> collect(std::vector<std::optional<QUrl>> loads);

    std::vector<std::optional<QUrl>> loads_;
};

// URLs a file panel picked, tagged in the same order.
std::vector<DroppedItem> droppedItems(const QList<QUrl>& urls);

} // namespace Pellora

#pragma once
// Library items dragged inside the application (home tiles, sidebar folder rows): the
// drag carries only a token of an in-process MIME type, and the items stay in this
// process, so a drag from another program never reads as library items.
//
//   auto* data = HomeItemDrag::mimeData({HomeItem::folder(id)});
//   drag->setMimeData(data);
//   if (auto items = HomeItemDrag::items(event->mimeData())) ...
//
// Main thread only.

#include "Pellora/home/HomeRouting.h"

#include <QString>

#include <optional>
#include <vector>

class QMimeData;

namespace Pellora::HomeItemDrag {

// "application/x-tovo-home-items"
const QString& mimeType();
// New drag data for the items; the latest drag's items are the ones kept.
QMimeData* mimeData(std::vector<HomeItem> items);
// The items of a drag this process started; none for any other drag.
std::optional<std::vector<HomeItem>> items(const QMimeData* data);

} // namespace Pellora::HomeItemDrag

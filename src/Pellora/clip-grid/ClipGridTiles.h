#pragma once
// What a clip grid screen owns to draw its tiles: it remembers the items it last drew,
// tells which of them changed (to reconfigure only those), and makes the kit's tile of an
// item, with its poster loaded on demand (at most one load per id) and a play button for
// ready clips when the grid plays.
//
//   ClipGridTiles tiles(posters, [this](QString id) { preview(id); }, [this](QString id) { reconfigure(id); });
//   for (const QString& id : tiles.update(state.tiles)) reconfigure(id);
//   if (auto tile = tiles.configure(id)) cell->configure(*tile, theme);
//
// Main thread only.

#include "Pellora/clip-grid/ClipTileItem.h"
#include "Pellora/services/ImageLoads.h"
#include "Pellora/services/PosterStore.h"
#include "PelloraUI/tiles/PelloraClipCell.h"

#include <QHash>

#include <functional>
#include <memory>
#include <vector>

namespace Pellora {

class ClipGridTiles {
public:
    ClipGridTiles(std::shared_ptr<PosterStoreProtocol> posters, std::function<void(QString)> play,
                  std::function<void(const QString&)> redraw,
                  std::shared_ptr<runtime::Clock> clock = runtime::continuousClock());

    // Replaces the drawn items; gives the ids, in list order, of the items drawn before
    // whose value changed (new ids are configured fresh and are not listed).
    std::vector<QString> update(const std::vector<ClipTileItem>& items);
    // The kit's tile of a drawn item, or none.
    std::optional<PelloraUI::PelloraClipTile> configure(const QString& id);

private:
    std::shared_ptr<PosterStoreProtocol> posters_;
    std::function<void(QString)> play_;
    ImageLoads<QString> posterLoads_;
    QHash<QString, ClipTileItem> drawn_;
};

} // namespace Pellora

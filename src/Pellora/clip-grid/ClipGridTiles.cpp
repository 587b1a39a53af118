/*
 * Keeps the items a clip grid last drew, keyed by id, and builds their tiles on request. update()
 * replaces that set and returns the ids to redraw; configure() then looks an id up in it, so
 * update() has to come first. Posters go through posterLoads_, which is given the redraw callback.
 */
#include "Pellora/clip-grid/ClipGridTiles.h"

#include "Pellora/services/ListTexts.h"

namespace Pellora {

using PelloraUI::PelloraClipTile;

// The lookup captures its own shared pointer to the store, so it does not depend on posters_ or on
// the order of the members.
ClipGridTiles::ClipGridTiles(std::shared_ptr<PosterStoreProtocol> posters, std::function<void(QString)> play,
                             std::function<void(const QString&)> redraw, std::shared_ptr<runtime::Clock> clock)
    : posters_(posters),
      play_(std::move(play)),
      posterLoads_([posters](const QString& id) { return posters->cachedPoster(id); },
                   ImageLoads<QString>::Miss::askAgain, std::move(redraw), std::move(clock))
{
}

std::vector<QString> ClipGridTiles::update(const std::vector<ClipTileItem>& items)
{
    std::vector<QString> changed;
    QHash<QString, ClipTileItem> next;
    next.reserve(static_cast<qsizetype>(items.size()));
    for (const auto& item : items) {
        if (next.contains(item.id))
            continue; // the first of two items with one id is the one drawn
        // Only ids that were drawn before and now differ are reported. Going from A, B to a
        // changed B and a new C returns just B; added and removed ids are left to the caller.
        if (const auto drawn = drawn_.constFind(item.id); drawn != drawn_.cend() && !(*drawn == item))
            changed.push_back(item.id);
        next.insert(item.id, item);
    }
    drawn_ = std::move(next);
    return changed;
}

std::optional<PelloraClipTile> ClipGridTiles::configure(const QString& id)
{
    const auto found = drawn_.constFind(id);
    if (found == drawn_.cend())
        return std::nullopt;
    const ClipTileItem& item = *found;

    std::optional<QImage> poster;
    // Without a clip or a local poster there is nothing to load from, so only the cache is asked.
    if (item.clip || item.hasLocalPoster) {
        // The store and clip are captured by value, because item points into drawn_, which the
        // next update() replaces.
        poster = posterLoads_.image(id, [posters = posters_, clip = item.clip](QString key) {
            return clip ? posters->poster(*clip) : posters->localPoster(std::move(key));
        });
    } else {
        poster = posters_->cachedPoster(id);
    }

    PelloraClipTile tile;
    tile.poster = poster.value_or(QImage());
    tile.tone = ProjectListItem::tone(id);
    switch (item.badge.kind) {
    case ClipBadge::Kind::duration:
        tile.badge = PelloraClipTile::Badge::duration(item.badge.text);
        break;
    case ClipBadge::Kind::progress:
        tile.badge = PelloraClipTile::Badge::progress(item.badge.text, item.badge.fraction);
        break;
    case ClipBadge::Kind::none:
        tile.badge = PelloraClipTile::Badge::none();
        break;
    }
    tile.quote = item.quote;
    tile.meta = item.meta;
    tile.mark = item.mark;
    tile.isSelected = item.isSelected;
    using State = PelloraAPIContract::Components::Schemas::Clip::StatePayload;
    // Otherwise tile.play is left unset. The callback holds copies of play_ and the id, so it does
    // not refer back to this object.
    if (play_ && item.clip && item.clip->state == State::ready)
        tile.play = [play = play_, id] { play(id); };
    return tile;
}

} // namespace Pellora

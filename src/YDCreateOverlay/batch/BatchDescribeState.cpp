#include "YDCreateOverlay/batch/BatchDescribeState.h"

#include <algorithm>

namespace YDCreateOverlay {

using DraftState = OverlayDraft::State;

namespace {

bool isOpen(DraftState state) { return state == DraftState::waiting || state == DraftState::generating; }

template <typename Visit>
void forEachTile(const std::vector<BatchCard>& cards, Visit visit)
{
    for (const auto& card : cards)
        for (const auto& run : card.runs)
            for (const auto& tile : run.tiles)
                visit(tile);
}

} // namespace

bool BatchTile::operator==(const BatchTile& other) const
{
    return id == other.id && place == other.place && state == other.state && url == other.url &&
           samePicture(picture, other.picture) && hasSubject == other.hasSubject &&
           isPictureMissing == other.isPictureMissing && isPicked == other.isPicked && isSaved == other.isSaved &&
           removeBackground == other.removeBackground && name == other.name && crop == other.crop &&
           cropShape == other.cropShape;
}

bool BatchRun::isFailed() const
{
    return !tiles.empty() &&
           std::all_of(tiles.begin(), tiles.end(), [](const BatchTile& tile) { return tile.state == DraftState::failed; });
}

std::vector<OverlayModelChoice> BatchDescribeState::checkedModels(const std::vector<OverlayModelChoice>& models) const
{
    std::vector<OverlayModelChoice> checked;
    for (const auto& model : models)
        if (std::find(checkedKeys.begin(), checkedKeys.end(), model.key) != checkedKeys.end())
            checked.push_back(model);
    if (checked.empty() && !models.empty())
        checked.push_back(models.front());
    return checked;
}

int BatchDescribeState::imageCount(const std::vector<OverlayModelChoice>& models) const
{
    return int(checkedModels(models).size()) * variations;
}

std::vector<BatchTile> BatchDescribeState::pickedTiles() const
{
    std::vector<BatchTile> picked;
    forEachTile(cards, [&](const BatchTile& tile) {
        if (tile.isPicked)
            picked.push_back(tile);
    });
    return picked;
}

std::vector<BatchTile> BatchDescribeState::savableTiles() const
{
    std::vector<BatchTile> savable;
    forEachTile(cards, [&](const BatchTile& tile) {
        if (tile.isSavable())
            savable.push_back(tile);
    });
    return savable;
}

BatchCardSummary BatchDescribeState::cardSummary(const BatchCard& card)
{
    bool working = false;
    bool started = false;
    int ready = 0;
    for (const auto& run : card.runs)
        for (const auto& tile : run.tiles) {
            working = working || isOpen(tile.state);
            started = started || tile.state == DraftState::generating || tile.state == DraftState::ready;
            ready += tile.state == DraftState::ready ? 1 : 0;
        }
    if (working)
        return {.count = started ? 1 : 0, .isWorking = true};
    return {.count = ready, .isWorking = false};
}

BatchRunStatus BatchDescribeState::runStatus(const BatchRun& run, bool isCardDone)
{
    using Kind = BatchRunStatus::Kind;
    if (run.isFailed())
        return {.kind = Kind::failed};
    const auto& tiles = run.tiles;
    const bool open = std::any_of(tiles.begin(), tiles.end(), [](const BatchTile& tile) { return isOpen(tile.state); });
    if (open) {
        const bool moved =
            std::any_of(tiles.begin(), tiles.end(), [](const BatchTile& tile) { return tile.state != DraftState::waiting; });
        if (!moved)
            return {.kind = Kind::waiting};
        const auto ready = std::count_if(tiles.begin(), tiles.end(),
                                         [](const BatchTile& tile) { return tile.state == DraftState::ready; });
        return {.kind = Kind::creating, .ready = int(ready), .total = int(tiles.size())};
    }
    const bool savable = std::any_of(tiles.begin(), tiles.end(), [](const BatchTile& tile) { return tile.isSavable(); });
    return {.kind = isCardDone && savable ? Kind::selectable : Kind::ready};
}

const BatchTile* BatchDescribeState::tile(const QUuid& tileId) const
{
    for (const auto& card : cards)
        for (const auto& run : card.runs)
            for (const auto& tile : run.tiles)
                if (tile.id == tileId)
                    return &tile;
    return nullptr;
}

BatchTile* BatchDescribeState::mutableTile(const QUuid& tileId)
{
    return const_cast<BatchTile*>(std::as_const(*this).tile(tileId));
}

std::optional<std::pair<std::size_t, std::size_t>> BatchDescribeState::indices(const QUuid& runId) const
{
    for (std::size_t c = 0; c < cards.size(); ++c)
        for (std::size_t r = 0; r < cards[c].runs.size(); ++r)
            if (cards[c].runs[r].id == runId)
                return std::pair(c, r);
    return std::nullopt;
}

void BatchDescribeState::selectAll(std::size_t card, std::size_t run)
{
    if (card >= cards.size() || run >= cards[card].runs.size())
        return;
    for (auto& tile : cards[card].runs[run].tiles)
        if (tile.isSavable())
            tile.isPicked = true;
}

void BatchDescribeState::applyDrafts(const QUuid& batchId, const QHash<QUuid, OverlayDraft>& drafts,
                                     std::vector<QUuid>& newlyReady)
{
    for (auto& card : cards)
        for (auto& run : card.runs) {
            if (run.batchId != batchId)
                continue;
            for (auto& tile : run.tiles) {
                const auto found = drafts.constFind(tile.id);
                if (found == drafts.constEnd() || found->state == tile.state)
                    continue;
                tile.state = found->state;
                tile.url = found->url;
                if (tile.state == DraftState::ready)
                    newlyReady.push_back(tile.id);
            }
        }
}

void BatchDescribeState::revert(const QUuid& batchId, const std::optional<BatchRun>& replacing)
{
    if (replacing) {
        for (auto& card : cards)
            for (auto& run : card.runs)
                if (run.batchId == batchId)
                    run = *replacing;
        return;
    }
    std::erase_if(cards, [&](const BatchCard& card) { return card.id == batchId; });
}

void BatchDescribeState::markStillCreating(const QUuid& batchId)
{
    for (auto& card : cards)
        if (std::any_of(card.runs.begin(), card.runs.end(), [&](const BatchRun& run) { return run.batchId == batchId; }))
            card.isStillCreating = true;
}

void BatchDescribeState::markPictureMissing(const QUuid& tileId)
{
    if (auto* found = mutableTile(tileId))
        found->isPictureMissing = true;
}

void BatchDescribeState::flipPicked(const QUuid& tileId)
{
    if (auto* found = mutableTile(tileId))
        found->isPicked = !found->isPicked;
}

void BatchDescribeState::markSaved(const QUuid& tileId)
{
    if (auto* found = mutableTile(tileId)) {
        found->isSaved = true;
        found->isPicked = false;
    }
}

void BatchDescribeState::setPicture(const QUuid& tileId, const std::optional<QImage>& cutOut, const QImage& cropped)
{
    if (auto* found = mutableTile(tileId)) {
        found->picture = cutOut ? *cutOut : cropped;
        found->hasSubject = cutOut.has_value();
    }
}

void BatchDescribeState::applyMade(const CreateOverlayMade& made, const QUuid& tileId)
{
    auto* found = mutableTile(tileId);
    if (!found)
        return;
    found->name = made.name;
    found->crop = made.crop;
    found->cropShape = made.cropShape;
    if (!made.isCuttingOut)
        found->removeBackground = made.removeBackground;
    else if (made.removeBackground || !made.cutOut)
        found->removeBackground = std::nullopt; // the recut's subject decides, as for a new tile
    else
        found->removeBackground = false;
}

} // namespace YDCreateOverlay

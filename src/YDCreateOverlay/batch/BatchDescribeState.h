#pragma once
// The whole state of describing in batches, as a value: one card per description sent,
// one run per image model checked when it was sent, one tile per image asked for; the
// notice, the saving flag and the tile open full size. `BatchDescribe` changes it and
// hands every new value on; the create-overlay view model keeps it as `batches`. Besides
// the values derived from it (what a run and a card say, which tiles can be saved), this
// holds the small operations that act on one tile, run or card; the flows that use them
// are the engine's. Main thread; nothing of it is stored.
//
//   BatchDescribe::State state;
//   auto models = state.checkedModels(menu.models); // the menu's first model when none is checked
//   std::vector<QUuid> ready;
//   state.applyDrafts(batch.id, draftsById, ready);
//
// Tiles are found by id, card by card, run by run, tile by tile (the first match); an
// operation that finds nothing changes nothing.

#include "YDCreateOverlay/drafting/OverlayDescribing.h"
#include "YDCreateOverlay/drafting/CreateOverlayMade.h"
#include "YDCreateOverlay/drafting/CreateOverlayNotice.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace YDCreateOverlay {

struct BatchTile {
    QUuid id;      // made on the device; the id of the draft the service makes for it
    int place = 1; // from 1 within its card: run index x variations + variation
    OverlayDraft::State state = OverlayDraft::State::waiting;
    std::optional<QUrl> url;
    // The small picture: the lifted subject when one was found, else the picture cut to `crop`.
    std::optional<QImage> picture;
    std::optional<bool> hasSubject; // none until the picture was read
    bool isPictureMissing = false;  // reading the picture failed three times
    bool isPicked = false;
    bool isSaved = false;
    std::optional<bool> removeBackground; // none: on whenever a subject is found
    QString name;
    VideoCrop crop;
    OverlayCropShape cropShape = OverlayCropShape::free;

    // Ready with a link and not saved yet.
    bool isSavable() const { return state == OverlayDraft::State::ready && url && !isSaved; }

    bool operator==(const BatchTile& other) const;
};

struct BatchRun {
    QUuid id;      // kept by a retry
    QUuid batchId; // the draft batch making the tiles: the card's id, a new one at each retry
    OverlayModelChoice model;
    std::vector<BatchTile> tiles; // in place order

    // At least one tile, and every tile failed.
    bool isFailed() const;

    bool operator==(const BatchRun&) const = default;
};

struct BatchCard {
    QUuid id;      // also the id of the card's first draft batch
    QString words; // as sent: the typed words with their spaces collapsed
    std::vector<BatchRun> runs;
    bool isStillCreating = false; // following gave up before every draft was final; never cleared

    bool operator==(const BatchCard&) const = default;
};

struct BatchDetail {
    QUuid tileId;
    std::optional<CreateOverlayMade> made; // none while the full picture loads

    bool operator==(const BatchDetail&) const = default;
};

// What one run of a card says.
struct BatchRunStatus {
    enum class Kind {
        creating,   // some tile is open and one has left waiting: `ready` of `total`
        waiting,    // every tile waits
        ready,      // nothing left to wait for, nothing to select
        selectable, // the whole card is done and a tile of the run can be saved
        failed,     // every tile failed
    };
    Kind kind = Kind::waiting;
    int ready = 0;
    int total = 0;

    bool operator==(const BatchRunStatus&) const = default;
};

// What a card's pill says: images ready (1 for "started" while working) and whether the
// card still works.
struct BatchCardSummary {
    int count = 0;
    bool isWorking = false;

    bool operator==(const BatchCardSummary&) const = default;
};

struct BatchDescribeState {
    // Keys of the checked image models; empty stands for the menu's first model.
    std::vector<QString> checkedKeys;
    int variations = 1; // images per model, 1 to 4
    std::vector<BatchCard> cards; // oldest first
    std::optional<CreateOverlayNotice> notice;
    bool isSaving = false;
    std::optional<BatchDetail> detail;

    bool operator==(const BatchDescribeState&) const = default;

    // MARK: Derived values

    // The checked models in the menu's order; the menu's first model when none of the
    // keys is in the menu; nothing for an empty menu.
    std::vector<OverlayModelChoice> checkedModels(const std::vector<OverlayModelChoice>& models) const;
    // How many images a start would ask for.
    int imageCount(const std::vector<OverlayModelChoice>& models) const;
    // Picked, and savable, tiles in card, run and tile order.
    std::vector<BatchTile> pickedTiles() const;
    std::vector<BatchTile> savableTiles() const;

    static BatchCardSummary cardSummary(const BatchCard& card);
    static BatchRunStatus runStatus(const BatchRun& run, bool isCardDone);

    // The first tile with this id.
    const BatchTile* tile(const QUuid& tileId) const;
    // The first run with this id: (card index, run index).
    std::optional<std::pair<std::size_t, std::size_t>> indices(const QUuid& runId) const;

    // MARK: Operations

    // Every savable tile of the run at these indices is picked.
    void selectAll(std::size_t card, std::size_t run);
    // The drafts of one batch: a tile whose draft is there in another state takes its
    // state and link; the ids of tiles that became ready are appended to `newlyReady`.
    void applyDrafts(const QUuid& batchId, const QHash<QUuid, OverlayDraft>& drafts, std::vector<QUuid>& newlyReady);
    // A batch that never got going: with `replacing`, the runs of that batch become it
    // again (a retry undone); without, the card of that id goes (a new card undone).
    void revert(const QUuid& batchId, const std::optional<BatchRun>& replacing);
    void markStillCreating(const QUuid& batchId);
    void markPictureMissing(const QUuid& tileId);
    void flipPicked(const QUuid& tileId);
    // Saved, and no longer picked.
    void markSaved(const QUuid& tileId);
    // The cut-out when there is one, else the cropped picture; whether there was a subject.
    void setPicture(const QUuid& tileId, const std::optional<QImage>& cutOut, const QImage& cropped);
    // The detail's work back into its tile: name, crop and shape, and the Remove
    // Background choice (none while a recut that would decide it is under way).
    void applyMade(const CreateOverlayMade& made, const QUuid& tileId);

private:
    BatchTile* mutableTile(const QUuid& tileId);
};

} // namespace YDCreateOverlay

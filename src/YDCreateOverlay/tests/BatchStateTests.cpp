// The batch describe state as a value: which models count as checked, what runs and
// cards say, which tiles can be saved, and the operations on one tile, run or card.

#include "YDCreateOverlay/batch/BatchDescribeState.h"
#include "YDCreateOverlay/testing/CreateOverlayFakes.h"

#include <gtest/gtest.h>

namespace {

using namespace YDCreateOverlay;
using namespace YDCreateOverlay::testing;
using S = OverlayDraft::State;
using Kind = BatchRunStatus::Kind;

// Only a ready tile gets a link; for other states `withUrl` makes no difference. The link contains
// the tile's new id, so no two tiles share one.
BatchTile tileIn(S state, bool withUrl = true, bool saved = false)
{
    BatchTile tile;
    tile.id = QUuid::createUuid();
    tile.state = state;
    if (withUrl && state == S::ready)
        tile.url = QUrl("https://x/" + tile.id.toString(QUuid::WithoutBraces));
    tile.isSaved = saved;
    return tile;
}

// The default argument is evaluated at each call, so runs made without a batch id belong to
// different batches.
BatchRun runOf(std::vector<BatchTile> tiles, QUuid batchId = QUuid::createUuid())
{
    return BatchRun{QUuid::createUuid(), batchId, model("m1"), std::move(tiles)};
}

TEST(BatchStateTest, CheckedModelsFollowTheMenuOrder)
{
    const std::vector<OverlayModelChoice> menu{model("a"), model("b"), model("c")};
    const auto keys = [](const std::vector<OverlayModelChoice>& models) {
        std::vector<QString> out;
        for (const auto& m : models)
            out.push_back(m.key);
        return out;
    };
    struct Case {
        std::vector<QString> checked;
        std::vector<OverlayModelChoice> menu;
        std::vector<QString> models;
    };
    // In order: nothing checked falls back to the first model; checked keys come back in menu
    // order; a key no longer on the menu counts as nothing checked; an empty menu gives no models,
    // whatever is checked.
    const Case cases[] = {
        {{}, menu, {"a"}},
        {{"c", "a"}, menu, {"a", "c"}},
        {{"gone"}, menu, {"a"}},
        {{"a"}, {}, {}},
    };
    for (const auto& c : cases) {
        BatchDescribeState state;
        state.checkedKeys = c.checked;
        EXPECT_EQ(keys(state.checkedModels(c.menu)), c.models);
    }
    BatchDescribeState state;
    state.checkedKeys = {"a", "b"};
    state.variations = 3;
    // Two checked models with three variations each make six images.
    EXPECT_EQ(state.imageCount(menu), 6);
}

TEST(BatchStateTest, RunStatusAndCardSummary)
{
    struct Case {
        std::vector<BatchTile> tiles;
        bool cardDone;
        BatchRunStatus status;
    };
    // The numbers with `creating` are the ready tiles and all tiles: a failed and a waiting one
    // give 0 of 2, as a failure doesn't count as made. `selectable` needs a finished card and at
    // least one tile that can be saved, so a run whose ready tiles are already saved or have no
    // link is merely `ready`.
    const Case cases[] = {
        {{tileIn(S::failed), tileIn(S::failed)}, true, {Kind::failed}},
        {{tileIn(S::waiting), tileIn(S::waiting)}, false, {Kind::waiting}},
        {{tileIn(S::failed), tileIn(S::waiting)}, false, {Kind::creating, 0, 2}},
        {{tileIn(S::ready), tileIn(S::generating)}, false, {Kind::creating, 1, 2}},
        {{tileIn(S::ready), tileIn(S::failed)}, true, {Kind::selectable}},
        {{tileIn(S::ready), tileIn(S::failed)}, false, {Kind::ready}},
        {{tileIn(S::ready, true, true), tileIn(S::failed)}, true, {Kind::ready}},
        {{tileIn(S::ready, false)}, true, {Kind::ready}},
        {{tileIn(S::failed), tileIn(S::failed), tileIn(S::ready)}, true, {Kind::selectable}},
        {{}, true, {Kind::ready}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(BatchDescribeState::runStatus(runOf(cases[i].tiles), cases[i].cardDone), cases[i].status) << i;
    // A run with no tiles must not pass as failed, which a bare "all tiles failed" test would
    // allow.
    EXPECT_FALSE(runOf({}).isFailed());

    const auto summary = [](std::vector<S> states) {
        BatchCard card;
        std::vector<BatchTile> tiles;
        for (S state : states)
            tiles.push_back(tileIn(state));
        // Puts the first tile in one run and the others in a second, so the summary has to add up
        // over runs. It needs at least one state.
        card.runs = {runOf({tiles.begin(), tiles.begin() + 1}), runOf({tiles.begin() + 1, tiles.end()})};
        return BatchDescribeState::cardSummary(card);
    };
    // The flag holds while a tile is waiting or generating. With nothing ready yet, a generating
    // tile still makes the number 1, where two waiting ones leave it at 0. Failed tiles add
    // nothing: three ready and one failed give 3.
    EXPECT_EQ(summary({S::waiting, S::waiting}), (BatchCardSummary{0, true}));
    EXPECT_EQ(summary({S::waiting, S::generating}), (BatchCardSummary{1, true}));
    EXPECT_EQ(summary({S::ready, S::waiting, S::waiting}), (BatchCardSummary{1, true}));
    EXPECT_EQ(summary({S::failed, S::waiting}), (BatchCardSummary{0, true}));
    EXPECT_EQ(summary({S::ready, S::ready, S::failed, S::ready}), (BatchCardSummary{3, false}));
    EXPECT_EQ(summary({S::failed, S::failed}), (BatchCardSummary{0, false}));
}

TEST(BatchStateTest, PicksAndSavesOnlySavableTiles)
{
    BatchDescribeState state;
    const BatchTile noLink = tileIn(S::ready, false);
    const BatchTile saved = tileIn(S::ready, true, true);
    const BatchTile good = tileIn(S::ready);
    const BatchTile failed = tileIn(S::failed);
    // Four tiles with one reason each: no link, already saved, fit to save, failed. Only the third
    // may be picked or saved.
    state.cards = {BatchCard{QUuid::createUuid(), "w", {runOf({noLink, saved, good, failed})}, false}};
    EXPECT_FALSE(noLink.isSavable());
    EXPECT_FALSE(saved.isSavable());
    ASSERT_EQ(state.savableTiles().size(), 1u);
    state.selectAll(0, 0);
    state.selectAll(3, 0); // no such card
    ASSERT_EQ(state.pickedTiles().size(), 1u);
    EXPECT_EQ(state.pickedTiles()[0].id, good.id);
    // Saving must also take the tile out of the picked ones, or it could be saved a second time.
    state.markSaved(good.id);
    EXPECT_TRUE(state.pickedTiles().empty());
    EXPECT_TRUE(state.tile(good.id)->isSaved);
    EXPECT_TRUE(state.savableTiles().empty());
    state.flipPicked(QUuid::createUuid()); // no such tile: nothing
    EXPECT_TRUE(state.pickedTiles().empty());
}

TEST(BatchStateTest, DraftsApplyToTheirBatchAndReportNewlyReadyTilesOnce)
{
    const QUuid batchId = QUuid::createUuid();
    BatchDescribeState state;
    BatchTile first = tileIn(S::waiting);
    BatchTile second = tileIn(S::waiting);
    BatchTile other = tileIn(S::waiting);
    // One card with runs of two batches, which is how a card looks after one of its runs was
    // retried.
    state.cards = {BatchCard{batchId, "w", {runOf({first, second}, batchId), runOf({other})}, false}};
    const QUrl link("https://x/ready");
    QHash<QUuid, OverlayDraft> drafts;
    drafts.insert(first.id, OverlayDraft{first.id, "w", "m1", S::ready, link, {}});
    drafts.insert(second.id, OverlayDraft{second.id, "w", "m1", S::failed, std::nullopt, {}});
    // The drafts do hold an answer for this tile, so only the check on its run's batch id can keep
    // it waiting.
    drafts.insert(other.id, OverlayDraft{other.id, "w", "m1", S::ready, link, {}});

    std::vector<QUuid> ready;
    state.applyDrafts(QUuid::createUuid(), drafts, ready); // another batch
    EXPECT_TRUE(ready.empty());
    EXPECT_EQ(state.tile(first.id)->state, S::waiting);

    state.applyDrafts(batchId, drafts, ready);
    EXPECT_EQ(ready, std::vector<QUuid>{first.id});
    EXPECT_EQ(state.tile(first.id)->url, link);
    EXPECT_EQ(state.tile(second.id)->state, S::failed);
    EXPECT_EQ(state.tile(other.id)->state, S::waiting); // its run is of another batch
    // The same `ready` list is passed again without clearing. New ids are appended to it, so a
    // size of still 1 means the second call reported nothing.
    state.applyDrafts(batchId, drafts, ready);
    EXPECT_EQ(ready.size(), 1u); // still ready: not again
}

TEST(BatchStateTest, RevertUndoesANewCardOrARetry)
{
    const QUuid cardId = QUuid::createUuid();
    const QUuid keptId = QUuid::createUuid();
    BatchDescribeState state;
    state.cards = {BatchCard{keptId, "kept", {runOf({tileIn(S::ready)}, keptId)}, false},
                   BatchCard{cardId, "new", {runOf({tileIn(S::waiting)}, cardId)}, false}};
    // Without an earlier run to put back, the batch was a new card, and the whole card goes.
    state.revert(cardId, std::nullopt);
    ASSERT_EQ(state.cards.size(), 1u);
    EXPECT_EQ(state.cards[0].id, keptId);

    const BatchRun failedRun = runOf({tileIn(S::failed), tileIn(S::failed)}, keptId);
    // The copy keeps the run's id and changes the batch id and tiles, as a retry does. The card's
    // own id stays `keptId`, so `revert` has to find the run by the batch id of the retry.
    BatchRun retried = failedRun;
    retried.batchId = QUuid::createUuid();
    retried.tiles = {tileIn(S::waiting), tileIn(S::waiting)};
    state.cards[0].runs = {retried};
    state.revert(retried.batchId, failedRun);
    ASSERT_EQ(state.cards.size(), 1u);
    EXPECT_EQ(state.cards[0].runs, std::vector<BatchRun>{failedRun});

    state.markStillCreating(keptId);
    EXPECT_TRUE(state.cards[0].isStillCreating);
}

TEST(BatchStateTest, PicturesAndTheDetailsWorkGoIntoTheTile)
{
    BatchTile tile = tileIn(S::ready);
    BatchDescribeState state;
    state.cards = {BatchCard{QUuid::createUuid(), "w", {runOf({tile})}, false}};
    const QImage cropped = blockPicture();
    const QImage cut = blockPicture(QSize(20, 20));
    // Without a cut-out the tile shows the cropped picture and is marked as having no subject;
    // with one, the cut-out is shown instead.
    state.setPicture(tile.id, std::nullopt, cropped);
    EXPECT_TRUE(samePicture(*state.tile(tile.id)->picture, cropped));
    EXPECT_EQ(state.tile(tile.id)->hasSubject, false);
    state.setPicture(tile.id, cut, cropped);
    EXPECT_TRUE(samePicture(*state.tile(tile.id)->picture, cut));
    EXPECT_EQ(state.tile(tile.id)->hasSubject, true);
    state.markPictureMissing(tile.id);
    EXPECT_TRUE(state.tile(tile.id)->isPictureMissing);

    struct Case {
        bool cuttingOut;
        bool removeBackground;
        bool hasCutOut;
        std::optional<bool> written;
    };
    // Once cutting has ended, the choice is written as it stands. While it runs, the choice is
    // left unset, except when the background is kept although a cut-out exists: then `false` is
    // written.
    const Case cases[] = {
        {false, true, false, true}, {false, false, true, false}, {true, true, true, std::nullopt},
        {true, false, false, std::nullopt}, {true, false, true, false},
    };
    for (const auto& c : cases) {
        CreateOverlayMade made;
        made.isCuttingOut = c.cuttingOut;
        made.removeBackground = c.removeBackground;
        if (c.hasCutOut)
            made.cutOut = cut;
        made.name = QStringLiteral("Renamed");
        made.crop = VideoCrop(0.1, 0, 0, 0);
        made.cropShape = OverlayCropShape::square;
        // The cases share one tile, so the third must clear the `false` the second left behind.
        // Name, crop and shape are written in each case, even while cutting is under way.
        state.applyMade(made, tile.id);
        const BatchTile* now = state.tile(tile.id);
        EXPECT_EQ(now->removeBackground, c.written);
        EXPECT_EQ(now->name, "Renamed");
        EXPECT_EQ(now->crop, made.crop);
        EXPECT_EQ(now->cropShape, OverlayCropShape::square);
    }
}

} // namespace

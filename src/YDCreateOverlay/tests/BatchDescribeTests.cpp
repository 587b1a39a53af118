// Describing in batches over the whole road to the overlay stand-in, time on a manual
// clock: cards of runs and tiles, batches followed every 2 s for 180 s and created again
// when the service forgot them, pictures read with retries, the detail and saving.

#include "YDCreateOverlay/batch/BatchDescribe.h"
#include "YDCreateOverlay/testing/StandInRoad.h"
#include "platform/json/Json.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

namespace {

using namespace YDCreateOverlay;
using namespace YDCreateOverlay::testing;
using Notice = CreateOverlayNotice;
using S = OverlayDraft::State;

// Fixture with a batch engine that sends its drafts and picture reads over the base class's real
// road, while cutting out and the overlay library are fakes. Tests act on the engine, let
// `driveUntil` move the clock, then read the engine's state or the service's record of requests.
class BatchOnStandIn : public StandInRoad {
protected:
    std::shared_ptr<FakeCutter> cutter = std::make_shared<FakeCutter>();
    std::shared_ptr<FakeAdder> adder = std::make_shared<FakeAdder>();
    std::vector<OverlayModelChoice> menu{model("sketch", 4), model("studio", 12)};
    int menuReads = 0;
    int changes = 0;
    // Members are built in declaration order, so the cutter and adder must stand above the engine
    // that takes them. The drafts, images and time belong to the base class and exist before any
    // member here. The callbacks hold `this`, so they are good only while the fixture lives.
    std::shared_ptr<BatchDescribe> engine = BatchDescribe::create({
        .state = {},
        .drafting = drafts,
        .images = images,
        .cutout = cutter,
        .adding = adder,
        .describeFailure = [](const RUZadedaDUR::APIFailure&) { return QStringLiteral("App text"); },
        .readMenu = [this]() -> runtime::Task<void> {
            ++menuReads;
            co_return;
        },
        .onChange = [this](const BatchDescribe::State&) { ++changes; },
        .now = time.now(),
        .wait = time.wait(),
    });

    const BatchDescribe::State& state() const { return engine->state; }
    // Flattens tiles in card, run, tile order, which is what the indexes in the tests rely on. It
    // returns copies, so a list taken earlier doesn't change with the engine and can be compared
    // with a later one.
    std::vector<BatchTile> tiles() const
    {
        std::vector<BatchTile> all;
        for (const auto& card : state().cards)
            for (const auto& run : card.runs)
                all.insert(all.end(), run.tiles.begin(), run.tiles.end());
        return all;
    }
    // Every tile final, and every ready one's picture read or given up.
    bool settled() const
    {
        // `all_of` is true for an empty list, so without the emptiness check a state with no tiles
        // would count as settled.
        const auto all = tiles();
        return !all.empty() && std::all_of(all.begin(), all.end(), [](const BatchTile& tile) {
            return (tile.state == S::failed) || (tile.state == S::ready && (tile.picture || tile.isPictureMissing));
        });
    }
    // Sets the choices straight on the state, as `start` reads them from there. With no checked
    // keys the first model of the menu is used, here "sketch". The words carry extra spaces on
    // purpose: the card must show them tidied.
    void startOne(int variations = 1, std::vector<QString> checked = {})
    {
        engine->state.variations = variations;
        engine->state.checkedKeys = std::move(checked);
        engine->start(QStringLiteral("  a tin   of beans "), menu);
    }
    // Lets pending work run out without moving the clock.
    void settle() { runtime::test::drainEvents(20); }
};

TEST_F(BatchOnStandIn, TwoModelsByTwoVariationsMakePlacesOneToFourAndFinish)
{
    // The keys are given against the menu's order, so the run order below can't come from the
    // order of checking.
    startOne(2, {"studio", "sketch"});
    ASSERT_EQ(state().cards.size(), 1u);
    const BatchCard& card = state().cards[0];
    EXPECT_EQ(card.words, "a tin of beans");
    ASSERT_EQ(card.runs.size(), 2u);
    EXPECT_EQ(card.runs[0].model.key, "sketch"); // the menu's order
    std::vector<int> places;
    std::vector<QString> names;
    for (const auto& tile : tiles()) {
        places.push_back(tile.place);
        names.push_back(tile.name);
    }
    // Places count through the whole card, not per run: "sketch" gets 1 and 2, "studio" 3 and 4.
    // The numbered names follow the places.
    EXPECT_EQ(places, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(names, (std::vector<QString>{"Tin of beans 1", "Tin of beans 2", "Tin of beans 3", "Tin of beans 4"}));
    // Runs of a new card share the card's id as their batch id; only a retry gives a run a batch
    // id of its own.
    for (const auto& run : card.runs)
        EXPECT_EQ(run.batchId, card.id);

    driveUntil([&] { return settled(); });
    // The clock moves in steps of 2 s, so 4 s means the work had to wait for two steps.
    EXPECT_EQ(time.seconds(), 4);
    const auto sentBatch = json::parse(service.requests("createOverlayDraftBatch")[0].body);
    EXPECT_EQ(sentBatch["id"], card.id.toString(QUuid::WithoutBraces).toStdString());
    EXPECT_EQ(sentBatch["runs"][1]["model"], "studio");
    // With two variations per run, tiles 0 and 1 belong to the first run, so the second run's
    // first id is that of tile 2.
    EXPECT_EQ(sentBatch["runs"][1]["ids"][0], tiles()[2].id.toString(QUuid::WithoutBraces).toStdString());
    for (const auto& tile : tiles()) {
        EXPECT_TRUE(tile.isSavable());
        EXPECT_EQ(tile.hasSubject, true);
        ASSERT_TRUE(tile.picture);
        EXPECT_LE(std::max(tile.picture->width(), tile.picture->height()), 228); // a thumbnail
    }
    EXPECT_EQ(overlays.pictureRequests(), 4);
    const auto summary = BatchDescribeState::cardSummary(state().cards[0]);
    EXPECT_EQ(summary, (BatchCardSummary{4, false}));
}

TEST_F(BatchOnStandIn, OneModelOneVariationNamesTheTileBare)
{
    // A single tile gets no number after its name, unlike the four-tile card above.
    startOne();
    ASSERT_EQ(tiles().size(), 1u);
    EXPECT_EQ(tiles()[0].name, "Tin of beans");
    engine->stop();
}

TEST_F(BatchOnStandIn, AForgottenBatchIsCreatedAgainWithTheSameIds)
{
    startOne(2);
    // Work waiting on the clock means the create has been answered and the first read is still 2 s
    // off. Forgetting the batch now makes that first read miss it.
    ASSERT_TRUE(runtime::test::runUntil([&] { return time.clock->pendingCount() > 0; }));
    const QUuid batchId = state().cards[0].id;
    overlays.forgetBatch(batchId.toString(QUuid::WithoutBraces).toStdString());
    driveUntil([&] { return settled(); });
    const auto creates = service.requests("createOverlayDraftBatch");
    ASSERT_EQ(creates.size(), 2u);
    // The second create must repeat the first body exactly. With new ids, the tiles already on the
    // card would no longer match the drafts that come back.
    EXPECT_EQ(json::parse(creates[0].body), json::parse(creates[1].body));
    EXPECT_EQ(overlays.batchCreations(batchId.toString(QUuid::WithoutBraces).toStdString()), 2);
    EXPECT_EQ(state().notice, std::nullopt);
}

TEST_F(BatchOnStandIn, GivingUpAtOneHundredEightySeconds)
{
    // No answer at all: the card goes, with the connection notice.
    overlays.refuseCreates(503, "api_unavailable");
    // Creates and reads both answer 503, so the engine never gets a usable answer. Unlike a 400,
    // this doesn't end the work early: it goes on until the time is up.
    service.answerError("getOverlayDraftBatch", 503, "api_unavailable");
    startOne(2);
    driveUntil([&] { return state().cards.empty(); });
    EXPECT_EQ(time.seconds(), 180);
    EXPECT_EQ(state().notice, Notice::connection());
    const auto reads = sent("getOverlayDraftBatch");
    // One read every 2 s over 180 s makes 90.
    EXPECT_EQ(reads, 90u);

    // Answers, then drafts still unfinished: the card stays and says it is still creating.
    overlays.refuseCreates(503, "api_unavailable", 0);
    // Reads go on failing with 503, so the `generating` state checked at the end can only come
    // from the answer to the create. That one answer is what makes the engine keep the card when
    // it gives up.
    service.answerWith("getOverlayDraftBatch", [](const auto&) {
        return PelloraAPIContract::Testing::CannedAnswer{.status = 503, .body = "{}"};
    });
    overlays.setDraftStates({"generating"});
    // The first part ended at 180 s; one second more makes the second start at 181 s. Ending at
    // 361 s then shows that the 180 s are counted from each batch's own start. It also stays below
    // the 400 s limit of `driveUntil`, which is measured on the whole clock.
    time.clock->advance(std::chrono::seconds(1)); // a new start time
    // The connection notice of the first part would otherwise still be there and spoil the check
    // for none below.
    engine->state.notice.reset();
    startOne(2);
    driveUntil([&] { return !state().cards.empty() && state().cards[0].isStillCreating; });
    EXPECT_EQ(time.seconds(), 181 + 180);
    EXPECT_EQ(state().notice, std::nullopt);
    EXPECT_EQ(tiles().size(), 2u);
    EXPECT_EQ(tiles()[0].state, S::generating);
}

TEST_F(BatchOnStandIn, ACreateRefusedAfterAnswersKeepsTheTiles)
{
    startOne(2);
    ASSERT_TRUE(runtime::test::runUntil([&] { return time.clock->pendingCount() > 0; }));
    EXPECT_EQ(tiles()[0].state, S::waiting); // answered
    // The next read finds the batch gone, which leads the engine to create it again, and that
    // second create is refused. The card has had an answer by then, so it must stay, unlike a new
    // card whose first create is refused.
    overlays.forgetBatch(state().cards[0].id.toString(QUuid::WithoutBraces).toStdString());
    overlays.refuseCreates(403, "forbidden");
    time.clock->advance(std::chrono::seconds(2));
    ASSERT_TRUE(runtime::test::runUntil([&] { return state().notice.has_value(); }));
    ASSERT_EQ(state().cards.size(), 1u);
    EXPECT_EQ(tiles().size(), 2u);
    EXPECT_TRUE(state().cards[0].isStillCreating);
    // A 403 has no notice of its own here: its text comes from the `describeFailure` callback.
    EXPECT_EQ(state().notice, Notice::other("App text"));
    settle();
    EXPECT_EQ(time.clock->pendingCount(), 0u); // following stopped
    // The only read is the one that found the batch gone.
    EXPECT_EQ(sent("getOverlayDraftBatch"), 1u);
}

TEST_F(BatchOnStandIn, ANewCardRefusedForGoodGoesWithItsNotice)
{
    // A 400 to a first create is final: the card goes without any clock time, the menu is read
    // again and the notice says the models changed.
    overlays.refuseCreates(400, "invalid_request");
    startOne();
    ASSERT_TRUE(runtime::test::runUntil([&] { return state().cards.empty(); }));
    // Waited for separately, because the card's removal alone doesn't show that the menu read has
    // begun.
    ASSERT_TRUE(runtime::test::runUntil([&] { return menuReads == 1; }));
    EXPECT_EQ(state().notice, Notice::modelsChanged());
}

TEST_F(BatchOnStandIn, ARetryRefusedForGoodPutsTheFailedRunBack)
{
    overlays.setDraftStates({"failed"});
    startOne(2);
    driveUntil([&] { return settled(); });
    // A copy, not a reference: `retry` replaces the run's batch id and tiles in place, and the old
    // values are needed to check what comes back.
    const BatchRun failed = state().cards[0].runs[0];
    ASSERT_TRUE(failed.isFailed());
    overlays.refuseCreates(400, "invalid_request");
    engine->retry(failed.id, menu);
    // These checks run before the event loop turns, so `retry` must put the new batch id and
    // waiting tiles in place itself, without an answer from the service.
    EXPECT_NE(state().cards[0].runs[0].batchId, failed.batchId);
    EXPECT_EQ(state().cards[0].runs[0].tiles[0].state, S::waiting);
    ASSERT_TRUE(runtime::test::runUntil([&] { return menuReads == 1; }));
    // The comparison covers the whole run, so the old batch id and the old tile ids must return
    // along with the failed states.
    EXPECT_EQ(state().cards[0].runs[0], failed);
    EXPECT_EQ(state().notice, Notice::modelsChanged());

    // A retry that goes through makes fresh tiles with the same places.
    overlays.refuseCreates(400, "invalid_request", 0);
    overlays.setDraftStates({"ready"});
    engine->retry(failed.id, menu);
    driveUntil([&] { return settled(); });
    const BatchRun& again = state().cards[0].runs[0];
    // The run's id outlives both a refused and a successful retry, which is why `failed.id` can be
    // used for the second call.
    EXPECT_EQ(again.id, failed.id);
    EXPECT_EQ(again.tiles[1].place, 2);
    EXPECT_NE(again.tiles[1].id, failed.tiles[1].id);
    EXPECT_TRUE(again.tiles[1].isSavable());
}

TEST_F(BatchOnStandIn, APictureIsTriedThreeTimesTwoSecondsApart)
{
    overlays.setDraftStates({"ready"});
    // Two failures and then a picture: tries at 0 s, 2 s and 4 s, hence three requests and 4 s on
    // the clock.
    overlays.failPictures(2);
    startOne();
    driveUntil([&] { return settled(); });
    EXPECT_EQ(overlays.pictureRequests(), 3);
    EXPECT_EQ(time.seconds(), 4);
    EXPECT_FALSE(tiles()[0].isPictureMissing);
    EXPECT_TRUE(tiles()[0].picture);

    // Three failures use up every try for the second card's tile, so it is marked missing. The
    // requests add up to 3 + 3 = 6.
    overlays.failPictures(3);
    startOne();
    driveUntil([&] { return settled(); });
    EXPECT_TRUE(tiles()[1].isPictureMissing);
    EXPECT_FALSE(tiles()[1].picture);
    EXPECT_EQ(overlays.pictureRequests(), 6);
}

TEST_F(BatchOnStandIn, ADetailClosedAfterANewCropReadsItsTileAgain)
{
    overlays.setDraftStates({"ready"});
    startOne();
    driveUntil([&] { return settled(); });
    const QUuid id = tiles()[0].id;
    engine->open(id);
    ASSERT_TRUE(runtime::test::runUntil([&] { return state().detail && state().detail->made; }));
    const CreateOverlayMade made = *state().detail->made;
    EXPECT_EQ(made.original.size(), QSize(768, 768)); // full size
    EXPECT_TRUE(made.removeBackground);

    // Only the name: the tile keeps its picture.
    engine->setDetailName(QStringLiteral("Beans"));
    // Counted after the detail has loaded, because opening it reads the full picture and adds a
    // request of its own.
    const int before = overlays.pictureRequests();
    engine->closeDetail();
    // Gives a read that shouldn't happen the chance to show up before the count is compared.
    settle();
    EXPECT_EQ(overlays.pictureRequests(), before);
    EXPECT_EQ(tiles()[0].name, "Beans");

    // A new crop: the tile's picture is read again, cut to it.
    engine->open(id);
    ASSERT_TRUE(runtime::test::runUntil([&] { return state().detail && state().detail->made; }));
    const VideoCrop crop(0, 0, 0.5, 0);
    // The detail closes right after the recut begins, with no turn of the event loop between, so
    // the cut can't have finished. The crop must reach the tile all the same.
    engine->beginDetailRecut(crop, OverlayCropShape::free, croppedPicture(state().detail->made->original, crop));
    engine->closeDetail();
    // Two more requests: one for opening the detail again, one for the tile's own picture after
    // the new crop.
    ASSERT_TRUE(runtime::test::runUntil([&] { return overlays.pictureRequests() == before + 2; }));
    // The 768 by 768 picture comes as a thumbnail of 228 by 228, and the crop halves its width to
    // 114. The detail's recut works on the full picture, so this size can only be the tile's.
    ASSERT_TRUE(runtime::test::runUntil([&] { return cutter->pictures.back().size() == QSize(114, 228); }));
    EXPECT_EQ(tiles()[0].crop, crop);
    EXPECT_EQ(tiles()[0].removeBackground, std::nullopt); // the recut had not landed
}

TEST_F(BatchOnStandIn, SavingThreeTilesCountsTheOnesNotSaved)
{
    overlays.setDraftStates({"ready"});
    startOne(3);
    driveUntil([&] { return settled(); });
    // One failure is enough, as saving doesn't try a picture again: a second try would succeed and
    // the library would be given three pictures.
    overlays.failPictures(1);       // the first tile's picture does not load
    adder->answers = {false, true}; // the library refuses the second
    engine->saveAll();
    EXPECT_TRUE(state().isSaving);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !state().isSaving; }));
    // One picture not loaded and one refused by the library make two.
    EXPECT_EQ(state().notice, Notice::couldntSave(2));
    const auto all = tiles();
    EXPECT_FALSE(all[0].isSaved);
    EXPECT_FALSE(all[1].isSaved);
    EXPECT_TRUE(all[2].isSaved);
    // The first tile never reaches the library, so entry 0 is the second tile and entry 1 the
    // third.
    ASSERT_EQ(adder->added.size(), 2u);
    EXPECT_EQ(adder->added[1].name, "Tin of beans 3");
    EXPECT_NE(adder->added[1].id, all[2].id);          // a new overlay id
    EXPECT_EQ(adder->added[1].picture.size(), QSize(768, 768)); // the cut-out of the full picture
    // A saved tile can no longer be picked.
    engine->togglePick(all[2].id);
    EXPECT_TRUE(state().pickedTiles().empty());
}

TEST_F(BatchOnStandIn, StopEndsEveryRequest)
{
    overlays.setDraftStates({"generating"});
    startOne(2);
    ASSERT_TRUE(runtime::test::runUntil([&] { return time.clock->pendingCount() > 0; }));
    const auto tilesBefore = tiles();
    engine->stop();
    // Ten seconds would be time for five reads if following were still on.
    time.clock->advance(std::chrono::seconds(10));
    settle();
    EXPECT_EQ(sent("getOverlayDraftBatch"), 0u);
    EXPECT_EQ(tiles(), tilesBefore);
}

TEST(BatchDescribeTest, ChecksModelsButNeverTheLastOne)
{
    // Most ports are left out, because checking models and starting with an empty menu don't reach
    // them.
    auto engine = BatchDescribe::create({.state = {}, .onChange = [](const auto&) {}});
    const std::vector<OverlayModelChoice> menu{model("a"), model("b")};
    // An empty list stands for the first model of the menu, so "a" already counts as checked and
    // can't be unchecked. Checking "b" next writes the default out, giving "a" and "b".
    engine->toggleModel("a", menu); // the only checked one (by default)
    EXPECT_TRUE(engine->state.checkedKeys.empty());
    engine->toggleModel("b", menu);
    EXPECT_EQ(engine->state.checkedKeys, (std::vector<QString>{"a", "b"}));
    engine->toggleModel("a", menu);
    EXPECT_EQ(engine->state.checkedKeys, (std::vector<QString>{"b"}));
    engine->toggleModel("zzz", menu);
    EXPECT_EQ(engine->state.checkedKeys, (std::vector<QString>{"b"}));
    engine->start("words", {}); // no menu: nothing
    EXPECT_TRUE(engine->state.cards.empty());
}

TEST(BatchDescribeTest, OnlyTheLastOpenedTilesPictureLands)
{
    auto drafting = std::make_shared<ScriptedDrafting>();
    // Answers every draft as ready at once, each with a link made from its id, so that each tile
    // can be given its own picture.
    drafting->onCreateBatch = [](QUuid id, QString words, std::vector<OverlayBatchRun> runs) {
        OverlayDraftBatch batch{id, words, {}, {}};
        for (const auto& run : runs)
            for (const auto& draft : run.ids)
                batch.drafts.push_back({draft, words, run.model, S::ready,
                                        QUrl("https://x/" + draft.toString(QUuid::WithoutBraces)), {}});
        return batch;
    };
    auto pictures = std::make_shared<FakeImages>();
    auto cutter = std::make_shared<FakeCutter>();
    auto engine = BatchDescribe::create({.state = {},
                                         .drafting = drafting,
                                         .images = pictures,
                                         .cutout = cutter,
                                         .onChange = [](const auto&) {},
                                         .now = [] { return QDateTime::currentDateTimeUtc(); },
                                         .wait = [](auto) -> runtime::Task<void> { co_return; }});
    engine->state.variations = 2;
    engine->start("two mugs", {model("m")});
    std::vector<BatchTile> tiles;
    ASSERT_TRUE(runtime::test::runUntil([&] {
        tiles = engine->state.cards[0].runs[0].tiles;
        return tiles[0].state == S::ready;
    }));
    // The widths tell the tiles apart: 41 for place 1 and 42 for place 2.
    for (const auto& tile : tiles)
        pictures->pictures.insert(*tile.url, blockPicture(QSize(40 + tile.place, 40)));
    // Lets the tiles' own picture work run out before the cutter is held. Otherwise its cuts could
    // be among the waiting ones, and the counts and indexes below would be wrong.
    runtime::test::drainEvents(10);
    cutter->held = true;
    engine->open(tiles[0].id);
    ASSERT_TRUE(runtime::test::runUntil([&] { return cutter->waitingCount() == 1; }));
    engine->open(tiles[1].id);
    ASSERT_TRUE(runtime::test::runUntil([&] { return cutter->waitingCount() == 2; }));
    // The first tile's cut is still at index 0 after this, as releasing index 1 removes only the
    // newer one.
    cutter->release(1); // B's cut first
    cutter->release(0); // then A's, late
    ASSERT_TRUE(runtime::test::runUntil([&] { return engine->state.detail && engine->state.detail->made; }));
    // Gives the late cut time to land, so the checks would notice if it replaced the second tile's
    // picture.
    runtime::test::drainEvents(10);
    EXPECT_EQ(engine->state.detail->tileId, tiles[1].id);
    EXPECT_EQ(engine->state.detail->made->original.width(), 42);
    engine->stop();
}

TEST(BatchDescribeTest, ABatchAnsweredWithoutDraftsEndsFollowingAtOnce)
{
    auto drafting = std::make_shared<ScriptedDrafting>();
    drafting->onCreateBatch = [](QUuid id, QString words, std::vector<OverlayBatchRun>) {
        return OverlayDraftBatch{id, words, {}, {}};
    };
    ManualTime time;
    auto engine = BatchDescribe::create(
        {.state = {}, .drafting = drafting, .onChange = [](const auto&) {}, .now = time.now(), .wait = time.wait()});
    engine->start("a mug", {model("m")});
    // The create is answered with no drafts at all, so there is nothing to follow: the engine must
    // not wait on the clock, yet the card stays.
    ASSERT_TRUE(runtime::test::runUntil([&] { return drafting->batchRuns.size() == 1; }));
    runtime::test::drainEvents(10);
    EXPECT_EQ(time.clock->pendingCount(), 0u); // no read is waited for
    EXPECT_EQ(engine->state.cards.size(), 1u);
}

} // namespace

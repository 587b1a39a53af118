// One-image describing over the whole road to the overlay stand-in, time on a manual
// clock: a draft followed every 2 s until ready and cut out, given up at 60 s, created
// again when the service lost it; refusals, the menu and the recent drafts.

#include "YDCreateOverlay/drafting/DescriptionWords.h"
#include "YDCreateOverlay/model/OneImageDescribe.h"
#include "YDCreateOverlay/testing/StandInRoad.h"
#include "YDVideoEditorCore/cutout/segmenters/ObjectStillCutout.h"
#include "platform/json/Json.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

namespace {

using namespace YDCreateOverlay;
using namespace YDCreateOverlay::testing;
using Phase = CreateOverlayViewModel::DescribePhase;
using Notice = CreateOverlayNotice;

class OneImageOnStandIn : public StandInRoad {
protected:
    std::shared_ptr<FakeCutter> cutter = std::make_shared<FakeCutter>();
    // Collects every state the engine hands out through onChange. Its size serves to show that a
    // call changed nothing.
    std::vector<OneImageDescribe::Describe> handedBack;
    std::shared_ptr<OneImageDescribe> engine;

    // Builds the engine and reads the menu once. Without an argument the fake cutter is used; the
    // first test passes a real one.
    void make(std::shared_ptr<YDVideoEditorCore::StillCutting> cut = nullptr)
    {
        OneImageDescribe::Describe start;
        // The untidy spaces and the line break are deliberate: a request must carry the words as
        // "the red tin on a shelf".
        start.words = QStringLiteral("  the red tin \n on a shelf ");
        engine = OneImageDescribe::create({
            .state = start,
            .drafting = drafts,
            .images = images,
            .cutout = cut ? cut : cutter,
            .describeFailure = [](const RUZadedaDUR::APIFailure&) { return QStringLiteral("App text"); },
            .onChange = [this](const OneImageDescribe::Describe& d) { handedBack.push_back(d); },
            .now = time.now(),
            .wait = time.wait(),
        });
        // The menu has to be read first, since create() does nothing without a chosen model. The
        // lambda holds its own reference to the engine while the task runs.
        runtime::test::runTask([e = engine] { return e->readMenu(); });
        ASSERT_EQ(engine->state.chosen, QStringLiteral("sketch"));
    }

    // Creates and follows to the end of the run.
    void createAndFollow()
    {
        // The phase changes to creating within create() itself, so it can be checked before the
        // clock moves.
        engine->create();
        ASSERT_EQ(engine->state.phase.kind(), Phase::Kind::creating);
        // The task is the sign to wait for, not the phase: after the phase has settled, the run
        // may still be reading the recent drafts or the menu.
        driveUntil([&] { return engine->describing && engine->describing->isFinished(); });
    }

    // Gives the ids of the create requests in the order they were sent. Repeated creates are
    // included, so a resend shows up as a second entry.
    std::vector<std::string> createdIds() const
    {
        std::vector<std::string> ids;
        for (const auto& request : service.requests("createOverlayDraft"))
            ids.push_back(json::parse(request.body)["id"].get<std::string>());
        return ids;
    }
};

TEST_F(OneImageOnStandIn, ADraftReadyOnItsSecondReadBecomesAResultCutOutOfTheServedPicture)
{
    make(std::make_shared<YDVideoEditorCore::ObjectStillCutout>());
    createAndFollow();
    // The first read comes 2 s after the create and the second at 4 s, where the draft is ready.
    EXPECT_EQ(time.seconds(), 4);
    EXPECT_EQ(sent("getOverlayDraft"), 2u);
    EXPECT_EQ(json::parse(service.requests("createOverlayDraft")[0].body)["words"], "the red tin on a shelf");
    ASSERT_EQ(engine->state.phase.kind(), Phase::Kind::result);
    const auto& made = *engine->state.phase.made();
    EXPECT_EQ(made.original.size(), QSize(768, 768));
    // A fresh result is not cropped, so the picture is the whole original and the crop is none.
    EXPECT_TRUE(samePicture(made.picture, made.original));
    EXPECT_EQ(made.crop, VideoCrop::none());
    EXPECT_EQ(made.name, overlayName(QStringLiteral("the red tin on a shelf")));
    ASSERT_TRUE(made.cutOut);
    EXPECT_TRUE(made.removeBackground);
    EXPECT_LT(made.cutOut->width(), made.original.width()); // cropped to the object
    // The corner of the cut-out is see-through, so the background was removed and not just cropped
    // away.
    EXPECT_EQ(qAlpha(made.cutOut->pixel(0, 0)), 0);
    EXPECT_EQ(engine->state.notice, std::nullopt);
    // Writes the two pictures to a folder for looking at, when the variable is set. No expectation
    // depends on it.
    if (qEnvironmentVariableIsSet("TOVO_RENDER_DIR")) {
        made.original.save(qEnvironmentVariable("TOVO_RENDER_DIR") + "/stand-in-draft.png");
        made.cutOut->save(qEnvironmentVariable("TOVO_RENDER_DIR") + "/stand-in-draft-cutout.png");
    }
    // Then the recent drafts are read: the new draft leads them.
    EXPECT_EQ(sent("listOverlayDrafts"), 1u);
    ASSERT_EQ(engine->state.recent.size(), 1u);
    // The id is compared without braces, because that is how it stands in the request body.
    EXPECT_EQ(engine->state.recent[0].id.toString(QUuid::WithoutBraces).toStdString(), createdIds()[0]);
}

// A draft that never gets ready is given up after 60 s, and the form comes back with a notice.
TEST_F(OneImageOnStandIn, ReadsEveryTwoSecondsAndGivesUpAtSixty)
{
    make();
    // A single state is repeated for every read, so the draft stays generating however often it is
    // asked for.
    overlays.setDraftStates({"generating"});
    createAndFollow();
    EXPECT_EQ(time.seconds(), 60);
    // One read every 2 s for 60 s makes 30, the last of them at the limit itself.
    EXPECT_EQ(sent("getOverlayDraft"), 30u);
    EXPECT_EQ(engine->state.phase, Phase::form());
    EXPECT_EQ(engine->state.notice, Notice::stillCreating());
    EXPECT_EQ(cutter->calls, 0);
}

// A 503 does not end the run: the engine goes on asking until the time is up. The notice then
// tells whether the service had accepted the draft.
TEST_F(OneImageOnStandIn, PassingFailuresCountAsNoAnswer)
{
    struct Case {
        const char* name;
        bool createFails;
        Notice notice;
    };
    const Case cases[] = {
        {"a transient create, failing reads", true, Notice::connection()},
        {"a waiting draft, failing reads", false, Notice::stillCreating()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock starts again at 0 for each case, and this must come before make(), which hands
        // the clock's now and wait to the new engine.
        time = ManualTime();
        make();
        if (c.createFails)
            overlays.refuseCreates(503, "api_unavailable");
        service.answerError("getOverlayDraft", 503, "api_unavailable");
        createAndFollow();
        EXPECT_EQ(time.seconds(), 60);
        EXPECT_EQ(engine->state.phase, Phase::form());
        // If the create never got through, the connection is named. If it did, the draft may still
        // be on its way, and the notice says so.
        EXPECT_EQ(engine->state.notice, c.notice);
        // A count of 0 lifts the refusals, so the next case's create is accepted.
        overlays.refuseCreates(503, "api_unavailable", 0);
    }
}

// The create fails at 0 s. The read at 2 s finds no such draft, so it is created again, and this
// time it is ready at once. The whole run therefore takes 2 s.
TEST_F(OneImageOnStandIn, ADraftTheServiceLostIsCreatedAgainUnderTheSameId)
{
    make();
    overlays.refuseCreates(503, "api_unavailable", 1); // the first create never lands
    overlays.setDraftStates({"ready"});
    createAndFollow();
    EXPECT_EQ(time.seconds(), 2);
    const auto ids = createdIds();
    ASSERT_EQ(ids.size(), 2u);
    // Sending the same id again means the run goes on following one draft and not two.
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_EQ(engine->state.phase.kind(), Phase::Kind::result);
}

// Answers that are final end the run at once, unlike the 503 above. The three runs share one
// engine and one clock, so the seconds add up across them.
TEST_F(OneImageOnStandIn, RefusalsEndTheRunWithTheirNotice)
{
    make();
    // make() has read the menu already, so the count is taken here and compared with one more
    // below.
    const auto menuReads = sent("getOverlayModels");
    overlays.refuseCreates(400, "invalid_request");
    createAndFollow();
    EXPECT_EQ(engine->state.phase, Phase::form());
    EXPECT_EQ(engine->state.notice, Notice::modelsChanged());
    EXPECT_EQ(sent("getOverlayModels"), menuReads + 1); // the menu is read again
    // The refused create ends the run before its first wait, so no time has passed.
    EXPECT_EQ(time.seconds(), 0);

    overlays.refuseCreates(400, "prompt_blocked");
    createAndFollow();
    EXPECT_EQ(engine->state.notice, Notice::blocked());

    // Creates are accepted again, so that the refusal now comes from the read instead.
    overlays.refuseCreates(400, "prompt_blocked", 0);
    service.answerError("getOverlayDraft", 403, "forbidden");
    createAndFollow();
    // A failure without a notice of its own gets the text from describeFailure.
    EXPECT_EQ(engine->state.notice, Notice::other("App text"));
    // The first two runs took no time. This one waited 2 s for the read that was refused.
    EXPECT_EQ(time.seconds(), 2);
}

// Three ways for a draft to finish without a usable picture: it failed, it is ready without a
// link, or its picture cannot be loaded. Each returns to the form, from where the same engine can
// create again.
TEST_F(OneImageOnStandIn, FinalAnswersWithoutAPictureGoBackToTheForm)
{
    make();
    // The states are used up one read at a time, so this draft is waiting first and failed on the
    // next read.
    overlays.setDraftStates({"waiting", "failed"});
    createAndFollow();
    EXPECT_EQ(engine->state.notice, Notice::imageFailed());
    overlays.setDraftStates({"ready"});
    overlays.setReadyWithoutLink(true);
    createAndFollow();
    EXPECT_EQ(engine->state.notice, Notice::connection());
    overlays.setReadyWithoutLink(false);
    // One failed download is enough: the run ends with the connection notice and does not load the
    // picture again.
    overlays.failPictures(1);
    createAndFollow();
    EXPECT_EQ(engine->state.phase, Phase::form());
    EXPECT_EQ(engine->state.notice, Notice::connection());
}

// Covers how the chosen model follows the menu, and how the recent drafts are limited and kept.
TEST_F(OneImageOnStandIn, TheMenuAndTheRecentDrafts)
{
    make();
    ASSERT_EQ(engine->state.models().size(), 3u);
    EXPECT_EQ(engine->state.models()[1], (OverlayModelChoice{"studio", "Studio", "Product shots with soft light", 12}));

    // A chosen key the new menu lacks gives way to its first model; an empty menu to none.
    engine->state.chosen = QStringLiteral("retired");
    // Reading the menu again is what replaces the retired key. It was set directly in the state,
    // because the menu does not offer it.
    runtime::test::runTask([e = engine] { return e->readMenu(); });
    EXPECT_EQ(engine->state.chosen, QStringLiteral("sketch"));
    service.answer("getOverlayModels", {.body = R"({"models":[]})"});
    runtime::test::runTask([e = engine] { return e->readMenu(); });
    EXPECT_EQ(engine->state.chosen, std::nullopt);
    // Taken just before create(), so an unchanged size proves that no new state was handed out.
    const auto before = handedBack.size();
    engine->create(); // no chosen model: nothing
    EXPECT_EQ(handedBack.size(), before);
    service.answerError("getOverlayModels", 503, "models_unavailable");
    runtime::test::runTask([e = engine] { return e->readMenu(); });
    EXPECT_EQ(engine->state.menu, CreateOverlayViewModel::Menu::failed(Notice::connection()));

    // 40 ready drafts: the first 32 in the service's order.
    overlays.setDraftStates({"ready"});
    // These drafts go straight to the service, past the engine, so its recent list stays as it was
    // until readRecent() below.
    for (int i = 0; i < 40; ++i)
        runtime::test::runTask([d = drafts] { return d->createDraft(QUuid::createUuid(), "w", "sketch"); });
    runtime::test::runTask([e = engine] { return e->readRecent(); });
    ASSERT_EQ(engine->state.recent.size(), 32u);
    // The service lists the newest first, so the draft created last leads and the oldest 8 of the
    // 40 fall away.
    EXPECT_EQ(engine->state.recent[0].id.toString(QUuid::WithoutBraces).toStdString(), createdIds().back());
    // A failed read keeps what was there.
    service.answerError("listOverlayDrafts", 503, "api_unavailable");
    runtime::test::runTask([e = engine] { return e->readRecent(); });
    EXPECT_EQ(engine->state.recent.size(), 32u);
}

TEST(OneImageDescribeTest, RecentDraftsKeepTheReadyOnesWithALinkAndOpenFromTheFormOnly)
{
    auto drafting = std::make_shared<ScriptedDrafting>();
    auto pictures = std::make_shared<FakeImages>();
    for (int i = 0; i < 40; ++i) {
        // Not ready are 3, 11, 19, 27 and 35, which makes five. Number 5 is ready but gets no
        // link, so 40 - 5 - 1 = 34 qualify, and the list stops at 32.
        const bool ready = i % 8 != 3;
        OverlayDraft draft{QUuid::createUuid(), "a mug", "m1", ready ? OverlayDraft::State::ready : OverlayDraft::State::generating,
                           std::nullopt, {}};
        if (i != 5)
            draft.url = QUrl(QStringLiteral("https://x/%1").arg(i));
        drafting->recent.push_back(draft);
        if (draft.url)
            pictures->pictures.insert(*draft.url, blockPicture());
    }
    auto cutter = std::make_shared<FakeCutter>();
    cutter->findsSubject = false;
    auto engine = OneImageDescribe::create(
        {.state = {}, .drafting = drafting, .images = pictures, .cutout = cutter, .onChange = [](const auto&) {}});
    runtime::test::runTask([e = engine] { return e->readRecent(); });
    ASSERT_EQ(engine->state.recent.size(), 32u); // 34 of the 40 are ready with a link
    for (const auto& draft : engine->state.recent)
        EXPECT_TRUE(draft.state == OverlayDraft::State::ready && draft.url);

    engine->openRecent(QUuid::createUuid()); // not among them
    EXPECT_EQ(engine->state.phase, Phase::form());
    // The phase is set by hand to imitate a run under way. Opening a recent draft now must not
    // disturb it.
    engine->state.phase = Phase::creating(4);
    engine->openRecent(engine->state.recent[0].id);
    EXPECT_EQ(engine->state.phase, Phase::creating(4));
    engine->state.phase = Phase::form();
    engine->state.notice = Notice::imageFailed();
    engine->openRecent(engine->state.recent[0].id);
    // Opening starts at once and clears the old notice, before the picture has been loaded.
    EXPECT_EQ(engine->state.phase, Phase::opening());
    EXPECT_EQ(engine->state.notice, std::nullopt);
    // The opening runs as the engine's describing task, so its end marks the result. No clock is
    // involved.
    runtime::test::runUntilDone(*engine->describing);
    ASSERT_EQ(engine->state.phase.kind(), Phase::Kind::result);
    // No subject: no cut-out and Remove Background off.
    EXPECT_FALSE(engine->state.phase.made()->cutOut);
    EXPECT_FALSE(engine->state.phase.made()->removeBackground);
    EXPECT_EQ(engine->state.phase.made()->name, "Mug");
}

// Cancelling is not an outcome: it brings neither the form nor a notice. Whoever cancels has to
// set the phase.
TEST_F(OneImageOnStandIn, CancellingTheRunWhileItWaitsLeavesThePhase)
{
    make();
    overlays.setDraftStates({"generating"});
    engine->create();
    // A pending wait on the clock shows that the create is done and the run is waiting for its
    // first read. The clock is not moved, so that read does not take place.
    ASSERT_TRUE(runtime::test::runUntil([&] { return time.clock->pendingCount() > 0; }));
    engine->describing->cancel();
    runtime::test::runUntilDone(*engine->describing);
    EXPECT_EQ(engine->state.phase.kind(), Phase::Kind::creating);
    EXPECT_EQ(sent("getOverlayDraft"), 0u);
}

} // namespace

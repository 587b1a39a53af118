// Following AI overlay drafts and batches over the whole road to the overlay stand-in,
// with time on a manual clock: reads every 2 s, 60 s for a draft and 180 s for a batch,
// passing failures followed by reads, a lost batch created again under the same ids.

#include "PelloraCore/tests/LoopbackAPI.h" // beside this file
#include "PelloraCore/footage/OverlayDrafts.h"
#include "platform/runtime/Clock.h"
#include "service-contract/testing/OverlayStandIn.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using namespace PelloraCore::OverlayDrafts;
using PelloraCore::testing::LoopbackAPI;
using PelloraAPIContract::Testing::CannedAnswer;
using PelloraAPIContract::Testing::OverlayStandIn;
using PelloraAPIContract::Testing::ServiceStandIn;
using RUZadedaDUR::APIFailure;

// Runs the draft and batch following as tasks against a loopback service and compares the outcome,
// the seconds on the clock and the requests the service recorded. A helper moves the clock by one
// read interval when a task is waiting on it, so elapsed time is exact and no test sleeps for
// real. A following reports its end in two ways: as an outcome with a kind, or as a thrown failure
// that comes out when the result is fetched. Recorded requests add up over a whole test, while the
// clock is replaced before each further run. The last test needs no server and covers the helpers
// that build requests and pick drafts.
const QString draftId = QStringLiteral("3f2c1b0a-9e8d-4c7b-a6f5-000000000001");
const QString batchId = QStringLiteral("3f2c1b0a-9e8d-4c7b-a6f5-0000000000b1");

class OverlayDraftFollowing : public LoopbackAPI {
protected:
    OverlayStandIn overlays{service};
    // Replaced by a new clock before a second following in the same test, because drive() reports
    // the clock's total and not the time since its own start.
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::shared_ptr<PelloraAPIContract::Client> api = client();

    // Runs the task, moving the clock on whenever it waits; the seconds it took.
    template <typename T>
    std::pair<T, std::int64_t> drive(runtime::TaskHandle<T> handle)
    {
        // Each turn waits for one of two things: the task is done, or it sleeps on the clock.
        // Advancing earlier, while a request is still on its way, would add seconds the task never
        // waited for and spoil the exact counts.
        while (!handle.isFinished()) {
            // EXPECT and not ASSERT, since a failed ASSERT returns without a value and this
            // function has to return one.
            EXPECT_TRUE(runtime::test::runUntil([&] { return handle.isFinished() || clock->pendingCount() > 0; }, 10s));
            if (handle.isFinished())
                break;
            clock->advance(kReadInterval);
        }
        // get() rethrows what the task threw, so a following that ends in a failure leaves here as
        // an exception and no seconds are returned.
        return {handle.get(), std::chrono::duration_cast<std::chrono::seconds>(clock->now()).count()};
    }

    std::pair<DraftOutcome, std::int64_t> followDraft()
    {
        // Local copies under the same names let the lambda hold the shared pointers themselves
        // instead of this, so the running task keeps its own client and clock even when the member
        // clock is replaced.
        auto api = this->api;
        auto clock = this->clock;
        return drive(runtime::spawnOnMain([api, clock] {
            // The full name is needed: inside the class a plain followDraft would find the
            // fixture's own method, which takes no arguments.
            return PelloraCore::OverlayDrafts::followDraft(api, {{}, draftId, "a red car", "m1"}, clock);
        }));
    }

    // The smallest batch there is to follow: one run of model m1 with a single draft, so the batch
    // is final as soon as that one draft is.
    Schemas::CreateOverlayDraftBatch batch() const { return {{}, batchId, "a red car", {{{}, "m1", {draftId}}}}; }

    std::pair<BatchOutcome, std::int64_t> followBatch()
    {
        auto api = this->api;
        auto clock = this->clock;
        auto request = batch();
        return drive(runtime::spawnOnMain([api, clock, request] {
            return PelloraCore::OverlayDrafts::followBatch(api, request, clock);
        }));
    }

    // The link is put in whatever the state, so a caller spoils exactly one thing, the id or the
    // time, and the rest of the answer stays readable.
    std::string draftJSON(const char* id, const char* state, const char* createdAt = "2025-03-01T09:30:00Z")
    {
        return std::string(R"({"id":")") + id + R"(","model":"m1","words":"w","state":")" + state +
               R"(","url":"https://cdn/x.png","createdAt":")" + createdAt + R"("})";
    }
};

TEST_F(OverlayDraftFollowing, ReadsEveryTwoSecondsUntilTheDraftIsFinal)
{
    // The first state answers the creation and the later ones answer one read each; the last state
    // repeats. So waiting, generating, ready means two reads and 4 s, while a lone ready needs no
    // read at all.
    struct Case {
        std::vector<std::string> states;
        bool withoutLink;
        DraftOutcome::Kind outcome;
        std::int64_t seconds;
    };
    // The fourth case ends at its first read after 2 s: a ready draft without a link is a
    // connection problem at once and is not read on until 60 s. In the last case the reads fall at
    // 2, 4 and so on up to 60, which makes 30, the one at the limit included.
    const Case cases[] = {
        {{"waiting", "generating", "ready"}, false, DraftOutcome::Kind::ready, 4},
        {{"ready"}, false, DraftOutcome::Kind::ready, 0},
        {{"generating", "failed"}, false, DraftOutcome::Kind::notMade, 2},
        {{"waiting", "ready"}, true, DraftOutcome::Kind::connectionProblem, 2},
        {{"generating"}, false, DraftOutcome::Kind::stillMaking, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.states.back() + " after " + std::to_string(c.states.size()));
        // A stand-in of its own on the same server: a fresh draft under the same id.
        OverlayStandIn standIn(service);
        standIn.setDraftStates(c.states);
        standIn.setReadyWithoutLink(c.withoutLink);
        clock = std::make_shared<runtime::ManualClock>();
        // The service's log runs on through all the cases, so the counts taken here are subtracted
        // below.
        const auto createdBefore = service.requests("createOverlayDraft").size();
        const auto readBefore = service.requests("getOverlayDraft").size();
        const auto [outcome, seconds] = followDraft();
        EXPECT_EQ(outcome.kind, c.outcome);
        EXPECT_EQ(seconds, c.seconds);
        // The draft last seen comes with the outcome even when it failed, lost its link or ran out
        // of time; the link is there for ready alone.
        ASSERT_TRUE(outcome.draft);
        EXPECT_EQ(outcome.draft->url.has_value(), c.outcome == DraftOutcome::Kind::ready);
        EXPECT_EQ(service.requests("createOverlayDraft").size(), createdBefore + 1);
        const auto reads = service.requests("getOverlayDraft");
        // One read per two seconds waited, with none before the first wait: 4 s gives 2 reads, 0 s
        // gives none.
        EXPECT_EQ(static_cast<std::int64_t>(reads.size() - readBefore), c.seconds / 2);
        for (std::size_t i = readBefore; i < reads.size(); ++i)
            EXPECT_EQ(json::parse(reads[i].body), json::parse(R"({"id":"3f2c1b0a-9e8d-4c7b-a6f5-000000000001"})"));
    }
}

TEST_F(OverlayDraftFollowing, PassingFailuresAreFollowedByReadsOthersEndIt)
{
    // The creation's answer was lost: the draft is read by the id made before the call.
    service.answerError("createOverlayDraft", 503, "api_unavailable");
    // The creation fails at 0 s, the task waits one interval and the first read finds the draft
    // ready, hence 2 s. A failed creation is not sent a second time before that read.
    service.answer("getOverlayDraft", CannedAnswer{.body = draftJSON("3f2c1b0a-9e8d-4c7b-a6f5-000000000001", "ready")});
    auto [ready, readyAfter] = followDraft();
    EXPECT_EQ(ready.kind, DraftOutcome::Kind::ready);
    EXPECT_EQ(readyAfter, 2);

    // An answer whose id is no UUID counts as unreadable: followed, then a connection problem.
    clock = std::make_shared<runtime::ManualClock>();
    service.answer("getOverlayDraft", CannedAnswer{.body = draftJSON("d1", "ready")});
    auto [unreadable, unreadableAfter] = followDraft();
    EXPECT_EQ(unreadable.kind, DraftOutcome::Kind::connectionProblem);
    EXPECT_EQ(unreadableAfter, 60);
    clock = std::make_shared<runtime::ManualClock>();
    // Here the id is right and only the creation time cannot be parsed, which makes the whole
    // answer unreadable just the same.
    service.answer("getOverlayDraft",
                   CannedAnswer{.body = draftJSON("3f2c1b0a-9e8d-4c7b-a6f5-000000000001", "ready", "yesterday")});
    EXPECT_EQ(followDraft().first.kind, DraftOutcome::Kind::connectionProblem);

    // A limit is no passing failure, nor a refused read: both end the following.
    const auto endsWith = [this](std::int64_t status, const char* code) {
        // Also restarts the time, so a following cannot end merely because the earlier runs used
        // up its 60 s.
        clock = std::make_shared<runtime::ManualClock>();
        try {
            (void)followDraft();
            // Reached only when nothing was thrown. ADD_FAILURE records the failure without
            // throwing, so the handler below does not run for it.
            ADD_FAILURE() << "no failure";
        } catch (const APIFailure& failure) {
            EXPECT_EQ(failure.status(), status);
            EXPECT_EQ(failure.code(), QString(code));
        }
    };
    service.answerError("createOverlayDraft", 429, "rate_limited");
    // The followings above have left reads in the log. The refused creation must add none to this
    // number, and the refused read further down exactly one.
    const auto readsBefore = service.requests("getOverlayDraft").size();
    endsWith(429, "rate_limited");
    EXPECT_EQ(service.requests("getOverlayDraft").size(), readsBefore);

    // The creation has to succeed with an unfinished draft now, or the following would end before
    // it reaches the read that is refused.
    service.answer("createOverlayDraft",
                   CannedAnswer{.body = draftJSON("3f2c1b0a-9e8d-4c7b-a6f5-000000000001", "generating")});
    service.answerError("getOverlayDraft", 403, "unauthorized");
    endsWith(403, "unauthorized");
    EXPECT_EQ(service.requests("getOverlayDraft").size(), readsBefore + 1);
}

TEST_F(OverlayDraftFollowing, ACancelledFollowingStopsBeforeItsNextRead)
{
    overlays.setDraftStates({"generating"});
    auto api = this->api;
    auto clock = this->clock;
    auto handle = runtime::spawnOnMain([api, clock] {
        return PelloraCore::OverlayDrafts::followDraft(api, {{}, draftId, "w", "m1"}, clock);
    });
    // Waiting for the sleep makes sure the creation is over and the task stands between creation
    // and first read. Cancelling sooner would test a cancelled request instead.
    ASSERT_TRUE(runtime::test::runUntil([&] { return clock->pendingCount() > 0; }, 10s));
    handle.cancel();
    // The clock is not moved here, so the cancellation itself has to end the sleep; a task that
    // only looked for it after waking would time out.
    ASSERT_TRUE(runtime::test::runUntil([&] { return handle.isFinished(); }, 10s));
    EXPECT_THROW(handle.get(), runtime::CancellationError);
    EXPECT_TRUE(service.requests("getOverlayDraft").empty());
}

TEST_F(OverlayDraftFollowing, BatchFollowedUntilEveryDraftIsFinal)
{
    // The same rhythm as for a single draft: waiting comes with the creation at 0 s, generating
    // with the read at 2 s and ready with the read at 4 s, so one creation and two reads.
    overlays.setDraftStates({"waiting", "generating", "ready"});
    const auto [outcome, seconds] = followBatch();
    EXPECT_EQ(outcome.kind, BatchOutcome::Kind::finished);
    EXPECT_EQ(seconds, 4);
    ASSERT_TRUE(outcome.batch);
    ASSERT_EQ(outcome.batch->drafts.size(), 1u);
    EXPECT_TRUE(outcome.batch->drafts[0].url);
    EXPECT_EQ(service.requests("createOverlayDraftBatch").size(), 1u);
    EXPECT_EQ(service.requests("getOverlayDraftBatch").size(), 2u);
    EXPECT_EQ(lastBody("getOverlayDraftBatch"), json::parse(R"({"id":"3f2c1b0a-9e8d-4c7b-a6f5-0000000000b1"})"));
}

TEST_F(OverlayDraftFollowing, ALostBatchIsCreatedAgainUnderTheSameIds)
{
    overlays.setDraftStates({"waiting", "waiting", "ready"});
    // The service forgets the batch once it was made; the next read answers 404.
    service.server().answerWith("POST", "/v1/overlays/drafts/batches/get",
                                [this, forgotten = std::make_shared<bool>(false)](const auto&) {
                                    // The flag sits behind a shared pointer because the lambda's
                                    // call operator is const and copies of the handler must see
                                    // the same value. The batch is dropped on the first read only,
                                    // so a later read cannot drop the one created again.
                                    if (!*forgotten) {
                                        *forgotten = true;
                                        overlays.forgetBatch(batchId.toStdString());
                                    }
                                    // Reads answer 404 for the rest of the test, even once the
                                    // batch exists again, so this following cannot reach a
                                    // finished batch and is cancelled at the end.
                                    return CannedAnswer{.status = 404,
                                                        .body = ServiceStandIn::errorEnvelope("not_found")};
                                });
    auto api = this->api;
    auto clock = this->clock;
    auto request = batch();
    // Started directly and not through drive(), which would keep moving the clock until the task
    // ends; this test needs to stop after a single interval.
    auto handle = runtime::spawnOnMain(
        [api, clock, request] { return PelloraCore::OverlayDrafts::followBatch(api, request, clock); });
    // Created, read after 2 s (404), created again at once.
    ASSERT_TRUE(runtime::test::runUntil([&] { return clock->pendingCount() > 0; }, 10s));
    // The only advance in this test. The second creation has to arrive without another one, which
    // shows that it follows the 404 without a wait.
    clock->advance(kReadInterval);
    // (The stand-in counts a creation while answering it, after the server recorded it.)
    ASSERT_TRUE(runtime::test::runUntil([&] { return overlays.batchCreations(batchId.toStdString()) == 2; }, 10s));
    const auto created = service.requests("createOverlayDraftBatch");
    ASSERT_EQ(created.size(), 2u);
    // Equal bodies mean the same batch id, words, model and draft ids, so the drafts listed under
    // those ids before stay valid for the batch made again.
    EXPECT_EQ(created[0].body, created[1].body);
    handle.cancel();
    (void)runtime::test::runUntil([&] { return handle.isFinished(); }, 10s);
}

TEST_F(OverlayDraftFollowing, BatchTimeRunsOutAfterThreeMinutes)
{
    // Still drawing after 180 s: shown as still being made, after 90 reads.
    overlays.setDraftStates({"generating"});
    const auto [still, stillAfter] = followBatch();
    EXPECT_EQ(still.kind, BatchOutcome::Kind::stillMaking);
    EXPECT_EQ(stillAfter, 180);
    EXPECT_EQ(service.requests("getOverlayDraftBatch").size(), 90u);
    EXPECT_EQ(service.requests("createOverlayDraftBatch").size(), 1u);

    // Never read once: the creation failed in passing and every read fails in passing.
    clock = std::make_shared<runtime::ManualClock>();
    // A 500 with this code passes like the 503 does, so the reads go on for the full 180 s. No
    // batch was ever seen, so there is nothing to show as still being made and the outcome is
    // givenUp.
    service.answerError("createOverlayDraftBatch", 500, "api_unavailable");
    service.answerError("getOverlayDraftBatch", 503, "api_unavailable");
    const auto [lost, lostAfter] = followBatch();
    EXPECT_EQ(lost.kind, BatchOutcome::Kind::givenUp);
    EXPECT_EQ(lostAfter, 180);
    // One creation for each of the two followings: a read that fails with 503 does not lead to a
    // new creation, unlike a 404.
    EXPECT_EQ(service.requests("createOverlayDraftBatch").size(), 2u);
}

TEST_F(OverlayDraftFollowing, FinalBatchFailuresEndIt)
{
    // A creation the service refused is not followed.
    service.answerError("createOverlayDraftBatch", 409, "id_taken");
    EXPECT_THROW(followBatch(), APIFailure);
    EXPECT_TRUE(service.requests("getOverlayDraftBatch").empty());

    // A refused read ends it too.
    clock = std::make_shared<runtime::ManualClock>();
    // The code outweighs the status here: a 503 with api_unavailable is followed by reads, the
    // same 503 with rate_limited ends the following.
    service.answerError("createOverlayDraftBatch", 503, "rate_limited");
    EXPECT_THROW(followBatch(), APIFailure); // limited: not worth sending again
    clock = std::make_shared<runtime::ManualClock>();
    service.answerError("createOverlayDraftBatch", 502, "api_unavailable");
    service.answerError("getOverlayDraftBatch", 403, "unauthorized");
    EXPECT_THROW(followBatch(), APIFailure);
    // Counted over all three followings, so this also shows that the limited creation before it
    // was not followed by a read.
    EXPECT_EQ(service.requests("getOverlayDraftBatch").size(), 1u);
}

TEST(OverlayDraftRequests, BatchWordsRunsAndRecentDrafts)
{
    // Tabs, line breaks and repeated blanks become one space, the ends are trimmed and the control
    // character leaves no trace. In the literal, the blank after \x01 also ends the hex escape,
    // which would otherwise swallow any hex digits that follow.
    EXPECT_EQ(batchWords(QString::fromUtf8("  a\tred\n\n car\x01 ")), "a red car");
    EXPECT_EQ(batchWords(" \n"), "");

    const std::vector<Schemas::OverlayModels::ModelsPayloadPayload> models = {
        {{}, "m1", "One", "l", 10}, {{}, "m2", "Two", "l", 20}, {{}, "m3", "Three", "l", 30}};
    int made = 0;
    const auto makeId = [&made] { return QStringLiteral("id%1").arg(++made); };
    // Ids are drawn in a fixed order: id1 for the batch, id2 and id3 for the two drafts of m1, id4
    // and id5 for m3. The order of the chosen models, m3 first, has no effect.
    const auto chosen = batchRequest(" cat ", models, {"m3", "m1"}, 2, makeId);
    EXPECT_EQ(chosen.id, "id1");
    EXPECT_EQ(chosen.words, "cat");
    ASSERT_EQ(chosen.runs.size(), 2u);
    EXPECT_EQ(chosen.runs[0].model, "m1"); // the order of the model list
    EXPECT_EQ(chosen.runs[1].model, "m3");
    EXPECT_EQ(chosen.runs[1].ids, (std::vector<QString>{"id4", "id5"}));
    // An empty choice falls back to the first model in the list, and a count of 0 is raised to one
    // draft, so a request never goes out without a run or without an id.
    const auto none = batchRequest("cat", models, {}, 0, makeId);
    ASSERT_EQ(none.runs.size(), 1u);
    EXPECT_EQ(none.runs[0].model, "m1");
    EXPECT_EQ(none.runs[0].ids.size(), 1u);

    const QString id = newId();
    // 32 hex digits and 4 hyphens make 36; the braces QUuid adds by default would make it 38.
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id, id.toLower());
    EXPECT_FALSE(QUuid::fromString(id).isNull());

    Schemas::OverlayDrafts drafts;
    for (int i = 0; i < 40; ++i)
        drafts.drafts.push_back({{}, QString::number(i), "m", "w", Schemas::OverlayDraft::StatePayload::ready,
                                 QStringLiteral("https://cdn/%1").arg(i), "t"});
    // 40 usable drafts go in and the first 32 come out in their given order, so ids 0 to 31 stay.
    const auto kept = recent(drafts);
    ASSERT_EQ(kept.size(), 32u);
    EXPECT_EQ(kept.front().id, "0");
    Schemas::OverlayDrafts unusable;
    for (auto state : {Schemas::OverlayDraft::StatePayload::waiting, Schemas::OverlayDraft::StatePayload::generating,
                       Schemas::OverlayDraft::StatePayload::failed, Schemas::OverlayDraft::StatePayload::ready})
        unusable.drafts.push_back({{}, "d", "m", "w", state, std::nullopt, "t"});
    // Now the waiting draft has a link but is not ready, and the last one is ready but has no
    // link. A draft needs both to be kept, so none is left.
    unusable.drafts[0].url = "https://cdn/x";
    EXPECT_TRUE(recent(unusable).empty());
}

} // namespace

// The overlay drafts client over the whole road to the stand-in: lower-case ids on the
// wire, drafts and batches read into the application's values (one bad draft fails the
// whole list or batch), links that do not read dropped, and refusals as server failures
// (the creates' 403 without a reset time).

#include "PelloraCore/tests/LoopbackAPI.h" // beside this file
#include "PelloraCore/footage/LiveOverlayDrafts.h"

#include <gtest/gtest.h>

namespace {

using PelloraCore::LiveOverlayDrafts;
using PelloraCore::OverlayBatchRun;
using PelloraCore::OverlayDraft;
using PelloraCore::testing::LoopbackAPI;
using PelloraAPIContract::Testing::CannedAnswer;
using RUZadedaDUR::APIFailure;

// The same id as kLower in the other letter case. A QUuid holds the value and not the spelling, so
// comparing a read id with kUpper accepts either case; the case sent on the wire shows only in the
// request bodies.
const QUuid kUpper = QUuid::fromString(QStringLiteral("ABCDEF01-2345-6789-ABCD-EF0123456789"));
const char* const kLower = "abcdef01-2345-6789-abcd-ef0123456789";

// Builds one draft as the service would send it. Nothing is escaped, and extra is pasted in after
// the creation time, so it must be whole members that start with a comma, such as ,"url":"" for an
// empty link. The defaults give a readable draft with no link.
std::string draftJSON(const std::string& id, const std::string& state, const std::string& extra = {},
                      const std::string& createdAt = "2026-01-02T03:04:05Z")
{
    return R"({"id":")" + id + R"(","model":"m1","words":"a red fox","state":")" + state + R"(","createdAt":")" +
           createdAt + "\"" + extra + "}";
}

class LiveDrafts : public LoopbackAPI {
protected:
    // The tests' lambdas copy this pointer instead of capturing the fixture, so the client lives
    // at least as long as the lambda that calls it.
    std::shared_ptr<LiveOverlayDrafts> drafts = std::make_shared<LiveOverlayDrafts>(client());
};

TEST_F(LiveDrafts, EveryOperationSendsLowerCaseIds)
{
    const std::string draft = draftJSON(kLower, "waiting");
    // The batch and its one draft share an id here, which does no harm because this test drops the
    // results and checks only the requests.
    const std::string batch = R"({"id":")" + std::string(kLower) + R"(","words":"w","createdAt":"2026-01-02T03:04:05Z","drafts":[)" + draft + "]}";
    service.answer("createOverlayDraft", CannedAnswer{.body = draft});
    service.answer("getOverlayDraft", CannedAnswer{.body = draft});
    service.answer("createOverlayDraftBatch", CannedAnswer{.body = batch});
    service.answer("getOverlayDraftBatch", CannedAnswer{.body = batch});

    // The blanks around the words are deliberate: the expected body below has them too, so the
    // client must not trim.
    run([d = drafts] { return d->createDraft(kUpper, "  a red fox ", "m1"); });
    run([d = drafts] { return d->draft(kUpper); });
    // Edge cases in one call: empty words, an id given twice and a run without ids. All must reach
    // the body as they are, so the expected runs hold the id twice for m1 and an empty list for
    // m2.
    run([d = drafts] {
        return d->createBatch(kUpper, "", {OverlayBatchRun{"m1", {kUpper, kUpper}}, OverlayBatchRun{"m2", {}}});
    });
    run([d = drafts] { return d->batch(kUpper); });

    // Pairs an operation with the path and body it must have produced. The calls above have all
    // finished by then, and each is looked up by its operation name.
    struct Case {
        const char* operation;
        const char* path;
        std::string body;
    };
    const std::string id = kLower;
    for (const auto& c : {Case{"createOverlayDraft", "/v1/overlays/drafts/create",
                               R"({"id":")" + id + R"(","words":"  a red fox ","model":"m1"})"},
                          Case{"getOverlayDraft", "/v1/overlays/drafts/get", R"({"id":")" + id + "\"}"},
                          Case{"createOverlayDraftBatch", "/v1/overlays/drafts/batches/create",
                               R"({"id":")" + id + R"(","words":"","runs":[{"model":"m1","ids":[")" + id + R"(",")" + id +
                                   R"("]},{"model":"m2","ids":[]}]})"},
                          Case{"getOverlayDraftBatch", "/v1/overlays/drafts/batches/get", R"({"id":")" + id + "\"}"}}) {
        SCOPED_TRACE(c.operation);
        const auto sent = service.requests(c.operation);
        // Exactly one request also means that the client did not repeat the call.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "POST");
        EXPECT_EQ(sent[0].path, c.path);
        // Both sides are parsed first, so spacing does not matter, but a missing or added key
        // fails.
        EXPECT_EQ(json::parse(sent[0].body), json::parse(c.body));
    }
}

TEST_F(LiveDrafts, DraftsReadIntoTheApplicationsValues)
{
    // The id comes in upper case and the time with an offset of one hour. 04:04:05 at +01:00 is
    // 03:04:05 in UTC, which is the value checked below, so the offset must be applied and not cut
    // off.
    service.answer("getOverlayDraft",
                   CannedAnswer{.body = draftJSON("ABCDEF01-2345-6789-ABCD-EF0123456789", "ready",
                                                  R"(,"url":"https://cdn.example/d.png")", "2026-01-02T04:04:05+01:00")});
    const auto draft = run([d = drafts] { return d->draft(kUpper); });
    EXPECT_EQ(draft.id, kUpper);
    EXPECT_EQ(draft.words, "a red fox");
    EXPECT_EQ(draft.model, "m1");
    EXPECT_EQ(draft.state, OverlayDraft::State::ready);
    EXPECT_EQ(draft.url, QUrl("https://cdn.example/d.png"));
    EXPECT_EQ(draft.createdAt, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));

    // A link that is missing or does not read is no link, and no failure.
    for (const std::string& extra : {std::string(), std::string(R"(,"url":"not a url")"), std::string(R"(,"url":"")")}) {
        SCOPED_TRACE(extra);
        service.answer("getOverlayDraft", CannedAnswer{.body = draftJSON(kLower, "generating", extra)});
        const auto read = run([d = drafts] { return d->draft(kUpper); });
        EXPECT_EQ(read.state, OverlayDraft::State::generating);
        EXPECT_FALSE(read.url);
    }
}

TEST_F(LiveDrafts, ABadIdOrDateFailsTheWholeAnswer)
{
    const std::string good = draftJSON(kLower, "ready");
    // Three ways to be unreadable: an id that is no UUID, a UUID in braces and a date in words.
    // QUuid::fromString accepts braces by itself, so the client's reading has to be stricter than
    // that call.
    for (const std::string& bad : {draftJSON("d1", "ready"), draftJSON("{" + std::string(kLower) + "}", "ready"),
                                  draftJSON(kLower, "ready", {}, "yesterday")}) {
        SCOPED_TRACE(bad);
        service.answer("getOverlayDraft", CannedAnswer{.body = bad});
        EXPECT_EQ(failureOf([d = drafts] { return d->draft(kUpper); }).kind(), APIFailure::Kind::invalidResponse);
        // The readable draft comes first, so a client that returned what it had read before
        // meeting the bad one would fail here.
        service.answer("listOverlayDrafts", CannedAnswer{.body = R"({"drafts":[)" + good + "," + bad + "]}"});
        EXPECT_EQ(failureOf([d = drafts] { return d->recentDrafts(); }).kind(), APIFailure::Kind::invalidResponse);
        service.answer("getOverlayDraftBatch",
                       CannedAnswer{.body = R"({"id":")" + std::string(kLower) +
                                            R"(","words":"w","createdAt":"2026-01-02T03:04:05Z","drafts":[)" + good + "," +
                                            bad + "]}"});
        EXPECT_EQ(failureOf([d = drafts] { return d->batch(kUpper); }).kind(), APIFailure::Kind::invalidResponse);
    }
    // The batch's own id is held to the same rule. With no drafts inside, nothing else in this
    // answer can cause the failure.
    service.answer("getOverlayDraftBatch",
                   CannedAnswer{.body = R"({"id":"b1","words":"w","createdAt":"2026-01-02T03:04:05Z","drafts":[]})"});
    EXPECT_EQ(failureOf([d = drafts] { return d->batch(kUpper); }).kind(), APIFailure::Kind::invalidResponse);
}

TEST_F(LiveDrafts, ListsKeepTheServicesOrderAndMayBeEmpty)
{
    service.answer("getOverlayModels", CannedAnswer{.body = R"({"models":[{"key":"fast","name":"Fast","line":"Quick sketches","seconds":4},)"
                                                            R"({"key":"fine","name":"Fine","line":"Detailed","seconds":20}]})"});
    const auto menu = run([d = drafts] { return d->models(); });
    ASSERT_EQ(menu.models.size(), 2u);
    // Compares the whole choice, so all four values must land in their own fields; the second
    // entry is checked by key and seconds alone.
    EXPECT_EQ(menu.models[0], (PelloraCore::OverlayModelChoice{"fast", "Fast", "Quick sketches", 4}));
    EXPECT_EQ(menu.models[1].key, "fine");
    EXPECT_EQ(menu.models[1].seconds, 20);

    const std::string second = "00000000-0000-0000-0000-000000000002";
    // The failed draft is listed first and must stay there: a recent list is neither filtered by
    // state nor put into another order.
    service.answer("listOverlayDrafts",
                   CannedAnswer{.body = R"({"drafts":[)" + draftJSON(second, "failed") + "," + draftJSON(kLower, "waiting") + "]}"});
    const auto recent = run([d = drafts] { return d->recentDrafts(); });
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0].id, QUuid::fromString(QString::fromStdString(second)));
    EXPECT_EQ(recent[0].state, OverlayDraft::State::failed);
    EXPECT_EQ(recent[1].id, kUpper);

    // Empty lists are good answers and must not turn into failures. The empty batch still has to
    // give its own id.
    service.answer("getOverlayModels", CannedAnswer{.body = R"({"models":[]})"});
    service.answer("listOverlayDrafts", CannedAnswer{.body = R"({"drafts":[]})"});
    service.answer("getOverlayDraftBatch",
                   CannedAnswer{.body = R"({"id":")" + std::string(kLower) + R"(","words":"w","createdAt":"2026-01-02T03:04:05Z","drafts":[]})"});
    EXPECT_TRUE(run([d = drafts] { return d->models(); }).models.empty());
    EXPECT_TRUE(run([d = drafts] { return d->recentDrafts(); }).empty());
    const auto batch = run([d = drafts] { return d->batch(kUpper); });
    EXPECT_EQ(batch.id, kUpper);
    EXPECT_TRUE(batch.drafts.empty());
}

TEST_F(LiveDrafts, RefusalsBecomeServerFailures)
{
    struct Case {
        const char* operation;
        int status;
        const char* code;
        // Whether the reset time survives depends on both the operation and the status. A 403
        // loses it on the two creates but keeps it on getOverlayDraft and listOverlayDrafts, and a
        // create refused with 429 or 409 keeps it as well.
        bool keepsReset;
    };
    for (const Case& c : {Case{"createOverlayDraft", 403, "daily_limit", false},
                          Case{"createOverlayDraftBatch", 403, "spending_paused", false},
                          Case{"createOverlayDraft", 429, "rate_limited", true},
                          Case{"createOverlayDraftBatch", 409, "id_taken", true},
                          Case{"getOverlayDraft", 403, "daily_limit", true},
                          Case{"getOverlayDraftBatch", 500, "broken", true},
                          Case{"listOverlayDrafts", 403, "signed_out", true},
                          Case{"getOverlayModels", 503, "models_unavailable", true}}) {
        SCOPED_TRACE(std::string(c.operation) + " " + std::to_string(c.status));
        // Every case is sent the same readable reset time, so where it is missing afterwards the
        // client has dropped it.
        service.answerError(c.operation, c.status, c.code, "2026-03-02T00:00:00Z", {{"Retry-After", "5"}});
        // This lambda is itself a coroutine, so its captures live in the lambda object and not in
        // the coroutine frame: the object must outlive the task. Copying the operation into a
        // std::string lets it be compared by content with ==, which on two char pointers would
        // compare addresses.
        const auto failure = failureOf([d = drafts, operation = std::string(c.operation)]() -> runtime::Task<int> {
            if (operation == "createOverlayDraft")
                (void)co_await d->createDraft(kUpper, "w", "m");
            else if (operation == "createOverlayDraftBatch")
                (void)co_await d->createBatch(kUpper, "w", {});
            else if (operation == "getOverlayDraft")
                (void)co_await d->draft(kUpper);
            else if (operation == "getOverlayDraftBatch")
                (void)co_await d->batch(kUpper);
            else if (operation == "listOverlayDrafts")
                (void)co_await d->recentDrafts();
            else
                (void)co_await d->models();
            // The calls give different types, so their results are dropped and one int is returned
            // to give all the branches a common task type. The line is reached only when the call
            // did not fail.
            co_return 0;
        });
        // The kind stays server for all eight cases, including the 403 with "signed_out", which
        // gets no kind of its own here.
        EXPECT_EQ(failure.kind(), APIFailure::Kind::server);
        EXPECT_EQ(failure.status(), c.status);
        EXPECT_EQ(failure.code(), QString(c.code));
        EXPECT_EQ(failure.resetsAt().has_value(), c.keepsReset);
    }
}

} // namespace

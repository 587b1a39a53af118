// The footage search client over the whole road to the stand-in: what each query puts
// in the body (and leaves out), the hits as sent, and refusals as server failures.

#include "PelloraCore/tests/LoopbackAPI.h" // beside this file
#include "PelloraCore/footage/LiveSearchAPI.h"

#include <gtest/gtest.h>

namespace {

using PelloraCore::LiveSearchAPI;
using PelloraCore::SearchQuery;
using PelloraCore::testing::LoopbackAPI;
using PelloraAPIContract::Testing::CannedAnswer;
using RUZadedaDUR::APIFailure;

class LiveSearch : public LoopbackAPI {
protected:
    std::shared_ptr<LiveSearchAPI> api = std::make_shared<LiveSearchAPI>(client());

    // Runs one search to its end and gives the hits. The lambda holds its own copies of the client
    // and the query, so the task does not depend on this method's parameter.
    auto searched(SearchQuery query)
    {
        return run([api = api, query] { return api->search(query); });
    }
};

TEST_F(LiveSearch, BodiesLeaveOutWhatTheQueryLacks)
{
    service.answer("searchFootage", CannedAnswer{.body = R"({"results":[]})"});
    struct Case {
        const char* name;
        SearchQuery query;
        const char* body;
    };
    // A missing project and an empty tag list leave their keys out, while empty text is still sent
    // as "". The last case fills everything, so the body has all four keys.
    const Case cases[] = {
        {"words, nothing else", {SearchQuery::Mode::words, "hello", std::nullopt, {}}, R"({"mode":"words","query":"hello"})"},
        {"empty text is sent", {SearchQuery::Mode::meaning, "", std::nullopt, {}}, R"({"mode":"meaning","query":""})"},
        {"one tag, one video",
         {SearchQuery::Mode::meaning, "a dog", "p1", {"t1"}},
         R"({"mode":"meaning","query":"a dog","projectId":"p1","tagIds":["t1"]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(searched(c.query).empty());
        // The service keeps the requests of earlier rounds, so the newest one belongs to this
        // case.
        const auto sent = service.requests("searchFootage").back();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.path, "/v1/search");
        // Comparing whole bodies is what proves the leaving out: a null projectId or an empty
        // tagIds would make the two sides differ.
        EXPECT_EQ(json::parse(sent.body), json::parse(c.body));
    }
}

TEST_F(LiveSearch, HitsComeBackInTheServicesOrder)
{
    // c2 is sent before c1, so sorting by id would show. The times 1.5, 2.25 and 0.5 are exact in
    // binary, which lets them be compared with plain equality. The speech moment has no image, and
    // that must read as an empty value, not as a failure.
    service.answer("searchFootage",
                   CannedAnswer{.body = R"({"results":[{"clipId":"c2","moments":[{"kind":"frame","start":1.5,"end":2.25,"text":"a dog","image":"https://cdn.example/f.jpg"}]},)"
                                        R"({"clipId":"c1","moments":[{"kind":"speech","start":0,"end":0.5,"text":"hello"}]}]})"});
    const auto hits = searched({SearchQuery::Mode::meaning, "dog", std::nullopt, {}});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].clipId, "c2");
    ASSERT_EQ(hits[0].moments.size(), 1u);
    EXPECT_EQ(hits[0].moments[0].kind, PelloraAPIContract::Components::Schemas::SearchMoment::KindPayload::frame);
    EXPECT_EQ(hits[0].moments[0].start, 1.5);
    EXPECT_EQ(hits[0].moments[0].end, 2.25);
    EXPECT_EQ(hits[0].moments[0].image, QString("https://cdn.example/f.jpg"));
    EXPECT_EQ(hits[1].clipId, "c1");
    EXPECT_EQ(hits[1].moments[0].text, "hello");
    EXPECT_FALSE(hits[1].moments[0].image);
}

TEST_F(LiveSearch, RefusalsBecomeServerFailures)
{
    struct Case {
        int status;
        const char* code;
        std::optional<std::string> resetsAt;
        // Tells whether the reset time can be read, whatever the status: the 403 keeps it here.
        // "not a date" and a missing time both give none and leave kind, status and code as they
        // are.
        bool resetReads;
    };
    for (const Case& c : {Case{403, "daily_limit", "2026-03-02T00:00:00Z", true},
                          Case{429, "rate_limited", "2026-03-02T00:00:00Z", true},
                          Case{500, "search_down", "not a date", false}, Case{404, "not_found", std::nullopt, false}}) {
        SCOPED_TRACE(c.status);
        service.answerError("searchFootage", c.status, c.code, c.resetsAt, {{"Retry-After", "5"}});
        const auto failure = failureOf([api = api] { return api->search({SearchQuery::Mode::words, "x", std::nullopt, {}}); });
        EXPECT_EQ(failure.kind(), APIFailure::Kind::server);
        EXPECT_EQ(failure.status(), c.status);
        EXPECT_EQ(failure.code(), QString(c.code));
        EXPECT_EQ(failure.resetsAt().has_value(), c.resetReads);
        // The time is read through the optional only where one is expected.
        if (c.resetReads)
            EXPECT_EQ(*failure.resetsAt(), QDateTime(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC));
    }
}

TEST_F(LiveSearch, NobodyListeningIsOfflineAndAnUnreadableAnswerInvalid)
{
    auto offline = std::make_shared<LiveSearchAPI>(offlineClient());
    EXPECT_EQ(failureOf([offline] { return offline->search({}); }).kind(), APIFailure::Kind::offline);

    // The hit lacks its moments. That makes the whole answer unreadable; it is not taken as a hit
    // with an empty list.
    service.answer("searchFootage", CannedAnswer{.body = R"({"results":[{"clipId":"c1"}]})"});
    EXPECT_EQ(failureOf([api = api] { return api->search({}); }).kind(), APIFailure::Kind::invalidResponse);
}

// Needs no service, so it is a plain test. Equality compares the tags as a sequence: t1, t2 and
// t2, t1 are different queries although they name the same tags.
TEST(SearchQuery, TagOrderMatters)
{
    const SearchQuery a{SearchQuery::Mode::words, "x", "p", {"t1", "t2"}};
    SearchQuery b = a;
    EXPECT_EQ(a, b);
    b.tagIds = {"t2", "t1"};
    EXPECT_NE(a, b);
    // Starts again from the equal copy, so that the missing project is the only difference.
    b = a;
    b.projectId.reset();
    EXPECT_NE(a, b);
}

} // namespace

// The application's overlay client over the whole road to the stand-in: links asked in
// slices of 200 and merged, links that are no URL dropped, search, models and recent
// drafts, and every refusal as a server failure with its status, code and reset time.

#include "PelloraCore/tests/LoopbackAPI.h" // beside this file
#include "PelloraCore/footage/LiveOverlaysAPI.h"

#include <gtest/gtest.h>

namespace {

using PelloraCore::LiveOverlaysAPI;
using PelloraCore::testing::LoopbackAPI;
using PelloraAPIContract::Testing::CannedAnswer;
using RUZadedaDUR::APIFailure;

class LiveOverlays : public LoopbackAPI {
protected:
    // Held by shared pointer so that the lambdas below can copy it and keep the client alive while
    // their tasks run.
    std::shared_ptr<LiveOverlaysAPI> overlays = std::make_shared<LiveOverlaysAPI>(client());
};

TEST_F(LiveOverlays, LinksGoInSlicesOf200AndOnlyURLsComeBack)
{
    // The service answers a link for every id asked, and one that is no URL for "bad".
    service.answerWith("getOverlayLinks", [](const PelloraAPIContract::Testing::RecordedRequest& request) {
        // The answer is built from the ids of the request at hand, so each slice gets links for
        // its own ids alone. A fixed body would give every slice the same links and hide one that
        // was lost in the merge.
        const auto body = json::parse(request.body);
        json::Json links = json::Json::object();
        for (const auto& id : body["ids"])
            links[id.get<std::string>()] = id == "bad" ? std::string("not a url") : "https://cdn.example/" + id.get<std::string>();
        json::Json answer = json::Json::object();
        answer["links"] = links;
        return CannedAnswer{.body = json::dump(answer)};
    });
    std::vector<QString> ids;
    // 450 ids and then "bad" make 451, which is two full slices of 200 and a last one of 51. The
    // bad id therefore sits at the very end of the short slice.
    for (int i = 0; i < 450; ++i)
        ids.push_back(QStringLiteral("o%1").arg(i));
    ids.push_back("bad");
    const auto links = run([overlays = overlays, ids] { return overlays->links(ids, LiveOverlaysAPI::Purpose::preview); });
    // The bad link is left out without failing the call or costing its neighbours in the slice:
    // o449, asked just before it, is still there.
    EXPECT_EQ(links.size(), 450u);
    EXPECT_EQ(links.at("o449"), QUrl("https://cdn.example/o449"));
    EXPECT_FALSE(links.contains("bad"));

    const auto sent = service.requests("getOverlayLinks");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(json::parse(sent[0].body)["ids"].size(), 200u);
    // The second slice starts at o200, right after o0 to o199, so no id is skipped or sent twice
    // at the border.
    EXPECT_EQ(json::parse(sent[1].body)["ids"][0], "o200");
    EXPECT_EQ(json::parse(sent[2].body)["ids"].size(), 51u);
    EXPECT_EQ(json::parse(sent[2].body)["purpose"], "preview");

    // No ids: nothing is sent.
    EXPECT_TRUE(run([overlays = overlays] { return overlays->links({}, LiveOverlaysAPI::Purpose::file); }).empty());
    // The count covers the whole test, so it stays at the three requests from before.
    EXPECT_EQ(service.requests("getOverlayLinks").size(), 3u);
}

TEST_F(LiveOverlays, RefusalsBecomeServerFailures)
{
    struct Case {
        const char* operation;
        int status;
        const char* code;
    };
    // One refusal for each of four operations. All are sent a readable reset time and all must
    // keep it, the two 403s included; start, tested further down, treats a 403 differently.
    for (const Case c : {Case{"getOverlayLinks", 403, "unauthorized"}, Case{"searchOverlays", 429, "rate_limited"},
                         Case{"getOverlayModels", 500, "models_unavailable"}, Case{"listOverlayDrafts", 403, "signed_out"}}) {
        SCOPED_TRACE(c.operation);
        service.answerError(c.operation, c.status, c.code, "2025-03-02T00:00:00Z", {{"Retry-After", "5"}});
        // The lambda is a coroutine and reads its captures from the lambda object, which therefore
        // has to live until the task ends. The results differ in type, so they are dropped and an
        // int stands for them all.
        const auto failure = failureOf([overlays = overlays, operation = std::string(c.operation)]() -> runtime::Task<int> {
            if (operation == "getOverlayLinks")
                (void)co_await overlays->links({"o1"}, LiveOverlaysAPI::Purpose::file);
            else if (operation == "searchOverlays")
                (void)co_await overlays->search("q", LiveOverlaysAPI::SearchMode::words);
            else if (operation == "getOverlayModels")
                (void)co_await overlays->models();
            else
                (void)co_await overlays->recentDrafts();
            co_return 0;
        });
        EXPECT_EQ(failure.kind(), APIFailure::Kind::server);
        EXPECT_EQ(failure.status(), c.status);
        EXPECT_EQ(failure.code(), QString(c.code));
        // An assertion rather than an expectation, because the next line reads through the
        // optional.
        ASSERT_TRUE(failure.resetsAt());
        EXPECT_EQ(failure.resetsAt()->toString(Qt::ISODate), "2025-03-02T00:00:00Z");
    }
}

TEST_F(LiveOverlays, SearchModelsAndRecentDrafts)
{
    // o2 comes before o1, and o1 is still uploading; both must come back in that order. The
    // creation time "t" is no date, so a search that tried to read it as one and failed would
    // break here.
    service.answer("searchOverlays",
                   CannedAnswer{.body = R"({"overlays":[{"id":"o2","name":"B","contentType":"image/jpeg","width":1,)"
                                        R"("height":1,"state":"ready","hasPreview":false,"createdAt":"t"},)"
                                        R"({"id":"o1","name":"A","contentType":"image/png","width":1,"height":1,)"
                                        R"("state":"uploading","hasPreview":true,"createdAt":"t"}]})"});
    // The blanks around the text must reach the body unchanged, as the check below shows.
    const auto found = run([overlays = overlays] { return overlays->search(" red car ", LiveOverlaysAPI::SearchMode::meaning); });
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].id, "o2");
    EXPECT_EQ(lastBody("searchOverlays"), json::parse(R"({"mode":"meaning","query":" red car "})"));

    service.answer("getOverlayModels", CannedAnswer{.body = R"({"models":[{"key":"fast","name":"Fast","line":"l","seconds":12}]})"});
    const auto models = run([overlays = overlays] { return overlays->models(); });
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0].key, "fast");
    // An operation without parameters still sends an empty JSON object, not an empty body.
    EXPECT_EQ(lastBody("getOverlayModels"), json::parse("{}"));

    // A null url leaves the key out altogether, which is not the same as sending an empty link.
    const auto draft = [](const char* id, const char* state, const char* url) {
        return std::string(R"({"id":")") + id + R"(","model":"m","words":"w","state":")" + state + R"(")" +
               (url ? std::string(R"(,"url":")") + url + "\"" : std::string()) + R"(,"createdAt":"2025-03-01T09:30:00Z"})";
    };
    // Only a draft that is ready and has a link is given back. Of these three the second is still
    // generating and the third is ready without a link, so one remains. The second's upper-case id
    // is readable and does not fail the list.
    service.answer("listOverlayDrafts",
                   CannedAnswer{.body = R"({"drafts":[)" + draft("3f2c1b0a-9e8d-4c7b-a6f5-000000000001", "ready", "https://c/1") +
                                        "," + draft("3F2C1B0A-9E8D-4C7B-A6F5-000000000002", "generating", nullptr) + "," +
                                        draft("3f2c1b0a-9e8d-4c7b-a6f5-000000000003", "ready", nullptr) + "]}"});
    const auto recent = run([overlays = overlays] { return overlays->recentDrafts(); });
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].id, "3f2c1b0a-9e8d-4c7b-a6f5-000000000001");

    // One draft whose id is no UUID makes the whole list unreadable.
    service.answer("listOverlayDrafts", CannedAnswer{.body = R"({"drafts":[)" + draft("d1", "ready", "https://c/1") + "]}"});
    EXPECT_EQ(failureOf([overlays = overlays] { return overlays->recentDrafts(); }).kind(), APIFailure::Kind::invalidResponse);
}

TEST_F(LiveOverlays, StartSendsTheRecordAsAPNGAndGivesTheToken)
{
    service.answer("startOverlay", CannedAnswer{.body = R"({"token":"up-1"})"});
    // The values are given by position. The time, "old", true and "Refused" are set to something
    // on purpose: none of them may appear in the request body checked below.
    const PelloraCore::OverlayUpload upload{{}, "3f2c1b0a-9e8d-4c7b-a6f5-000000000001", "Logo", 640, 480, 1234,
                                            "2025-03-01T09:30:00Z", QString("old"), true, QString("Refused")};
    EXPECT_EQ(run([overlays = overlays, upload] { return overlays->start(upload); }), "up-1");
    const auto sent = service.requests("startOverlay");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].path, "/v1/overlays/start");
    // The whole body is compared, so any further field of the record that slipped in would fail.
    // The content type is image/png although the record is given no such text.
    EXPECT_EQ(json::parse(sent[0].body),
              json::parse(R"({"id":"3f2c1b0a-9e8d-4c7b-a6f5-000000000001","name":"Logo","contentType":"image/png",)"
                          R"("width":640,"height":480,"size":1234})"));

    struct Case {
        int status;
        const char* resetsAt;
        bool keepsReset;
    };
    // A 403 drops the reset time even though it is readable, while 409, 429 and 500 keep it. The
    // second 429 has "soon", which does not read as a time: the reset is then missing, but the
    // failure is still a server failure with its status and code.
    for (const Case c : {Case{403, "2025-03-02T00:00:00Z", false}, Case{409, "2025-03-02T00:00:00Z", true},
                         Case{429, "2025-03-02T00:00:00Z", true}, Case{429, "soon", false},
                         Case{500, "2025-03-02T00:00:00Z", true}}) {
        SCOPED_TRACE(c.status);
        service.answerError("startOverlay", c.status, "upload_refused", c.resetsAt, {{"Retry-After", "5"}});
        const auto failure = failureOf([overlays = overlays, upload] { return overlays->start(upload); });
        EXPECT_EQ(failure.kind(), APIFailure::Kind::server);
        EXPECT_EQ(failure.status(), c.status);
        EXPECT_EQ(failure.code(), QString("upload_refused"));
        EXPECT_EQ(failure.resetsAt().has_value(), c.keepsReset);
    }
}

} // namespace

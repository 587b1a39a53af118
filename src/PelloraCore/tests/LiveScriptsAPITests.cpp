// The scripts client over loopback HTTP: against the script stand-in for a whole
// writing session, and against canned answers for the bodies as sent (ids lower-cased,
// the product card's origins) and for every refusal as the failure callers read.

#include "LoopbackAPI.h" // beside this file
#include "PelloraCore/LiveScriptsAPI.h"
#include "service-contract/testing/ScriptsStandIn.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using PelloraCore::LiveScriptsAPI;
using PelloraCore::ScriptCount;
using PelloraCore::ScriptFieldOrigin;
using PelloraCore::ScriptFieldValue;
using PelloraCore::ScriptFillSource;
using PelloraCore::ScriptFrameworkPick;
using PelloraCore::ScriptPartEdit;
using PelloraCore::testing::LoopbackAPI;
using PelloraAPIContract::Testing::CannedAnswer;
using PelloraAPIContract::Testing::ScriptsStandIn;
using RUZadedaDUR::APIFailure;

const QUuid upperSet(QStringLiteral("{0B7E5F4A-1C2D-4E3F-9A8B-7C6D5E4F3A2B}"));

class LiveScripts : public LoopbackAPI {
protected:
    std::shared_ptr<LiveScriptsAPI> scripts = std::make_shared<LiveScriptsAPI>(client(), "Project-A");
};

TEST_F(LiveScripts, AWritingSessionAgainstTheStandIn)
{
    ScriptsStandIn standIn(service);
    const auto context = run([scripts = scripts] { return scripts->context(); });
    EXPECT_FALSE(context.product);
    EXPECT_EQ(lastBody("getScriptsContext"), json::parse(R"({"projectId":"Project-A"})"));

    const auto set = run([scripts = scripts] {
        return scripts->write(upperSet, ScriptCount::two, std::vector<ScriptFrameworkPick>{{"pas", std::nullopt}});
    });
    EXPECT_EQ(set.id, "0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b");
    EXPECT_EQ(lastBody("writeScripts"),
              json::parse(R"({"setId":"0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b","projectId":"Project-A","count":2,)"
                          R"("frameworks":[{"key":"pas"}]})"));
    const auto ready = run([scripts = scripts] { return scripts->set(upperSet); });
    ASSERT_FALSE(ready.scripts.empty());
    const QUuid scriptId(ready.scripts[0].id);
    const auto revision = ready.scripts[0].revision;

    // An edit against an old revision is a conflict the deck reads the set again for.
    const auto stale = failureOf([scripts = scripts, scriptId, revision] {
        return scripts->edit(scriptId, revision + 7, {ScriptPartEdit{"p1", "New words", std::nullopt}});
    });
    EXPECT_EQ(stale.status(), 409);
    EXPECT_EQ(stale.code(), QString("script_changed"));
    EXPECT_FALSE(stale.resetsAt());
    const auto used = run([scripts = scripts, scriptId, revision] { return scripts->use(scriptId, revision); });
    EXPECT_EQ(used.id, ready.scripts[0].id);
    EXPECT_EQ(lastBody("useScript")["scriptId"], ready.scripts[0].id.toStdString());
}

TEST_F(LiveScripts, BodiesAsSent)
{
    service.answer("saveScriptProduct",
                   CannedAnswer{.body = R"({"cardVersionId":"1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d","values":{},)"
                                        R"("origins":{},"revision":5,"metadata":{},"updatedAt":"2026-03-01T09:30:00Z"})"});
    const QString longExcerpt(250, 'e');
    (void)run([scripts = scripts, longExcerpt] {
        return scripts->saveProduct({{"name", ScriptFieldValue(QString("Balm"))},
                                     {"tags", ScriptFieldValue(QStringList{"a", "b"})},
                                     {"vegan", ScriptFieldValue(true)},
                                     {"price", ScriptFieldValue(9.5)}},
                                    {{"name", ScriptFieldOrigin::filled(ScriptFillSource::brief)},
                                     {"tags", ScriptFieldOrigin::typed()},
                                     {"vegan", ScriptFieldOrigin::empty()},
                                     {"price", ScriptFieldOrigin::filled(ScriptFillSource::link)}},
                                    {{"name", longExcerpt}, {"tags", QString("ignored")}}, 4);
    });
    EXPECT_EQ(lastBody("saveScriptProduct"),
              json::parse(R"({"projectId":"Project-A","revision":4,)"
                          R"("values":{"name":"Balm","price":9.5,"tags":["a","b"],"vegan":true},)"
                          R"("origins":{"name":{"kind":"filled","source":"brief","excerpt":")" +
                          std::string(200, 'e') + R"("},"price":{"kind":"filled","source":"link"},)"
                          R"("tags":{"kind":"typed"}}})"));
    (void)run([scripts = scripts] { return scripts->saveProduct({}, {}, {}, 0); });
    EXPECT_EQ(lastBody("saveScriptProduct")["origins"], json::Json::object());

    service.answer("remixScript", CannedAnswer{.body = ScriptsStandIn::scriptJSON()});
    (void)run([scripts = scripts] {
        return scripts->remix(upperSet, upperSet, 3, {upperSet, QUuid(QStringLiteral("{9A8B7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D}"))},
                              std::nullopt, QString("Shorter"));
    });
    EXPECT_EQ(lastBody("remixScript"),
              json::parse(R"({"id":"0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b","scriptId":"0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b",)"
                          R"("revision":3,"instructions":"Shorter","sourceIds":["0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b",)"
                          R"("9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d"]})"));
    service.answer("fillScriptProduct", CannedAnswer{.body = R"({"outcome":"nothing","proposals":[]})"});
    (void)run([scripts = scripts] { return scripts->fill(" a brief "); });
    EXPECT_EQ(lastBody("fillScriptProduct"), json::parse(R"({"source":{"kind":"brief","text":" a brief "}})"));
    service.answer("listScriptSets", CannedAnswer{.body = R"({"sets":[]})"});
    (void)run([scripts = scripts] { return scripts->sets(QString("cursor-1")); });
    EXPECT_EQ(lastBody("listScriptSets"), json::parse(R"({"projectId":"Project-A","before":"cursor-1"})"));
}

TEST_F(LiveScripts, RefusalsAndUnreadableAnswers)
{
    using Call = std::function<runtime::Task<int>(std::shared_ptr<LiveScriptsAPI>)>;
    const Call save = [](auto s) -> runtime::Task<int> { (void)co_await s->saveProduct({}, {}, {}, 1); co_return 0; };
    const Call write = [](auto s) -> runtime::Task<int> { (void)co_await s->write(upperSet, ScriptCount::one, std::nullopt); co_return 0; };
    const Call edit = [](auto s) -> runtime::Task<int> { (void)co_await s->edit(upperSet, 1, {}); co_return 0; };
    const Call rewrite = [](auto s) -> runtime::Task<int> { (void)co_await s->rewrite(upperSet, upperSet, 1, std::nullopt, std::nullopt); co_return 0; };
    const Call context = [](auto s) -> runtime::Task<int> { (void)co_await s->context(); co_return 0; };
    struct Case {
        const char* what;
        const char* operation;
        Call call;
        CannedAnswer answer;
        int status;
        const char* code;
        bool keepsReset;
    };
    const std::string reset = R"(,"resetsAt":"2026-03-02T00:00:00Z")";
    const auto error = [&](const char* code) { return R"({"error":{"code":")" + std::string(code) + "\"" + reset + "}}"; };
    for (const auto& c : {
             Case{"product changed", "saveScriptProduct", save, {.status = 409, .body = R"({"error":{"code":"product_changed"},"product":null})"}, 409, "product_changed", false},
             Case{"framework changed", "editScript", edit, {.status = 409, .body = R"({"error":{"code":"framework_changed"}})"}, 409, "framework_changed", false},
             Case{"id taken", "writeScripts", write, {.status = 409, .body = R"({"error":{"code":"id_taken"}})"}, 409, "id_taken", false},
             Case{"rate limited", "writeScripts", write, {.status = 429, .body = error("rate_limited"), .headers = {{"Retry-After", "9"}}}, 429, "rate_limited", true},
             Case{"write refused", "writeScripts", write, {.status = 403, .body = error("daily_limit")}, 403, "daily_limit", false},
             Case{"rewrite refused", "rewriteScript", rewrite, {.status = 403, .body = error("daily_limit")}, 403, "daily_limit", false},
             Case{"edit refused", "editScript", edit, {.status = 403, .body = error("daily_limit")}, 403, "daily_limit", true},
             Case{"bad request", "saveScriptProduct", save, {.status = 400, .body = error("invalid_request")}, 400, "invalid_request", true},
             Case{"server trouble", "getScriptsContext", context, {.status = 500, .body = error("unavailable")}, 500, "unavailable", true},
         }) {
        SCOPED_TRACE(c.what);
        service.answer(c.operation, c.answer);
        const auto failure = failureOf([scripts = scripts, call = c.call] { return call(scripts); });
        EXPECT_EQ(failure.kind(), APIFailure::Kind::server);
        EXPECT_EQ(failure.status(), c.status);
        EXPECT_EQ(failure.code(), QString(c.code));
        EXPECT_EQ(failure.resetsAt().has_value(), c.keepsReset);
    }

    // A script whose id is no UUID, or a set whose date does not read, is unreadable.
    std::string badId = ScriptsStandIn::scriptJSON();
    badId.replace(badId.find("3d6f0a52-9b1e-4c7d-a2f3-5e6b7c8d9e0f"), 36, "script-1");
    service.answer("rewriteScript", CannedAnswer{.body = badId});
    EXPECT_EQ(failureOf([scripts = scripts, call = rewrite] { return call(scripts); }).kind(),
              APIFailure::Kind::invalidResponse);
    service.answer("getScriptSet", CannedAnswer{.body = R"({"id":"0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b","state":"ready",)"
                                                         R"("seconds":30,"count":1,"picked":[],"chosenBy":"user","scripts":[],)"
                                                         R"("metadata":{},"createdAt":"yesterday"})"});
    EXPECT_EQ(failureOf([scripts = scripts] { return scripts->set(upperSet); }).kind(), APIFailure::Kind::invalidResponse);
}

} // namespace

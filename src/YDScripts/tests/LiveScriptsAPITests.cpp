// The live scripts client over loopback HTTP: against the script stand-in for a whole
// writing session, as the service's values and as model values (ids, dates, flags, cues,
// the default fill); against canned answers for the bodies as sent (ids lower-cased, the
// product card's origins) and for every refusal as the failure callers read; and answers
// the contract reads but the model cannot, which fail as invalid answers.

#include "StandInScripts.h"

#include "platform/runtime/testing/RunTask.h"

#include <functional>

namespace YDScripts {
namespace {

using PelloraAPIContract::Testing::CannedAnswer;
using PelloraAPIContract::Testing::ScriptsStandIn;
using RUZadedaDUR::APIFailure;

// QUuid keeps the value and not the spelling, so the upper case ends with parsing. The lower-case
// ids expected in the bodies below show how ids are written when sent.
const QUuid upperSet(QStringLiteral("{0B7E5F4A-1C2D-4E3F-9A8B-7C6D5E4F3A2B}"));

// Shared by both groups of tests: the ones using the `client` of the base fixture, and
// LiveScripts, which adds a client of its own.
class ClientScripts : public testing::StandInScripts {
protected:
    // Runs the task made by `makeTask` for at most 20 seconds, and returns its value or lets its
    // exception through. `where` is handed on to runTask unchanged.
    template <typename F>
    auto run(F makeTask, runtime::test::CalledFrom where = {})
    {
        return runtime::test::runTask(std::move(makeTask), std::chrono::seconds(20), where);
    }

    // The APIFailure a call ends with; a call that succeeds is a test failure.
    template <typename F>
    APIFailure failureOf(F makeTask)
    {
        // An APIFailure is returned for the caller to inspect. Any other standard exception, and a
        // call that succeeds, marks the test as failed; the invalidResponse returned then is only
        // a filler. A check that expects invalidResponse therefore cannot pass unnoticed on a call
        // that succeeded.
        try {
            run(std::move(makeTask));
        } catch (const APIFailure& failure) {
            return failure;
        } catch (const std::exception& other) {
            ADD_FAILURE() << "not an APIFailure: " << other.what();
            return APIFailure::invalidResponse();
        }
        ADD_FAILURE() << "the call did not fail";
        return APIFailure::invalidResponse();
    }

    // A script known by its id alone, as a call that names a script sends it.
    static Script scriptWithId(const QUuid& id)
    {
        // The remaining members keep their defaults, so this suits calls whose request takes
        // nothing but the id from the script; the revision is passed separately.
        Script script;
        script.id = id;
        return script;
    }
};

// The client of another project, for the bodies as sent.
class LiveScripts : public ClientScripts {
protected:
    // Built after the base fixture's `service`, whose origin it needs. "Project-A" is the
    // projectId that the expected bodies repeat. The lambdas below copy this pointer, so each call
    // shares ownership of the client while it runs.
    std::shared_ptr<LiveScriptsAPI> scripts =
        std::make_shared<LiveScriptsAPI>(AppSync::testing::loopbackAPI(service.origin()), "Project-A");
};

TEST_F(ClientScripts, AWritingSessionAsModelValues)
{
    const auto context = run([api = client] { return api->context(); });
    EXPECT_FALSE(context.product);
    EXPECT_EQ(context.productCard.fields.size(), 5u);
    EXPECT_EQ(context.productCard.fields[0].lengthLimit(), 80);
    ASSERT_EQ(context.frameworks.size(), 2u);
    EXPECT_EQ(context.frameworks[0].extras.at(0).key, "pain");

    // Each kind of line yields its own kind of value: text for the name, a list for the two dashed
    // lines, and a number for the price, where "$12.50" reads as 12.5.
    const auto fill = run([api = client] { return api->fill("Lip balm\n- Soft lips\n- No smell\nJust $12.50"); });
    ASSERT_EQ(fill.outcome, ScriptFill::Outcome::proposed);
    ASSERT_EQ(fill.proposals.size(), 3u);
    EXPECT_EQ(fill.proposals[0].fieldKey, "name");
    EXPECT_EQ(fill.proposals[0].value, ScriptFieldValue(QStringLiteral("Lip balm")));
    EXPECT_EQ(fill.proposals[0].excerpt, QStringLiteral("Lip balm"));
    EXPECT_EQ(fill.proposals[1].value, ScriptFieldValue(QStringList{"Soft lips", "No smell"}));
    EXPECT_EQ(fill.proposals[2].value, ScriptFieldValue(12.5));
    // Spaces alone give the outcome `nothing` in a normal answer, so a caller must check the
    // outcome before using proposals.
    EXPECT_EQ(run([api = client] { return api->fill("   "); }).outcome, ScriptFill::Outcome::nothing);

    const QUuid setId = QUuid::createUuid();
    // The answer describes a set still in the state `writing`, under the id given here. Its
    // scripts come from the separate set() call below.
    const auto made = run([api = client, setId] { return api->write(setId, ScriptCount::two, std::nullopt); });
    EXPECT_EQ(made.id, setId);
    EXPECT_EQ(made.state, ScriptState::writing);
    EXPECT_EQ(made.count, ScriptCount::two);
    EXPECT_EQ(lastBody("writeScripts")["setId"], uuidText(setId).toStdString()) << "lower case";
    const auto set = run([api = client, setId] { return api->set(setId); });
    ASSERT_EQ(set.scripts.size(), 2u);
    // Points into `set`. The calls below capture the script by value, so they do not depend on
    // this reference while they run.
    const Script& first = set.scripts[0];
    EXPECT_EQ(first.parts.front().markedFlags(), std::vector{ScriptFlag::promiseClaim});
    EXPECT_EQ(first.parts.back().overlay, QStringLiteral("The product up close"));
    EXPECT_LT(set.createdAt, first.createdAt);
    EXPECT_LT(first.createdAt, set.scripts[1].createdAt) << "stamps only move forward";

    const QUuid newId = QUuid::createUuid();
    // Asks for a change to the first part only, by its id. `newId` names the script to be made,
    // while `scriptId` in the body names the one it is made from, which becomes the parent.
    const auto rewritten = run([api = client, newId, first] {
        return api->rewrite(newId, first, first.revision, QStringList{first.parts[0].id}, std::nullopt);
    });
    EXPECT_EQ(rewritten.id, newId);
    EXPECT_EQ(rewritten.parentId, first.id);
    EXPECT_EQ(lastBody("rewriteScript")["scriptId"], uuidText(first.id).toStdString());
    const auto used = run([api = client, first] { return api->use(first, first.revision); });
    EXPECT_TRUE(used.usedAt);
}

TEST_F(ClientScripts, AnswersTheModelCannotReadAreInvalid)
{
    // The JSON parses, and the count of 4 is what the model has no value for. The failure
    // therefore comes from turning the answer into model values, not from the transport.
    const std::string set = R"({"id":"0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b","state":"ready","seconds":30,"count":4,)"
                            R"("picked":[],"chosenBy":"server","scripts":[],"metadata":{},"createdAt":"2026-03-01T09:30:00Z"})";
    service.answer("getScriptSet", {.body = set});
    try {
        run([api = client] { return api->set(QUuid::createUuid()); });
        ADD_FAILURE() << "a set of four read";
    } catch (const APIFailure& failure) {
        EXPECT_EQ(failure, APIFailure::invalidResponse());
    }
    // A refusal takes another path than an unreadable answer: the code sent by the service has to
    // survive, so callers can tell this case from invalidResponse.
    service.answerError("getScriptsContext", 503, "scripts_not_configured");
    try {
        run([api = client] { return api->context(); });
        ADD_FAILURE() << "a refusal read";
    } catch (const APIFailure& failure) {
        EXPECT_EQ(failure.knownCode(), APIFailure::Code::scriptsNotConfigured) << "the client's failure as it is";
    }
}

TEST_F(LiveScripts, AWritingSessionAgainstTheStandIn)
{
    const auto context = run([scripts = scripts] { return scripts->context(); });
    EXPECT_FALSE(context.product);
    // Compares the whole body as parsed JSON: the order of keys does not matter, but an extra or a
    // missing member fails.
    EXPECT_EQ(lastBody("getScriptsContext"), json::parse(R"({"projectId":"Project-A"})"));

    const auto set = run([scripts = scripts] {
        // A pick without extras is sent as its key alone, with no empty `extras` member beside it.
        return scripts->write(upperSet, ScriptCount::two, std::vector<ScriptFrameworkPick>{{"pas", std::nullopt}});
    });
    EXPECT_EQ(set.id, upperSet);
    EXPECT_EQ(lastBody("writeScripts"),
              json::parse(R"({"setId":"0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b","projectId":"Project-A","count":2,)"
                          R"("frameworks":[{"key":"pas"}]})"));
    const auto ready = run([scripts = scripts] { return scripts->set(upperSet); });
    // An ASSERT and not an EXPECT, because the next line indexes the first script.
    ASSERT_FALSE(ready.scripts.empty());
    const Script script = ready.scripts[0];
    const auto revision = script.revision;

    // An edit against an old revision is a conflict the deck reads the set again for.
    const auto stale = failureOf([scripts = scripts, script, revision] {
        // The stored revision plus 7 cannot match the current one, so the edit is refused with 409
        // instead of overwriting. That refusal carries no reset time.
        return scripts->edit(script, revision + 7, {ScriptPartEdit{"p1", "New words", std::nullopt}});
    });
    EXPECT_EQ(stale.status(), 409);
    EXPECT_EQ(stale.code(), QString("script_changed"));
    EXPECT_FALSE(stale.resetsAt());
    // The same script with the revision as it was read; the refused edit above does not stand in
    // the way of this call.
    const auto used = run([scripts = scripts, script, revision] { return scripts->use(script, revision); });
    EXPECT_EQ(used.id, script.id);
    EXPECT_EQ(lastBody("useScript")["scriptId"], uuidText(script.id).toStdString());
}

TEST_F(LiveScripts, BodiesAsSent)
{
    // The canned answer only has to be readable; its values play no part in the checks, which look
    // at the request.
    service.answer("saveScriptProduct",
                   CannedAnswer{.body = R"({"cardVersionId":"1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d","values":{},)"
                                        R"("origins":{},"revision":5,"metadata":{},"updatedAt":"2026-03-01T09:30:00Z"})"});
    // Longer than the 200 characters that the expected body below keeps, so the cut is visible:
    // 250 go in and 200 come out.
    const QString longExcerpt(250, 'e');
    (void)run([scripts = scripts, longExcerpt] {
        // One field for each case of origin. `name` is filled from the brief and sends its
        // excerpt; `tags` is typed, so its excerpt is left out; `vegan` has an empty origin, so
        // its value is sent without an entry in `origins`; `price` is filled from a link and has
        // no excerpt to send.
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
    // Without origins the member is still sent, as an empty object, not as null and not left out.
    EXPECT_EQ(lastBody("saveScriptProduct")["origins"], json::Json::object());

    service.answer("remixScript", CannedAnswer{.body = ScriptsStandIn::scriptJSON()});
    (void)run([scripts = scripts] {
        // The same id stands for the new script and the one being remixed, so `id` and `scriptId`
        // come out equal here. The unset `change` has no member in the body, and the source ids
        // keep the order they were given in.
        return scripts->remix(upperSet, scriptWithId(upperSet), 3, std::nullopt,
                              {upperSet, QUuid(QStringLiteral("{9A8B7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D}"))}, QString("Shorter"));
    });
    EXPECT_EQ(lastBody("remixScript"),
              json::parse(R"({"id":"0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b","scriptId":"0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b",)"
                          R"("revision":3,"instructions":"Shorter","sourceIds":["0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b",)"
                          R"("9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d"]})"));
    service.answer("fillScriptProduct", CannedAnswer{.body = R"({"outcome":"nothing","proposals":[]})"});
    (void)run([scripts = scripts] { return scripts->fill(" a brief "); });
    // The brief travels exactly as typed, with the spaces at both ends, and this body has no
    // projectId.
    EXPECT_EQ(lastBody("fillScriptProduct"), json::parse(R"({"source":{"kind":"brief","text":" a brief "}})"));
    service.answer("listScriptSets", CannedAnswer{.body = R"({"sets":[]})"});
    (void)run([scripts = scripts] { return scripts->sets(QString("cursor-1")); });
    // The page cursor is sent unchanged as `before`.
    EXPECT_EQ(lastBody("listScriptSets"), json::parse(R"({"projectId":"Project-A","before":"cursor-1"})"));
}

TEST_F(LiveScripts, RefusalsAndUnreadableAnswers)
{
    using Call = std::function<runtime::Task<int>(std::shared_ptr<LiveScriptsAPI>)>;
    // Each wrapper drops the result and returns an int, so that operations with different answers
    // fit one std::function type. They capture nothing, and `s` comes by value, so the coroutine
    // frame owns what it needs; captures would live in the closure, which a suspended coroutine
    // does not keep alive.
    const Call save = [](auto s) -> runtime::Task<int> { (void)co_await s->saveProduct({}, {}, {}, 1); co_return 0; };
    const Call write = [](auto s) -> runtime::Task<int> { (void)co_await s->write(upperSet, ScriptCount::one, std::nullopt); co_return 0; };
    const Call edit = [](auto s) -> runtime::Task<int> { (void)co_await s->edit(scriptWithId(upperSet), 1, {}); co_return 0; };
    const Call rewrite = [](auto s) -> runtime::Task<int> { (void)co_await s->rewrite(upperSet, scriptWithId(upperSet), 1, std::nullopt, std::nullopt); co_return 0; };
    const Call context = [](auto s) -> runtime::Task<int> { (void)co_await s->context(); co_return 0; };
    struct Case {
        const char* what;
        const char* operation;
        Call call;
        CannedAnswer answer;
        int status;
        const char* code;
        // Whether the failure still carries the reset time. For the cases whose body has none,
        // this is false as a matter of course.
        bool keepsReset;
    };
    // Starts with a comma because it is appended directly after the code member inside the error
    // object.
    const std::string reset = R"(,"resetsAt":"2026-03-02T00:00:00Z")";
    // Builds the body of a refusal with a reset time: error("daily_limit") gives an error object
    // holding that code and then `resetsAt`.
    const auto error = [&](const char* code) { return R"({"error":{"code":")" + std::string(code) + "\"" + reset + "}}"; };
    // The reset time depends on the operation as well as the status. The body for "daily_limit" is
    // the same in three cases, yet a 403 from write or rewrite loses the time and a 403 from edit
    // keeps it. The 429 from write keeps it too, as do the 400 and the 500.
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
        // Copies both the client and the call into the lambda, which then makes the task when
        // failureOf runs it.
        const auto failure = failureOf([scripts = scripts, call = c.call] { return call(scripts); });
        // Refusals with a 4xx status count as `server` too, just like the 500; callers tell them
        // apart by status and code.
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
    // The count of 1 is one the model can hold, unlike the 4 in the earlier test, which leaves the
    // date "yesterday" as the reason for the failure.
    service.answer("getScriptSet", CannedAnswer{.body = R"({"id":"0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b","state":"ready",)"
                                                         R"("seconds":30,"count":1,"picked":[],"chosenBy":"user","scripts":[],)"
                                                         R"("metadata":{},"createdAt":"yesterday"})"});
    EXPECT_EQ(failureOf([scripts = scripts] { return scripts->set(upperSet); }).kind(), APIFailure::Kind::invalidResponse);
}

} // namespace
} // namespace YDScripts

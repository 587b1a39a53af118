// The script context and script writing operations over real HTTP on loopback, through
// the bearer middleware and the transport: what each sends, a table of answers and the
// case (or the failure) each becomes, the case accessors, and a creator's whole road
// against the scripts stand-in (revisions, conflicts, sets read until ready, pages).

#include "ContractOverHTTP.h"
#include "service-contract/testing/ScriptsStandIn.h"

#include <cmath>

namespace {

using namespace PelloraAPIContract;
namespace Schemas = Components::Schemas;
using Testing::CannedAnswer;
using Testing::ScriptsStandIn;
using Testing::ServiceStandIn;

const std::string scriptBody = ScriptsStandIn::scriptJSON();
// A set still being written: three scripts are asked for by count while the scripts array is
// empty, and that must decode as a valid set.
const std::string setBody = R"({"id":"set1","state":"writing","seconds":30,"count":3,"picked":[],"chosenBy":"server",)"
                            R"("scripts":[],"metadata":{},"createdAt":"2026-01-31T12:00:00Z"})";
// This has every field the saved product needs. The answer table keeps a variant without updatedAt
// to show that leaving that one out fails the call.
const std::string productBody = R"({"cardVersionId":"6f1c2a7e-3b4d-4e5f-8a9b-0c1d2e3f4a5b","values":{"name":"Balm"},)"
                                R"("origins":{"name":{"kind":"typed"}},"revision":2,"metadata":{},"updatedAt":"2026-03-01T09:30:00Z"})";
const std::string contextBody = R"({"productCard":)" + ScriptsStandIn::productCardJSON() +
                                R"(,"profile":{"ageBand":"25_34"},"profileAsked":true,"frameworks":[)" +
                                ScriptsStandIn::frameworkJSON("pas", "1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d") +
                                R"(],"sets":[]})";

std::string envelope(const std::string& code)
{
    return ServiceStandIn::errorEnvelope(code);
}

// Turns a call into a short text so that tables can compare results of unrelated output types. The
// operation name picks a sample call, the call runs, and the case it holds is described, with a
// client error flattened to "throws". Calls go through the api and service that the base fixture
// provides, so a test must set the service's answer before asking for an outcome.
class ScriptsOverHTTP : public Testing::ContractOverHTTP {
protected:
    // The case an output holds, with what tells cases of one status apart.
    template <typename Output>
    static std::string describe(const Output& output)
    {
        std::string text = output.description().toStdString();
        // The check has to happen at compile time: the TooManyRequests type and its accessor are
        // named inside, and an output that does not document 429 need not have them.
        if constexpr (Output::template documents<429>) {
            // An output that documents 429 may still hold another case, and an accessor for a case
            // that is not held throws, so the case is tested first.
            if (output.template is<typename Output::TooManyRequests>()) {
                // The header is optional. Retry-After: 30 gives "tooManyRequests after 30", and an
                // answer without the header gives "tooManyRequests after none".
                const auto after = output.tooManyRequests().headers.retryAfter;
                text += after ? " after " + std::to_string(*after) : " after none";
            }
        }
        return text;
    }

    template <typename MakeCall>
    std::string outcomeOf(MakeCall makeCall)
    {
        // Just ClientError becomes "throws". Another kind of exception passes through and fails
        // the test, so it cannot be mistaken for an expected refusal.
        try {
            return describe(run(makeCall));
        } catch (const apiclient::ClientError&) {
            return "throws";
        }
    }

    // One call of the operation with a sample input: the case it gave, or "throws".
    std::string outcome(std::string_view operation)
    {
        // Copied so that the lambdas below capture the api itself by value and not the fixture's
        // this pointer.
        const auto a = api;
        // The sample inputs in this chain are tied to the bodies expected in
        // EachOperationSendsItsPathBearerAcceptAndBody. A value changed here must be changed there
        // too, since that test compares the text exactly.
        if (operation == "getScriptsContext")
            return outcomeOf([a] { return a->getScriptsContext({Schemas::ScriptsContextRequest{{}, "p1"}}); });
        // The empty optional at the end is left out of the body rather than sent as null: this
        // sample is written as {"projectId":"p1","revision":2,"values":{}}.
        if (operation == "saveScriptProduct")
            return outcomeOf([a] { return a->saveScriptProduct({Schemas::SaveScriptProduct{{}, "p1", 2, {}, std::nullopt}}); });
        if (operation == "fillScriptProduct")
            return outcomeOf([a] { return a->fillScriptProduct({Schemas::FillScriptProduct::brief("abc")}); });
        if (operation == "saveCreatorProfile")
            return outcomeOf([a] { return a->saveCreatorProfile({Schemas::SaveCreatorProfile{}}); });
        if (operation == "getScriptSet")
            return outcomeOf([a] { return a->getScriptSet({Schemas::ScriptSetId{{}, "set1"}}); });
        if (operation == "listScriptSets")
            return outcomeOf([a] { return a->listScriptSets({Schemas::ListScriptSets{{}, "p1", "c1"}}); });
        if (operation == "writeScripts")
            return outcomeOf([a] { return a->writeScripts({Schemas::WriteScripts{{}, "set1", "p1", 3, std::nullopt}}); });
        // Both optionals, the part ids and the note, are left empty here, so the body carries just
        // id, scriptId and revision. The creator's road below fills them in.
        if (operation == "rewriteScript")
            return outcomeOf([a] { return a->rewriteScript({Schemas::RewriteScript{{}, "n", "s", 4, std::nullopt, std::nullopt}}); });
        if (operation == "remixScript")
            return outcomeOf([a] { return a->remixScript({Schemas::RemixScript{{}, "n", "s", 4, std::nullopt, std::nullopt, {"t"}}}); });
        // The nested braces are a list holding one part. Its last field is unset, so the part is
        // sent with id and say alone.
        if (operation == "editScript")
            return outcomeOf([a] { return a->editScript({Schemas::EditScript{{}, "s", 4, {{{}, "p1", "Hi", std::nullopt}}}}); });
        if (operation == "useScript")
            return outcomeOf([a] { return a->useScript({Schemas::UseScript{{}, "s", 4}}); });
        // This is thrown outside outcomeOf and is not a ClientError, so a misspelt operation in a
        // table fails the test instead of matching a row that expects "throws".
        throw std::invalid_argument("no sample for " + std::string(operation));
    }
};

TEST_F(ScriptsOverHTTP, EachOperationSendsItsPathBearerAcceptAndBody)
{
    struct Case {
        const char* operation;
        const char* body;
    };
    // Bodies are compared as text, so key order and the absence of spaces count, as does the
    // absence of keys for unset optionals.
    const std::vector<Case> cases = {
        {"getScriptsContext", R"({"projectId":"p1"})"},
        {"saveScriptProduct", R"({"projectId":"p1","revision":2,"values":{}})"},
        {"fillScriptProduct", R"({"source":{"kind":"brief","text":"abc"}})"},
        {"saveCreatorProfile", "{}"},
        {"getScriptSet", R"({"setId":"set1"})"},
        {"listScriptSets", R"({"projectId":"p1","before":"c1"})"},
        {"writeScripts", R"({"setId":"set1","projectId":"p1","count":3})"},
        {"rewriteScript", R"({"id":"n","scriptId":"s","revision":4})"},
        {"remixScript", R"({"id":"n","scriptId":"s","revision":4,"sourceIds":["t"]})"},
        {"editScript", R"({"scriptId":"s","revision":4,"parts":[{"id":"p1","say":"Hi"}]})"},
        {"useScript", R"({"scriptId":"s","revision":4})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        // A 500 with an error envelope is read as the default case by all eleven operations, so
        // one canned answer serves every row and no success body is needed to look at the request.
        service.answerError(c.operation, 500, "boom");
        EXPECT_EQ(outcome(c.operation), "default(statusCode: 500)");
        const auto sent = service.requests(c.operation);
        // Exactly one request also shows that a 500 is not retried. It is an ASSERT because the
        // lines below index sent[0].
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "POST");
        EXPECT_EQ(sent[0].body, c.body);
        EXPECT_EQ(sent[0].header("Accept"), "application/json");
        EXPECT_EQ(sent[0].header("Content-Type"), "application/json; charset=utf-8");
        // The length is counted from the expected body: {"scriptId":"s","revision":4} must
        // announce 29 and the empty profile {} must announce 2.
        EXPECT_EQ(sent[0].header("Content-Length"), std::to_string(std::string_view(c.body).size()));
        // No sample call passes a token; the header is added on the way out by the bearer
        // middleware.
        EXPECT_EQ(sent[0].header("Authorization"), "Bearer session-token");
    }
}

// Three things decide a result: the status picks a documented case or the default, the content
// type must be acceptable for JSON, and the body must decode as that case's schema. Failing either
// of the last two makes the call throw, whatever the status, so a 500 with an HTML page throws and
// does not become the default case.
TEST_F(ScriptsOverHTTP, EachAnswerBecomesItsCaseOrFailsTheCall)
{
    struct Case {
        const char* operation;
        int status;
        std::string body;
        std::string contentType = "application/json";
        // Used for Retry-After, which is read as a number of seconds: "30" is accepted, and the
        // HTTP date form fails the whole call although its body is a good envelope.
        std::vector<std::pair<std::string, std::string>> headers = {};
        const char* expected = "";
    };
    // Well formed apart from the missing updatedAt, so the row using it fails on a required field
    // and not on broken JSON.
    const std::string withoutUpdatedAt = R"({"cardVersionId":"v","values":{},"origins":{},"revision":1,"metadata":{}})";
    // The same status can mean different cases: 400 is badRequest for editScript but default for
    // useScript, which does not document it. An undocumented status still needs an error envelope,
    // so a 201 carrying envelope("odd") is default(statusCode: 201) while a 201 carrying a
    // perfectly good script throws. Envelope codes are open, as "odd" shows, but conflict codes
    // are a closed set: "other" in a 409 fails the call. A script conflict may come without its
    // script, as id_taken does.
    const std::vector<Case> cases = {
        {"getScriptsContext", 200, contextBody, "application/json", {}, "ok"},
        {"getScriptsContext", 200, contextBody, "", {}, "ok"},
        {"getScriptsContext", 200, contextBody, "Application/JSON; charset=utf-8", {}, "ok"},
        {"getScriptsContext", 200, contextBody, "*/*", {}, "ok"},
        {"getScriptsContext", 200, contextBody, "text/html", {}, "throws"},
        {"getScriptsContext", 200, R"({"productCard":{},"profile":{},"profileAsked":"false","frameworks":[],"sets":[]})", "application/json", {}, "throws"},
        {"getScriptsContext", 403, envelope("scripts_not_configured"), "application/json", {}, "forbidden"},
        {"getScriptsContext", 403, "", "application/json", {}, "throws"},
        {"getScriptsContext", 201, envelope("odd"), "application/json", {}, "default(statusCode: 201)"},
        {"getScriptsContext", 201, contextBody, "application/json", {}, "throws"},
        {"saveScriptProduct", 200, productBody, "application/json", {}, "ok"},
        {"saveScriptProduct", 200, withoutUpdatedAt, "application/json", {}, "throws"},
        {"saveScriptProduct", 400, envelope("invalid_body"), "application/json", {}, "badRequest"},
        {"saveScriptProduct", 403, envelope("forbidden"), "application/json", {}, "forbidden"},
        {"saveScriptProduct", 409, R"({"error":{"code":"product_changed"},"product":null})", "application/json", {}, "conflict"},
        {"saveScriptProduct", 409, R"({"error":{"code":"script_changed"}})", "application/json", {}, "throws"},
        {"saveScriptProduct", 500, "<html>oops</html>", "text/html", {}, "throws"},
        {"fillScriptProduct", 200, R"({"outcome":"nothing","proposals":[]})", "", {}, "ok"},
        {"fillScriptProduct", 200, "<html>", "text/html", {}, "throws"},
        {"fillScriptProduct", 400, envelope("prompt_blocked"), "application/json", {}, "badRequest"},
        {"fillScriptProduct", 429, envelope("rate_limited"), "application/json", {}, "tooManyRequests after none"},
        {"fillScriptProduct", 429, envelope("rate_limited"), "application/json", {{"Retry-After", "30"}}, "tooManyRequests after 30"},
        {"fillScriptProduct", 429, envelope("rate_limited"), "application/json", {{"Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT"}}, "throws"},
        {"fillScriptProduct", 204, "", "", {}, "throws"},
        {"saveCreatorProfile", 200, "{}", "", {}, "ok"},
        {"saveCreatorProfile", 200, "{}", "application/octet-stream", {}, "throws"},
        {"saveCreatorProfile", 200, R"({"gender":"woman","x":1})", "application/json", {}, "throws"},
        {"saveCreatorProfile", 403, envelope("forbidden"), "application/json", {}, "forbidden"},
        {"getScriptSet", 200, setBody, "application/json", {}, "ok"},
        {"getScriptSet", 200, envelope("not_a_set"), "application/json", {}, "throws"},
        {"getScriptSet", 404, envelope("not_found"), "application/json", {}, "default(statusCode: 404)"},
        {"listScriptSets", 200, R"({"sets":[],"next":null})", "application/json", {}, "ok"},
        {"listScriptSets", 403, envelope("forbidden"), "application/json", {}, "forbidden"},
        {"writeScripts", 200, setBody, "application/json", {}, "ok"},
        {"writeScripts", 201, setBody, "application/json", {}, "throws"},
        {"writeScripts", 400, envelope("invalid_request"), "application/json", {}, "badRequest"},
        {"writeScripts", 409, R"({"error":{"code":"id_taken"}})", "application/json", {}, "conflict"},
        {"writeScripts", 429, envelope("daily_limit"), "application/json", {{"Retry-After", "30"}}, "tooManyRequests after 30"},
        {"rewriteScript", 200, scriptBody, "application/json", {}, "ok"},
        {"rewriteScript", 201, scriptBody, "application/json", {}, "throws"},
        {"rewriteScript", 409, R"({"error":{"code":"framework_changed"}})", "application/json", {}, "conflict"},
        {"rewriteScript", 429, envelope("rate_limited"), "application/json", {}, "tooManyRequests after none"},
        {"remixScript", 201, envelope("odd"), "application/json", {}, "default(statusCode: 201)"},
        {"remixScript", 503, envelope("unavailable"), "application/json", {}, "default(statusCode: 503)"},
        {"remixScript", 200, scriptBody, "text/plain", {}, "throws"},
        {"editScript", 200, scriptBody, "", {}, "ok"},
        {"editScript", 200, scriptBody, "application/octet-stream", {}, "throws"},
        {"editScript", 400, envelope("invalid_part"), "application/json", {}, "badRequest"},
        {"editScript", 403, envelope("forbidden"), "application/json", {}, "forbidden"},
        {"editScript", 409, R"({"error":{"code":"other"}})", "application/json", {}, "throws"},
        {"editScript", 409, "", "application/json", {}, "throws"},
        {"useScript", 400, envelope("invalid_request"), "application/json", {}, "default(statusCode: 400)"},
        {"useScript", 403, envelope("forbidden"), "application/json", {}, "forbidden"},
        {"useScript", 409, R"({"error":{"code":"script_changed"},"script":)" + scriptBody + "}", "application/json", {}, "conflict"},
        {"useScript", 204, "", "", {}, "throws"},
    };
    for (const auto& c : cases) {
        // Several rows share an operation and a status, so the start of the body is added to tell
        // them apart, cut at 60 characters to keep long bodies out of the failure message.
        SCOPED_TRACE(std::string(c.operation) + " " + std::to_string(c.status) + " " + c.body.substr(0, 60));
        // Set again for every row before its call, because neighbouring rows answer the same
        // operation differently.
        service.answer(c.operation, CannedAnswer{.status = c.status, .body = c.body, .contentType = c.contentType,
                                                 .headers = c.headers});
        EXPECT_EQ(outcome(c.operation), c.expected);
    }
}

TEST_F(ScriptsOverHTTP, CasesCarryTheirBodiesAndAccessorsNameTheCaseExpected)
{
    service.answerError("getScriptsContext", 403, "scripts_not_configured");
    const auto refused = run([a = api] { return a->getScriptsContext({Schemas::ScriptsContextRequest{{}, "p1"}}); });
    EXPECT_EQ(refused.forbidden().body.json().error.code, "scripts_not_configured");
    // The reset time is optional, and an error answered without one leaves it empty. The 500
    // further down supplies it and reads it back.
    EXPECT_FALSE(refused.forbidden().body.json().error.resetsAt);
    try {
        (void)refused.ok();
        // FAIL records the failure and returns from the test; it does not throw by default, so the
        // catch below cannot swallow it.
        FAIL() << "no error";
    } catch (const apiclient::UnexpectedStatusError& error) {
        // The error names the case the caller asked for, not the one held: the output here is
        // forbidden, yet the text is "ok".
        EXPECT_EQ(error.expectedStatus(), "ok");
    }

    service.answerError("useScript", 500, "boom", "2026-03-01T10:00:00Z");
    const auto failed = run([a = api] { return a->useScript({Schemas::UseScript{{}, "s", 4}}); });
    // The default case stands for many statuses, so it carries the number beside the payload,
    // unlike the documented cases.
    EXPECT_EQ(failed.default_().statusCode, 500);
    EXPECT_EQ(failed.default_().payload.body.json().error.resetsAt, "2026-03-01T10:00:00Z");
    try {
        (void)failed.forbidden();
        FAIL() << "no error";
    } catch (const apiclient::UnexpectedStatusError& error) {
        EXPECT_EQ(error.expectedStatus(), "forbidden");
    }

    // The answer is canned, so the empty edit sent next is not judged by anything; what matters is
    // that revision 3 goes out and the conflict brings back the script at revision 4.
    service.answer("editScript", CannedAnswer{.status = 409, .body = R"({"error":{"code":"script_changed"},"script":)" + scriptBody + "}"});
    const auto conflict = run([a = api] { return a->editScript({Schemas::EditScript{{}, "s", 3, {}}}); });
    // The conflict code is compared as an enum value, whereas the envelope codes above are plain
    // strings.
    EXPECT_EQ(conflict.conflict().body.json().error.code, Schemas::ScriptConflict::_ErrorPayload::CodePayload::scriptChanged);
    EXPECT_EQ(conflict.conflict().body.json().script->revision, 4);

    // With no status or content type given, the canned answer arrives as a readable 200.
    service.answer("writeScripts", CannedAnswer{.body = setBody});
    const auto written = run([a = api] { return a->writeScripts({Schemas::WriteScripts{{}, "set1", "p1", 3, std::nullopt}}); });
    EXPECT_EQ(written.ok().body.json().state, Schemas::ScriptSet::StatePayload::writing);
    try {
        (void)written.conflict();
        FAIL() << "no error";
    } catch (const apiclient::UnexpectedStatusError& error) {
        EXPECT_EQ(error.expectedStatus(), "conflict");
    }

    // A value that is not a finite number cannot be written: the call fails before sending.
    const auto unsent = failure([a = api] {
        Schemas::SaveScriptProduct save{{}, "p1", 0, {}, std::nullopt};
        // JSON has no way to write NaN, so encoding the body fails.
        save.values.additionalProperties.set("price", SchemaCoding::AnyValue(json::Json(std::nan(""))));
        return a->saveScriptProduct({save});
    });
    // No response is attached since nothing was received, which is how a caller can tell this
    // failure from an unreadable answer. The check that no request arrived has to stay ahead of
    // the block below, which does send one for the same operation.
    EXPECT_FALSE(unsent.response());
    EXPECT_TRUE(service.requests("saveScriptProduct").empty());

    // A call that cannot be read carries the answer and its status to the caller.
    service.answer("saveScriptProduct", CannedAnswer{.status = 409, .body = ""});
    try {
        run([a = api] { return a->saveScriptProduct({Schemas::SaveScriptProduct{{}, "p1", 0, {}, std::nullopt}}); });
        FAIL() << "no error";
    } catch (const apiclient::ClientError& error) {
        // An ASSERT, as the next line reads through the optional response. 409 is a documented
        // conflict, but its empty body cannot be decoded, so the caller gets an error that still
        // holds the status.
        ASSERT_TRUE(error.response());
        EXPECT_EQ(error.response()->status, 409);
        EXPECT_EQ(error.operationID(), "saveScriptProduct");
    }
}

// A creator's road: the context, the profile, a fill, the card saved against its
// revision, a set written and read until ready, its pages, and one script rewritten,
// remixed, edited and used, each refused once on the conflict the service would raise.
TEST_F(ScriptsOverHTTP, ACreatorsRoadThroughTheStandIn)
{
    ScriptsStandIn scripts(service);
    const auto a = api;
    using Code = Schemas::ScriptConflict::_ErrorPayload::CodePayload;

    // Taking the body by value copies it out of the temporary output, which is gone at the end of
    // the statement.
    const auto context = run([a] { return a->getScriptsContext({Schemas::ScriptsContextRequest{{}, "p1"}}); }).ok().body.json();
    // No product exists yet, which is why the first save below starts from revision 0.
    EXPECT_FALSE(context.product);
    EXPECT_FALSE(context.profileAsked);
    ASSERT_EQ(context.frameworks.size(), 2u);

    Schemas::SaveCreatorProfile profile;
    profile.gender = Schemas::SaveCreatorProfile::GenderPayload::nonBinary;
    EXPECT_EQ(run([a, profile] { return a->saveCreatorProfile({profile}); }).ok().body.json().gender,
              Schemas::CreatorProfile::GenderPayload::nonBinary);

    scripts.setFill(R"({"outcome":"proposed","proposals":[{"fieldKey":"name","value":"Balm","source":"brief","excerpt":"a balm"}]})");
    const auto fill = run([a] { return a->fillScriptProduct({Schemas::FillScriptProduct::brief("A balm for dry lips")}); });
    const auto proposal = fill.ok().body.json().proposals.at(0);
    EXPECT_EQ(run([a] { return a->fillScriptProduct({Schemas::FillScriptProduct::brief("blocked words")}); })
                  .badRequest().body.json().error.code,
              "prompt_blocked");

    // Saved from revision 0; another device saves; the stale save is refused, the fresh one lands.
    const auto save = [a](std::int64_t revision, SchemaCoding::Map<SchemaCoding::AnyValue> values) {
        return [a, revision, values] {
            return a->saveScriptProduct({Schemas::SaveScriptProduct::sent(
                "p1", revision, values,
                {{"name", Schemas::ScriptFieldOriginSent{{}, Schemas::ScriptFieldFilledFrom{{}, {}, {}, QString("a balm")}}}})});
        };
    };
    const auto saved = run(save(0, {{"name", *proposal.value}})).ok().body.json();
    EXPECT_EQ(saved.revision, 1);
    EXPECT_TRUE(saved.origins.additionalProperties.find("name")->filled());
    // Moves the stored card from revision 1 to 2 behind the caller's back. The save from 1 is then
    // refused with the card at 2, and after reading again the save from 2 lands as 3.
    scripts.saveProductElsewhere("p1");
    const auto stale = run(save(1, {{"name", json::Json("Mine")}}));
    EXPECT_EQ(stale.conflict().body.json().product->revision, 2);
    const auto reread = run([a] { return a->getScriptsContext({Schemas::ScriptsContextRequest{{}, "p1"}}); }).ok().body.json();
    EXPECT_EQ(run(save(reread.product->revision, {{"name", json::Json("Mine")}})).ok().body.json().revision, 3);
    EXPECT_EQ(scripts.productRevision("p1"), 3);

    // A set is "writing" when made and ready when read again; its id cannot be taken twice.
    const QString setId = "0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b";
    // Naming a framework makes chosenBy come back as creator. The id is chosen by the caller, so
    // sending the same request again is refused as taken instead of making a second set.
    Schemas::WriteScripts write{{}, setId, "p1", 2, std::vector<Schemas::WriteScripts::FrameworksPayloadPayload>{{{}, "story", std::nullopt}}};
    const auto made = run([a, write] { return a->writeScripts({write}); }).ok().body.json();
    EXPECT_EQ(made.state, Schemas::ScriptSet::StatePayload::writing);
    EXPECT_EQ(made.chosenBy, Schemas::ScriptSet::ChosenByPayload::creator);
    EXPECT_EQ(run([a, write] { return a->writeScripts({write}); }).conflict().body.json().error.code, Code::idTaken);
    const auto ready = run([a, setId] { return a->getScriptSet({Schemas::ScriptSetId{{}, setId}}); }).ok().body.json();
    ASSERT_EQ(ready.state, Schemas::ScriptSet::StatePayload::ready);
    // ASSERTs, because the scripts are indexed from here to the end of the test.
    ASSERT_EQ(ready.scripts.size(), 2u);
    EXPECT_EQ(ready.scripts[0].framework.key, "story");
    EXPECT_EQ(ready.scripts[0].parts.back().beat.marker, Schemas::ScriptPartBeat::MarkerPayload::cta);

    // Three sets read two a page, following the cursor until a page comes without one.
    for (const char* more : {"1c1c1c1c-0000-4000-8000-000000000001", "1c1c1c1c-0000-4000-8000-000000000002"})
        run([a, more] { return a->writeScripts({Schemas::WriteScripts{{}, more, "p1", 1, std::nullopt}}); });
    std::vector<QString> listed;
    // Empty for the first page, then the cursor the previous page returned.
    std::optional<QString> before;
    int pages = 0;
    // With three sets, the first pass gets two and a cursor, the second gets the last one and no
    // cursor, and the loop ends with pages at 2. The limit of 5 stops a cursor that never runs out
    // from hanging the test; the count below would then fail.
    do {
        const auto page = run([a, before] { return a->listScriptSets({Schemas::ListScriptSets{{}, "p1", before}}); }).ok().body.json();
        for (const auto& set : page.sets)
            listed.push_back(set.id);
        before = page.next;
        ++pages;
    } while (before && pages < 5);
    EXPECT_EQ(pages, 2);
    // Newest first, with no set repeated or skipped where the pages meet.
    EXPECT_EQ(listed, (std::vector<QString>{"1c1c1c1c-0000-4000-8000-000000000002", "1c1c1c1c-0000-4000-8000-000000000001", setId}));

    // One script: rewrite two of its parts, remix it with the other, edit a line, use it.
    const auto first = ready.scripts[0];
    // Both scripts are copies of what the read returned. Their revisions do not follow later
    // changes, and the steps below use that to send a stale one.
    const auto second = ready.scripts[1];
    // One past the current revision, so the first attempt is bound to be refused with the script
    // as it stands.
    Schemas::RewriteScript rewrite{{}, "2e2e2e2e-0000-4000-8000-000000000001", first.id, first.revision + 1,
                                   std::vector<QString>{first.parts[0].id}, "shorter"};
    EXPECT_EQ(run([a, rewrite] { return a->rewriteScript({rewrite}); }).conflict().body.json().script->revision, first.revision);
    // The id is kept from the refused attempt: a refusal does not take it, so the corrected
    // request succeeds. Sending it once more after that success is refused as id_taken.
    rewrite.revision = first.revision;
    const auto rewritten = run([a, rewrite] { return a->rewriteScript({rewrite}); }).ok().body.json();
    EXPECT_EQ(rewritten.origin, Schemas::Script::OriginPayload::rewritten);
    // A rewrite makes a new script pointing back at its parent and leaves the parent's revision
    // alone, so the remix and the edit below can still send first.revision.
    EXPECT_EQ(rewritten.parentId, first.id);
    EXPECT_EQ(rewritten.parts[0].origin, Schemas::ScriptPart::OriginPayload::rewritten);
    // Only the part named in the request is marked rewritten; this one was not named and keeps its
    // origin.
    EXPECT_EQ(rewritten.parts[1].origin, Schemas::ScriptPart::OriginPayload::written);
    EXPECT_EQ(run([a, rewrite] { return a->rewriteScript({rewrite}); }).conflict().body.json().error.code, Code::idTaken);

    const Schemas::RemixScript remix{{}, "2e2e2e2e-0000-4000-8000-000000000002", first.id, first.revision, std::nullopt,
                                     std::nullopt, {second.id}};
    const auto remixed = run([a, remix] { return a->remixScript({remix}); }).ok().body.json();
    EXPECT_EQ(remixed.sourceIds, std::vector<QString>{second.id});

    // Unlike a rewrite or a remix, an edit changes the script in place: it takes no new id and
    // raises the revision by one.
    const Schemas::EditScript edit{{}, first.id, first.revision, {{{}, first.parts[0].id, "My own words", "product"}}};
    const auto edited = run([a, edit] { return a->editScript({edit}); }).ok().body.json();
    EXPECT_EQ(edited.parts[0].say, "My own words");
    EXPECT_EQ(edited.parts[0].origin, Schemas::ScriptPart::OriginPayload::edited);
    EXPECT_EQ(edited.revision, first.revision + 1);
    // The edit moved the revision: using what was shown before is refused, then repeated with the current one.
    EXPECT_EQ(run([a, first] { return a->useScript({Schemas::UseScript{{}, first.id, first.revision}}); })
                  .conflict().body.json().error.code,
              Code::scriptChanged);
    const auto used = run([a, edited] { return a->useScript({Schemas::UseScript{{}, edited.id, edited.revision}}); }).ok().body.json();
    EXPECT_TRUE(used.usedAt);

    // A new version of the framework stops rewrites of scripts written from the old one.
    scripts.changeFramework("story");
    // A fresh id and the second script's untouched revision rule out id_taken and script_changed,
    // leaving the framework as the reason for the refusal.
    rewrite.id = "2e2e2e2e-0000-4000-8000-000000000003";
    rewrite.scriptId = second.id;
    rewrite.revision = second.revision;
    const auto outdated = run([a, rewrite] { return a->rewriteScript({rewrite}); });
    EXPECT_EQ(outdated.conflict().body.json().error.code, Code::frameworkChanged);
    // The script itself has not changed, so this conflict brings none back, unlike the one for a
    // wrong revision.
    EXPECT_FALSE(outdated.conflict().body.json().script);

    const auto lastContext = run([a] { return a->getScriptsContext({Schemas::ScriptsContextRequest{{}, "p1"}}); }).ok().body.json();
    // It was false at the start of the road; the profile has been saved since.
    EXPECT_TRUE(lastContext.profileAsked);
    EXPECT_EQ(lastContext.sets.size(), 3u);
    // Two scripts were written in the set, and the rewrite and the remix added one each. The edit
    // and the refused calls added none.
    EXPECT_EQ(scripts.scriptIds(setId.toStdString()).size(), 4u);
}

} // namespace

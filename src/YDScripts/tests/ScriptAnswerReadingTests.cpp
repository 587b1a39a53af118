// The scripts model read from the service's decoded answers, as the live client reads
// them: each model value reads its contract record directly, and must give what the
// model's own JSON reading of that record gives (the model's keys are the record's),
// failing where that fails: ids that are no UUIDs, dates of another form, counts out
// of range, card values of no value form; a framework that does not read is left out.

#include "YDScripts/model/ScriptsContext.h"

#include "service-contract/PelloraAPIContract/ScriptSchemas.h"

#include <gtest/gtest.h>

#include <functional>

namespace YDScripts {
namespace {

namespace Schemas = PelloraAPIContract::Components::Schemas;
using json::Json;

// The model value read from the record, and the one its JSON reads as; none where the
// reading fails.
template <typename Model, typename Record>
std::pair<std::optional<Model>, std::optional<Model>> bothReadings(const Record& record)
{
    // Each reading has its own try, so a failure of one still leaves the other to compare. Only
    // DecodingError counts as a refusal and leaves the value empty; another exception passes on
    // and fails the test.
    std::optional<Model> direct;
    std::optional<Model> viaJSON;
    try {
        direct = SchemaCoding::readFrom<Model>(record);
    } catch (const json::DecodingError&) {
    }
    try {
        // The record goes back to JSON first, so the model's own decoding sees what the service's
        // record kept of the answer, not the text the test wrote.
        viaJSON = SchemaCoding::decode<Model>(SchemaCoding::encode(record));
    } catch (const json::DecodingError&) {
    }
    return {direct, viaJSON};
}

// An empty change means the answer as it stands. The reads flag says whether the model has to
// accept the result, and it holds for both ways of reading.
struct Case {
    const char* name;
    std::function<void(Json&)> change;
    bool reads;
};

// Each case's JSON is read as the service's record (it must read), then as the model's
// value both ways.
template <typename Model, typename Record>
void expectTheSameReading(const Json& answer, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        // The copy keeps the cases apart: an edit made by one is not seen by the next.
        Json changed = answer;
        if (c.change)
            c.change(changed);
        // This decoding stands outside any try: a change that the record itself refuses throws
        // here and ends the test. A case must therefore break only what the model checks, such as
        // "script-1" for an id, which the record takes as text.
        const auto record = SchemaCoding::decode<Record>(changed);
        const auto [direct, viaJSON] = bothReadings<Model>(record);
        // Each side is checked against the expected outcome first, since two empty readings would
        // agree with each other. Values are compared only where both exist.
        EXPECT_EQ(direct.has_value(), c.reads) << c.name;
        EXPECT_EQ(viaJSON.has_value(), c.reads) << c.name;
        if (direct && viaJSON)
            EXPECT_EQ(*direct, *viaJSON) << c.name;
    }
}

const char* const versionId = "1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d";

Json scriptAnswer()
{
    // The id is in capitals, the two dates differ in form (an offset without a fraction, and Z
    // with milliseconds), and big is the largest signed 64-bit integer, which a double cannot hold
    // exactly. Both readings have to treat each of these alike.
    Json script = json::parse(
        R"({"id":"3D6F0A52-9B1E-4C7D-A2F3-5E6B7C8D9E0F","setId":"0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b","origin":"remixed",)"
        R"("parentId":"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d","sourceIds":["9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6e"],)"
        R"("rank":2,"best":false,"state":"failed","failure":"timed_out","checks":[{"code":"paid_post"}],)"
        R"("text":"Dry skin? Try it.","estimatedSeconds":4.25,"revision":7,"usedAt":"2026-02-01T10:00:00+02:00",)"
        R"("metadata":{"whole":3.0,"big":9223372036854775807,"list":[1,"x",{"c":true}]},)"
        R"("createdAt":"2026-01-31T12:00:00.250Z","parts":[]})");
    script["framework"] = {{"key", "pas"}, {"versionId", versionId}, {"number", 1}, {"name", "Problem, agitate, solve"}};
    // There are two parts so that the case spoiling parts[1] shows a bad beat after a good one
    // still failing the script.
    for (const char* say : {"Dry skin?", "Try it."})
        script["parts"].push_back({{"id", say},
                                   {"beat", {{"key", "solve"}, {"label", "Solve"}, {"marker", "cta"},
                                             {"frameworkKey", "pas"}, {"versionId", versionId}}},
                                   {"say", say}, {"overlay", "product"}, {"seconds", 1.5}, {"start", 0},
                                   {"origin", "edited"}, {"flags", {"medical_claim", "unlisted_claim"}},
                                   {"metadata", {{"tone", "warm"}}}});
    return script;
}

TEST(ScriptAnswerReading, AScriptReadsAsItsJSONReads)
{
    // In the refused cases one id or date is still text to the record but has no form the model
    // accepts, and a single one, even in a nested beat, fails the whole script.
    expectTheSameReading<Script, Schemas::Script>(
        scriptAnswer(),
        {
            {"as answered", {}, true},
            {"without its optional members",
             [](Json& s) {
                 for (const char* key : {"parentId", "rank", "failure", "text", "estimatedSeconds", "usedAt"})
                     s.erase(key);
             },
             true},
            {"an id that is no UUID", [](Json& s) { s["id"] = "script-1"; }, false},
            {"a set id that is no UUID", [](Json& s) { s["setId"] = ""; }, false},
            {"a parent that is no UUID", [](Json& s) { s["parentId"] = "p"; }, false},
            {"a source that is no UUID", [](Json& s) { s["sourceIds"].push_back("x"); }, false},
            {"a framework version that is no UUID", [](Json& s) { s["framework"]["versionId"] = "v1"; }, false},
            {"a beat version that is no UUID", [](Json& s) { s["parts"][1]["beat"]["versionId"] = "v1"; }, false},
            {"a creation date of another form", [](Json& s) { s["createdAt"] = "31 Jan 2026"; }, false},
            {"a use date of another form", [](Json& s) { s["usedAt"] = "yesterday"; }, false},
        });

    const Script script = SchemaCoding::readFrom<Script>(SchemaCoding::decode<Schemas::Script>(scriptAnswer()));
    EXPECT_EQ(script.id, QUuid(QStringLiteral("3d6f0a52-9b1e-4c7d-a2f3-5e6b7c8d9e0f")));
    // The part carries medical_claim and unlisted_claim, and only the first comes out here.
    EXPECT_EQ(script.parts.at(0).markedFlags(), std::vector{ScriptFlag::medicalClaim});
    EXPECT_EQ(script.metadata.find(QStringLiteral("whole"))->toJson(), Json(3)) << "numbers as floats";
}

Json setAnswer()
{
    Json set = json::parse(R"({"id":"0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b","state":"ready","seconds":30,"count":2,)"
                           R"("chosenBy":"creator","metadata":{},"createdAt":"2026-03-01T09:30:00Z","scripts":[]})");
    set["picked"] = Json::array({{{"frameworkKey", "pas"}, {"versionId", versionId}, {"why", "It fits."}}});
    set["scripts"].push_back(scriptAnswer());
    return set;
}

TEST(ScriptAnswerReading, SetsAndPagesReadAsTheirJSONReads)
{
    // The answer's count of 2 and the whole 3.0 read, while 0 and 4 do not: the record takes these
    // numbers and the model holds the range. A script that fails inside the set fails the set.
    expectTheSameReading<ScriptSet, Schemas::ScriptSet>(
        setAnswer(),
        {
            {"as answered", {}, true},
            {"a failed set",
             [](Json& s) {
                 s["state"] = "failed";
                 s["failure"] = "blocked";
             },
             true},
            {"a count given as 3.0", [](Json& s) { s["count"] = 3.0; }, true},
            {"a count of 4", [](Json& s) { s["count"] = 4; }, false},
            {"a count of 0", [](Json& s) { s["count"] = 0; }, false},
            {"a pick of a version that is no UUID", [](Json& s) { s["picked"][0]["versionId"] = "v"; }, false},
            {"a script that does not read", [](Json& s) { s["scripts"][0]["id"] = "s"; }, false},
        });

    // A page lists sets in a shorter form, so the full set loses three members here and its
    // scripts are replaced by short ones that have a hook but no parts or text.
    Json summary = setAnswer();
    for (const char* key : {"seconds", "picked", "metadata"})
        summary.erase(key);
    summary["scripts"] = Json::array({{{"id", "9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d"}, {"origin", "written"},
                                       {"framework", scriptAnswer()["framework"]}, {"state", "ready"},
                                       {"best", true}, {"hook", "Dry skin?"}, {"createdAt", "2026-03-01T09:31:00Z"}}});
    // One bad date, count or parent id fails the whole page; the set holding it is not left out
    // the way a framework is in a context. A page without next still reads, as the last one.
    expectTheSameReading<ScriptSetPage, Schemas::ScriptSetPage>(
        Json{{"sets", Json::array({summary})}, {"next", "c2"}},
        {
            {"as answered", {}, true},
            {"the last page", [](Json& p) { p.erase("next"); }, true},
            {"a set's date of another form", [](Json& p) { p["sets"][0]["createdAt"] = "now"; }, false},
            {"a set's count of 5", [](Json& p) { p["sets"][0]["count"] = 5; }, false},
            {"a script's parent that is no UUID", [](Json& p) { p["sets"][0]["scripts"][0]["parentId"] = "p"; }, false},
        });
}

Json contextAnswer()
{
    // One field serves twice: as the product card's only field and as the single extra of each
    // framework.
    Json field = json::parse(R"({"key":"name","kind":"text","label":"Name","required":true,"more":false,)"
                             R"("limits":{"maxLength":80},"options":[],"fill":true,"personal":false,)"
                             R"("metadata":{"display":"chips"}})");
    Json context = json::parse(R"({"profile":{"ageBand":"25_34"},"profileAsked":true,"frameworks":[],"sets":[]})");
    // The values cover four forms at once: text, a list of texts, a boolean and a number. The
    // cardVersionId matches the versionId of the card built below.
    context["product"] = json::parse(R"({"cardVersionId":"6f1c2a7e-3b4d-4e5f-8a9b-0c1d2e3f4a5b",)"
                                     R"("values":{"name":"Balm","benefits":["Soft"],"gifted":true,"price":9},)"
                                     R"("origins":{"name":{"kind":"filled","source":"link"},"benefits":{"kind":"typed"}},)"
                                     R"("revision":4,"metadata":{},"updatedAt":"2026-03-01T09:30:00.250+01:00"})");
    context["productCard"] = {{"kind", "product_card"}, {"schema", 1},
                              {"key", "product"}, {"versionId", "6f1c2a7e-3b4d-4e5f-8a9b-0c1d2e3f4a5b"},
                              {"number", 3}, {"fields", Json::array({field})}, {"metadata", Json::object()}};
    // The three frameworks differ only in their key, so the middle one can be spoiled with a good
    // one on each side.
    for (const char* key : {"pas", "story", "list"}) {
        Json framework = json::parse(R"({"kind":"framework","schema":1,"number":1,"name":"N","summary":"S",)"
                                     R"("category":"sales","fit":{"goodFor":[],"needs":["name"]},"metadata":{},)"
                                     R"("frameworkMetadata":{},"beats":[{"key":"hook","label":"Hook","weight":2,)"
                                     R"("overlay":"price","metadata":{"cue_hint":"Show it"}}]})");
        framework["key"] = key;
        framework["versionId"] = versionId;
        framework["extras"] = Json::array({field});
        context["frameworks"].push_back(framework);
    }
    context["sets"].push_back(setAnswer());
    // The set goes without its seconds here and still has to read.
    context["sets"][0].erase("seconds");
    return context;
}

TEST(ScriptAnswerReading, AContextReadsAsItsJSONReadsLeavingOutTheFrameworksThatDoNot)
{
    // The bad version id in frameworks[1] is the one spoiled value here that still reads, because
    // that framework is dropped; a bad card, product or set fails the whole context. As the two
    // results are also compared, both readings must drop the same framework.
    expectTheSameReading<ScriptsContext, Schemas::ScriptsContext>(
        contextAnswer(),
        {
            {"as answered", {}, true},
            {"no product yet", [](Json& c) { c.erase("product"); }, true},
            {"an empty profile", [](Json& c) { c["profile"] = Json::object(); }, true},
            {"a framework of a version that is no UUID", [](Json& c) { c["frameworks"][1]["versionId"] = "v"; },
             true},
            {"a card of a version that is no UUID", [](Json& c) { c["productCard"]["versionId"] = "v"; }, false},
            {"a product of a card version that is no UUID", [](Json& c) { c["product"]["cardVersionId"] = "v"; },
             false},
            {"a product saved at a date of another form", [](Json& c) { c["product"]["updatedAt"] = "then"; }, false},
            {"a product value of no value form", [](Json& c) { c["product"]["values"]["name"] = {{"a", 1}}; }, false},
            {"a product list holding a number", [](Json& c) { c["product"]["values"]["benefits"] = {"Soft", 2}; },
             false},
            {"a set that does not read", [](Json& c) { c["sets"][0]["count"] = 9; }, false},
        });

    auto withBadFramework = contextAnswer();
    withBadFramework["frameworks"][1]["versionId"] = "v";
    const auto context = SchemaCoding::readFrom<ScriptsContext>(SchemaCoding::decode<Schemas::ScriptsContext>(withBadFramework));
    ASSERT_EQ(context.frameworks.size(), 2u);
    // Of pas, story and list, story is dropped, so list moves from index 2 to 1 and the others
    // keep their order.
    EXPECT_EQ(context.frameworks[1].key, "list");
    EXPECT_EQ(context.profile->ageBand, ScriptAgeBand::_2534);
    EXPECT_EQ(context.product->origins.at(QStringLiteral("name")), ScriptFieldOrigin::filled(ScriptFillSource::link));
}

TEST(ScriptAnswerReading, AFillReadsAsItsJSONReads)
{
    // Unlike frameworks, proposals are not dropped one by one: the record allows one without a
    // value, or with an object as its value, and the model then refuses the whole fill. The second
    // proposal has no excerpt, which is accepted.
    expectTheSameReading<ScriptFill, Schemas::ScriptProductFill>(
        json::parse(R"({"outcome":"proposed","proposals":[{"fieldKey":"name","value":"Balm","source":"brief",)"
                    R"("excerpt":"Our balm"},{"fieldKey":"benefits","value":["Soft","Calm"],"source":"link"}]})"),
        {
            {"as answered", {}, true},
            {"nothing found",
             [](Json& f) {
                 f["outcome"] = "nothing";
                 f["proposals"] = Json::array();
             },
             true},
            {"a proposal without its value", [](Json& f) { f["proposals"][0].erase("value"); }, false},
            {"a proposal of no value form", [](Json& f) { f["proposals"][1]["value"] = Json::object(); }, false},
        });
}

} // namespace
} // namespace YDScripts

// The script writing schemas: which keys the script, its parts, the conflict, the set
// and its page read and write; enumerations without fallback; free JSON objects kept
// with their kinds; the closed request bodies; non-finite seconds refused on writing.

#include "service-contract/PelloraAPIContract/ScriptSchemas.h"
#include "service-contract/testing/ScriptsStandIn.h"
#include "SchemaTestJSON.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using namespace PelloraAPIContract::Components::Schemas;
using PelloraAPIContract::Testing::ScriptsStandIn;
using SchemaCoding::DataCorruptedError;
using SchemaCoding::decode;
using SchemaCoding::encode;
using json::Json;
using PelloraAPIContract::testing::changed;
using PelloraAPIContract::testing::failureOf;
using PelloraAPIContract::testing::keysOf;
using PelloraAPIContract::testing::reads;

const Json fullScript = json::parse(ScriptsStandIn::scriptJSON());

// Holds the required keys and nothing else, so removing any one of them must make decoding fail,
// and adding one key tests that key alone. The empty lists and the empty metadata object are
// present on purpose: they are required even when they hold nothing.
const Json bareScript = json::parse(R"({"id":"s1","setId":"set1","origin":"written","sourceIds":[],
    "framework":{"key":"pas","versionId":"v1","number":1,"name":"PAS"},"best":false,"state":"writing",
    "parts":[],"checks":[],"revision":1,"metadata":{},"createdAt":"2026-01-31T12:00:00Z"})");

TEST(ScriptRecord, RequiredKeysAloneReadAndWriteBackWithoutNulls)
{
    const auto script = decode<Script>(bareScript);
    // One combined condition for all the optionals: a single one that holds a value makes it true
    // and fails the test, without telling which.
    EXPECT_FALSE(script.parentId || script.rank || script.failure || script.text || script.estimatedSeconds ||
                 script.usedAt);
    // The comparison is between ordered lists, so it fixes the order of writing as well as the set
    // of keys. An absent optional written as null would show up here as an additional key.
    EXPECT_EQ(keysOf(encode(script)),
              (std::vector<std::string>{"id", "setId", "origin", "sourceIds", "framework", "best", "state", "parts",
                                        "checks", "revision", "metadata", "createdAt"}));
    // The key list says nothing about values, so the whole tree is compared with the input too.
    EXPECT_EQ(encode(script), bareScript);
}

TEST(ScriptRecord, AFullScriptKeepsEveryValueAndKind)
{
    const auto script = decode<Script>(fullScript);
    EXPECT_EQ(script.origin, Script::OriginPayload::rewritten);
    ASSERT_EQ(script.parts.size(), 2u);
    // Comparing with a one-element vector checks the count and the value together: a second flag,
    // or a flag lost in reading, fails it.
    EXPECT_EQ(script.parts[0].flags, std::vector{ScriptPart::FlagsPayloadPayload::promiseClaim});
    EXPECT_FALSE(script.parts[0].beat.marker);
    EXPECT_EQ(script.parts[1].beat.marker, ScriptPartBeat::MarkerPayload::cta);
    // 1.75 has an exact binary form, so plain equality is enough and no tolerance is needed.
    EXPECT_EQ(script.parts[1].seconds, 1.75);
    EXPECT_EQ(script.checks[0].code, ScriptCheck::CodePayload::tooLong);
    EXPECT_EQ(script.metadata.additionalProperties.size(), 2u);
    // Written back, the same JSON: the null member and the nested kinds included.
    EXPECT_EQ(encode(script), fullScript);
    // The longer way round: the script becomes body text, the text is parsed again and decoded,
    // and the result must equal the first script. This catches differences that appear only in the
    // text writer, which the tree comparison above would miss.
    EXPECT_EQ(decode<Script>(json::parse(SchemaCoding::encodeBody(script))), script);
}

TEST(ScriptRecord, OptionalNullsEnumerationsNumbersAndExtraKeys)
{
    struct Case {
        const char* name;
        Json value;
        std::function<void(const Script&)> check; // null: decoding fails
    };
    // Each row alters one valid script by JSON path; a value is given as JSON text, and "<remove>"
    // takes the key away, which is a different case from "null". Optional keys accept null, while
    // required ones such as metadata and sourceIds refuse both null and absence. Numbers are not
    // rounded or converted from text: rank 2 reads, rank 2.5 fails, seconds "2" fails. The
    // revision 8589934593 is 2^33 + 1, which would come back as 1 if it were cut to 32 bits. State
    // and failure are not checked against each other.
    const std::vector<Case> cases = {
        {"failure null", changed(bareScript, {{"/failure", "null"}}),
         [](const Script& s) {
             EXPECT_FALSE(s.failure);
             // Null and absent become the same empty optional on reading, so the null cannot
             // return on writing.
             EXPECT_FALSE(encode(s).contains("failure"));
         }},
        {"failure timed_out", changed(bareScript, {{"/failure", R"("timed_out")"}}),
         [](const Script& s) {
             // The word in JSON is timed_out and the enumerator is timedOut. Only the JSON word is
             // accepted, as the next row shows by sending the enumerator's spelling and expecting
             // a failure.
             EXPECT_EQ(s.failure, Script::FailurePayload::timedOut);
             EXPECT_EQ(encode(s)["failure"], "timed_out");
         }},
        {"failure timedOut", changed(bareScript, {{"/failure", R"("timedOut")"}}), nullptr},
        {"state Ready", changed(bareScript, {{"/state", R"("Ready")"}}), nullptr},
        {"ready and failed at once", changed(bareScript, {{"/state", R"("ready")"}, {"/failure", R"("blocked")"}}),
         [](const Script& s) { EXPECT_EQ(s.failure, Script::FailurePayload::blocked); }},
        {"metadata missing", changed(bareScript, {{"/metadata", "<remove>"}}), nullptr},
        {"metadata null", changed(bareScript, {{"/metadata", "null"}}), nullptr},
        {"metadata array", changed(bareScript, {{"/metadata", "[]"}}), nullptr},
        {"sourceIds null", changed(bareScript, {{"/sourceIds", "null"}}), nullptr},
        {"sourceIds missing", changed(bareScript, {{"/sourceIds", "<remove>"}}), nullptr},
        {"rank 2", changed(bareScript, {{"/rank", "2"}}), [](const Script& s) { EXPECT_EQ(s.rank, 2); }},
        {"rank 2.5", changed(bareScript, {{"/rank", "2.5"}}), nullptr},
        {"revision above 32 bits", changed(bareScript, {{"/revision", "8589934593"}}),
         [](const Script& s) { EXPECT_EQ(encode(s)["revision"], 8589934593LL); }},
        {"estimatedSeconds 42", changed(bareScript, {{"/estimatedSeconds", "42"}}),
         [](const Script& s) { EXPECT_EQ(s.estimatedSeconds, 42.0); }},
        {"extra key", changed(bareScript, {{"/x", "1"}}),
         [](const Script& s) { EXPECT_EQ(encode(s), bareScript); }},
        {"framework without versionId", changed(bareScript, {{"/framework/versionId", "<remove>"}}), nullptr},
        {"part flag unknown", changed(fullScript, {{"/parts/0/flags", R"(["promise"])"}}), nullptr},
        {"part without overlay", changed(fullScript, {{"/parts/1/overlay", "<remove>"}}),
         [](const Script& s) { EXPECT_FALSE(s.parts[1].overlay); }},
        {"marker null", changed(fullScript, {{"/parts/1/beat/marker", "null"}}),
         [](const Script& s) { EXPECT_FALSE(s.parts[1].beat.marker); }},
        {"marker CTA", changed(fullScript, {{"/parts/1/beat/marker", R"("CTA")"}}), nullptr},
        {"check tooLong", changed(fullScript, {{"/checks/0/code", R"("tooLong")"}}), nullptr},
        {"part seconds as text", changed(fullScript, {{"/parts/0/seconds", R"("2")"}}), nullptr},
    };
    // The trace puts the row's name into any failure message, including those raised inside the
    // row's own lambda.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty function has to be sorted out first, because calling an empty std::function
        // throws std::bad_function_call. failureOf gives an empty string when decoding succeeds,
        // so anything else means the value was refused.
        if (!c.check) {
            EXPECT_NE(failureOf<Script>(c.value), "");
            continue;
        }
        // A fatal assertion, because the next step decodes the same value again and would throw if
        // it were unreadable. It leaves the whole test, so the remaining rows do not run after
        // such a failure.
        ASSERT_EQ(failureOf<Script>(c.value), "");
        c.check(decode<Script>(c.value));
    }
    // The failure says where: the path from the top of the body.
    EXPECT_NE(failureOf<Script>(changed(fullScript, {{"/parts/1/flags", R"(["Medical_claim"])"}})).find("parts"),
              std::string::npos);
}

TEST(ScriptRecord, NonFiniteSecondsAreNotWritten)
{
    // Decoded once and copied for each attempt, so that each copy carries a single non-finite
    // number and the exception can come only from that one.
    auto script = decode<Script>(fullScript);
    // JSON has no notation for NaN or infinity, so the writer has to throw where it would
    // otherwise produce text that no parser accepts.
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        auto withPart = script;
        withPart.parts[0].seconds = bad;
        // Both ways of writing are tried, the tree and the body text, and the bad number sits
        // inside a list element, so the refusal must also work below the top level.
        EXPECT_THROW((void)encode(withPart), json::EncodingError);
        EXPECT_THROW((void)SchemaCoding::encodeBody(withPart), json::EncodingError);
        auto withTotal = script;
        // The sign is turned to cover negative infinity as well: the second pass gives -infinity
        // here, while a negated NaN stays NaN.
        withTotal.estimatedSeconds = -bad;
        EXPECT_THROW((void)SchemaCoding::encodeBody(withTotal), json::EncodingError);
    }
}

TEST(ScriptRecord, ConflictSummaryAndPick)
{
    // The error object carries a message that the schema does not keep. Reading ignores it, and
    // the written form below holds the code alone.
    const auto conflict = decode<ScriptConflict>(json::parse(R"({"error":{"code":"script_changed","message":"text"}})"));
    EXPECT_EQ(conflict.error.code, ScriptConflict::_ErrorPayload::CodePayload::scriptChanged);
    EXPECT_FALSE(conflict.script);
    EXPECT_EQ(encode(conflict), json::parse(R"({"error":{"code":"script_changed"}})"));
    Json withScript = json::parse(R"({"error":{"code":"id_taken"}})");
    withScript["script"] = fullScript;
    // Compares an optional with a plain script. An empty optional never equals a value, so this
    // also proves that the script was read.
    EXPECT_EQ(decode<ScriptConflict>(withScript).script, decode<Script>(fullScript));
    // In order: a code outside the enumeration, an error without its code, no error at all, and a
    // script that is present but empty. The last one matters most: an optional object may be left
    // out, but once it is there it must be complete, and its failure is not turned into an absent
    // script.
    for (const char* bad : {R"({"error":{"code":"other"}})", R"({"error":{}})", R"({"script":null})",
                            R"({"error":{"code":"framework_changed"},"script":{}})"})
        EXPECT_NE(failureOf<ScriptConflict>(json::parse(bad)), "") << bad;

    // createdAt is just "t" and still reads, so the schema takes it as text and does not judge it
    // as a date. The extra key disappears on writing.
    const Json summary = json::parse(R"({"id":"s","origin":"remixed","framework":{"key":"k","versionId":"v","number":2,
        "name":"n"},"state":"failed","best":true,"createdAt":"t","extra":1})");
    EXPECT_EQ(keysOf(encode(decode<ScriptSummary>(summary))),
              (std::vector<std::string>{"id", "origin", "framework", "state", "best", "createdAt"}));
    EXPECT_EQ(encode(decode<ScriptPick>(json::parse(R"({"frameworkKey":"k","versionId":"v","why":null})"))),
              json::parse(R"({"frameworkKey":"k","versionId":"v"})"));
}

// The set's counterpart of bareScript: the required keys alone, with the lists and metadata empty
// but present.
const Json bareSet = json::parse(R"({"id":"set1","state":"writing","seconds":30,"count":3,"picked":[],
    "chosenBy":"server","scripts":[],"metadata":{},"createdAt":"2026-01-31T12:00:00Z"})");

TEST(ScriptSets, SetSummaryAndPageReadAndWrite)
{
    EXPECT_EQ(keysOf(encode(decode<ScriptSet>(bareSet))),
              (std::vector<std::string>{"id", "state", "seconds", "count", "picked", "chosenBy", "scripts", "metadata",
                                        "createdAt"}));
    // Four changes at once, possible because they do not influence each other: an optional
    // failure, the other chosenBy word, nested metadata and a foreign key.
    const auto set = decode<ScriptSet>(changed(bareSet, {{"/failure", R"("timed_out")"}, {"/chosenBy", R"("creator")"},
                                                        {"/metadata", R"({"a":null,"b":[1,"x",{"c":true}]})"},
                                                        {"/x", "1"}}));
    EXPECT_EQ(set.failure, ScriptSet::FailurePayload::timedOut);
    EXPECT_EQ(set.chosenBy, ScriptSet::ChosenByPayload::creator);
    // Metadata is a free object, so its null member a survives along with the nested array and
    // object. A null in one of the set's own optional fields would be dropped instead.
    EXPECT_EQ(encode(set)["metadata"], json::parse(R"({"a":null,"b":[1,"x",{"c":true}]})"));
    // A foreign key at the top level is tolerated but not kept, unlike the keys inside metadata.
    EXPECT_FALSE(encode(set).contains("x"));
    Json withScript = bareSet;
    withScript["scripts"].push_back(fullScript);
    EXPECT_EQ(decode<ScriptSet>(withScript).scripts.size(), 1u);
    // One unreadable script is enough to fail the whole set. It is not skipped, so a caller never
    // receives a list that is silently shorter than the one sent.
    withScript["scripts"][0]["state"] = "queued";
    EXPECT_NE(failureOf<ScriptSet>(withScript), "");
    // The same strictness as for a script: words are matched with their exact case and spelling,
    // and metadata must be present and an object.
    for (const auto& bad : {changed(bareSet, {{"/state", R"("Ready")"}}), changed(bareSet, {{"/chosenBy", R"("user")"}}),
                            changed(bareSet, {{"/failure", R"("timedOut")"}}), changed(bareSet, {{"/metadata", "[]"}}),
                            changed(bareSet, {{"/metadata", "<remove>"}})})
        EXPECT_NE(failureOf<ScriptSet>(bad), "") << bad.dump();

    const Json summary = json::parse(R"({"id":"set1","state":"ready","count":1,"chosenBy":"creator","createdAt":"t","scripts":[]})");
    EXPECT_EQ(decode<ScriptSetSummary>(summary).state, ScriptSetSummary::StatePayload::ready);
    const auto page = decode<ScriptSetPage>(json::parse(R"({"sets":[],"next":null})"));
    EXPECT_TRUE(page.sets.empty());
    EXPECT_FALSE(page.next);
    // A null next reads as no next page and is written as no key, while the empty list of sets is
    // required and stays.
    EXPECT_EQ(encode(page), json::parse(R"({"sets":[]})"));
    Json pageWithBadSet = json::parse(R"({"sets":[],"next":"c2"})");
    // The element lacks a required key, and the failure carries up from the list to the page.
    pageWithBadSet["sets"].push_back(changed(summary, {{"/createdAt", "<remove>"}}));
    EXPECT_NE(failureOf<ScriptSetPage>(pageWithBadSet), "");
}

// Every request body refuses keys outside its own, after its own fields were read.
TEST(ScriptRequests, ClosedBodiesCountForeignKeysAfterTheirOwnFields)
{
    // The reader is a plain function pointer, so that rows for different request types can share
    // one table: each names its own instance of failureOf.
    struct Case {
        const char* json;
        std::string (*read)(const Json&);
        const char* failure; // "" when it reads
    };
    // The rows show the order of the work. {"limit":10} has both a foreign key and no projectId,
    // and the failure names projectId, because the own fields are read first. Only when they
    // succeed are foreign keys counted: x and y give "found 2 unknown keys". Nested objects are
    // closed too, so why inside a framework is refused, but extras is free and takes any key as
    // long as it is an object. A null optional such as change counts as absent and known.
    const std::vector<Case> cases = {
        {R"({"setId":"s"})", failureOf<ScriptSetId>, ""},
        {R"({"setId":"s","projectId":"p"})", failureOf<ScriptSetId>, "found 1 unknown keys"},
        {R"({"projectId":"p","limit":10})", failureOf<ListScriptSets>, "found 1 unknown keys"},
        {R"({"limit":10})", failureOf<ListScriptSets>, "projectId"},
        {R"({"setId":"s","projectId":"p","count":3,"frameworks":null})", failureOf<WriteScripts>, ""},
        {R"({"setId":"s","projectId":"p"})", failureOf<WriteScripts>, "count"},
        {R"({"setId":"s","projectId":"p","count":3,"x":1,"y":2})", failureOf<WriteScripts>, "found 2 unknown keys"},
        {R"({"setId":"s","projectId":"p","count":3,"frameworks":[{"key":"k","extras":{"any":[{"n":null}]}}]})",
         failureOf<WriteScripts>, ""},
        {R"({"setId":"s","projectId":"p","count":3,"frameworks":[{"key":"k","why":"x"}]})", failureOf<WriteScripts>,
         "found 1 unknown keys"},
        {R"({"setId":"s","projectId":"p","count":3,"frameworks":[{"key":"k","extras":[]}]})", failureOf<WriteScripts>,
         "expected object"},
        {R"({"id":"n","scriptId":"s","revision":2,"change":null})", failureOf<RewriteScript>, ""},
        {R"({"id":"n","scriptId":"s"})", failureOf<RewriteScript>, "revision"},
        {R"({"id":"n","scriptId":"s","revision":2,"extra":true})", failureOf<RewriteScript>, "found 1 unknown keys"},
        {R"({"id":"n","scriptId":"s","revision":2,"change":null,"sourceIds":[]})", failureOf<RemixScript>, ""},
        {R"({"id":"n","scriptId":"s","revision":2})", failureOf<RemixScript>, "sourceIds"},
        {R"({"id":"n","scriptId":"s","revision":2,"sourceIds":[],"mix":1})", failureOf<RemixScript>,
         "found 1 unknown keys"},
        {R"({"scriptId":"s","revision":2,"parts":[{"id":"p","say":"x","overlay":null}]})", failureOf<EditScript>, ""},
        {R"({"scriptId":"s","revision":2,"parts":[{"id":"p"}]})", failureOf<EditScript>, "say"},
        {R"({"scriptId":"s","revision":2,"parts":[{"id":"p","say":"x","beat":"b"}]})", failureOf<EditScript>,
         "found 1 unknown keys"},
        {R"({"scriptId":"s","revision":2,"parts":[],"note":1})", failureOf<EditScript>, "found 1 unknown keys"},
        {R"({"scriptId":"s","revision":1.5})", failureOf<UseScript>, "revision"},
        {R"({"scriptId":"s","revision":"3"})", failureOf<UseScript>, "revision"},
        {R"({"scriptId":"s","revision":3,"at":"now"})", failureOf<UseScript>, "found 1 unknown keys"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto failure = c.read(json::parse(c.json));
        // The empty expectation needs its own branch, since searching for an empty string succeeds
        // in any text and would let every failure pass. The string_view makes this a test of the
        // content and not of the pointer.
        if (std::string_view(c.failure).empty())
            EXPECT_EQ(failure, "");
        else
            EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
    }
}

TEST(ScriptRequests, WrittenWithExactlyTheirKeys)
{
    // Initialised by position: after the leading braces come setId, projectId, count and
    // frameworks. Reordering the struct's fields would change what these values mean.
    WriteScripts write{{}, "set", "p", 3, std::nullopt};
    // The body is compared as text, so key order and the absence of spaces are part of the
    // expectation. The empty optional leaves no frameworks key.
    EXPECT_EQ(SchemaCoding::encodeBody(write), R"({"setId":"set","projectId":"p","count":3})");
    // Now the list is present but empty, and it must be written as []. Leaving it out would turn
    // "an empty list" into "not given".
    write.frameworks.emplace();
    EXPECT_EQ(encode(write)["frameworks"], Json::array());
    WriteScripts::FrameworksPayloadPayload picked{{}, "pas", FreeJSONObject{}};
    // One value of each kind, string, array, boolean and fraction, to show that free values are
    // written with their own kind and not as text.
    picked.extras->additionalProperties = {{"pain", json::parse(R"("dry skin")")},
                                           {"tags", json::parse(R"(["a","b"])")},
                                           {"urgent", Json(true)},
                                           {"price", Json(9.5)}};
    // Two elements side by side: the first has no extras and must not get an empty object, the
    // second writes all of its own.
    write.frameworks = {WriteScripts::FrameworksPayloadPayload{{}, "story", std::nullopt}, picked};
    EXPECT_EQ(encode(write)["frameworks"],
              json::parse(R"([{"key":"story"},{"key":"pas","extras":{"pain":"dry skin","tags":["a","b"],"urgent":true,"price":9.5}}])"));

    RewriteScript rewrite{{}, "n", "s", 8589934593LL, std::nullopt, std::nullopt};
    EXPECT_EQ(SchemaCoding::encodeBody(rewrite), R"({"id":"n","scriptId":"s","revision":8589934593})");
    EXPECT_EQ(decode<RewriteScript>(encode(rewrite)), rewrite);
    // An empty list and an absent one are different requests here, so the empty list has to appear
    // in the body.
    rewrite.change = std::vector<QString>{};
    EXPECT_EQ(encode(rewrite)["change"], Json::array());
    rewrite.change = std::vector<QString>{"p1", "p3"};
    rewrite.instructions = "shorter";
    EXPECT_EQ(keysOf(encode(rewrite)), (std::vector<std::string>{"id", "scriptId", "revision", "change", "instructions"}));

    // The last braces are sourceIds. It is not optional, so it is written as [] even when nothing
    // was put in, while the two empty optionals before it leave no key.
    RemixScript remix{{}, "n", "s", 2, std::nullopt, std::nullopt, {}};
    EXPECT_EQ(SchemaCoding::encodeBody(remix), R"({"id":"n","scriptId":"s","revision":2,"sourceIds":[]})");
    remix.change = std::vector<QString>{};
    // A null QString inside a filled optional. Presence is decided by the optional alone, so the
    // body gets an empty string and not a missing key or a null.
    remix.instructions = QString();
    EXPECT_EQ(SchemaCoding::encodeBody(remix),
              R"({"id":"n","scriptId":"s","revision":2,"change":[],"instructions":"","sourceIds":[]})");

    EditScript edit{{}, "s", 4, {}};
    EXPECT_EQ(SchemaCoding::encodeBody(edit), R"({"scriptId":"s","revision":4,"parts":[]})");
    // The overlay is optional per part: the first part is written without the key, the second with
    // it.
    edit.parts = {{{}, "p1", "New words", std::nullopt}, {{}, "p2", "More", "product"}};
    EXPECT_EQ(encode(edit)["parts"],
              json::parse(R"([{"id":"p1","say":"New words"},{"id":"p2","say":"More","overlay":"product"}])"));
    EXPECT_EQ(SchemaCoding::encodeBody(UseScript{{}, "s", 4}), R"({"scriptId":"s","revision":4})");
    EXPECT_EQ(SchemaCoding::encodeBody(ListScriptSets{{}, "p", std::nullopt}), R"({"projectId":"p"})");
}

} // namespace

// The scripts model over JSON fixtures: the free JSON value, scripts and their lines,
// the most recently used script, sets and their lineages, ready scripts of several sets,
// pages, and the scripts context with the creator profile, framework picks and fills.

#include "YDScripts/model/ScriptsContext.h"

#include "ScriptsFixtures.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <QFile>

#include <functional>

namespace YDScripts {
namespace {

using json::Json;

using fixtures::read;

ScriptJSON freeValue(const char* text)
{
    // Goes through the parser instead of the factories, so the comparisons below also check how
    // parsed JSON is sorted into kinds.
    return ScriptJSON::fromJson(json::parse(text));
}

TEST(ScriptJSON, KeepsEachKindAndComparesByCaseAndPayload)
{
    // Numbers compare as floating point, so 1 equals 1.0 and 0 equals -0.0. Values of different
    // kinds are unequal even when they look alike, such as true and 1 or the text "12" and 12. The
    // order of object keys does not matter, the order of array items does, and a difference deep
    // inside makes the whole unequal.
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"null", "null", true},
        {"true", "1", false},
        {"1", "1.0", true},
        {"3", "3.0", true},
        {"0", "-0.0", true},
        {R"("12")", "12", false},
        {"[]", "{}", false},
        {R"({"a":1,"b":[true,null]})", R"({"b":[true,null],"a":1})", true},
        {"[1,2]", "[2,1]", false},
        {R"({"a":{"b":[{"c":"d"}]}})", R"({"a":{"b":[{"c":"e"}]}})", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(freeValue(c.a) == freeValue(c.b), c.equal) << c.a << " and " << c.b;

    // Ties each parsed kind to its factory, so equality is also checked against values that did
    // not come from the parser.
    EXPECT_EQ(freeValue("true"), ScriptJSON::boolean(true));
    EXPECT_EQ(freeValue("1"), ScriptJSON::number(1));
    EXPECT_NE(freeValue("1"), ScriptJSON::boolean(true));
    EXPECT_EQ(freeValue(R"("1")"), ScriptJSON::string(QStringLiteral("1")));
    EXPECT_EQ(freeValue("[]"), ScriptJSON::array({}));
    EXPECT_EQ(freeValue("{}"), ScriptJSON::object({}));
    EXPECT_EQ(freeValue("null"), ScriptJSON::null());
    EXPECT_NE(ScriptJSON::number(std::nan("")), ScriptJSON::number(std::nan(""))) << "NaN equals nothing";

    // Written back as read: whole numbers as integers, others as floats.
    const char* nested = R"({"a":[1,2.5,{"b":null,"c":"x"}],"d":false})";
    // The texts are compared character by character, which is why the literal has no spaces. It
    // mixes a whole number with 2.5, so both ways of writing a number are covered.
    EXPECT_EQ(json::dump(freeValue(nested).toJson()), nested);
    EXPECT_EQ(freeValue(json::dump(freeValue(nested).toJson()).c_str()), freeValue(nested));
    // A whole number is written without a fraction, however it was spelled on arrival, so 3.0
    // comes back as 3.
    EXPECT_EQ(json::dump(freeValue("3.0").toJson()), "3");
    // 9007199254740993 is 2^53 + 1, which a double cannot hold. It lies halfway between two
    // doubles and rounds to the even one, 2^53, so large integers in free JSON do not keep their
    // last digit.
    EXPECT_EQ(json::dump(freeValue("9007199254740993").toJson()), "9007199254740992") << "past 2^53: the nearest float";
}

// A script as the service writes it, changed by `change`.
Json scriptJSON(const std::function<void(Json&)>& change = {})
{
    // The figures agree with each other: the second line starts at 2.5, where the first ends, and
    // 2.5 + 1.75 gives the 4.25 estimated seconds. The id is in upper case to test how ids are
    // written, the first line repeats a flag, and failure is an explicit null.
    Json script = json::parse(
        R"({"id":"3D6F0A52-9B1E-4C7D-A2F3-5E6B7C8D9E0F","setId":"0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b","origin":"rewritten",)"
        R"("parentId":"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d","sourceIds":[],)"
        R"("framework":{"key":"pas","versionId":"1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d","number":1,"name":"Problem, agitate, solve"},)"
        R"("rank":1,"best":true,"state":"ready","failure":null,"parts":[{"id":"p1","beat":{"key":"problem","label":"Problem",)"
        R"("frameworkKey":"pas","versionId":"1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d"},"say":"Dry skin all winter?","seconds":2.5,)"
        R"("start":0,"origin":"rewritten","flags":["unlisted_claim","promise_claim","unlisted_claim","medical_claim"],)"
        R"("metadata":{"tone":"warm"}},{"id":"p2","beat":{"key":"solve","label":"Solve","marker":"cta","frameworkKey":"pas",)"
        R"("versionId":"1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d"},"say":"Try it tonight.","overlay":"product","seconds":1.75,)"
        R"("start":2.5,"origin":"written","flags":["unlisted_claim"],"metadata":{}}],"checks":[{"code":"too_long"}],)"
        R"("text":"Dry skin all winter? Try it tonight.","estimatedSeconds":4.25,"revision":4,"usedAt":"2026-02-01T10:00:00Z",)"
        R"("metadata":{"a":null,"b":[1,"x",{"c":true}]},"createdAt":"2026-01-31T12:00:00.250Z"})");
    // Rows that pass {} hand over an empty function, which would throw if called, so the script
    // then stays as written.
    if (change)
        change(script);
    return script;
}

// A fault in any of the nested parts tried here, such as a line's flag or a check's code, refuses
// the whole script; no line is dropped to save the rest.
TEST(Script, ReadsStrictlyAndWritesWhatIsPresent)
{
    // Unknown keys are passed over and a null overlay counts as none. Words from a fixed table
    // must match exactly, including their case, ids must be UUIDs, and a number written as text is
    // not converted.
    const struct {
        const char* name;
        std::function<void(Json&)> change;
        bool reads;
    } cases[] = {
        {"as written", {}, true},
        {"a key it does not know", [](Json& s) { s["later"] = "x"; }, true},
        {"a line's overlay null", [](Json& s) { s["parts"][1]["overlay"] = nullptr; }, true},
        {"a line without flags", [](Json& s) { s["parts"][0].erase("flags"); }, false},
        {"a flag outside the table", [](Json& s) { s["parts"][1]["flags"] = {"big_claim"}; }, false},
        {"a state in another case", [](Json& s) { s["state"] = "Ready"; }, false},
        {"a check outside the table", [](Json& s) { s["checks"] = Json::array({{{"code", "rude"}}}); }, false},
        {"an id that is no UUID", [](Json& s) { s["id"] = "script-1"; }, false},
        {"a source id that is no UUID", [](Json& s) { s["sourceIds"] = {"x"}; }, false},
        {"a date of another form", [](Json& s) { s["createdAt"] = "31 Jan 2026"; }, false},
        {"without metadata", [](Json& s) { s.erase("metadata"); }, false},
        {"a revision as text", [](Json& s) { s["revision"] = "4"; }, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read<Script>(scriptJSON(c.change).dump()).has_value(), c.reads) << c.name;

    const auto script = *read<Script>(scriptJSON().dump());
    EXPECT_EQ(script.id, QUuid(QStringLiteral("3d6f0a52-9b1e-4c7d-a2f3-5e6b7c8d9e0f")));
    // The line holds unlisted, promise, unlisted and medical claims. The unlisted ones are left
    // out, both times they occur, and the other two keep their order.
    EXPECT_EQ(script.parts[0].markedFlags(), (std::vector{ScriptFlag::promiseClaim, ScriptFlag::medicalClaim}));
    // This line has just the unlisted claim, so nothing remains to be marked although its flags
    // are not empty.
    EXPECT_TRUE(script.parts[1].markedFlags().empty());
    EXPECT_EQ(script.parts[1].beat.marker, ScriptBeatMarker::cta);
    EXPECT_EQ(script.createdAt, QDateTime(QDate(2026, 1, 31), QTime(12, 0, 0, 250), QTimeZone::utc()));
    // The script is compared after a full round trip, so a member that is covered by equality but
    // not written would show up here.
    const Json written = SchemaCoding::encode(script);
    EXPECT_EQ(written["id"], "3d6f0a52-9b1e-4c7d-a2f3-5e6b7c8d9e0f") << "ids written lower case";
    EXPECT_FALSE(written.contains("later"));
    EXPECT_EQ(SchemaCoding::decode<Script>(written), script);

    // Without its optional members it writes none of them and reads back the same.
    const auto bare = *read<Script>(scriptJSON([](Json& s) {
                                        // These are the optional members of the script that the
                                        // fixture fills. Removing them together proves that none
                                        // depends on another for the script to read.
                                        for (const char* key : {"parentId", "rank", "text", "estimatedSeconds", "usedAt"})
                                            s.erase(key);
                                    }).dump());
    // Absent members must be left out, not written as null; the loop names the key that breaks
    // this.
    const Json bareWritten = SchemaCoding::encode(bare);
    for (const char* key : {"parentId", "rank", "text", "estimatedSeconds", "usedAt"})
        EXPECT_FALSE(bareWritten.contains(key)) << key;
    EXPECT_EQ(SchemaCoding::decode<Script>(bareWritten), bare);
    // Metadata is part of a script's identity: turning one entry from null into 1 makes two
    // otherwise equal scripts differ.
    EXPECT_NE(script, *read<Script>(scriptJSON([](Json& s) { s["metadata"]["a"] = 1; }).dump()))
        << "one metadata entry apart";
}

TEST(ScriptPartEdit, WritesItsOverlayOnlyWhenThereIsOne)
{
    // The comparison is with the whole object, so an overlay written as null would fail it as
    // well.
    EXPECT_EQ(ScriptPartEditCoding::encode({"p1", "New", std::nullopt}), json::parse(R"({"id":"p1","say":"New"})"));
    // The overlay of an edit is a plain text here, while in a script's line it must be a word from
    // the table.
    const ScriptPartEdit edit{"p2", "Try it.", QStringLiteral("product")};
    EXPECT_EQ(ScriptPartEditCoding::decode(ScriptPartEditCoding::encode(edit)), edit);
}

// The words that go into use are built from the lines when there are any, so an edited line counts
// even if the stored whole text has not caught up with it.
TEST(Script, AUseTakesTheWordsOfItsLinesOverAStaleWholeText)
{
    // Sets just the words and leaves the rest of the line at its defaults, since the text to use
    // is built from the words.
    const auto line = [](const char* say) {
        ScriptPart part;
        part.say = QString::fromUtf8(say);
        return part;
    };
    struct Case {
        const char* what;
        std::vector<ScriptPart> parts;
        std::optional<QString> text;
        // Nothing means that the script cannot be used, which is different from using an empty
        // text.
        std::optional<QString> used;
    };
    // In the second row the stored text lacks "New take:", yet the result has it, because the
    // lines are joined with a space and replace the stored text. With no lines the stored text is
    // used as it is. The last row shows that the stored text must still exist: a line alone does
    // not make a script usable.
    const Case cases[] = {
        {"lines and their text", {line("Cracked lips?"), line("Try it.")}, "Cracked lips? Try it.", "Cracked lips? Try it."},
        {"a text older than its lines", {line("New take: Cracked lips?"), line("Try it.")}, "Cracked lips? Try it.",
         "New take: Cracked lips? Try it."},
        {"a text without lines", {}, "Only the text.", "Only the text."},
        {"no text: cannot be used", {line("Cracked lips?")}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        Script script;
        script.parts = c.parts;
        script.text = c.text;
        EXPECT_EQ(script.usedText(), c.used) << c.what;
    }
}

QDateTime at(int second)
{
    // One fixed minute in UTC, told apart by the second alone, so tests can order events by small
    // numbers. The second has to lie between 0 and 59, or QTime is invalid.
    return QDateTime(QDate(2026, 3, 1), QTime(9, 30, second), QTimeZone::utc());
}

QUuid id(int n)
{
    // Pads n with zeros to 12 decimal digits, so id(3) ends in 000000000003. The digits are
    // decimal, not hexadecimal, which lets idsOf turn an id back into its number.
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// A later use replaces the candidate and an equal one does not, so on a tie the script that comes
// first in the list is chosen.
TEST(LastUsedScriptId, TheLatestUseTheFirstOnATie)
{
    // Scripts that have not been used carry no time and cannot be chosen, so a list of them gives
    // nothing, just like an empty list. The latest use is tried in the first and in the last
    // place, so that taking either end of the list would fail.
    const struct {
        const char* name;
        std::vector<ScriptUse> uses;
        std::optional<QUuid> last;
    } cases[] = {
        {"nothing", {}, std::nullopt},
        {"nothing used", {{id(1), std::nullopt}, {id(2), std::nullopt}}, std::nullopt},
        {"a tie", {{id(1), at(5)}, {id(2), at(5)}}, id(1)},
        {"one second later, first", {{id(1), at(6)}, {id(2), at(5)}}, id(1)},
        {"one second later, last", {{id(1), at(5)}, {id(2), std::nullopt}, {id(3), at(6)}}, id(3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lastUsedScriptId(std::span<const ScriptUse>(c.uses)), c.last) << c.name;
}

Script scriptOf(int n, std::optional<int> parent, int createdSecond, ScriptState state = ScriptState::ready)
{
    // Starts from the complete fixture so that the script is a real one in its other members;
    // these are the same in each script built here and cannot influence the grouping.
    Script script = *read<Script>(scriptJSON().dump());
    script.id = id(n);
    // Set in both cases, because the fixture has a parent id of its own that would otherwise
    // remain on a script meant to be a root.
    script.parentId = parent ? std::optional(id(*parent)) : std::nullopt;
    script.createdAt = at(createdSecond);
    script.state = state;
    return script;
}

std::vector<std::vector<int>> idsOf(const std::vector<std::vector<Script>>& groups)
{
    // Replaces the scripts by their small numbers but keeps the nesting and the order, so that
    // groups can be compared with a literal and a failure prints readable numbers.
    std::vector<std::vector<int>> ids;
    for (const auto& group : groups) {
        ids.emplace_back();
        // Undoes id(): the last 12 characters hold the number in decimal, and the leading zeros
        // drop out in the conversion.
        for (const auto& script : group)
            ids.back().push_back(static_cast<int>(script.id.toString(QUuid::WithoutBraces).right(12).toInt()));
    }
    return ids;
}

// Scripts are walked in the order of the set, and a parent that has not been met yet is itself
// taken as the root. The grouping therefore depends on the order of the scripts as well as on
// their parents.
TEST(ScriptSet, LineagesGroupByTheRootOfWhatTheWalkHasMet)
{
    // 1 is A, 2 is B, 3 is C, 4 is D.
    const struct {
        // In the first row C follows B to A, so the three share a group, sorted by creation:
        // seconds 1, 2 and 3 give 1, 3, 2. With B before A, B takes the id of A as its root and A
        // then joins it. With C first, B has not been met, so C is filed under B while B goes
        // under A, giving {3} and {1, 2}.
        const char* name;
        std::vector<Script> scripts;
        std::vector<std::vector<int>> groups;
    } cases[] = {
        {"A, B of A, C of B, D", {scriptOf(1, {}, 1), scriptOf(2, 1, 3), scriptOf(3, 2, 2), scriptOf(4, {}, 4)},
         {{1, 3, 2}, {4}}},
        {"B of A before A", {scriptOf(2, 1, 2), scriptOf(1, {}, 1)}, {{1, 2}}},
        {"C of B, B of A, A", {scriptOf(3, 2, 3), scriptOf(2, 1, 2), scriptOf(1, {}, 1)}, {{3}, {1, 2}}},
        {"a parent outside the set", {scriptOf(1, {}, 1), scriptOf(2, 9, 2)}, {{1}, {2}}},
        {"equal dates keep their order", {scriptOf(1, {}, 5), scriptOf(2, 1, 5), scriptOf(3, 1, 5)}, {{1, 2, 3}}},
        {"no scripts", {}, {}},
    };
    // A parent that is not in the set still serves as a root, so such a script forms a group and
    // is not lost. Groups come in the order in which their first script is met, and scripts
    // created at the same moment keep their order in the set.
    for (const auto& c : cases) {
        ScriptSet set;
        set.scripts = c.scripts;
        EXPECT_EQ(idsOf(set.lineages()), c.groups) << c.name;
    }
}

ScriptSummary summaryOf(int n, ScriptState state, int createdSecond)
{
    // Fills the three members that the expected list is decided by: the id to recognise a summary,
    // the state to filter by and the date to sort by.
    ScriptSummary summary;
    summary.id = id(n);
    summary.state = state;
    summary.createdAt = at(createdSecond);
    return summary;
}

TEST(ScriptSetSummary, ReadyScriptsNewestFirstInSetOrderOnATie)
{
    ScriptSetSummary first;
    // The two scripts created at second 9 are the newest, but one is still being written and the
    // other failed. They would head the list if the state were not checked.
    first.scripts = {summaryOf(1, ScriptState::writing, 9), summaryOf(2, ScriptState::ready, 5),
                     summaryOf(3, ScriptState::failed, 9)};
    ScriptSetSummary second;
    second.scripts = {summaryOf(4, ScriptState::ready, 5), summaryOf(5, ScriptState::ready, 7)};
    std::vector<QUuid> ids;
    for (const auto& summary : ScriptSetSummary::readyScripts({first, second}))
        ids.push_back(summary.id);
    // Script 5 is newest at second 7. Scripts 2 and 4 share second 5, so the order of the sets
    // decides and the one from the first set comes before the one from the second.
    EXPECT_EQ(ids, (std::vector{id(5), id(2), id(4)}));

    // Sets without a ready script contribute nothing, and the result is an empty list.
    ScriptSetSummary unready;
    unready.scripts = {summaryOf(1, ScriptState::writing, 1), summaryOf(2, ScriptState::failed, 2)};
    EXPECT_TRUE(ScriptSetSummary::readyScripts({unready}).empty());
}

Json setJSON(const std::function<void(Json&)>& change = {})
{
    // A failed set that nevertheless holds a script, so the failure and the scripts are tested in
    // one fixture. Its id is the setId of the script fixture.
    Json set = json::parse(R"({"id":"0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b","state":"failed","seconds":30,"count":2,)"
                           R"("picked":[{"frameworkKey":"pas","versionId":"1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d"}],)"
                           R"("chosenBy":"creator","scripts":[],"metadata":{},"createdAt":"2026-03-01T09:30:00Z",)"
                           R"("failure":"timed_out"})");
    // Added before the change runs, so that a row can reach into scripts[0] and damage it.
    set["scripts"].push_back(scriptJSON());
    if (change)
        change(set);
    return set;
}

TEST(ScriptSet, CountsAreIntegersOneToThree)
{
    // The count must be a number from 1 to 3; 0, 4 and the text "2" refuse the set. A failure may
    // be absent but must be a known word when present. Picks and scripts are read strictly, so one
    // bad script refuses the set instead of being left out.
    const struct {
        const char* name;
        std::function<void(Json&)> change;
        bool reads;
    } cases[] = {
        {"as written", {}, true},
        {"count 4", [](Json& s) { s["count"] = 4; }, false},
        {"count 0", [](Json& s) { s["count"] = 0; }, false},
        {"count as text", [](Json& s) { s["count"] = "2"; }, false},
        {"a failure outside the table", [](Json& s) { s["failure"] = "lost"; }, false},
        {"no failure", [](Json& s) { s.erase("failure"); }, true},
        {"a pick's version that is no UUID", [](Json& s) { s["picked"][0]["versionId"] = "v1"; }, false},
        {"a script that does not read", [](Json& s) { s["scripts"][0]["state"] = "done"; }, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read<ScriptSet>(setJSON(c.change).dump()).has_value(), c.reads) << c.name;
    const auto set = *read<ScriptSet>(setJSON().dump());
    EXPECT_EQ(set.count, ScriptCount::two);
    EXPECT_EQ(set.failure, ScriptFailure::timedOut);
    // The count is an enumeration in the model but goes out as the plain integer 2, the same form
    // it is read from.
    EXPECT_EQ(SchemaCoding::encode(set)["count"], 2);
    EXPECT_EQ(SchemaCoding::decode<ScriptSet>(SchemaCoding::encode(set)), set);

    // The last page has no next entry; it reads as absent and is not written back as null.
    const auto page = read<ScriptSetPage>(R"({"sets":[]})");
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->next);
    EXPECT_FALSE(SchemaCoding::encode(*page).contains("next"));
}

Json contextJSON(const std::function<void(Json&)>& change = {})
{
    Json context = json::parse(R"({"productCard":{"key":"product","versionId":"6f1c2a7e-3b4d-4e5f-8a9b-0c1d2e3f4a5b",)"
                               R"("number":3,"fields":[],"metadata":{}},"profileAsked":false,"frameworks":[],"sets":[]})");
    // The three frameworks differ just in their key, which is how the tests tell which of them
    // were kept and in what order.
    for (const char* key : {"pas", "story", "list"}) {
        Json framework = json::parse(R"({"versionId":"1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d","number":1,"name":"N",)"
                                     R"("summary":"S","category":"sales","fit":{"goodFor":[],"needs":[]},"extras":[],)"
                                     R"("beats":[],"metadata":{},"frameworkMetadata":{}})");
        framework["key"] = key;
        context["frameworks"].push_back(framework);
    }
    // Runs after the frameworks have been added, so a row can damage one of them by its index.
    if (change)
        change(context);
    return context;
}

// Leniency is limited to the entries of the framework list. A framework by itself is refused for
// one bad part, and here that refusal costs the context just that framework.
TEST(ScriptsContext, LeavesOutTheFrameworksThatDoNotReadAndNothingElse)
{
    const auto keysOf = [](const ScriptsContext& context) {
        QStringList keys;
        for (const auto& framework : context.frameworks)
            keys << framework.key;
        return keys;
    };
    // Removing the second entry shows that those after it are still read, in their order. With
    // each framework broken the context still reads and has an empty list. A missing list, or an
    // object in its place, refuses the context, as does a bad profile, set or product card.
    const struct {
        const char* name;
        std::function<void(Json&)> change;
        std::optional<QStringList> frameworks; // none: the context fails
    } cases[] = {
        {"as written", {}, QStringList{"pas", "story", "list"}},
        {"the second without its name", [](Json& c) { c["frameworks"][1].erase("name"); }, QStringList{"pas", "list"}},
        {"every one broken", [](Json& c) { for (auto& f : c["frameworks"]) f["beats"] = 1; }, QStringList{}},
        {"a framework that is a number", [](Json& c) { c["frameworks"][0] = 7; }, QStringList{"story", "list"}},
        {"without frameworks", [](Json& c) { c.erase("frameworks"); }, std::nullopt},
        {"frameworks an object", [](Json& c) { c["frameworks"] = Json::object(); }, std::nullopt},
        {"a profile of an unknown band", [](Json& c) { c["profile"] = {{"ageBand", "18-22"}}; }, std::nullopt},
        {"a set that does not read", [](Json& c) { c["sets"] = Json::array({{{"id", "x"}}}); }, std::nullopt},
        {"a card that does not read", [](Json& c) { c["productCard"].erase("key"); }, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto context = read<ScriptsContext>(contextJSON(c.change).dump());
        EXPECT_EQ(context.has_value(), c.frameworks.has_value()) << c.name;
        // Compares the keys when both sides are there; a mismatch in that respect has been
        // reported by the line above.
        if (context && c.frameworks)
            EXPECT_EQ(keysOf(*context), *c.frameworks) << c.name;
    }

    // Has one framework that does not read and neither a product nor a profile, so one context
    // shows both the dropped entry and the absent members when it is written.
    const auto bare = *read<ScriptsContext>(contextJSON([](Json& c) { c["frameworks"][1].erase("name"); }).dump());
    EXPECT_FALSE(bare.product);
    EXPECT_FALSE(bare.profile);
    const Json written = SchemaCoding::encode(bare);
    EXPECT_FALSE(written.contains("product"));
    EXPECT_FALSE(written.contains("profile"));
    EXPECT_EQ(written["frameworks"].size(), 2u) << "only the frameworks that read";
}

// More bands and genders can be read than are offered for choice, so a profile with a value
// outside the offered lists still reads and is written back unchanged.
TEST(CreatorProfile, BothSchemesReadAndOnlyTheFirstIsOffered)
{
    // The band 25_34 and the gender prefer_not read although neither is offered below. A null
    // gender equals no gender, which gives the default profile. Spelling counts: a hyphen for the
    // underscore or a capital letter refuses the profile.
    const struct {
        const char* json;
        std::optional<CreatorProfile> profile;
    } cases[] = {
        {R"({"ageBand":"45_plus"})", CreatorProfile{{}, ScriptAgeBand::_45Plus, std::nullopt}},
        {R"({"ageBand":"25_34"})", CreatorProfile{{}, ScriptAgeBand::_2534, std::nullopt}},
        {R"({"gender":"prefer_not"})", CreatorProfile{{}, std::nullopt, ScriptGender::preferNot}},
        {R"({"gender":null})", CreatorProfile{}},
        {R"({"ageBand":"45-plus"})", std::nullopt},
        {R"({"gender":"Woman"})", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto profile = read<CreatorProfile>(c.json);
        EXPECT_EQ(profile, c.profile) << c.json;
        // A refused profile has nothing to write, so the round trip runs just for the rows that
        // read.
        if (profile)
            EXPECT_EQ(SchemaCoding::decode<CreatorProfile>(SchemaCoding::encode(*profile)), *profile) << c.json;
    }
    EXPECT_EQ(SchemaCoding::encode(CreatorProfile{}), Json::object());
    // The band is written as it was read and is not mapped to one of the offered bands.
    EXPECT_EQ(SchemaCoding::encode(*read<CreatorProfile>(R"({"ageBand":"25_34"})"))["ageBand"], "25_34");
    EXPECT_EQ(allAgeBands().size(), 11u);
    // Copied into vectors so that the contents and the order are compared together. Six of the
    // eleven bands are offered, from the youngest to the oldest.
    EXPECT_EQ(std::vector(offeredAgeBands().begin(), offeredAgeBands().end()),
              (std::vector{ScriptAgeBand::under18, ScriptAgeBand::_1822, ScriptAgeBand::_2225, ScriptAgeBand::_2530,
                           ScriptAgeBand::_3045, ScriptAgeBand::_45Plus}));
    EXPECT_EQ(std::vector(offeredGenders().begin(), offeredGenders().end()),
              (std::vector{ScriptGender::man, ScriptGender::woman}));
}

TEST(ScriptFrameworkPick, ExtrasAbsentAndEmptyDiffer)
{
    // A pick without extras and a pick with an empty object are two different statements, so the
    // reader must not fold one into the other.
    const auto absent = ScriptFrameworkPickCoding::decode(json::parse(R"({"key":"pas"})"));
    const auto empty = ScriptFrameworkPickCoding::decode(json::parse(R"({"key":"pas","extras":{}})"));
    EXPECT_FALSE(absent.extras);
    ASSERT_TRUE(empty.extras);
    EXPECT_TRUE(empty.extras->empty());
    EXPECT_NE(absent, empty);
    // The difference has to survive writing: absent extras are left out and do not turn into an
    // empty object.
    EXPECT_EQ(ScriptFrameworkPickCoding::encode(absent), json::parse(R"({"key":"pas"})"));
    const auto filled = ScriptFrameworkPickCoding::decode(json::parse(R"({"key":"pas","extras":{"pain":"Dry","on":true}})"));
    // Extras are field values, so true is kept as a boolean and not as a text or a number.
    EXPECT_EQ(filled.extras->at("on"), ScriptFieldValue(true));
    EXPECT_EQ(ScriptFrameworkPickCoding::decode(ScriptFrameworkPickCoding::encode(filled)), filled);
    EXPECT_THROW(ScriptFrameworkPickCoding::decode(json::parse(R"({"extras":{}})")), json::DecodingError);
}

TEST(ScriptFill, NeedsItsOutcomeAndProposals)
{
    // Even when nothing was found the list of proposals must be present, though it may be empty;
    // the outcome does not make it optional.
    EXPECT_TRUE(read<ScriptFill>(R"({"outcome":"nothing","proposals":[]})"));
    EXPECT_FALSE(read<ScriptFill>(R"({"outcome":"nothing"})"));
    EXPECT_FALSE(read<ScriptFill>(R"({"outcome":"maybe","proposals":[]})"));
    const auto fill = read<ScriptFill>(R"({"outcome":"proposed","proposals":[{"fieldKey":"name","value":"Balm","source":"link"}]})");
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->proposals.at(0).source, ScriptFillSource::link);
}

// The fuzzer's seeds are answers the model reads, so its runs start from real shapes.
TEST(ScriptsModelSeeds, EverySeedReads)
{
    // The position of a row matters: the first byte of each seed file is compared with the row's
    // index below. Reordering the rows or inserting one in the middle requires the seeds to change
    // with them.
    const struct {
        const char* file;
        std::function<void(const QByteArray&)> read;
    } seeds[] = {
        {"context.bin", [](const QByteArray& body) { (void)SchemaCoding::decodeBody<ScriptsContext>(body); }},
        {"product.bin", [](const QByteArray& body) { (void)SchemaCoding::decodeBody<ProductContext>(body); }},
        {"script.bin", [](const QByteArray& body) { (void)SchemaCoding::decodeBody<Script>(body); }},
        {"set.bin", [](const QByteArray& body) { (void)SchemaCoding::decodeBody<ScriptSet>(body); }},
        {"fill.bin", [](const QByteArray& body) { (void)SchemaCoding::decodeBody<ScriptFill>(body); }},
        {"page.bin", [](const QByteArray& body) { (void)SchemaCoding::decodeBody<ScriptSetPage>(body); }},
    };
    for (std::size_t index = 0; index < std::size(seeds); ++index) {
        // SCRIPTS_CORPUS has to be defined as a string literal, because it is joined to "/" at
        // compile time.
        QFile file(QStringLiteral(SCRIPTS_CORPUS "/") + QString::fromLatin1(seeds[index].file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << seeds[index].file;
        const QByteArray bytes = file.readAll();
        // Stops the test before the first byte is read from an empty file.
        ASSERT_FALSE(bytes.isEmpty());
        // A plain char may be signed, so the byte goes through unsigned char first; otherwise a
        // value of 128 or more would turn into a huge index.
        EXPECT_EQ(static_cast<std::size_t>(static_cast<unsigned char>(bytes[0])), index) << "the first byte picks the value";
        // The selecting byte is not part of the JSON, so the body starts at the second byte.
        EXPECT_NO_THROW(seeds[index].read(bytes.mid(1))) << seeds[index].file;
    }
    const auto context = SchemaCoding::decodeBody<ScriptsContext>([] {
        QFile file(QStringLiteral(SCRIPTS_CORPUS "/context.bin"));
        (void)file.open(QIODevice::ReadOnly);
        return file.readAll().mid(1);
    }());
    // Frameworks that do not read are left out silently, so a context that decodes could still
    // have lost some. Checking the number proves that the seed's frameworks were read.
    EXPECT_EQ(context.frameworks.size(), 2u);
    EXPECT_EQ(context.profile->ageBand, ScriptAgeBand::_2534);
}

} // namespace
} // namespace YDScripts

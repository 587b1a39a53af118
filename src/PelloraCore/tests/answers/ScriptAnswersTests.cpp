// What the script clients require of the service's script answers: a scripts context,
// a stored card, a script, a set or a fill that the contract reads but the scripts model
// cannot is invalid as a whole. The contexts come over the whole road from the scripts
// stand-in, then changed one member at a time.

#include "PelloraCore/tests/LoopbackAPI.h"
#include "PelloraCore/answers/ScriptAnswers.h"
#include "service-contract/testing/ScriptsStandIn.h"

namespace PelloraCore {
namespace {

namespace Schemas = PelloraAPIContract::Components::Schemas;
using PelloraAPIContract::Testing::ScriptsStandIn;
using json::Json;
using RUZadedaDUR::APIFailure;

// Whether the check refuses the value as an invalid answer; any other failure fails the test.
template <typename Check, typename Value>
bool refuses(Check check, const Value& value)
{
    // A check reports by throwing, so returning normally means that the value was accepted. Only
    // APIFailure is caught; anything else leaves the function and fails the test.
    try {
        check(value);
        return false;
    } catch (const APIFailure& failure) {
        // A failure of the wrong kind is recorded as a test failure, yet the function still
        // answers true, because the value was turned down.
        EXPECT_EQ(failure.kind(), APIFailure::Kind::invalidResponse);
        return true;
    }
}

class ScriptAnswers : public testing::LoopbackAPI {
protected:
    // The base class is built before the members, so its service already exists when it is handed
    // over here.
    ScriptsStandIn scripts{service};
    std::shared_ptr<PelloraAPIContract::Client> api = client();

    // Asks through the contract's client and not through LiveScriptsAPI, so the tests apply
    // checkScriptsContext to the result themselves.
    Schemas::ScriptsContext context()
    {
        // The lambda copies the shared pointer, so the task has its own hold on the client.
        return run([a = api] { return a->getScriptsContext({Schemas::ScriptsContextRequest{{}, "p1"}}); })
            .ok()
            .body.json();
    }
};

// Prepares a full context, proves that it passes, then tries one change at a time on a copy of it.
// The preparing requests must come before the context is read, since it is taken once.
TEST_F(ScriptAnswers, AContextIsInvalidWhenAVersionIdOrTheCardsDateIsUnreadable)
{
    // A stored card and a written set, so every member the check reads is present.
    run([a = api] {
        return a->saveScriptProduct({Schemas::SaveScriptProduct::sent("p1", 0, {{"name", Json("Balm")}}, {})});
    });
    // The test picks the set's id itself, which lets the write and the read that follows name the
    // same set.
    const QString setId = "0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b";
    run([a = api, setId] { return a->writeScripts({Schemas::WriteScripts{{}, setId, "p1", 1, std::nullopt}}); });
    run([a = api, setId] { return a->getScriptSet({Schemas::ScriptSetId{{}, setId}}); });

    // Stays constant for the whole test; the cases change copies of it.
    const auto good = context();
    // The cases reach through product and into sets[0] without asking, so the test has to stop
    // here if either is missing.
    ASSERT_TRUE(good.product);
    ASSERT_EQ(good.sets.size(), 1u);
    // With the unchanged context accepted, a refusal further down can only come from the one
    // member that was changed.
    EXPECT_FALSE(refuses(checkScriptsContext, good));

    // The change works in place on the copy it is given; the name is printed when the outcome is
    // not the expected one.
    struct Case {
        const char* name;
        std::function<void(Schemas::ScriptsContext&)> change;
        bool refused;
    };
    // Ids may be in capitals but not in braces, although QUuid::fromString reads both, so parsing
    // alone would not be a strict enough check. A date needs its time and may carry an offset such
    // as +01:00. A value may be a list of texts, but not null, an object or a list of numbers. A
    // context with no stored card has nothing to check there and passes.
    const std::vector<Case> cases = {
        {"card version in capitals", [](auto& c) { c.productCard.versionId = c.productCard.versionId.toUpper(); }, false},
        {"card version in braces", [](auto& c) { c.productCard.versionId = "{" + c.productCard.versionId + "}"; }, true},
        {"card version a word", [](auto& c) { c.productCard.versionId = "v3"; }, true},
        {"stored card version empty", [](auto& c) { c.product->cardVersionId = ""; }, true},
        {"framework version short", [](auto& c) { c.frameworks[1].versionId.chop(1); }, true},
        {"set script framework version", [](auto& c) { c.sets[0].scripts[0].framework.versionId = "1"; }, true},
        {"updatedAt with offset", [](auto& c) { c.product->updatedAt = "2026-03-01T10:30:00+01:00"; }, false},
        {"updatedAt a date alone", [](auto& c) { c.product->updatedAt = "2026-03-01"; }, true},
        {"updatedAt a weekday", [](auto& c) { c.product->updatedAt = "Sun, 01 Mar 2026 09:30:00 GMT"; }, true},
        {"updatedAt day 32", [](auto& c) { c.product->updatedAt = "2026-03-32T09:30:00Z"; }, true},
        {"value a list of texts", [](auto& c) { c.product->values.additionalProperties.set("b", Json::array({"a", "b"})); }, false},
        {"value null", [](auto& c) { c.product->values.additionalProperties.set("b", Json(nullptr)); }, true},
        {"value an object", [](auto& c) { c.product->values.additionalProperties.set("b", Json::object()); }, true},
        {"value a list of numbers", [](auto& c) { c.product->values.additionalProperties.set("b", Json::array({1})); }, true},
        {"no stored card", [](auto& c) { c.product.reset(); }, false},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that one bad member does not make the following cases
        // fail too.
        auto changed = good;
        c.change(changed);
        EXPECT_EQ(refuses(checkScriptsContext, changed), c.refused) << c.name;
    }
}

// Takes the smaller answers in turn, each first in a form that passes and then with one fault.
TEST_F(ScriptAnswers, ScriptsSetsAndFillsAreCheckedTheSameWay)
{
    const auto script = SchemaCoding::decodeBody<Schemas::Script>(QByteArray::fromStdString(ScriptsStandIn::scriptJSON()));
    EXPECT_FALSE(refuses(checkScript, script));
    auto badBeat = script;
    // The fault sits in the second part, so a check that looked no further than the first would
    // miss it.
    badBeat.parts[1].beat.versionId = "pas-1";
    EXPECT_TRUE(refuses(checkScript, badBeat));

    Schemas::ScriptSet set;
    // The picked entry borrows the script's own framework version, an id already known to pass.
    set.picked.push_back({{}, "pas", script.framework.versionId, std::nullopt});
    set.scripts.push_back(script);
    EXPECT_FALSE(refuses(checkScriptSet, set));
    // The good script stays in front of the bad one: a single unreadable script is enough to
    // refuse the whole set.
    set.scripts.push_back(badBeat);
    EXPECT_TRUE(refuses(checkScriptSet, set));

    // One proposal holds a text and the other a number, and both forms must pass.
    scripts.setFill(R"({"outcome":"proposed","proposals":[{"fieldKey":"name","value":"Balm","source":"brief"},)"
                    R"({"fieldKey":"price","value":9.5,"source":"link"}]})");
    auto fill = run([a = api] { return a->fillScriptProduct({Schemas::FillScriptProduct::brief("A balm")}); }).ok().body.json();
    EXPECT_FALSE(refuses(checkScriptProductFill, fill));
    // A proposal without any value is refused, though the contract's type can hold one.
    fill.proposals[1].value.reset();
    EXPECT_TRUE(refuses(checkScriptProductFill, fill));
    // The same proposal gets a value again, so the missing one no longer counts. A list with one
    // text and one number is refused: every item has to be a text.
    fill.proposals[1].value = SchemaCoding::AnyValue(json::parse(R"(["a", 1])"));
    EXPECT_TRUE(refuses(checkScriptProductFill, fill));
}

} // namespace
} // namespace PelloraCore

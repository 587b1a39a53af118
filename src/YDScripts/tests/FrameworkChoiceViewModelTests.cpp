// The framework choice: what the opening picks tick, the limit of three, Pick for Me,
// extra values kept while unticked, when the choice is complete and what it reports.

#include "ScriptsFixtures.h"
#include "YDScripts/setup/FrameworkChoiceViewModel.h"

#include <gtest/gtest.h>

namespace YDScripts {
namespace {

using namespace fixtures;

// The model's callback captures `this` and appends to `reported`, so a Choice must not be copied
// or moved once built. `reported` comes first so that it exists before the model that writes to
// it.
struct Choice {
    std::vector<std::vector<ScriptFrameworkPick>> reported;
    FrameworkChoiceViewModel model;

    Choice(std::vector<ScriptFrameworkDefinition> frameworks, std::vector<ScriptFrameworkPick> chosen = {})
        : model(std::move(frameworks), std::move(chosen),
                [this](std::vector<ScriptFrameworkPick> picks) { reported.push_back(std::move(picks)); })
    {
    }
};

std::vector<ScriptFrameworkDefinition> offered(std::initializer_list<const char*> keys)
{
    std::vector<ScriptFrameworkDefinition> frameworks;
    for (const char* key : keys)
        frameworks.push_back(framework(QString::fromLatin1(key)));
    return frameworks;
}

// No extras at all (nullopt) and an empty set of values are different picks; the comparisons below
// depend on leaving `extras` unset by default.
ScriptFrameworkPick pick(const char* key, std::optional<ScriptFieldValues> extras = std::nullopt)
{
    return {QString::fromLatin1(key), std::move(extras)};
}

TEST(FrameworkChoice, TheOpeningTicksThePicksOfOfferedFrameworksAsTheyAre)
{
    // "Z" is not offered, so it is neither ticked nor given an entry in `extras`, while the values
    // of "A" are taken over unchanged.
    Choice unknown(offered({"A", "B"}), {pick("A", ScriptFieldValues{{"x", text("1")}}), pick("Z")});
    EXPECT_EQ(unknown.model.state().ticked, QStringList{"A"});
    EXPECT_EQ(unknown.model.state().extras.at("A"), (ScriptFieldValues{{"x", text("1")}}));
    EXPECT_FALSE(unknown.model.state().extras.contains("Z"));

    Choice twice(offered({"A"}), {pick("A", ScriptFieldValues{{"x", text("1")}}), pick("A")});
    EXPECT_FALSE(twice.model.state().extras.contains("A")) << "a later pick without extras drops the earlier's";

    // Ticking needs fewer than three ticked already. With four from the opening, "E" is refused;
    // without "A" three remain and "E" is refused again; without "B" two remain, so "E" goes in
    // after "C" and "D".
    Choice four(offered({"A", "B", "C", "D", "E"}), {pick("A"), pick("B"), pick("C"), pick("D")});
    EXPECT_EQ(four.model.state().ticked, (QStringList{"A", "B", "C", "D"})) << "the limit is not applied here";
    four.model.toggle("E");
    EXPECT_EQ(four.model.state().ticked.size(), 4) << "a fifth is refused";
    four.model.toggle("A");
    four.model.toggle("E");
    EXPECT_EQ(four.model.state().ticked.size(), 3) << "still three or more ticked";
    four.model.toggle("B");
    four.model.toggle("E");
    EXPECT_EQ(four.model.state().ticked, (QStringList{"C", "D", "E"}));

    Choice none(offered({"A"}));
    EXPECT_TRUE(none.model.state().ticked.isEmpty()) << "Pick for Me";
}

TEST(FrameworkChoice, TogglesWithinThreeInTickingOrder)
{
    Choice choice(offered({"A", "B", "C", "D"}));
    for (const char* key : {"C", "A", "B"})
        choice.model.toggle(key);
    // "C", "A" and "B" fill the limit, so this does nothing: the oldest tick is not pushed out to
    // make room.
    choice.model.toggle("D");
    EXPECT_EQ(choice.model.state().ticked, (QStringList{"C", "A", "B"}));
    choice.model.toggle("A");
    EXPECT_EQ(choice.model.state().ticked, (QStringList{"C", "B"}));
    // Unticking "A" freed a place, and "D" is added at the end, not where "A" stood. The key after
    // it is not offered and is ignored.
    choice.model.toggle("D");
    choice.model.toggle("nowhere");
    EXPECT_EQ(choice.model.state().ticked, (QStringList{"C", "B", "D"}));
    choice.model.done();
    ASSERT_EQ(choice.reported.size(), 1u);
    EXPECT_EQ(choice.reported[0], (std::vector{pick("C"), pick("B"), pick("D")})) << "ticking order, not offer order";

    choice.model.pickForMe();
    // With nothing ticked the choice still counts as complete, and an empty list is reported
    // rather than no report at all.
    choice.model.done();
    ASSERT_EQ(choice.reported.size(), 2u);
    EXPECT_TRUE(choice.reported[1].empty());
}

TEST(FrameworkChoice, ExtrasDecideCompletenessAndWhatIsReported)
{
    // `pain` and `on` are required and `note` is optional, so "A" waits for `pain` alone and "B"
    // for `on`.
    const auto pain = field(QStringLiteral("pain"), "paragraph", true);
    const auto on = field(QStringLiteral("on"), "toggle", true);
    const auto note = field(QStringLiteral("note"));
    Choice choice({framework("A", {}, {pain, note}), framework("B", {}, {on})});
    choice.model.toggle("A");
    EXPECT_FALSE(choice.model.state().isComplete()) << "a required field never touched";

    // Being stored and being complete are separate: two spaces are kept as typed but do not
    // satisfy a required field, while an empty text or no value removes the entry. The cases share
    // one model, so their order matters: the second removes what the first stored, and the last
    // leaves `pain` filled for the steps below.
    const struct {
        const char* name;
        std::optional<ScriptFieldValue> value;
        bool complete;
        bool stored;
    } cases[] = {
        {"two spaces", text("  "), false, true},
        {"an empty text", text(""), false, false},
        {"no value", std::nullopt, false, false},
        {"words", text(" Dry skin "), true, true},
    };
    for (const auto& c : cases) {
        choice.model.setExtra(c.value, "pain", "A");
        EXPECT_EQ(choice.model.state().isComplete(), c.complete) << c.name;
        // at("A") also holds after the only value is removed, so the framework's entry in `extras`
        // stays, empty.
        EXPECT_EQ(choice.model.state().extras.at("A").contains("pain"), c.stored) << c.name;
    }
    // A blank optional value and a value for an undeclared field; neither holds up completion, and
    // neither may appear in the report.
    choice.model.setExtra(text(" "), "note", "A");
    choice.model.setExtra(text("kept out"), "undeclared", "A");
    choice.model.toggle("B");
    EXPECT_FALSE(choice.model.state().isComplete());
    choice.model.setExtra(ScriptFieldValue(false), "on", "B");
    EXPECT_TRUE(choice.model.state().isComplete()) << "a toggle counts once stored, off included";

    choice.model.done();
    ASSERT_EQ(choice.reported.size(), 1u);
    // " Dry skin " is reported as "Dry skin". The blank `note` is left out, and so is the
    // undeclared field.
    EXPECT_EQ(choice.reported[0], (std::vector{pick("A", ScriptFieldValues{{"pain", text("Dry skin")}}),
                                                pick("B", ScriptFieldValues{{"on", ScriptFieldValue(false)}})}))
        << "trimmed values of declared fields only";

    // Unticked, a framework keeps its values; ticked again, they are back in the picks.
    choice.model.pickForMe();
    EXPECT_TRUE(choice.model.state().extras.at("A").contains("pain"));
    choice.model.toggle("A");
    // Removes the one required value, so the done() that follows has to leave `reported` at its
    // single earlier entry.
    choice.model.setExtra(text(""), "pain", "A");
    choice.model.done();
    EXPECT_EQ(choice.reported.size(), 1u) << "incomplete: nothing reported";
    choice.model.setExtra(text("Again"), "pain", "A");
    choice.model.setExtra(std::nullopt, "note", "A");
    choice.model.done();
    ASSERT_EQ(choice.reported.size(), 2u);
    EXPECT_EQ(choice.reported[1], (std::vector{pick("A", ScriptFieldValues{{"pain", text("Again")}})}));

    Choice bare({framework("C", {}, {note})});
    bare.model.toggle("C");
    // `note` is optional, so the blank text does not stop done(); it only leaves the pick without
    // a usable value.
    bare.model.setExtra(text("   "), "note", "C");
    bare.model.done();
    ASSERT_EQ(bare.reported.size(), 1u);
    EXPECT_FALSE(bare.reported[0].at(0).extras) << "no usable values: no extras at all";
}

} // namespace
} // namespace YDScripts

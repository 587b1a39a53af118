// Emphasis marks from the service and the caption tools' edits of single words.

#include "edit-model/YDVideoEditModel/edits/WordEdits.h"
#include "edit-model/YDVideoEditModel/tests/ScriptFixtures.h"

namespace YDVideoEditModel::test {
namespace {

// Only sourceA gets a transcript, so the tests can use sourceB as a source the project knows
// nothing of.
EditProject oneSource(std::vector<EditWord> words)
{
    return projectWith({}, Transcripts{{sourceA, TranscriptWords(std::move(words))}});
}

// Returns a copy, so callers may pass a temporary project and bind the result to a const
// reference, which then keeps the word alive. The lookup is dereferenced unchecked: the source
// must have a transcript and the index must lie inside it.
EditWord wordOf(const EditProject& project, int index, const QUuid& source = sourceA)
{
    return (*project.transcripts.find(source))[static_cast<std::size_t>(index)];
}

TEST(EmphasisMarks, TableOfMarksOnWords)
{
    using E = WordEmphasis;
    using M = WordMarker;
    // The first three optionals are the word's state before the mark, the last three the state
    // expected after it.
    struct Case {
        const char* name;
        std::optional<E> emphasis;
        std::optional<QString> emoji;
        std::optional<M> markedBy;
        EmphasisMark mark;
        std::optional<E> expectedEmphasis;
        std::optional<QString> expectedEmoji;
        std::optional<M> expectedMarker;
    };
    const QString fire = QStringLiteral("🔥");
    // The expected marker follows the style left on the word: ai when an emphasis or emoji
    // remains, none when nothing does. So the refused super leaves no marker, while the word that
    // was already super gains one from an empty mark. In the last row the doubled emoji removes
    // the old one instead of leaving it, yet the key emphasis of the same mark is still taken.
    const Case cases[] = {
        {"key on a plain word", {}, {}, {}, {sourceA, 0, E::key, {}}, E::key, {}, M::ai},
        {"super is never set", {}, {}, {}, {sourceA, 0, E::super, {}}, {}, {}, {}},
        {"a super word stays super", E::super, {}, {}, {sourceA, 0, {}, {}}, E::super, {}, M::ai},
        {"an empty mark clears an ai word", E::key, fire, M::ai, {sourceA, 0, {}, {}}, {}, {}, {}},
        {"the person's word is left", E::key, fire, M::person, {sourceA, 0, {}, {}}, E::key, fire, M::person},
        {"one emoji alone marks the word", {}, {}, {}, {sourceA, 0, {}, fire}, {}, fire, M::ai},
        {"two emoji are none", {}, fire, M::ai, {sourceA, 0, E::key, fire + fire}, E::key, {}, M::ai},
    };
    for (const Case& c : cases) {
        EditWord word(QStringLiteral("hello"), 0, 0.5);
        word.emphasis = c.emphasis;
        word.emoji = c.emoji;
        word.markedBy = c.markedBy;
        const EditProject project = oneSource({word});
        // The offer has to repeat the word's current text, or the mark would be dropped as meant
        // for a retyped word.
        const EmphasisWord offered{sourceA, 0, QStringLiteral("hello")};
        const EditWord& result = wordOf(applyingEmphasis(project, std::span(&c.mark, 1), std::span(&offered, 1)), 0);
        EXPECT_EQ(result.emphasis, c.expectedEmphasis) << c.name;
        EXPECT_EQ(result.emoji, c.expectedEmoji) << c.name;
        EXPECT_EQ(result.markedBy, c.expectedMarker) << c.name;
        EXPECT_EQ(result.text, word.text) << c.name;
    }
}

// A mark needs an offer with the same source, index and text, and a word at that index. One that
// lacks any of these is passed over without an error.
TEST(EmphasisMarks, SkipsWhatCannotBeMatched)
{
    const EditProject project = oneSource({EditWord(QStringLiteral("now"), 0, 0.5), EditWord(QStringLiteral("then"), 1, 1.5)});
    // Offered "no" but the word now reads "now": retyped since the offer.
    const std::vector<EmphasisWord> offered{{sourceA, 0, QStringLiteral("no")}, {sourceA, 5, QStringLiteral("x")}};
    // Index 5 is among the offers, so a missing offer cannot be what stops that mark; the
    // transcript has just two words.
    const std::vector<EmphasisMark> marks{{sourceA, 0, WordEmphasis::key, {}},  // retyped
                                          {sourceA, 1, WordEmphasis::key, {}},  // not offered
                                          {sourceA, 5, WordEmphasis::key, {}},  // past the transcript
                                          {sourceB, 0, WordEmphasis::key, {}}}; // no transcript
    // Comparing whole projects also catches a stray marker or a change to the neighbouring word.
    EXPECT_EQ(applyingEmphasis(project, marks, offered), project);

    // A later offer of the same word replaces the earlier text.
    const std::vector<EmphasisWord> again{{sourceA, 0, QStringLiteral("no")}, {sourceA, 0, QStringLiteral("now")}};
    // Just the mark for word 0 is passed. Its last offer reads "now", which is what the word says,
    // so the mark that failed above now lands.
    EXPECT_EQ(wordOf(applyingEmphasis(project, std::span(marks).first(1), again), 0).emphasis, WordEmphasis::key);
}

TEST(WordEdit, NormalisesTheChangeAndRecordsWhoStyled)
{
    EditWord stored(QStringLiteral("word"), 1, 2);
    // Already in the upper-case form that edits store, so normalising it changes nothing and
    // cannot by itself count as restyling.
    stored.color = QStringLiteral("#ABCDEF");
    stored.markedBy = WordMarker::ai;
    const EditProject project = oneSource({stored});

    // Text and times cannot change; a place is clamped; a place alone keeps the marker.
    const EditWord& placed = wordOf(editWord(project, sourceA, 0,
                                             [](EditWord& w) {
                                                 // The callback may write to any field, but the edit
                                                 // keeps only some of them: text, start and marker
                                                 // come back as stored.
                                                 w.text = QStringLiteral("other");
                                                 w.start = 9;
                                                 // Each coordinate is limited to 0 ... 1 on its own,
                                                 // so (1.4, -0.2) ends as (1, 0).
                                                 w.place = CaptionPlace(1.4, -0.2);
                                                 // The marker is worked out from what changed, so
                                                 // setting it by hand has no effect.
                                                 w.markedBy = WordMarker::person;
                                             }),
                                    0);
    EXPECT_EQ(placed.text, QStringLiteral("word"));
    EXPECT_EQ(placed.start, 1);
    // ASSERT ends the test here if the place is missing, before the lines below dereference an
    // empty optional.
    ASSERT_TRUE(placed.place);
    EXPECT_EQ(placed.place->x, 1);
    EXPECT_EQ(placed.place->y, 0);
    EXPECT_EQ(placed.markedBy, WordMarker::ai);

    struct Case {
        const char* name;
        // std::function gives the lambdas, each of its own type, one common type for the table.
        std::function<void(EditWord&)> change;
        std::optional<QString> color;
        std::optional<QString> emoji;
        std::optional<WordMarker> marker;
    };
    // The marker depends on the style after normalising, not on what was asked for. Two emoji
    // become none, which is what the word had, so it stays ai. Five digits also become none, but
    // that removes the stored #ABCDEF, so the person is recorded.
    const Case cases[] = {
        {"emphasis marks the person", [](EditWord& w) { w.emphasis = WordEmphasis::key; }, QStringLiteral("#ABCDEF"),
         {}, WordMarker::person},
        {"lower-case digits are stored upper case", [](EditWord& w) { w.color = QStringLiteral("#00ff7a"); },
         QStringLiteral("#00FF7A"), {}, WordMarker::person},
        {"five digits are no colour", [](EditWord& w) { w.color = QStringLiteral("#12345"); }, {}, {},
         WordMarker::person},
        {"two emoji are none", [](EditWord& w) { w.emoji = QStringLiteral("🔥🔥"); }, QStringLiteral("#ABCDEF"), {},
         WordMarker::ai},
        {"one emoji with a joiner is one character", [](EditWord& w) { w.emoji = QStringLiteral("👩‍💻"); },
         QStringLiteral("#ABCDEF"), QStringLiteral("👩‍💻"), WordMarker::person},
    };
    // Every row starts from the same stored word, because editWord returns a new project and
    // leaves its argument alone.
    for (const Case& c : cases) {
        const EditWord& result = wordOf(editWord(project, sourceA, 0, c.change), 0);
        EXPECT_EQ(result.color, c.color) << c.name;
        EXPECT_EQ(result.emoji, c.emoji) << c.name;
        EXPECT_EQ(result.markedBy, c.marker) << c.name;
    }

    // A colour stored in lower case counts as restyled by any edit, even a line break.
    EditWord lower = stored;
    lower.color = QStringLiteral("#abcdef");
    // Normalising turns #abcdef into #ABCDEF, which no longer equals the stored text, so the
    // marker moves from ai to person.
    const EditWord& broken = wordOf(setWordLineBreak(oneSource({lower}), sourceA, 0, WordLineBreak::force), 0);
    EXPECT_EQ(broken.lineBreak, WordLineBreak::force);
    EXPECT_EQ(broken.color, QStringLiteral("#ABCDEF"));
    EXPECT_EQ(broken.markedBy, WordMarker::person);
}

TEST(WordEdit, UnknownWordsThrowAndLeaveTheProject)
{
    const EditProject project = oneSource({EditWord(QStringLiteral("a"), 0, 1)});
    // Changes nothing, so an error can come only from looking the word up.
    const auto noChange = [](EditWord&) {};
    expectEditError([&] { editWord(project, sourceB, 0, noChange); }, EditError::unknownWord());
    expectEditError([&] { editWord(project, sourceA, 1, noChange); }, EditError::unknownWord());
    // A negative index has to be refused before it is used as an unsigned position, where it would
    // turn into a huge number.
    expectEditError([&] { editWord(project, sourceA, -1, noChange); }, EditError::unknownWord());
    // Placing and shifting report a missing word with the same error as the general edit.
    expectEditError([&] { setWordPlace(project, sourceA, 3, CaptionPlace()); }, EditError::unknownWord());
    expectEditError([&] { shiftWord(project, sourceA, 1, 1); }, EditError::unknownWord());
}

TEST(WordEdit, ShiftKeepsTheLengthBetweenItsNeighbours)
{
    // The middle word is 0.4 long. Its start can range from 1.0, the end of "a", to 1.6, which is
    // 2.0 less its own length.
    const EditProject project = oneSource({EditWord(QStringLiteral("a"), 0.2, 1.0), EditWord(QStringLiteral("b"), 1.2, 1.6),
                                           EditWord(QStringLiteral("c"), 2.0, 2.5)});
    struct Case {
        int index;
        double delta;
        double start;
        double end;
    };
    // The start is limited and the end follows at the old length. Moving word 1 by 1.0 asks for
    // 2.2, gets 1.6 and so ends at 2.0.
    for (const Case& c : {Case{1, 1.0, 1.6, 2.0},    // stops where the next word starts
                          Case{1, -1.0, 1.0, 1.4},   // and where the previous one ends
                          Case{1, 0.1, 1.3, 1.7},
                          Case{0, -5, 0, 0.8},       // the first word stops at 0
                          Case{2, 100, 102, 102.5}}) // the last word has no next one
    {
        const EditWord& moved = wordOf(shiftWord(project, sourceA, c.index, c.delta), c.index);
        EXPECT_NEAR(moved.start, c.start, 1e-9) << c.index << " by " << c.delta;
        EXPECT_NEAR(moved.end, c.end, 1e-9) << c.index << " by " << c.delta;
    }
    // A word longer than its gap starts at the previous end.
    const EditProject tight = oneSource({EditWord(QStringLiteral("a"), 0, 1.0), EditWord(QStringLiteral("b"), 1.0, 1.8),
                                         EditWord(QStringLiteral("c"), 1.5, 2.0)});
    // The word is 0.8 long in a gap of 0.5: the latest start, 1.5 - 0.8 = 0.7, lies before the
    // earliest, 1.0. The earliest wins, so the word overlaps the next one, not the previous one.
    EXPECT_EQ(wordOf(shiftWord(tight, sourceA, 1, 0.3), 1).start, 1.0);
}

TEST(WordEdit, ReplacesInsideWordsAcrossEveryTranscript)
{
    EditProject project = oneSource({EditWord(QStringLiteral("um"), 0, 0.5), EditWord(QStringLiteral("UM"), 1, 1.5),
                                     EditWord(QStringLiteral("album"), 2, 2.5), EditWord(QStringLiteral("so"), 3, 3.5)});
    project.transcripts.set(sourceB, TranscriptWords{EditWord(QStringLiteral("Umbrella"), 0, 1)});

    // The search text is trimmed and matched without regard to case. The count is of words changed
    // in both transcripts: um, UM, album and Umbrella.
    const auto [replaced, count] = replacingWords(project, QStringLiteral(" um\t"), QString());
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(wordOf(replaced, 0).hidden);
    // A word that would become empty is hidden and keeps its old text, so no word is left without
    // any.
    EXPECT_EQ(wordOf(replaced, 0).text, QStringLiteral("um"));
    EXPECT_TRUE(wordOf(replaced, 1).hidden);
    EXPECT_EQ(wordOf(replaced, 2).text, QStringLiteral("alb"));
    EXPECT_FALSE(wordOf(replaced, 2).hidden);
    EXPECT_EQ(wordOf(replaced, 3), wordOf(project, 3));
    // The rest of the word stays as it was; the capital that was removed is not carried over to
    // the "b".
    EXPECT_EQ(wordOf(replaced, 0, sourceB).text, QStringLiteral("brella"));

    // A search text that is empty once trimmed matches nothing, rather than matching at every
    // position.
    for (const char* blank : {"", "  ", "\t "}) {
        const auto [same, none] = replacingWords(project, QString::fromUtf8(blank), QStringLiteral("x"));
        EXPECT_EQ(none, 0);
        EXPECT_EQ(same, project);
    }

    // The result is trimmed and cut to 100 characters, counting an emoji as one.
    const auto [longer, one] = replacingWords(oneSource({EditWord(QStringLiteral("so"), 0, 1)}), QStringLiteral("so"),
                                              QStringLiteral(" ") + QString(99, u'a') + QStringLiteral("🔥🔥 "));
    EXPECT_EQ(one, 1);
    // Trimming leaves 99 letters and two emoji, 101 characters, so one emoji goes. Each emoji
    // takes two UTF-16 units, so a cut at 100 units would have split the first in half.
    EXPECT_EQ(wordOf(longer, 0).text, QString(99, u'a') + QStringLiteral("🔥"));
}

} // namespace
} // namespace YDVideoEditModel::test

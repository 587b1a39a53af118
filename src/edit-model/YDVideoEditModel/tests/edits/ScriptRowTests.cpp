// Script lines read against the clips: readings, rows, the cut summary, the opening line
// and its other takes.

#include "edit-model/YDVideoEditModel/edits/ScriptRows.h"
#include "edit-model/YDVideoEditModel/tests/ScriptFixtures.h"

namespace YDVideoEditModel::test {
namespace {

std::vector<QString> rowLineIDs(const std::vector<ScriptRow>& rows)
{
    std::vector<QString> ids;
    for (const ScriptRow& row : rows)
        ids.push_back(row.line.id.toString(QUuid::WithoutBraces).right(2));
    return ids;
}

std::vector<bool> wordsPlaying(const LineReading& reading)
{
    std::vector<bool> plays;
    for (const LineReading::Word& word : reading.words)
        plays.push_back(word.play.has_value());
    return plays;
}

// Words w0 ... w9 of source A at i ... i + 0.5 (midpoints i + 0.25).
TEST(LineReadings, WordsBelongByMidpointAndPlayWhereTheirClipsPlay)
{
    const EditProject project = projectWith(
        {clipOf(1, sourceA, 0, 1.6), clipOf(2, sourceB, 0, 1), clipOf(3, sourceA, 2, 3.6)},
        Transcripts{{sourceA, evenWords(10)}},
        {lineOf(11, sourceA, 0.25, 2.25), // both bounds on a midpoint: w0 ... w2
         lineOf(12, sourceA, 2.25, 3.3),  // shares w2 with the line before; w3
         lineOf(13, sourceA, 5, 6),       // w5, which no clip shows
         lineOf(14, sourceB, 0, 1),       // a source without a transcript
         lineOf(15, sourceA, 7, 6)});     // ends before it starts: no words
    const std::vector<LineReading> readings = lineReadings(project);
    ASSERT_EQ(readings.size(), 5u);

    EXPECT_EQ(wordsPlaying(readings[0]), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(readings[0].words[2].word.text, QStringLiteral("w2"));
    // Played in the first and third clip, with a clip of another source between them:
    // the playing span covers the gap.
    ASSERT_TRUE(readings[0].playing);
    EXPECT_EQ(readings[0].playing->clips, (ClosedRange<int>{0, 2}));
    EXPECT_EQ(readings[0].playing->time, (ClosedRange<double>{0, 3.1}));

    EXPECT_EQ(wordsPlaying(readings[1]), (std::vector<bool>{true, true}));
    EXPECT_EQ(readings[1].words[0].word.text, QStringLiteral("w2"));

    EXPECT_EQ(wordsPlaying(readings[2]), (std::vector<bool>{false}));
    EXPECT_FALSE(readings[2].playing);
    EXPECT_TRUE(readings[3].words.empty());
    EXPECT_TRUE(readings[4].words.empty());

    EXPECT_TRUE(lineReadings(projectWith({clipOf(1, sourceA, 0, 5)}, {})).empty());
}

TEST(LineReadings, AStretchPlayedTwiceJoinsBothPlaces)
{
    // w2 (2 ... 2.5) is shown at the end of the first clip and the start of the second.
    const EditProject project = projectWith({clipOf(1, sourceA, 0, 2.5), clipOf(2, sourceA, 2, 4)},
                                            Transcripts{{sourceA, evenWords(4)}}, {lineOf(11, sourceA, 2, 2.5)});
    const LineReading reading = lineReadings(project).front();
    ASSERT_EQ(reading.words.size(), 1u);
    ASSERT_TRUE(reading.words[0].play);
    EXPECT_EQ(reading.words[0].play->clips, (ClosedRange<int>{0, 1}));
    EXPECT_EQ(reading.words[0].play->time, (ClosedRange<double>{2, 3}));
}

struct ScriptFixture : ::testing::Test {
    // Script order: 1 removed by you, 2 plays late, 3 a retake of 2, 4 plays first,
    // 5 has no words, 6 an off-script retake of a line that does not exist.
    EditProject project = projectWith({clipOf(1, sourceA, 3, 3.9), clipOf(2, sourceA, 1, 1.9)},
                                      Transcripts{{sourceA, evenWords(6)}},
                                      {lineOf(1, sourceA, 0, 1), lineOf(2, sourceA, 1, 2),
                                       lineOf(3, sourceA, 2, 3, LineCutReason::retake, uuid(2)),
                                       lineOf(4, sourceA, 3, 4), lineOf(5, sourceA, 20, 21),
                                       lineOf(6, sourceA, 4, 5, LineCutReason::offScript, uuid(99))});
};

TEST_F(ScriptFixture, RowsFollowTheTimelineAndRemovedLinesFollowTheirScriptNeighbour)
{
    const std::vector<ScriptRow> rows = scriptRows(project);
    EXPECT_EQ(rowLineIDs(rows), (std::vector<QString>{"01", "04", "06", "02", "03"}));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].state, ScriptRow::State::removed(ScriptRow::Removal::byYou()));
    EXPECT_EQ(rows[1].state, ScriptRow::State::kept({0, 0.5}));
    EXPECT_EQ(rows[2].state,
              ScriptRow::State::removed(ScriptRow::Removal::automatic(LineCutReason::offScript, std::nullopt)));
    EXPECT_EQ(rows[4].state,
              ScriptRow::State::removed(ScriptRow::Removal::automatic(LineCutReason::retake, project.lines[1])));
    EXPECT_EQ(rows[1].words, (std::vector<ScriptWord>{{QStringLiteral("w3"), true, false}}));

    EXPECT_EQ(openingLine(project), project.lines[3]);
}

TEST_F(ScriptFixture, WithoutClipsEveryWordedLineIsRemoved)
{
    project.clips = {};
    const std::vector<ScriptRow> rows = scriptRows(project);
    EXPECT_EQ(rowLineIDs(rows), (std::vector<QString>{"01", "02", "03", "04", "06"}));
    EXPECT_EQ(rows[2].state,
              ScriptRow::State::removed(ScriptRow::Removal::automatic(LineCutReason::retake, std::nullopt)));
    EXPECT_EQ(rows[1].state, ScriptRow::State::removed(ScriptRow::Removal::byYou()));
    EXPECT_FALSE(openingLine(project));
    EXPECT_EQ(openingLineTakeCount(project), 0);

    const EditProject empty;
    EXPECT_TRUE(lineReadings(empty).empty());
    EXPECT_TRUE(scriptRows(empty).empty());
    EXPECT_FALSE(cutSummary(empty));
}

TEST(ScriptRows, ACutReasonDoesNotRemoveALineThatPlays)
{
    // Restored in the editor: the line plays in part, with its reason still set.
    const EditProject project = projectWith({clipOf(1, sourceA, 0, 1.6)}, Transcripts{{sourceA, evenWords(4)}},
                                            {lineOf(1, sourceA, 0, 3, LineCutReason::unclear)});
    const ScriptRow row = scriptRows(project).front();
    EXPECT_TRUE(row.state.isKept());
    EXPECT_EQ(row.words, (std::vector<ScriptWord>{{"w0", true, false}, {"w1", true, false}, {"w2", false, false}}));
}

TEST(ScriptRows, EqualStartsKeepScriptOrder)
{
    // Both lines hold w0, whose midpoint is their shared bound.
    const EditProject project = projectWith({clipOf(1, sourceA, 0, 2)}, Transcripts{{sourceA, evenWords(2)}},
                                            {lineOf(1, sourceA, 0.25, 1.5), lineOf(2, sourceA, 0, 0.25)});
    EXPECT_EQ(rowLineIDs(scriptRows(project)), (std::vector<QString>{"01", "02"}));
    EXPECT_EQ(openingLine(project)->id, uuid(1));
}

TEST(CutSummary, LengthsAreWholeSecondsAndMinutes)
{
    struct Case {
        double seconds;
        const char* text;
    };
    for (const Case& c : {Case{0, "1 s"}, Case{0.3, "1 s"}, Case{0.4, "1 s"}, Case{1.5, "2 s"}, Case{59.4, "59 s"},
                          Case{59.5, "1 min"}, Case{61, "1 min 1 s"}, Case{120, "2 min"}, Case{125, "2 min 5 s"},
                          Case{3600, "60 min"},
                          // Lengths beyond the integer range still read as minutes.
                          Case{6e20, "10000000000000000000 min"}, Case{1e16 + 2, "166666666666666 min 42 s"}})
        EXPECT_EQ(cutDurationText(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

TEST(CutSummary, CountsRemovedLinesAndUnplayedFillers)
{
    // A playing line with three unplayed fillers and one unplayed ordinary word; two
    // retakes and an off-script line removed; a spoken overlay cue and a line without
    // words that do not count.
    const TranscriptWords words{EditWord("hello", 0, 1),  EditWord("um", 2, 3),    EditWord("Umm,", 4, 5),
                                EditWord("uh", 6, 7),     EditWord("world", 8, 9), EditWord("so", 9.6, 9.9),
                                EditWord("a", 10, 11),    EditWord("b", 30, 31),   EditWord("c", 50, 51),
                                EditWord("d", 72, 73)};
    EditProject project = projectWith(
        {clipOf(1, sourceA, 0, 1.9), clipOf(2, sourceA, 7.5, 9.5)}, Transcripts{{sourceA, words}},
        {lineOf(1, sourceA, 0, 10), lineOf(2, sourceA, 10, 30, LineCutReason::retake),
         lineOf(3, sourceA, 30, 50, LineCutReason::retake), lineOf(4, sourceA, 50, 72, LineCutReason::offScript),
         lineOf(5, sourceA, 72, 80, LineCutReason::spokenOverlay), lineOf(6, sourceA, 80, 90)});
    EXPECT_EQ(cutSummary(project), QStringLiteral("Cut 1 min 5 s: 2 retakes, 1 off script, 3 ums"));

    // One of each kind reads in the singular, in the summary's order.
    project.lines = {lineOf(1, sourceA, 0, 2), lineOf(2, sourceA, 10, 11, LineCutReason::filler),
                     lineOf(3, sourceA, 30, 31, LineCutReason::unclear), lineOf(4, sourceA, 50, 51),
                     lineOf(5, sourceA, 72, 73), lineOf(6, sourceA, 2, 3, LineCutReason::retake)};
    EXPECT_EQ(cutSummary(project), QStringLiteral("Cut 5 s: 1 retake, 1 unclear, 1 warm-up, 2 cut by you"));
}

TEST(OtherTakes, UnplayedWordedTakesOfTheSameFamily)
{
    const EditProject project = projectWith(
        {clipOf(1, sourceA, 0, 0.9), clipOf(2, sourceA, 2, 2.9)}, Transcripts{{sourceA, evenWords(6)}},
        {lineOf(1, sourceA, 0, 1),                                        // plays: the opening line
         lineOf(2, sourceA, 1, 2, LineCutReason::retake, uuid(1)),      // an unused take
         lineOf(3, sourceA, 2, 3, LineCutReason::retake, uuid(1)),      // plays
         lineOf(4, sourceA, 20, 21, LineCutReason::retake, uuid(1)),    // no words
         lineOf(5, sourceA, 4, 5, LineCutReason::retake, uuid(9)),      // another family
         lineOf(6, sourceA, 5, 6, LineCutReason::retake, uuid(2))});    // a take of a take
    EXPECT_EQ(otherTakes(project.lines[0], project), (std::vector<ProjectLine>{project.lines[1]}));
    // A retake's family is its takeOf: the opening line plays, so none but the others.
    EXPECT_TRUE(otherTakes(project.lines[1], project).empty());
    EXPECT_EQ(otherTakes(project.lines[5], project), (std::vector<ProjectLine>{project.lines[1]}));
    EXPECT_EQ(openingLineTakeCount(project), 1);
}

} // namespace
} // namespace YDVideoEditModel::test

// Takes of script lines: grouping, the choices offered, choosing a take and the trim
// bounds of audio items.

#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/edits/Takes.h"
#include "edit-model/YDVideoEditModel/tests/ScriptFixtures.h"

namespace YDVideoEditModel::test {
namespace {

// Builds small projects from clips, lines and evenly spaced words and checks three operations on
// them. takeChoices() groups lines that are takes of each other and offers a group only if there
// is something to choose. choosingTake() replaces the footage of the playing take and moves the
// texts and audio items that follow. audioItemTrimBounds() finds how far an audio item can grow
// before it meets another one from the same source.
std::vector<QUuid> takeIDs(const TakeChoice& choice)
{
    std::vector<QUuid> ids;
    for (const LineTake& take : choice.takes)
        ids.push_back(take.id());
    return ids;
}

// Source A gets words w0 to w19, one each second and half a second long, the last ending at 19.5.
// A line at 30 ... 31 therefore has no words, and source B has no transcript at all.
EditProject wordsOfA(std::vector<EditClip> clips, std::vector<ProjectLine> lines)
{
    return projectWith(std::move(clips), Transcripts{{sourceA, evenWords(20)}}, std::move(lines));
}

TEST(TakeChoices, RetakesJoinTheirLineThroughChains)
{
    // 3 is a take of 2, 2 a take of 1, which plays; 4 has no words.
    const EditProject project = wordsOfA(
        {clipOf(1, sourceB, 0, 1), clipOf(2, sourceA, 0, 0.9)},
        {lineOf(1, sourceA, 0, 1), lineOf(2, sourceA, 1, 2, LineCutReason::retake, uuid(1)),
         lineOf(3, sourceA, 2, 3, LineCutReason::retake, uuid(2)), lineOf(4, sourceA, 30, 31, LineCutReason::retake, uuid(1))});
    const std::vector<TakeChoice> choices = takeChoices(project);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].id, uuid(1));
    EXPECT_EQ(choices[0].line, uuid(1));
    EXPECT_EQ(choices[0].clip, uuid(2));
    EXPECT_EQ(choices[0].playing.id(), uuid(1));
    EXPECT_TRUE(choices[0].playing.plays);
    EXPECT_EQ(takeIDs(choices[0]), (std::vector<QUuid>{uuid(1), uuid(2), uuid(3)}));
}

TEST(TakeChoices, LinesSharingATakeReadAsOne)
{
    ProjectLine second = lineOf(3, sourceA, 6, 7, std::nullopt, std::nullopt, uuid(50));
    second.keptBecause = LineKeptReason::clearest;
    const EditProject project = wordsOfA(
        {clipOf(1, sourceA, 4, 4.9)},
        {lineOf(1, sourceA, 4, 5), lineOf(2, sourceA, 5, 6, LineCutReason::retake, uuid(1), uuid(50)), second});
    const std::vector<TakeChoice> choices = takeChoices(project);
    ASSERT_EQ(choices.size(), 1u);
    ASSERT_EQ(choices[0].takes.size(), 2u);
    const LineTake& take = choices[0].takes[1];
    // The two lines add up: w5 from 5 ... 6 and w6 from 6 ... 7 give the words, and 1 s each gives
    // the length 2.
    EXPECT_EQ(take.lines.size(), 2u);
    EXPECT_EQ(take.words, QStringLiteral("w5 w6"));
    EXPECT_EQ(take.length, 2);
    EXPECT_FALSE(take.plays);
    EXPECT_FALSE(take.isUncut());
    EXPECT_EQ(take.keptBecause(), LineKeptReason::clearest);
    EXPECT_TRUE(choices[0].playing.isUncut());
    EXPECT_FALSE(choices[0].playing.keptBecause());
}

TEST(TakeChoices, GroupsThatOfferNoChoice)
{
    EditAudioItem feeding(uuid(70), sourceA, 0, 0.5, 0.8, 1, 1);
    struct Case {
        const char* name;
        EditProject project;
    };
    // Each project misses one condition for a choice: linked takes, a take that doesn't play,
    // playing footage no audio item draws on, and words in the other take.
    const Case cases[] = {
        {"no take links", wordsOfA({clipOf(1, sourceA, 0, 0.9)}, {lineOf(1, sourceA, 0, 1), lineOf(2, sourceA, 1, 2)})},
        {"every take plays", wordsOfA({clipOf(1, sourceA, 0, 1.9)},
                                      {lineOf(1, sourceA, 0, 1), lineOf(2, sourceA, 1, 2, LineCutReason::retake, uuid(1))})},
        {"the playing take feeds an audio item", [&] {
             // Without the audio item this project would offer a choice, so the item alone decides
             // the case.
             EditProject p = wordsOfA({clipOf(1, sourceA, 0, 0.9)},
                                      {lineOf(1, sourceA, 0, 1), lineOf(2, sourceA, 1, 2, LineCutReason::retake, uuid(1))});
             p.audio = {feeding};
             return p;
         }()},
        {"a take without words", wordsOfA({clipOf(1, sourceA, 0, 0.9)},
                                          {lineOf(1, sourceA, 0, 1), lineOf(2, sourceA, 30, 31, LineCutReason::retake, uuid(1))})},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(takeChoices(c.project).empty()) << c.name;
}

TEST(TakeChoices, SpokenOverlayCuesNameLinesButAreNoTakes)
{
    // 1 is a take of 2, which plays; the cue names 1, which comes first in the script.
    const EditProject project =
        wordsOfA({clipOf(1, sourceA, 1, 1.9)}, {lineOf(1, sourceA, 0, 1, LineCutReason::retake, uuid(2)),
                                                lineOf(2, sourceA, 1, 2),
                                                lineOf(3, sourceA, 2, 3, LineCutReason::spokenOverlay, uuid(1))});
    const std::vector<TakeChoice> choices = takeChoices(project);
    ASSERT_EQ(choices.size(), 1u);
    // The choice's id is that of the group's first line in the script, while its line is the one
    // that plays. Here they differ, 1 and 2, because the earlier line is the retake.
    EXPECT_EQ(choices[0].id, uuid(1));
    EXPECT_EQ(choices[0].line, uuid(2));
    EXPECT_EQ(takeIDs(choices[0]), (std::vector<QUuid>{uuid(1), uuid(2)}));
}

TEST(TakeChoices, ChoicesFollowTheTimeline)
{
    // Group 1 plays second on the timeline, group 3 first.
    const EditProject project = wordsOfA(
        {clipOf(1, sourceA, 4, 4.9), clipOf(2, sourceA, 0, 0.9)},
        {lineOf(1, sourceA, 0, 1), lineOf(2, sourceA, 1, 2, LineCutReason::retake, uuid(1)), lineOf(3, sourceA, 4, 5),
         lineOf(4, sourceA, 5, 6, LineCutReason::retake, uuid(3))});
    const std::vector<TakeChoice> choices = takeChoices(project);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].id, uuid(3));
    EXPECT_EQ(choices[1].id, uuid(1));
}

// A new fixture is made for each test, so the ids start again at 2000.
struct ChoosingFixture : ::testing::Test {
    // Clip 2 plays line 1 (source 0 ... 3) at 1 ... 4; line 2 is a 1 s take of it.
    EditProject project = [] {
        // A volume unlike the other clips' shows later whether the new clip took over its
        // settings.
        EditClip playing = clipOf(2, sourceA, 0, 3);
        playing.volume = 0.6;
        EditProject p = wordsOfA({clipOf(1, sourceB, 0, 1), playing, clipOf(3, sourceA, 8, 8.9)},
                                 {lineOf(1, sourceA, 0, 3), lineOf(2, sourceA, 5, 6, LineCutReason::retake, uuid(1)),
                                  lineOf(3, sourceA, 8, 9)});
        const auto text = [](int id, double start) {
            return EditText(uuid(id), QStringLiteral("t"), start, start + 0.5, 0.5, 0.5, 1, EditTextFont::system,
                            EditTextStyle::plain, QStringLiteral("#FFFFFF"));
        };
        // The playing take covers 1 ... 4 and the new one will cover 1 ... 2. The starts are
        // picked to fall before the swap, after it, in the part that disappears, and in the part
        // both cover.
        p.texts = {text(40, 0.5), text(41, 4.5), text(42, 3), text(43, 1.5)};
        p.audio = {EditAudioItem(uuid(60), sourceB, 4.5, 0, 1, 1, 1)};
        return p;
    }();
    CountingIDs ids;
};

TEST_F(ChoosingFixture, SwapsFootageAndMovesWhatFollows)
{
    const EditProject chosen = choosingTake(project, uuid(1), uuid(2), ids);
    EXPECT_EQ(clipRanges(chosen), (std::vector<std::pair<double, double>>{{0, 1}, {5, 6}, {8, 8.9}}));
    EXPECT_EQ(chosen.clips[1].id, uuid(2000));
    EXPECT_EQ(chosen.clips[1].volume, 0.6); // from the clip the playing take started in
    // The clips last 1 + 3 + 0.9 = 4.9 s before and 1 + 1 + 0.9 = 2.9 s after.
    EXPECT_DOUBLE_EQ(timeline(chosen).duration, timeline(project).duration - 2);

    // The edit is 2 s shorter after the swap at 1 s.
    std::vector<std::pair<double, double>> texts;
    // Each text keeps its length of 0.5 s; only its start is moved.
    for (const EditText& text : chosen.texts)
        texts.emplace_back(text.start, text.end);
    EXPECT_EQ(texts, (std::vector<std::pair<double, double>>{
                         {0.5, 1},   // before the swap
                         {2.5, 3},   // after the removed footage: 2 s earlier
                         {2, 2.5},   // inside it, past the new footage: at the new footage's end
                         {1.5, 2}})); // inside both: stays
    // An audio item after the swap moves like a text: 4.5 - 2 = 2.5.
    EXPECT_EQ(chosen.audio[0].start, 2.5);
    // Only the source ranges are compared, as the clip put back needn't have its old id.
    EXPECT_EQ(clipRanges(choosingTake(chosen, uuid(1), uuid(1), ids)), clipRanges(project)); // and back
}

TEST_F(ChoosingFixture, RefusesTakesThatPlayAndUnknownChoices)
{
    expectEditError([&] { choosingTake(project, uuid(1), uuid(1), ids); }, EditError::unknownItem(uuid(1)));
    expectEditError([&] { choosingTake(project, uuid(9), uuid(2), ids); }, EditError::unknownItem(uuid(2)));
    expectEditError([&] { choosingTake(project, uuid(1), uuid(3), ids); }, EditError::unknownItem(uuid(3)));
}

TEST(AudioItemTrimBounds, NearestItemsOfTheSameSourceOnEachSide)
{
    EditProject project;
    // The start on the timeline is 0 for all of them, since the bounds concern source time only.
    const auto item = [](int id, const QUuid& source, double in, double out) {
        return EditAudioItem(uuid(id), source, 0, in, out, 1, 1);
    };
    // Items 3 and 4 overlap item 1 by half a microsecond and still count as its neighbours. Item 7
    // lies well inside it and bounds neither side, items 2 and 5 are farther off, and item 6 has
    // another source.
    project.audio = {item(1, sourceA, 5, 6),         item(2, sourceA, 2, 3),  item(3, sourceA, 3.5, 5.0000005),
                     item(4, sourceA, 5.9999995, 7), item(5, sourceA, 8, 9),  item(6, sourceB, 5.5, 5.8),
                     item(7, sourceA, 5.2, 5.4)};
    EXPECT_EQ(audioItemTrimBounds(project, uuid(1)), (TrimBounds{5.0000005, 5.9999995}));
    // With no other item of its source, item 6 gets bounds with neither side set.
    EXPECT_EQ(audioItemTrimBounds(project, uuid(6)), (TrimBounds{}));
    expectEditError([&] { audioItemTrimBounds(project, uuid(99)); }, EditError::unknownItem(uuid(99)));
}

} // namespace
} // namespace YDVideoEditModel::test

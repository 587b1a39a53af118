// The takes controller over a real store: which clips offer takes, opening the panel,
// swapping through a row tap as one undo step, the panel closing when its choice is gone,
// the one-take edit played alone and a failed play.

#include "YDVideoEditor/playback/AlonePlayer.h"
#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/script-panels/TakesController.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditor/testing/FolderMediaProvider.h"
#include "YDVideoEditor/testing/PanelsFixture.h"

#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Accessibility.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditModel::LineCutReason;
using YDVideoEditModel::LinePiece;
using YDVideoEditModel::LineTake;
using YDVideoEditModel::TakeChoice;

// A line given a takeOf is also cut as a retake, so both optionals are set together or left empty
// together. Its one piece spans the line's whole range, and every line reads from source A.
YDVideoEditModel::ProjectLine lineOf(int id, double start, double end, std::optional<QUuid> takeOf = std::nullopt)
{
    return YDVideoEditModel::ProjectLine(uuid(id), sourceA, start, end,
                                         takeOf ? std::optional(LineCutReason::retake) : std::nullopt, takeOf,
                                         std::nullopt, {LinePiece(start, end)}, std::nullopt, std::nullopt);
}

// Line 41 plays in clip A; lines 42 and 43 are retakes of it. Clip B holds no line.
EditProject editWithTakes()
{
    std::vector<YDVideoEditModel::EditWord> words;
    for (int i = 0; i < 20; ++i)
        words.emplace_back(QStringLiteral("w%1").arg(i), i, i + 0.5);
    EditProject project;
    project.clips = {EditClip{.id = clipA, .source = sourceA, .inPoint = 0, .outPoint = 0.9},
                     EditClip{.id = clipB, .source = sourceB, .inPoint = 0, .outPoint = 1}};
    project.transcripts = YDVideoEditModel::Transcripts{{sourceA, YDVideoEditModel::TranscriptWords(std::move(words))}};
    project.lines = {lineOf(41, 0, 1), lineOf(42, 1, 2, uuid(41)), lineOf(43, 2, 3, uuid(42))};
    return project;
}

// Applies changes as the screen does, then refreshes the controller as the screen does
// after every non-interactive change.
struct ScreenHost : TakesHost {
    StoreChanges changes;
    // The second argument is ignored, so each change is applied in the same way whatever the
    // controller passes there.
    bool applyChange(const EditorStore::Step& step, bool) override { return changes.apply(step); }
};

class TakesControllerTest : public ::testing::Test {
protected:
    // The store callback and the takes host are in place before the refresh at the end, so the
    // first choices are worked out with everything connected.
    void SetUp() override
    {
        library = EditorMediaLibrary::make(std::make_shared<testing::FolderMediaProvider>(folder.path()), nullptr);
        PlaybackSeams seams = PlaybackSeams::fromContext(stage.context);
        alone = std::make_shared<AlonePlayer>(library, seams);
        takes = std::make_shared<TakesController>(stage.context, stage.host.get(), alone);
        host = std::make_shared<ScreenHost>();
        host->changes.store = stage.store;
        takes->host = host;
        // No test in this fixture refreshes by hand after a swap, an undo or a removed line; they
        // count on this callback. Interactive changes are skipped, as are changes of any kind but
        // project.
        stage.store->onChange = [this](const EditorStoreChange& change) {
            if (change.kind == EditorStoreChange::Kind::project && !change.interactive)
                takes->refresh();
        };
        // The callback hears later changes only, so the choices for the starting project need this
        // call.
        takes->refresh();
    }

    // Looks the row up afresh on each call because a swap replaces the rows, so a pointer kept
    // from before could be stale. The panel must be open: with no content, or an index past the
    // last row, this is undefined behaviour.
    TakeRow* row(int index) const { return takes->content()->rows()[std::size_t(index)].data(); }

    // Declared first and so destroyed last, after the controller and player members that were
    // built from its context and host.
    PanelsStage stage{QSize(800, 1000), editWithTakes()};
    // Nothing writes a media file here, which is what makes playing a take fail in the last test
    // of this fixture.
    QTemporaryDir folder;
    std::shared_ptr<EditorMediaLibrary> library;
    std::shared_ptr<AlonePlayer> alone;
    std::shared_ptr<TakesController> takes;
    std::shared_ptr<ScreenHost> host;
};

TEST_F(TakesControllerTest, OnlyAClipHoldingALineWithTakesOpensThePanel)
{
    // Three lines make one choice, since the two retakes lead back to the same original.
    ASSERT_EQ(takes->choices().size(), 1u);
    takes->openTakes(clipB);
    EXPECT_EQ(stage.host->activePanel(), nullptr);
    EXPECT_EQ(takes->content(), nullptr);

    takes->openTakes(clipA);
    ui::test::drainEvents();
    ASSERT_NE(stage.host->activePanel(), nullptr);
    EXPECT_EQ(stage.host->activePanel()->panelTitle(), QStringLiteral("Takes"));
    EXPECT_EQ(stage.host->activePanel()->rows().size(), 3u);
    EXPECT_EQ(stage.store->selection(), EditorSelection::clip(clipA));
    EXPECT_TRUE(row(0)->checkVisible());
}

TEST_F(TakesControllerTest, ARowTapSwapsInOneUndoStepAndSaysSo)
{
    QStringList announced;
    // Declared after the list it writes to, so the token is destroyed before the list is.
    auto token = ui::accessibilityAnnouncements().sink([&](const QString& text) { announced << text; });
    takes->openTakes(clipA);
    ui::test::drainEvents();

    // The take in use: nothing happens.
    ui::test::tap(row(0), QPointF(row(0)->width() / 2, row(0)->height() / 2));
    EXPECT_EQ(stage.undoSteps(), 0);
    EXPECT_EQ(stage.haptics->count(YDVideoEditorCore::VideoFeel::snap), 0);
    EXPECT_TRUE(announced.isEmpty());

    ui::test::tap(row(2), QPointF(row(2)->width() / 2, row(2)->height() / 2));
    ui::test::drainEvents();
    EXPECT_EQ(stage.undoSteps(), 1);
    EXPECT_EQ(stage.haptics->count(YDVideoEditorCore::VideoFeel::snap), 1);
    EXPECT_EQ(announced, QStringList{QStringLiteral("Take swapped")});
    ASSERT_EQ(takes->choices().size(), 1u);
    EXPECT_EQ(takes->choices()[0].playing.id(), uuid(43));
    EXPECT_TRUE(row(2)->checkVisible()) << "the check mark moved with the swap";
    EXPECT_FALSE(row(0)->checkVisible());
    ASSERT_TRUE(takes->playingRange(takes->choices()[0]));
    // Compared with the clip the choice now names rather than with clipA, so the check holds even
    // where the swapped take sits in a clip with another id.
    EXPECT_EQ(stage.store->selection(), EditorSelection::clip(takes->choices()[0].clip));

    stage.store->undo();
    ui::test::drainEvents();
    EXPECT_EQ(takes->choices()[0].playing.id(), uuid(41));
    EXPECT_TRUE(row(0)->checkVisible());
}

TEST_F(TakesControllerTest, ThePanelClosesWhenItsChoiceIsGone)
{
    takes->openTakes(clipA);
    ui::test::drainEvents();
    ASSERT_NE(stage.host->activePanel(), nullptr);
    EXPECT_TRUE(host->changes.apply([](const EditProject& project) {
        EditProject plain = project;
        // The clips and the transcript stay. Losing the lines alone must empty the choices, and
        // the refresh that follows the change then closes the panel.
        plain.lines = {};
        return plain;
    }));
    ui::test::drainAndDelete();
    EXPECT_TRUE(takes->choices().empty());
    EXPECT_EQ(stage.host->activePanel(), nullptr);
    EXPECT_EQ(takes->content(), nullptr);
}

TEST_F(TakesControllerTest, TheTakeAlonePlaysItsPiecesInSourceOrder)
{
    YDVideoEditModel::ProjectLine line = lineOf(7, 0, 1);
    // The pieces are out of order and outside the line's own range of 0 to 1, so the expected
    // ranges can come from the pieces alone. Their lengths of 1, 1 and 0.5 add up to the take's
    // 2.5.
    line.pieces = {LinePiece(5, 6), LinePiece(1, 2), LinePiece(3, 3.5)};
    // This local hides the fixture's player of the same name for the rest of the test.
    const EditProject alone = takes->aloneProject(LineTake{{line}, QStringLiteral("w"), 2.5, false},
                                                  YDVideoEditModel::EditFit::fit);
    std::vector<std::pair<double, double>> ranges;
    for (const EditClip& clip : alone.clips)
        ranges.emplace_back(clip.inPoint, clip.outPoint);
    EXPECT_EQ(ranges, (std::vector<std::pair<double, double>>{{1, 2}, {3, 3.5}, {5, 6}}));
    for (const EditClip& clip : alone.clips) {
        EXPECT_EQ(clip.source, sourceA);
        EXPECT_EQ(clip.fit, YDVideoEditModel::EditFit::fit);
    }
    EXPECT_TRUE(alone.lines.empty());
    EXPECT_TRUE(alone.texts.empty());
    EXPECT_FALSE(alone.punchIn);
}

TEST_F(TakesControllerTest, ATakeThatCannotLoadSaysSo)
{
    takes->openTakes(clipA);
    ui::test::drainEvents();
    takes->playTake(uuid(42), takes->choices()[0].id);
    // The failure is reported later from the event loop, so the loop runs until a toast shows.
    // Checking straight after playTake could be too early.
    ASSERT_TRUE(runtime::test::runUntil([&] { return !stage.toastText().isEmpty(); }));
    EXPECT_EQ(stage.toastText(), QStringLiteral("Couldn't play that take"));
    EXPECT_EQ(stage.haptics->count(YDVideoEditorCore::VideoFeel::failure), 1);
    EXPECT_FALSE(row(1)->isPlaying());
}

TEST(TakesBadges, EachClipCountsTheTakesOfItsFirstChoice)
{
    // Clip A plays lines 41 and 44; 42 and 43 read 41 again, 45 reads 44 again.
    EditProject project = editWithTakes();
    std::vector<YDVideoEditModel::EditWord> words;
    for (int i = 0; i < 14; ++i)
        words.emplace_back(QStringLiteral("w%1").arg(i), i * 0.5, i * 0.5 + 0.4);
    project.transcripts = YDVideoEditModel::Transcripts{{sourceA, YDVideoEditModel::TranscriptWords(std::move(words))}};
    project.clips = {EditClip{.id = clipA, .source = sourceA, .inPoint = 0, .outPoint = 2.5},
                     EditClip{.id = clipB, .source = sourceB, .inPoint = 0, .outPoint = 1}};
    project.lines = {lineOf(41, 0, 1), lineOf(44, 1.5, 2.5), lineOf(42, 3, 4, uuid(41)), lineOf(43, 4, 5, uuid(42)),
                     lineOf(45, 5, 6, uuid(44))};

    for (const bool takesOn : {true, false}) {
        SCOPED_TRACE(takesOn);
        PanelsStage stage(QSize(800, 1000), project);
        // The feature has to be switched off before the controller is built from this context a
        // few lines down.
        if (!takesOn)
            stage.context.configuration.features = VideoEditorFeatures::all.subtracting(VideoEditorFeatures::takes);
        auto* timeline = new TimelineView(stage.context.theme, stage.root->view());
        stage.context.timeline = timeline;
        auto takes = std::make_shared<TakesController>(stage.context, stage.host.get(), nullptr);
        takes->refresh();
        if (takesOn) {
            ASSERT_EQ(takes->choices().size(), 2u);
            EXPECT_EQ(timeline->takeCounts, (QHash<QUuid, int>{{clipA, 3}}));
            takes->openTakes(clipA);
            ASSERT_NE(takes->content(), nullptr);
            // Opening the clip lands on the same first choice that the badge counted, so the
            // number shown matches the rows listed.
            EXPECT_EQ(takes->content()->choiceID, takes->choices()[0].id);
            EXPECT_EQ(takes->content()->rows().size(), 3u);
        } else {
            // The project still holds its retakes here; the missing feature alone leaves the
            // choices and the badges empty.
            EXPECT_TRUE(takes->choices().empty());
            EXPECT_TRUE(timeline->takeCounts.isEmpty());
        }
        ui::test::drainAndDelete();
    }
}

} // namespace
} // namespace YDVideoEditor::test

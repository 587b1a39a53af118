// A take played alone from the takes panel over real media: the row's ring fills in
// steps of the progress reports and the row returns to play once the take ends.

#include "YDVideoEditor/playback/AlonePlayer.h"
#include "YDVideoEditor/script-panels/TakesController.h"
#include "YDVideoEditor/testing/PanelsFixture.h"
#include "YDVideoEditor/tests/playback/PlaybackFixture.h"

#include <algorithm>

namespace YDVideoEditor::test {
namespace {

using runtime::test::drainEvents;
using runtime::test::runUntil;
using YDVideoEditModel::LineCutReason;
using YDVideoEditModel::LinePiece;
using YDVideoEditModel::ProjectLine;

class TakesPlaybackTest : public MediaFixture {
protected:
    // takeOf decides two fields at once: when set, the line carries the retake cut reason and
    // names the line it repeats; without it, both stay empty. The one piece spans the whole line.
    ProjectLine lineOf(int id, double start, double end, std::optional<QUuid> takeOf = std::nullopt) const
    {
        return ProjectLine(uuid(id), kLong, start, end, takeOf ? std::optional(LineCutReason::retake) : std::nullopt,
                           takeOf, std::nullopt, {LinePiece(start, end)}, std::nullopt, std::nullopt);
    }

    // Line 41 (0 ... 1 s) plays; line 42 reads it again over 1 ... 3 s: a 2 s take.
    EditProject edit() const
    {
        std::vector<YDVideoEditModel::EditWord> words;
        for (int i = 0; i < 6; ++i)
            words.emplace_back(QStringLiteral("w%1").arg(i), i * 0.5, i * 0.5 + 0.4);
        EditProject project;
        // The clip ends at 1 s, so the take's media (1 ... 3 s) lies outside the edit's own
        // playback and has to be played alone.
        project.clips = {EditClip{.id = clipA, .source = kLong, .inPoint = 0, .outPoint = 1}};
        project.transcripts = YDVideoEditModel::Transcripts{{kLong, YDVideoEditModel::TranscriptWords(std::move(words))}};
        project.lines = {lineOf(41, 0, 1), lineOf(42, 1, 3, uuid(41))};
        return project;
    }
};

TEST_F(TakesPlaybackTest, TheRingGrowsByAFortiethEveryTwentiethOfASecondOfATwoSecondTake)
{
    loadAll();
    PanelsStage stage(QSize(800, 1000), edit());
    PlaybackSeams seams;
    seams.project = [&] { return stage.store->project(); };
    seams.isOpen = [] { return true; };
    seams.learnDurations = [](const std::vector<QUuid>&) {};
    seams.showTakeLayer = [](std::shared_ptr<player::Player>) {};
    seams.hideTakeLayer = [] {};
    auto alone = std::make_shared<AlonePlayer>(library, seams);
    auto takes = std::make_shared<TakesController>(stage.context, stage.host.get(), alone);
    takes->refresh();
    takes->openTakes(clipA);
    drainEvents();
    ASSERT_EQ(takes->content()->rows().size(), 2u);
    TakeRow* row = takes->content()->rows()[1].data();

    takes->playTake(uuid(42), takes->choices()[0].id);
    std::vector<double> ends;
    bool started = false;
    int stops = 0;
    ASSERT_TRUE(runUntil(
        [&] {
            if (row->isPlaying()) {
                started = true;
                const double end = row->playButton()->ringEnd();
                // The predicate runs far more often than the ring moves. Recording changed values
                // alone keeps zero-length steps out of the median below.
                if (ends.empty() || end != ends.back())
                    ends.push_back(end);
            } else if (started) {
                // Counts once playing has been seen, so the idle row before the first frame isn't
                // mistaken for the end of the take.
                ++stops;
            }
            return stops > 0;
        },
        std::chrono::seconds(20)));
    drainEvents();
    EXPECT_FALSE(row->isPlaying());
    EXPECT_TRUE(row->playButton()->ringHidden());
    EXPECT_FALSE(alone->current());
    // A 2 s take reported each 0.05 s gives about 40 values. Asking for 20 tolerates missed
    // reports and also guarantees that steps isn't empty when its middle is read.
    ASSERT_GE(ends.size(), 20u);
    EXPECT_TRUE(std::is_sorted(ends.begin(), ends.end()));
    EXPECT_GT(ends.back(), 0.9);
    std::vector<double> steps;
    for (std::size_t i = 1; i < ends.size(); ++i)
        steps.push_back(ends[i] - ends[i - 1]);
    // The median ignores the odd double step left by a late report. One report is worth 0.05 / 2 =
    // 0.025 of the ring, and the tolerance accepts 0.017 ... 0.033.
    std::nth_element(steps.begin(), steps.begin() + long(steps.size() / 2), steps.end());
    EXPECT_NEAR(steps[steps.size() / 2], 1.0 / 40, 0.008) << "the middle step of the ring";
}

} // namespace
} // namespace YDVideoEditor::test

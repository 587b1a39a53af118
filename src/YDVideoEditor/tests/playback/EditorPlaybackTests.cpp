#include "YDVideoEditor/tests/playback/PlaybackFixture.h"

#include <cmath>

namespace YDVideoEditor::test {
namespace {

using runtime::test::drainEvents;
using runtime::test::runUntil;

class EditorPlaybackTest : public MediaFixture {
protected:
    void SetUp() override
    {
        MediaFixture::SetUp();
        loadAll();
        output = std::make_shared<player::testing::RecordingAudioOutput>();
        playback = std::make_shared<EditorPlayback>(recordingPlayer(output));
        playback->onPlayingChange = [this](bool playing) { reports.push_back(playing); };
        edit = projectOf({clip(kLong, 0, 3), clip(kShort, 0, 2)}); // 5 s
    }

    void settle()
    {
        ASSERT_TRUE(runUntil([&] { return !playback->isSeeking(); }));
        drainEvents();
    }

    std::shared_ptr<player::testing::RecordingAudioOutput> output;
    std::shared_ptr<EditorPlayback> playback;
    std::vector<bool> reports;
    YDVideoEditModel::EditProject edit;
};

TEST_F(EditorPlaybackTest, TenSeeksDuringOneMakeTwoAndThePositionReadsTheNewest)
{
    install(*playback, edit);
    settle();
    std::vector<double> landings;
    auto observer = playback->player()->addPeriodicTimeObserver(media::MediaTime(1, 30), [&](media::MediaTime time) {
        landings.push_back(time.seconds());
    });
    drainEvents();
    landings.clear();

    for (int index = 1; index <= 10; ++index) {
        playback->seek(index * 0.4, true);
        EXPECT_DOUBLE_EQ(playback->position(), index * 0.4);
    }
    settle();
    ASSERT_EQ(landings.size(), 2u) << "the running seek and the newest only";
    EXPECT_NEAR(landings[0], 0.4, 1e-3);
    EXPECT_NEAR(landings[1], 4.0, 1e-3);
    EXPECT_NEAR(playback->position(), 4.0, 1e-3);
}

TEST_F(EditorPlaybackTest, SeeksAreClampedToTheBuiltTimeline)
{
    struct Case {
        double target;
        bool built;
        double expected;
    };
    for (const Case& c : {Case{-3, true, 0}, Case{99, true, 5}, Case{2.5, true, 2.5}, Case{2.5, false, 0},
                          Case{NAN, true, 0}}) {
        SCOPED_TRACE(c.target);
        auto fresh = std::make_shared<EditorPlayback>(std::make_shared<player::Player>());
        if (c.built)
            install(*fresh, edit);
        fresh->seek(c.target, false);
        EXPECT_NEAR(*fresh->lastTarget(), c.expected, 1e-3);
    }
}

TEST_F(EditorPlaybackTest, PlayRewindsOnlyWithinTheLastTwentiethOfASecond)
{
    install(*playback, edit);
    for (const auto& [before, expected] : {std::pair{0.03, 0.0}, std::pair{0.06, 4.94}}) {
        SCOPED_TRACE(before);
        playback->seek(5 - before, true);
        settle();
        playback->play();
        EXPECT_NEAR(*playback->lastTarget(), expected, 1e-3);
        playback->pause();
        settle();
    }
    EXPECT_EQ(reports, (std::vector<bool>{true, false, true, false}));
}

TEST_F(EditorPlaybackTest, LoopsAreAtLeastATenthLongAndEndJustBeforeTheEnd)
{
    install(*playback, edit);
    struct Case {
        double start, end;
        double loopStart, loopEnd;
    };
    for (const Case& c : {Case{2, 2.02, 1.92, 2.02}, Case{0, 5, 0, 4.999}, Case{-1, 0.05, 0, 0.05}}) {
        SCOPED_TRACE(c.start);
        playback->playLoop(c.start, c.end);
        ASSERT_TRUE(playback->loop());
        EXPECT_NEAR(playback->loop()->lowerBound, c.loopStart, 1e-9);
        EXPECT_NEAR(playback->loop()->upperBound, c.loopEnd, 1e-9);
        playback->endLoop();
        EXPECT_FALSE(playback->loop());
        settle();
    }
    auto empty = std::make_shared<EditorPlayback>(std::make_shared<player::Player>());
    empty->playLoop(0, 1);
    EXPECT_FALSE(empty->loop());
}

TEST_F(EditorPlaybackTest, ALoopWrapsWithoutPausingAndARangeStopsAtItsEnd)
{
    install(*playback, edit);
    playback->playLoop(1.0, 1.2);
    settle();
    bool wrapped = false;
    ASSERT_TRUE(runUntil([&] {
        playback->tick();
        wrapped = wrapped || playback->isSeeking();
        return wrapped;
    }));
    EXPECT_TRUE(playback->isPlaying());
    EXPECT_NEAR(*playback->lastTarget(), 1.0, 1e-3);

    playback->playRange(3.0, 3.3);
    EXPECT_FALSE(playback->loop()) << "a range ends the loop";
    ASSERT_TRUE(runUntil([&] {
        playback->tick();
        return !playback->isPlaying();
    }));
    EXPECT_GE(playback->position(), 3.3 - 0.05);
    EXPECT_FALSE(playback->stopTime());
    EXPECT_EQ(reports.back(), false);
}

TEST_F(EditorPlaybackTest, ALoopEndingWithTheEditWrapsWhenThePlayerStopsAtTheEndBeforeATick)
{
    // A caption at the edit's end loops to the end: the player pauses itself there, and no
    // display-frame tick need come between the last picture and that pause.
    install(*playback, edit);
    playback->playLoop(4.7, 6);
    settle();
    const auto seeks = playback->seeksStarted();
    ASSERT_TRUE(runUntil([&] { return playback->seeksStarted() > seeks; }))
        << "the loop never started again: the player is at " << playback->position() << " s, "
        << (playback->isPlaying() ? "playing" : "paused");
    EXPECT_NEAR(*playback->lastTarget(), 4.7, 1e-3);
    settle();
    EXPECT_TRUE(playback->isPlaying());

    playback->endLoop();
    settle();
    playback->seek(4.8, true);
    settle();
    playback->play();
    ASSERT_TRUE(runUntil([&] { return !playback->isPlaying(); })) << "playing past the end";
    drainEvents();
    EXPECT_FALSE(playback->isPlaying()) << "with the loop ended, the end stays the end";
    EXPECT_NEAR(playback->position(), 5.0, 0.05);
}

TEST_F(EditorPlaybackTest, WithoutAnItemPlayAndRangesDoNothing)
{
    playback->play();
    playback->playRange(0, 1);
    playback->tick();
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(playback->isPlaying());
}

TEST_F(EditorPlaybackTest, AVolumeChangeReachesThePlayingItemWithoutARebuild)
{
    install(*playback, edit);
    settle();
    const auto item = playback->item;
    playback->play();
    ASSERT_TRUE(runUntil([&] { return output->frameCount() > 9600; })); // 0.2 s heard at full volume

    auto quiet = edit;
    auto clips = std::vector<YDVideoEditModel::EditClip>(quiet.clips.begin(), quiet.clips.end());
    for (auto& each : clips)
        each.volume = 0;
    quiet.clips = clips;
    ASSERT_TRUE(playback->applyCompositor(quiet, CompositorLayers{}));
    EXPECT_EQ(playback->item, item);
    EXPECT_EQ(playback->player()->currentItem(), item);
    EXPECT_TRUE(playback->isPlaying());

    // Two seconds on (stereo floats); the first of them may still hold what the device
    // and the mixing thread had in hand.
    const std::size_t changedAt = output->samples().size();
    ASSERT_TRUE(runUntil([&] { return output->samples().size() > changedAt + 4 * 48000; }));
    const auto samples = output->samples();
    const auto loudest = [&](std::size_t from, std::size_t to) {
        float peak = 0;
        for (std::size_t index = from; index < to; ++index)
            peak = std::max(peak, std::abs(samples[index]));
        return peak;
    };
    EXPECT_GT(loudest(0, 9600), 0.05f) << "the tone before";
    // The last second is silent.
    EXPECT_EQ(loudest(samples.size() - 48000 * 2, samples.size()), 0.0f);

    auto trimmed = edit;
    auto cut = std::vector<YDVideoEditModel::EditClip>(trimmed.clips.begin(), trimmed.clips.end());
    cut[0].outPoint = 2.5;
    trimmed.clips = cut;
    EXPECT_FALSE(playback->applyCompositor(trimmed, CompositorLayers{}));
    playback->pause();
}

// What the item draws is judged against the edit its video composition was last made
// for: the build's at first, then each applied one, and the build's again after a new
// build, however an earlier build was changed.
TEST_F(EditorPlaybackTest, AChangeOfWhatIsHeardOnlySwapsTheMixWithoutANewPictureOrASeek)
{
    const auto withClips = [](YDVideoEditModel::EditProject project, auto change) {
        auto clips = std::vector<YDVideoEditModel::EditClip>(project.clips.begin(), project.clips.end());
        change(clips[0]);
        project.clips = clips;
        return project;
    };
    const auto quieter = [&](const YDVideoEditModel::EditProject& project, double volume) {
        return withClips(project, [volume](auto& clip) { clip.volume = volume; });
    };
    const auto zoomed = [&](const YDVideoEditModel::EditProject& project, double zoom) {
        return withClips(project, [zoom](auto& clip) { clip.zoom = zoom; });
    };
    const auto installBuild = [&](const YDVideoEditModel::EditProject& project) {
        install(*playback, project);
        playback->compositor = CompositorLayers{}; // as a rebuild sets it
        settle();
    };
    struct Step {
        const char* name;
        YDVideoEditModel::EditProject project;
        bool newPicture;
    };
    installBuild(edit);
    const Step steps[] = {
        {"a volume", quieter(edit, 0.3), false},
        {"another volume", quieter(edit, 0.6), false},
        {"a zoom", zoomed(quieter(edit, 0.6), 2), true},
        {"a volume at that zoom", quieter(zoomed(edit, 2), 0.1), false},
        {"the zoom back as built", quieter(edit, 0.1), true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const auto picture = playback->item->videoComposition();
        const auto mix = playback->item->audioMix();
        const auto seeks = playback->seeksStarted();
        ASSERT_TRUE(playback->applyCompositor(step.project, CompositorLayers{}));
        EXPECT_NE(playback->item->audioMix(), mix) << "the new volume reaches the item";
        EXPECT_EQ(playback->item->videoComposition() != picture, step.newPicture);
        EXPECT_EQ(playback->seeksStarted(), seeks + (step.newPicture ? 1 : 0)) << "only a new picture is redrawn";
        settle();
    }

    // A new build of the zoomed edit draws the zoom: a volume beside it is heard only,
    // while the unzoomed edit the earlier build last took is a new picture now.
    installBuild(zoomed(edit, 2));
    const auto picture = playback->item->videoComposition();
    ASSERT_TRUE(playback->applyCompositor(quieter(zoomed(edit, 2), 0.5), CompositorLayers{}));
    EXPECT_EQ(playback->item->videoComposition(), picture);
    ASSERT_TRUE(playback->applyCompositor(quieter(edit, 0.1), CompositorLayers{}));
    EXPECT_NE(playback->item->videoComposition(), picture);

    // New layers are a new picture even when the edit is heard differently only.
    const auto layered = playback->item->videoComposition();
    CompositorLayers layers;
    layers.source.renderSize = QSizeF(720, 1280);
    ASSERT_TRUE(playback->applyCompositor(quieter(edit, 0.2), layers));
    EXPECT_NE(playback->item->videoComposition(), layered);
}

TEST_F(EditorPlaybackTest, OnlyChangesOfWhatTheItemIsMadeOfNeedARebuild)
{
    EXPECT_TRUE(playback->needsRebuild(edit, YDVideoEditorCore::CutoutMasks::empty())) << "nothing built";
    install(*playback, edit);
    const auto changed = [&](auto change) {
        auto project = edit;
        change(project);
        return playback->needsRebuild(project, YDVideoEditorCore::CutoutMasks::empty());
    };
    EXPECT_FALSE(changed([](auto&) {}));
    EXPECT_FALSE(changed([](auto& p) {
        YDVideoEditModel::EditText text;
        text.id = QUuid::createUuid();
        text.text = QStringLiteral("Hi");
        text.end = 1;
        p.texts = {text};
    }));
    EXPECT_FALSE(changed([](auto& p) { p.captions.enabled = !p.captions.enabled; }));
    EXPECT_TRUE(changed([](auto& p) { p.aspect = YDVideoEditModel::EditAspect::ratio1x1; }));
    EXPECT_TRUE(changed([](auto& p) { p.clips = {p.clips[0]}; }));
}

} // namespace
} // namespace YDVideoEditor::test

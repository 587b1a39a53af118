/*
 * Checks a whole export from project to movie file: the early refusals, the choice between a
 * direct export, the overlay pass and burning in, the separate sound mix, and what is left on disk
 * afterwards. Small real movies serve as sources, while scripted sessions take the encoder's place
 * and record what they were asked to do. A test starts an export, lets its session finish by
 * itself or drives it by hand with the manual clock, then looks at the report, the sessions made,
 * the progress and the folders. The mix tests call that one stage directly on a hand-built
 * composition.
 */
#include "YDVideoEditorCore/render/renderer/VideoRenderer.h"

#include "YDVideoEditorCore/composition/CompositionSlots.h"
#include "YDVideoEditorCore/report/AudioCleanerError.h"
#include "YDVideoEditorCore/testing/ScriptedExportSession.h"

#include "edit-model/YDVideoEditModel/CaptionLook.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/LogCapture.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

using namespace YDVideoEditorCore;
using YDVideoEditorCore::testing::ScriptedExportSession;
using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditFit;
using YDVideoEditModel::EditImage;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::EditText;
using YDVideoEditModel::EditVideoLayer;
using YDVideoEditModel::EditWord;
using namespace std::chrono_literals;

namespace {

// The number fills the last twelve digits, padded with zeros: 901 becomes 000000000901. Equal
// numbers give equal IDs, so clips, overlays and sources in one project need different ones.
QUuid rendererUuid(int n)
{
    return QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0')));
}

const QUuid kRendererTalk = rendererUuid(901);
const QUuid kPicture = rendererUuid(950);
const QUuid kSilent = rendererUuid(903);

// A composition that refuses every track after the first `allowed`.
class RefusingComposition final : public media::Composition {
public:
    explicit RefusingComposition(int allowed) : allowed_(allowed) {}
    media::CompositionTrackPtr addMutableTrack(media::MediaType type, media::TrackID preferred) override
    {
        // Refused calls are counted too, so once the limit is reached each later call is refused.
        // With 2 allowed, the first two calls see 0 and 1 and pass, and the third sees 2 and gets
        // null.
        if (added_++ >= allowed_)
            return nullptr;
        return media::Composition::addMutableTrack(type, preferred);
    }

private:
    int allowed_;
    int added_ = 0;
};

// The source is the talk; a test that needs another one changes it afterwards.
EditClip clip(int id, double inPoint, double outPoint)
{
    return EditClip{.id = rendererUuid(id), .source = kRendererTalk, .inPoint = inPoint, .outPoint = outPoint};
}

EditText text(int id)
{
    return EditText(rendererUuid(id), "Hello", 0, 1, 0.5, 0.2, 1, YDVideoEditModel::EditTextFont::system,
                    YDVideoEditModel::EditTextStyle::plain, "#FFFFFF");
}

// Captions have something to show only when they are enabled and their source has words, so both
// are set here. The words belong to the talk, so the project's clips must come from it. The
// project is taken by value and the caller's own stays without captions.
EditProject withCaptions(EditProject project, QString font)
{
    project.transcripts.set(kRendererTalk, YDVideoEditModel::TranscriptWords{EditWord("Hello", 0.1, 0.5)});
    project.captions.enabled = true;
    project.captions.look.font = std::move(font);
    return project;
}

CutoutMasks::Loaded maskPiece(double start, double end)
{
    CutoutMasks::Loaded piece;
    // The segment says where the piece lies in the source, while the file's own range starts at
    // zero: a piece from 2.01 to 3.985 has a file range of 0 to 1.975. The URL stays empty because
    // the tests using this compare ranges and open no mask file.
    piece.segment = {kRendererTalk, QStringLiteral("v1"), CutoutMethod::person, start, end, QUrl()};
    piece.fileRange = media::MediaTimeRange{media::MediaTime::zero(), media::MediaTime::fromSeconds(end - start)};
    return piece;
}

// The source movies are shared by the whole suite, while each test has its own temporary folder,
// output folder, clock and list of sessions. This keeps leftover files and progress of one test
// out of the next.
class VideoRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Tests only read these files. PrerenderedMixTest inherits this function, so it runs again
        // for that suite and points dir_ at a folder of its own.
        dir_ = new QTemporaryDir();
        media::testing::writeTestMedia(dir_->filePath("talk.mp4"),
                                       {.width = 160, .height = 90, .frameCount = 60, .audioSeconds = 2});
        media::testing::writeTestMedia(dir_->filePath("silent.mp4"), {.width = 160, .height = 90, .frameCount = 30});
    }
    static void TearDownTestSuite() { delete dir_; }

    void SetUp() override
    {
        ASSERT_TRUE(temporary.isValid());
        ASSERT_TRUE(out.isValid());
        destination = QUrl::fromLocalFile(out.filePath("movie.mp4"));
    }

    // Builds a renderer tied to this fixture: it waits on the manual clock, writes its temporary
    // files where leftovers() looks, and adds each session it makes to the list. The factory keeps
    // a pointer to the fixture, so the renderer must not be used after the test.
    VideoRenderer renderer(VideoRenderer::Options options = {})
    {
        VideoRenderer::Environment environment;
        environment.clock = clock;
        environment.temporaryFolder = temporary.path();
        environment.makeSession = [this](std::shared_ptr<const media::Composition> composition) {
            auto session = ScriptedExportSession::make(std::move(composition));
            // The flag is read when the session is made, not when the renderer is, so a test may
            // clear it any time before it starts the export. A session without a script stays open
            // until the test completes, stalls or cancels it.
            if (scripted)
                session->script = [](const QUrl& url) {
                    media::testing::writeTestMedia(url.toLocalFile(), {.width = 1080, .height = 1920, .frameCount = 3});
                };
            sessions.push_back(session);
            return session;
        };
        return VideoRenderer(options, environment);
    }

    runtime::TaskHandle<ExportReport> start(const VideoRenderer& renderer, EditProject project,
                                            VideoRenderer::Media media = {{kRendererTalk, talkAsset()}},
                                            OverlayImages images = {})
    {
        // Renderer, project, media and images are captured by copy, so callers can pass
        // temporaries such as renderer(). The destination and the progress list are the fixture's.
        return runtime::spawnOnMain([=, this]() {
            return renderer.exportVideo({.project = project,
                                         .media = media,
                                         .images = images,
                                         .masks = CutoutMasks{},
                                         .settings = YDVideoEditModel::ExportSettings(),
                                         .features = YDVideoEditModel::VideoEditorFeatures::all,
                                         .audioCleaner = AudioCleaner::create(temporary.filePath("CleanAudio")),
                                         .destination = destination,
                                         .progress = [this](double p) { reported.push_back(p); }});
        });
    }

    // Nothing moves the manual clock here, so this suits exports whose sessions end by themselves,
    // which means leaving scripted at true.
    ExportReport run(const VideoRenderer& renderer, EditProject project, OverlayImages images = {})
    {
        return runtime::test::runUntilDone(start(renderer, std::move(project), {{kRendererTalk, talkAsset()}}, images), 20s);
    }

    static std::shared_ptr<media::Asset> talkAsset()
    {
        return media::Asset::make(QUrl::fromLocalFile(dir_->filePath("talk.mp4")));
    }

    // Only files with the renderer's prefix count; the CleanAudio folder made by start() in the
    // same place does not.
    QStringList leftovers() const { return QDir(temporary.path()).entryList({"ydvideoeditor-*"}, QDir::Files); }

    inline static QTemporaryDir* dir_ = nullptr;
    QTemporaryDir temporary;
    QTemporaryDir out;
    QUrl destination;
    // True lets each session write a small movie and finish; false leaves its state to the test.
    bool scripted = true;
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    // In the order they were made, so the size tells how many sessions an export needed and
    // sessions[0] is the first.
    std::vector<std::shared_ptr<ScriptedExportSession>> sessions;
    std::vector<double> reported;
};

} // namespace

TEST_F(VideoRendererTest, AProjectWithoutClipsFailsBeforeAnythingIsLoaded)
{
    EditProject project;
    // The media is empty as well, so a check of the sources made first would have nothing to find.
    // The error must come from the clips.
    auto handle = start(renderer(), project, /*media*/ {});
    try {
        runtime::test::runUntilDone(handle);
        FAIL() << "expected emptyProject";
    } catch (const VideoRendererError& error) {
        EXPECT_EQ(error, VideoRendererError::emptyProject());
        EXPECT_STREQ(error.what(), "The edit has no clips.");
    }
    EXPECT_TRUE(sessions.empty());
    // Not even a starting 0 is reported.
    EXPECT_TRUE(reported.empty());
}

TEST_F(VideoRendererTest, ASourceMissingFromTheMediaFailsWithItsID)
{
    EditProject project;
    EditClip other = clip(2, 0, 1);
    other.source = rendererUuid(777);
    // The first clip's source is present and only the second one's is missing, so a check that
    // stopped at the first clip would miss it.
    project.clips = {clip(1, 0, 1), other};
    try {
        runtime::test::runUntilDone(start(renderer(), project));
        FAIL() << "expected missingSource";
    } catch (const CompositionError& error) {
        EXPECT_EQ(error, CompositionError::missingSource(rendererUuid(777)));
    }
}

TEST_F(VideoRendererTest, AnImportedCaptionFontThatIsNotLoadedFailsOnlyWhenThereAreWords)
{
    EditProject project;
    project.clips = {clip(1, 0, 1)};
    const QUuid font = rendererUuid(555);
    const QString custom = YDVideoEditModel::CaptionFontID::custom(font);
    // The try block below would pass quietly if nothing were thrown, so the throw is checked on
    // its own first.
    EXPECT_THROW(VideoRenderer::checkCaptionFont(withCaptions(project, custom)), VideoRendererError);
    try {
        VideoRenderer::checkCaptionFont(withCaptions(project, custom));
    } catch (const VideoRendererError& error) {
        EXPECT_EQ(error, VideoRendererError::captionFontUnavailable(font));
        EXPECT_EQ(error.userText(), "The captions' font didn't load. Try again.");
    }
    EditProject silent = project;
    // Captions are on and ask for the missing font, but no transcript is set, so nothing would be
    // drawn with it.
    silent.captions.enabled = true;
    silent.captions.look.font = custom;
    EXPECT_NO_THROW(VideoRenderer::checkCaptionFont(silent));                                    // no words
    EXPECT_NO_THROW(VideoRenderer::checkCaptionFont(withCaptions(project, "montserrat-black"))); // built in
}

// Overlays need the separate pass only when they can lie on top of the finished picture. A video
// layer in the project, or a track below the clips, moves them into compositing instead, and the
// answer is false.
TEST_F(VideoRendererTest, TheOverlayTreeIsNeededForLayerOverlaysAndCaptions)
{
    EditProject plain;
    plain.clips = {clip(1, 0, 1)};
    EditProject withText = plain;
    withText.texts = {text(20)};
    EditProject withImage = plain;
    withImage.images = {EditImage(rendererUuid(21), kPicture, 0, 1, 0.5, 0.5, 0.3)};
    EditProject withVideoLayer = withText;
    // Copied from withText, so this project holds both the text and the video layer; the layer
    // alone turns the answer from true to false.
    withVideoLayer.videos = {EditVideoLayer(rendererUuid(22), kRendererTalk, 0, 0, 1, 1, 1, 1, 0.5, 0.5, 0.4)};
    EditProject onNegativeTrack = plain;
    EditText under = text(23);
    under.track = -1;
    onNegativeTrack.texts = {under};
    // The picture is found by the ID the image overlay names. Without this entry there is nothing
    // to draw for it, which is the case expected to give false.
    const OverlayImages pictures{{kPicture, QImage(10, 10, QImage::Format_ARGB32_Premultiplied)}};

    struct Case {
        const char* name;
        EditProject project;
        OverlayImages images;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"nothing over the clips", plain, {}, false},
        {"a text", withText, {}, true},
        {"an image with its picture", withImage, pictures, true},
        {"an image whose picture is missing", withImage, {}, false},
        {"a text beside a video layer is composited", withVideoLayer, {}, false},
        {"a text on a negative track is composited", onNegativeTrack, {}, false},
        {"captions with words", withCaptions(plain, "montserrat-black"), {}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoRenderer::needsCoreAnimationPass(c.project, c.images), c.expected) << c.name;
}

TEST_F(VideoRendererTest, ClipsAreUncutWhenTheirMasksFallShortByMoreThanTwoHundredthsOfASecond)
{
    struct Case {
        const char* name;
        bool removeBackground;
        std::vector<CutoutMasks::Loaded> pieces;
        bool uncut;
    };
    // The clip runs from 0 to 4 and up to 0.02 s may be uncovered. In the first case the hole from
    // 2 to 2.01 is 0.01 s and the end is 0.015 s short, so both pass. An end at 3.97 is 0.03 s
    // short and fails, as does a hole of 0.5 s in the middle even though the end is covered.
    const std::vector<Case> cases = {
        {"covered to 0.015 s short", true, {maskPiece(0, 2), maskPiece(2.01, 3.985)}, false},
        {"covered to 0.03 s short", true, {maskPiece(0, 3.97)}, true},
        {"a gap between pieces", true, {maskPiece(0, 1), maskPiece(1.5, 4)}, true},
        {"no masks at all", true, {}, true},
        {"not asking for a cutout", false, {}, false},
    };
    for (const Case& c : cases) {
        EditProject project;
        EditClip cut = clip(1, 0, 4);
        cut.removeBackground = c.removeBackground;
        project.clips = {cut};
        CutoutMasks masks;
        // An empty list is not stored, so that case tests a source with no entry at all.
        if (!c.pieces.empty())
            masks.loaded[kRendererTalk] = c.pieces;
        EXPECT_EQ(VideoRenderer::uncutClips(project, masks).contains(rendererUuid(1)), c.uncut) << c.name;
    }
}

TEST_F(VideoRendererTest, ADirectExportReplacesTheDestinationInOneSession)
{
    // A file already at the destination must neither stop the export nor survive it.
    QFile old(destination.toLocalFile());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier file");
    old.close();

    EditProject project;
    project.clips = {clip(1, 0, 1), clip(2, 1.5, 2)};
    const ExportReport report = run(renderer(), project);
    // A direct export has no fallback reason, as nothing was tried before it.
    EXPECT_EQ(report, ExportReport(ExportReport::Path::direct, std::nullopt, {}));
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_TRUE(sessions[0]->shouldOptimizeForNetworkUse());
    EXPECT_EQ(sessions[0]->audioTimePitchAlgorithm(), media::AudioTimePitchAlgorithm::spectral);
    // The session's range is as long as the composition, so no clip is cut off at the end.
    EXPECT_EQ(sessions[0]->timeRange().duration, sessions[0]->composition()->duration());
    EXPECT_EQ(sessions[0]->url(), destination);
    // The earlier file is 15 bytes long, so a size above 100 can't be its own.
    EXPECT_GT(QFileInfo(destination.toLocalFile()).size(), 100); // the new movie, not the earlier file
    ASSERT_FALSE(reported.empty());
    // Without a separate mix the output stage has the whole range from 0 to 1.
    EXPECT_DOUBLE_EQ(reported.front(), 0);
    EXPECT_DOUBLE_EQ(reported.back(), 1);
}

TEST_F(VideoRendererTest, WithoutTheOverlayPassTheOverlaysAreBurnedInByTheOneSession)
{
    EditProject project;
    project.clips = {clip(1, 0, 1)};
    project.texts = {text(20)};
    // Switching the tool off is a fallback too: the report carries a reason although nothing
    // failed.
    const ExportReport report = run(renderer({.usesCoreAnimationTool = false}), project);
    EXPECT_EQ(report.path, ExportReport::Path::burnedIn);
    EXPECT_EQ(report.fallbackReason, "The Core Animation tool crashes exports in the simulator");
    // The composition goes straight to the destination with its own mix: no movie
    // between, no second session reading it back.
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0]->url(), destination);
    EXPECT_EQ(sessions[0]->videoComposition()->renderSize(), QSizeF(1080, 1920));
    EXPECT_TRUE(sessions[0]->audioMix());
    // Burning in goes through no temporary file, even for a moment that a failed cleanup could
    // reveal.
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(VideoRendererTest, TheBurnInReportsItsSessionsFractionAsTheOverlayPassDoes)
{
    // The session is driven by hand here, so that each fraction can be checked before the next one
    // is set.
    scripted = false;
    EditProject project;
    project.clips = {clip(1, 0, 1)};
    project.texts = {text(20)};
    auto handle = start(renderer({.usesCoreAnimationTool = false}), project);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !sessions.empty() && sessions[0]->url(); }, 20s));
    // The session has its destination as soon as the export starts; the watch that reads
    // its state starts on a later turn, and must be waiting on the clock before it moves.
    runtime::test::drainEvents();
    for (const double fraction : {0.3, 0.8}) {
        sessions[0]->setState(ScriptedExportSession::Status::exporting, fraction);
        clock->advance(100ms);
        runtime::test::drainEvents();
        // The fraction arrives unscaled, 0.3 as 0.3, because no mix has taken a share of the
        // progress.
        EXPECT_DOUBLE_EQ(reported.back(), fraction);
    }
    sessions[0]->complete();
    EXPECT_EQ(runtime::test::runUntilDone(handle, 20s).path, ExportReport::Path::burnedIn);
    // The session's last fraction was 0.8; the closing 1 comes from the export itself once the
    // session is done.
    EXPECT_DOUBLE_EQ(reported.back(), 1.0);
    EXPECT_EQ(sessions.size(), 1u);
}

TEST_F(VideoRendererTest, AFailedOverlayPassFallsBackWithItsReasonAndRestartsTheProgress)
{
    EditProject project;
    project.clips = {clip(1, 0, 1)};
    project.texts = {text(20)};
    const ExportReport report = run(renderer({.failsCoreAnimationPass = true}), project);
    EXPECT_EQ(report.path, ExportReport::Path::burnedIn);
    // The reason is a fixed beginning followed by the error's own text, which here happens to say
    // nearly the same.
    EXPECT_EQ(report.fallbackReason, "The Core Animation pass failed: The Core Animation pass failed.");
    EXPECT_EQ(sessions.size(), 1u); // the burn-in's: no session with the overlay pass was made
    EXPECT_EQ(std::count(reported.begin(), reported.end(), 0.0), 2); // the output stage's start, twice
}

TEST_F(VideoRendererTest, AStalledOverlayPassFailsTheExportWithoutBurningIn)
{
    scripted = false;
    EditProject project;
    project.clips = {clip(1, 0, 1)};
    project.texts = {text(20)};
    auto handle = start(renderer(), project);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !sessions.empty() && sessions[0]->url(); }, 20s));
    // Allows up to 70 s of clock time in 100 ms steps, turning the loop after each so that the
    // progress checks can run, and leaves early once the export ends.
    for (int step = 0; step < 700 && !handle.isFinished(); ++step) {
        clock->advance(100ms);
        runtime::test::drainEvents();
    }
    ASSERT_TRUE(handle.isFinished());
    // A failed overlay pass falls back to burning in, but a stall ends the export: a second
    // session here would mean the fallback was taken.
    EXPECT_THROW(handle.get(), VideoRendererError);
    EXPECT_EQ(sessions.size(), 1u);
    EXPECT_FALSE(QFile::exists(destination.toLocalFile()));
}

TEST_F(VideoRendererTest, CancellingDuringTheOverlayPassEndsTheExportWithoutBurningIn)
{
    scripted = false;
    EditProject project;
    project.clips = {clip(1, 0, 1)};
    project.texts = {text(20)};
    auto handle = start(renderer(), project);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !sessions.empty() && sessions[0]->url(); }, 20s));
    handle.cancel();
    runtime::test::drainEvents();
    ASSERT_TRUE(handle.isFinished());
    // Cancellation also leaves the overlay pass as an exception. It must reach the caller as it is
    // and not be taken for a failed pass, which would start burning in.
    EXPECT_THROW(handle.get(), runtime::CancellationError);
    EXPECT_TRUE(sessions[0]->wasCancelled());
    EXPECT_EQ(sessions.size(), 1u);
    EXPECT_FALSE(QFile::exists(destination.toLocalFile()));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(VideoRendererTest, CancellingTheBurnInCancelsItsSessionAndLeavesNoFile)
{
    scripted = false;
    EditProject project;
    project.clips = {clip(1, 0, 1)};
    project.texts = {text(20)};
    auto handle = start(renderer({.usesCoreAnimationTool = false}), project);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !sessions.empty() && sessions[0]->url(); }, 20s));
    handle.cancel();
    runtime::test::drainEvents();
    // Waiting on the task rethrows what ended it, so the cancellation shows here.
    EXPECT_THROW(runtime::test::runUntilDone(handle), runtime::CancellationError);
    EXPECT_TRUE(sessions[0]->wasCancelled());
    EXPECT_EQ(sessions.size(), 1u);
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_FALSE(QFile::exists(destination.toLocalFile()));
}

TEST_F(VideoRendererTest, LevellingWithoutAnySoundMakesNoMixYetStartsTheOutputAtATenth)
{
    EditProject project;
    EditClip silent = clip(1, 0, 1);
    silent.source = kSilent;
    project.clips = {silent};
    project.audioCleanup.level = true;
    // The silent movie is the only entry in the media, as the default holds just the talk.
    const auto handle = start(renderer(), project,
                              {{kSilent, media::Asset::make(QUrl::fromLocalFile(dir_->filePath("silent.mp4")))}});
    const ExportReport report = runtime::test::runUntilDone(handle, 20s);
    EXPECT_EQ(report.path, ExportReport::Path::direct);
    ASSERT_FALSE(reported.empty());
    // Levelling sets aside the first tenth of the progress for the mix. With no sound that stage
    // has nothing to do, but the output still starts at 0.1.
    EXPECT_DOUBLE_EQ(reported.front(), 0.1);
    EXPECT_TRUE(leftovers().isEmpty());
}

// Runs only the mix stage, on compositions built by hand from the talk. The renderer, folders and
// progress list come from the base fixture.
class PrerenderedMixTest : public VideoRendererTest {
protected:
    // The talk's two seconds of sound on one audio track at half volume, plus a picture.
    BuiltComposition built(std::shared_ptr<media::Composition> composition, bool withSound = true)
    {
        const auto asset = talkAsset();
        const auto tracks = runtime::test::runTask([asset]() { return asset->loadTracks(); });
        BuiltComposition result;
        result.composition = composition;
        result.audioMix = std::make_shared<media::AudioMix>();
        for (const auto& track : tracks) {
            // Leaving out the sound track gives a composition with picture only, while its audio
            // mix exists but is empty.
            if (track->mediaType == media::MediaType::audio && !withSound)
                continue;
            auto added = composition->addMutableTrack(track->mediaType);
            added->insertTimeRange(track->timeRange, track, media::MediaTime::zero());
            if (track->mediaType == media::MediaType::audio) {
                media::AudioMixInputParameters parameters(added->trackID());
                // The half volume gives the mix a setting of its own, so tests can tell whether
                // the stage cleared it or left it alone.
                parameters.setVolume(0.5f, media::MediaTime::zero());
                result.audioMix->setInputParameters({parameters});
            }
        }
        return result;
    }

    // The composition is passed by value, but its tracks and audio mix sit behind shared pointers,
    // so what the stage changes is visible in the caller's copy. The renderer is captured by
    // reference, which holds because runTask returns only after the task has ended.
    std::optional<VideoRenderer::PrerenderedMix> prerender(BuiltComposition composition)
    {
        const VideoRenderer made = renderer();
        return runtime::test::runTask(
            [&made, composition, this]() {
                return made.prerenderMix(composition, [this](double m) { reported.push_back(m); });
            },
            20s);
    }
};

TEST_F(PrerenderedMixTest, TheMixReplacesTheAudioTracksWithOneLimitedFile)
{
    const BuiltComposition composition = built(std::make_shared<media::Composition>());
    const auto mix = prerender(composition);
    ASSERT_TRUE(mix);
    const auto audio = composition.composition->tracks(media::MediaType::audio);
    ASSERT_EQ(audio.size(), 1u);
    // The one audio track left must play the mixed file; a count of one alone would also fit the
    // talk's own track left in place.
    EXPECT_EQ(audio.front()->segments().front().sourceTrack, mix->track.track);
    // The half volume is already in the mixed file. Had the setting stayed, it would be applied a
    // second time.
    EXPECT_TRUE(composition.audioMix->inputParameters().empty());
    EXPECT_TRUE(QFileInfo(mix->url.toLocalFile()).fileName().startsWith("ydvideoeditor-mix-"));
    EXPECT_NEAR(mix->track.timeRange.duration.seconds(), composition.composition->duration().seconds(), 0.001);
    ASSERT_FALSE(reported.empty());
    EXPECT_NEAR(reported.back(), 0.1, 1e-9); // the mix's share of the callback it is given
    // A successful mix leaves its file in place because the composition now plays it, so the
    // caller removes it when done.
    VideoRenderer::removeMixFile(mix);
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(PrerenderedMixTest, ACompositionWithoutSoundMakesNoFile)
{
    runtime::test::LogCapture log;
    const BuiltComposition composition = built(std::make_shared<media::Composition>(), /*withSound*/ false);
    EXPECT_FALSE(prerender(composition));
    EXPECT_TRUE(leftovers().isEmpty());
    // Having no sound is an ordinary case, so it returns no mix and logs nothing.
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(PrerenderedMixTest, NoRoomForTheMixedTrackFailsLoudlyAndLeavesNoFile)
{
    // The talk's picture and sound use up the two allowed tracks while the composition is built,
    // so the first one refused is the track for the finished mix.
    const BuiltComposition composition = built(std::make_shared<RefusingComposition>(2));
    try {
        prerender(composition);
        FAIL() << "expected cannotAddTrack";
    } catch (const CompositionError& error) {
        EXPECT_EQ(error, CompositionError::cannotAddTrack());
    }
    // The error is thrown past the point where a caller would get the mix to remove, so the stage
    // has to clean up after itself.
    EXPECT_TRUE(leftovers().isEmpty());
}

namespace {

// Mixed audio that never arrives until released.
class HeldChunks final : public AudioChunks {
public:
    // The flag is shared with the test, so it stays valid for a read that is still waiting when
    // the mix has been given up.
    explicit HeldChunks(std::shared_ptr<std::atomic<bool>> released) : released_(std::move(released)) {}
    int channels() const override { return 2; }
    std::optional<AudioChunk> read(int) override
    {
        // Waits in real time, not on the manual clock: moving the clock never lets this go, only
        // the flag does. Once released it returns no chunk, which reads as the end of the sound.
        while (!released_->load())
            std::this_thread::sleep_for(1ms);
        return std::nullopt;
    }

private:
    std::shared_ptr<std::atomic<bool>> released_;
};

} // namespace

TEST_F(PrerenderedMixTest, AStalledMixLeavesTheCompositionToMixItsOwnAudio)
{
    runtime::test::LogCapture log;
    const BuiltComposition composition = built(std::make_shared<media::Composition>());
    // Kept from before the mix, to compare the tracks themselves afterwards and not just their
    // number.
    const auto audioBefore = composition.composition->tracks(media::MediaType::audio);
    auto released = std::make_shared<std::atomic<bool>>(false);
    VideoRenderer made = renderer();
    // Replaces the decoder on this renderer alone, before the task below takes its copy of it.
    made.environment.openMixDecoder = [released](std::shared_ptr<const media::Composition>,
                                                 std::shared_ptr<const media::AudioMix>,
                                                 media::MediaTime) -> runtime::Task<std::unique_ptr<AudioChunks>> {
        co_return std::make_unique<HeldChunks>(released);
    };
    auto handle = runtime::spawnOnMain([made, composition]() { return made.prerenderMix(composition, {}); });
    runtime::test::drainEvents();
    // Up to 120 steps of 100 ms give the stall 12 s of clock time to be noticed.
    for (int step = 0; step < 120 && !handle.isFinished(); ++step) {
        clock->advance(100ms);
        runtime::test::drainEvents();
    }
    ASSERT_TRUE(handle.isFinished());
    // A stall gives no mix and no exception, so the export can go on with the composition's own
    // sound.
    EXPECT_FALSE(handle.get());
    // Lets the held read return, so that its thread can leave the loop.
    released->store(true);
    // Tracks and volume setting must both be as before. A half-made change, such as tracks removed
    // with no mix to replace them, would export without sound.
    EXPECT_EQ(composition.composition->tracks(media::MediaType::audio), audioBefore);
    EXPECT_EQ(composition.audioMix->inputParameters().size(), 1u);
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_EQ(log.count("Exporting the mix without limiting it again: the mix stalled"), 1);
}

TEST_F(VideoRendererTest, AFailingMixFailsTheExportBeforeTheDestinationIsTouched)
{
    QFile earlier(destination.toLocalFile());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("the user's earlier movie");
    earlier.close();

    EditProject project;
    project.clips = {clip(1, 0, 1)};
    // Levelling is what brings in the mix stage, and so the decoder replaced below.
    project.audioCleanup.level = true;
    VideoRenderer made = renderer();
    made.environment.openMixDecoder = [](std::shared_ptr<const media::Composition>,
                                         std::shared_ptr<const media::AudioMix>,
                                         media::MediaTime) -> runtime::Task<std::unique_ptr<AudioChunks>> {
        // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
        // error is therefore kept in the task and appears when that is awaited, not at the call.
        throw AudioCleanerError(AudioCleanerError::Code::unreadable);
        co_return nullptr;
    };
    // Unlike a stall, a decoder's error is not passed over: it ends the export and reaches the
    // caller with its own type.
    EXPECT_THROW(runtime::test::runUntilDone(start(made, project), 20s), AudioCleanerError);
    // The mix comes before the output session, so with no session made nothing could have written
    // to the destination.
    EXPECT_TRUE(sessions.empty());
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "the user's earlier movie");
    EXPECT_TRUE(leftovers().isEmpty());
}

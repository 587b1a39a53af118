/*
 * Drives a real preview pipeline, player and media library through loading, edits, drags and
 * closing, and checks what comes out. The shared fixture passes the pipeline callbacks that read
 * its `project` and append every item, still picture and overlay tree to lists, so a test edits
 * the project, notifies the pipeline and compares the lists. Delays run on a manual clock and pass
 * only when a test advances it, while decoding, seeking and file work take real time and are
 * waited for. Nearly every test therefore opens first, then alternates edits, clock steps and
 * checks.
 */
#include "YDVideoEditor/playback/PreviewPipeline.h"

#include "YDVideoEditor/tests/playback/PlaybackFixture.h"
#include "platform/net/URLError.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/testing/LowestPriority.h"

#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"
#include "platform/layers/LayerEvaluator.h"

#include <QElapsedTimer>

#include <algorithm>

#include <set>

#include <gmock/gmock.h>

namespace YDVideoEditor::test {
namespace {

using runtime::test::drainEvents;
using runtime::test::runUntil;
using YDVideoEditModel::EditImage;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::EditText;
using YDVideoEditorCore::OverlayLayerBuilder;
using namespace std::chrono_literals;

EditorTheme standardTheme()
{
    return EditorTheme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr};
}

// Keeps the pipeline's calls in one list in order of arrival, so a test can compare the whole
// sequence and would notice a missing, repeated or swapped call.
class RecordingPipelineHost : public PreviewPipelineHost {
public:
    std::vector<QString> calls;
    void mediaDidLoad() override { calls.push_back(QStringLiteral("mediaDidLoad")); }
    void refreshTools() override { calls.push_back(QStringLiteral("refreshTools")); }
    void editorDidOpen() override { calls.push_back(QStringLiteral("editorDidOpen")); }
};

EditText textAt(double x, double start = 0, double end = 5)
{
    EditText text;
    // The id is the same on each call, so assigning textAt(0.7) over textAt(0.3) reads as one text
    // that moved, not as one text removed and another added.
    text.id = QUuid::fromString(QStringLiteral("{0b6a3c55-8d58-4a53-8a3e-7d3d0c1e2f10}"));
    text.text = QStringLiteral("Hello");
    text.start = start;
    text.end = end;
    text.x = x;
    return text;
}

class PreviewPipelineTest : public MediaFixture {
protected:
    // Table tests also call this by hand to get new parts for each case. It leaves `items`,
    // `stills`, `roots` and the other recorded lists as they are, so what an earlier case recorded
    // is still there.
    void SetUp() override
    {
        MediaFixture::SetUp();
        project = projectOf({clip(kLong, 0, 3), clip(kShort, 0, 2)});
        clock = std::make_shared<runtime::ManualClock>();
        playback = std::make_shared<EditorPlayback>(std::make_shared<player::Player>(), clock);
        // Set before any pipeline exists, so the first item is recorded too. A change to no item
        // is recorded as a null entry, which the test of an edit without clips relies on.
        playback->onItemChange = [this](const std::shared_ptr<media::PlayerItem>& item) { items.push_back(item); };
        loading = std::make_unique<EditorLoadingView>(standardTheme());
        loading->setUp();
        toast = std::make_unique<EditorToastView>(standardTheme());
        host = std::make_shared<RecordingPipelineHost>();
        // Comes last because it copies the clock, the host and the bare pointers of the two views
        // as they are now; a part replaced afterwards would not reach the pipeline.
        makePipeline();
    }

    // A pipeline over the fixture's parts and `library`.
    void makePipeline()
    {
        PlaybackSeams seams;
        // Reads the fixture's project at the moment of the call. A test can therefore change
        // `project` in place, and the pipeline sees the change the next time it asks.
        seams.project = [this] { return project; };
        // Overwrites instead of appending: `learned` holds the ids of the latest call only.
        seams.learnDurations = [this](const std::vector<QUuid>& ids) { learned = ids; };
        seams.setStillFrame = [this](std::optional<QImage> picture) { stills.push_back(picture); };
        seams.installOverlayRoot = [this](layers::LayerPtr root, QSizeF, auto) { roots.push_back(root); };
        seams.playheadTime = [this] { return playback->position(); };
        seams.overlaysChanged = [this] { ++overlayChanges; };
        seams.captionsUnderField = [this] { return underField; };
        pipeline = std::make_shared<PreviewPipeline>(
            PreviewPipeline::Parts{.library = library,
                                   .playback = playback,
                                   .seams = seams,
                                   .theme = standardTheme(),
                                   .loadingView = loading.get(),
                                   .toast = toast.get(),
                                   .clock = clock},
            host);
    }

    // Loads and waits for both the end of loading and an item. The second condition looks at the
    // whole `items` list, so a test that opens again has to clear the list first or an old item
    // ends the wait early. A failed assertion in this helper leaves the helper, not the calling
    // test.
    void open()
    {
        pipeline->loadMedia();
        ASSERT_TRUE(runUntil([&] { return !pipeline->isLoadingMedia() && !items.empty(); }));
        settle();
    }
    // Waits for the player's own seeking without moving the manual clock, so pending delays stay
    // pending. The final drain delivers events that the finished seek queued.
    void settle()
    {
        ASSERT_TRUE(runUntil([&] { return !playback->isSeeking(); }));
        drainEvents();
    }
    // Moves the manual clock, then runs what became due, so a check right after this call sees the
    // effect of a timer that expires exactly at the new time.
    void advance(std::chrono::milliseconds by)
    {
        clock->advance(by);
        drainEvents();
    }
    // Follows the order the pipeline needs: the project changes first, then the pipeline is told.
    // With `interactive` set the edit counts as one step of a drag, otherwise as a committed edit.
    void change(std::function<void(EditProject&)> edit, bool interactive = false)
    {
        edit(project);
        pipeline->projectDidChange(interactive);
        drainEvents(); // the tasks it started arm their timers
    }

    EditProject project;
    std::shared_ptr<runtime::ManualClock> clock;
    std::shared_ptr<EditorPlayback> playback;
    std::unique_ptr<EditorLoadingView> loading;
    std::unique_ptr<EditorToastView> toast;
    std::shared_ptr<RecordingPipelineHost> host;
    // Declared after the views, so this reference is released before them at destruction; the
    // pipeline holds bare pointers to both views.
    std::shared_ptr<PreviewPipeline> pipeline;
    std::vector<std::shared_ptr<media::PlayerItem>> items;
    std::vector<std::optional<QImage>> stills;
    std::vector<layers::LayerPtr> roots;
    std::vector<QUuid> learned;
    std::vector<int> underField;
    int overlayChanges = 0;
};

TEST_F(PreviewPipelineTest, OpensBehindProgressAndShowsTheFirstFrame)
{
    pipeline->loadMedia();
    EXPECT_TRUE(pipeline->isLoadingMedia());
    EXPECT_EQ(loading->titleLabel()->text(), QStringLiteral("Preparing footage"));
    EXPECT_EQ(loading->alpha(), 1.0);
    // Keeps the highest value seen during the wait, because progress is only of interest while
    // loading runs and what the bar shows afterwards proves nothing.
    double shownProgress = 0;
    ASSERT_TRUE(runUntil([&] {
        shownProgress = std::max(shownProgress, loading->progressView()->progress());
        return !pipeline->isLoadingMedia();
    }));
    EXPECT_GT(shownProgress, 0.0) << "progress reached the loading view";
    EXPECT_EQ(host->calls, (std::vector<QString>{"mediaDidLoad", "refreshTools", "editorDidOpen"}));
    // The ids come in the order of the clips on the timeline.
    EXPECT_EQ(learned, (std::vector<QUuid>{kLong, kShort}));
    ASSERT_EQ(items.size(), 1u);
    ASSERT_TRUE(items[0]);
    // The two clips last 3 s and 2 s, which makes 5 s; the margin allows for media whose real
    // length is slightly off.
    EXPECT_NEAR(playback->duration(), 5.0, 0.05);
    EXPECT_FALSE(loading->isUserInteractionEnabled()) << "the cover lets touches through";

    // The first frame arrives on its own after loading ends, so it needs a separate wait. Its
    // number is read back from the picture itself, which proves it is the take's frame 0 and not
    // just any frame.
    ASSERT_TRUE(runUntil([&] { return playback->player()->videoOutput()->currentFrame().has_value(); }));
    EXPECT_EQ(media::testing::readFrameNumber(playback->player()->videoOutput()->currentFrame()->image), 0);
    ASSERT_TRUE(runUntil([&] { return !stills.empty(); }));
    // Two checks, because an entry may be an empty optional, meaning the still was cleared, or may
    // hold a picture that is null.
    ASSERT_TRUE(stills.back());
    EXPECT_FALSE(stills.back()->isNull());
}

// Takes whose picture or sound starts after zero, as joined files (ffmpeg's concat) and
// many muxers write them: the paused editor shows the take's first picture at once.
TEST_F(PreviewPipelineTest, AStreamThatStartsLateShowsItsFirstPictureWhilePaused)
{
    QTemporaryDir scratch;
    const QString picture = scratch.filePath(QStringLiteral("picture.mp4"));
    const QString sound = scratch.filePath(QStringLiteral("sound.m4a"));
    // The fill colour is the one looked for at the end of each case. An empty answer from the
    // helper is taken as success, here and for the other ffmpeg runs.
    ASSERT_EQ(media::testing::runFfmpeg({"-f", "lavfi", "-i", "color=c=0xe08020:size=320x240:rate=30:duration=3",
                                         "-c:v", "libx264", "-bf", "2", "-g", "30", picture}),
              QString());
    ASSERT_EQ(media::testing::runFfmpeg({"-f", "lavfi", "-i", "sine=f=440:duration=3", "-c:a", "aac", sound}),
              QString());
    struct Case {
        const char* name;
        double pictureStart;
        double soundStart;
    };
    const Case cases[] = {
        {"both at zero", 0, 0},
        {"picture at 21 ms", 0.021, 0},
        {"picture at 0.5 s", 0.5, 0},
        {"picture at 1 s", 1, 0},
        {"sound at 21 ms", 0, 0.021},
        {"sound at 0.5 s", 0, 0.5},
        {"sound at 1 s", 0, 1},
        {"picture at 0.5 s, sound at 1 s", 0.5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new id for each case gives each its own file and keeps media loaded for an earlier
        // case from being used again.
        const QUuid id = QUuid::createUuid();
        // In ffmpeg, -itsoffset applies to the input that follows it, so picture and sound each
        // get their own shift. Copying the streams keeps the encoded pictures as they are and
        // changes only their times.
        ASSERT_EQ(media::testing::runFfmpeg({"-itsoffset", QString::number(c.pictureStart), "-i", picture,
                                             "-itsoffset", QString::number(c.soundStart), "-i", sound, "-map",
                                             "0:v", "-map", "1:a", "-c", "copy", provider->pathFor(id)}),
                  QString());
        project = projectOf({clip(id, 0, 2.5)});
        // Without this the item of the previous case would satisfy the wait in open().
        items.clear();
        open();
        ASSERT_FALSE(items.empty());
        ASSERT_TRUE(items.back());
        EXPECT_FALSE(playback->isPlaying());
        const auto frame = playback->player()->videoOutput()->currentFrame();
        ASSERT_TRUE(frame);
        // The picture, not the black of a track with nothing yet to show.
        const QColor centre = frame->image.pixelColor(frame->image.width() / 2, frame->image.height() / 2);
        // The margin allows for lossy coding and colour conversion, yet still tells the fill from
        // black: the expected channels are 224, 128 and 32, so black misses each of them by more
        // than 24.
        EXPECT_NEAR(centre.red(), 0xe0, 24);
        EXPECT_NEAR(centre.green(), 0x80, 24);
        EXPECT_NEAR(centre.blue(), 0x20, 24);
    }
}

TEST_F(PreviewPipelineTest, ATakeIsDrawnFromItsProxyOnceItLandsAndInEveryLaterItem)
{
    QTemporaryDir cache;
    // Proxies of anything from 720p at 30 fps: the fixture's takes.
    library = EditorMediaLibrary::make(
        provider, images,
        YDVideoEditorCore::PreviewProxies::create({.folder = cache.path(), .pixelRateAbove = 1280.0 * 720.0 * 30.0 - 1}));
    // The pipeline made in SetUp was given the earlier library, so a new one is needed for this
    // library to be used at all.
    makePipeline();
    // The takes' whole width in the picture, for their frame numbers.
    project.aspect = YDVideoEditModel::EditAspect::ratio16x9;
    open();
    const auto standInsOf = [](const std::shared_ptr<media::PlayerItem>& item) {
        return item ? item->pictureStandIns() : nullptr;
    };
    // Both proxies are made at the lowest priority: the wait lasts while that work runs.
    ASSERT_TRUE(runtime::test::runWhileTheLowestPriorityRuns(
        [&] {
            // Asks the current item afresh on each pass, as the proxies reach an item that is
            // already playing back. Two entries mean one for each source.
            const auto standIns = standInsOf(playback->player()->currentItem());
            return standIns && standIns->size() == 2;
        },
        "both takes' proxies in the item"))
        << (standInsOf(playback->player()->currentItem()) ? standInsOf(playback->player()->currentItem())->size() : 0)
        << " of the item's pictures have their proxy";
    EXPECT_EQ(playback->player()->currentItem(), items.back()) << "the item stays; only its pictures' files change";
    // A set, because the order in which the proxies finish is not fixed.
    std::set<QUrl> files;
    for (const auto& [source, proxy] : *standInsOf(playback->player()->currentItem())) {
        files.insert(source);
        EXPECT_TRUE(proxy->url.toLocalFile().startsWith(cache.path()));
    }
    EXPECT_EQ(files, (std::set<QUrl>{QUrl::fromLocalFile(provider->pathFor(kLong)),
                                     QUrl::fromLocalFile(provider->pathFor(kShort))}));
    // Each picture is still the take's at its time.
    for (const auto& [at, number] : {std::pair{1.5, 45}, std::pair{4.0, 30}}) {
        // At 30 frames a second, 1.5 s into the first clip is frame 45. The second clip starts at
        // 3 s, so 4.0 s on the timeline is 1 s into its take, frame 30. A proxy with shifted times
        // would show another number.
        playback->seek(at, true);
        settle();
        ASSERT_TRUE(playback->player()->videoOutput()->currentFrame());
        EXPECT_EQ(media::testing::readFrameNumber(playback->player()->videoOutput()->currentFrame()->image), number);
    }
    // A new build draws from them from the start.
    change([](EditProject& p) {
        auto clips = std::vector(p.clips.begin(), p.clips.end());
        clips[0].outPoint = 2;
        p.clips = clips;
    });
    advance(40ms);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(standInsOf(items.back()), library->pictureStandIns());
}

TEST_F(PreviewPipelineTest, ThumbnailsWaitUntilThePlayerShowsTheFirstFrame)
{
    // Once false it stays false, so a single still delivered ahead of the player's frame fails the
    // test even if later ones come in order.
    bool frameBeforeStill = true;
    // Only two callbacks are given, and no loading view or toast, so this also requires a load to
    // get by without the rest.
    PlaybackSeams seams;
    seams.project = [this] { return project; };
    seams.setStillFrame = [&](std::optional<QImage>) {
        frameBeforeStill = frameBeforeStill && playback->player()->videoOutput()->currentFrame().has_value();
        // Only the arrival counts here, so an empty entry is stored in place of the picture.
        stills.emplace_back();
    };
    pipeline = std::make_shared<PreviewPipeline>(
        PreviewPipeline::Parts{
            .library = library, .playback = playback, .seams = seams, .theme = standardTheme(), .clock = clock},
        host);
    pipeline->loadMedia();
    EXPECT_TRUE(library->thumbnailsHeld());
    bool frameAtRelease = false;
    ASSERT_TRUE(runUntil([&] {
        // Sampled before the hold is looked at in the same pass. When the wait ends, the value
        // therefore tells whether a frame was there by the time the hold was found released.
        frameAtRelease = playback->player()->videoOutput()->currentFrame().has_value();
        return !library->thumbnailsHeld();
    }));
    EXPECT_TRUE(frameAtRelease) << "held until the first frame was shown";
    ASSERT_TRUE(runUntil([&] { return !stills.empty(); }));
    EXPECT_TRUE(frameBeforeStill) << "the still was decoded after the player's frame";

    // Once per editor: a later load (a clip of a new source) holds nothing.
    auto clips = std::vector(project.clips.begin(), project.clips.end());
    // This source is not loaded yet, so the edit starts a second load. The check follows at once,
    // while that load is still under way, which is when a renewed hold would show.
    clips.push_back(clip(kAbsent, 0, 1));
    project.clips = clips;
    pipeline->projectDidChange(false);
    EXPECT_FALSE(library->thumbnailsHeld());
}

TEST_F(PreviewPipelineTest, TheHoldOnThumbnailsEndsWhenNoFrameCanCome)
{
    struct Case {
        const char* name;
        std::function<void(EditProject&)> edit;
        bool waitForTheLoad;
        bool heldUntilClosed;
    };
    // Without clips the end of loading also ends the hold. A load still running, or one that
    // failed, keeps it until the pipeline is cancelled.
    const Case cases[] = {
        {"an edit without clips", [](EditProject& p) { p.clips = {}; }, true, false},
        {"closed while loading", [](EditProject&) {}, false, true},
        {"a failed load", [](EditProject& p) { p.clips = {clip(kAbsent, 0, 1)}; }, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a pipeline that has not loaded yet, since the hold is made only on the
        // first load.
        SetUp();
        c.edit(project);
        pipeline->loadMedia();
        // The case that closes early skips the wait, so that cancelAll() meets a load in progress.
        if (c.waitForTheLoad)
            ASSERT_TRUE(runUntil([&] { return !pipeline->isLoadingMedia(); }));
        EXPECT_EQ(library->thumbnailsHeld(), c.heldUntilClosed);
        pipeline->cancelAll(); // the editor closes
        EXPECT_FALSE(library->thumbnailsHeld());
    }
}

TEST_F(PreviewPipelineTest, LoadFailuresShowTheirTexts)
{
    const QString offline = QStringLiteral("You're offline. Connect to the internet and try again.");
    const QString notDownloaded = QStringLiteral("Some clips didn't download. Check your connection and try again.");
    struct Case {
        const char* name;
        std::exception_ptr failure;
        bool missingFile;
        QString detail;
    };
    using Code = net::URLError::Code;
    // Time-outs, a missing connection and code -1020 count as being offline. Other URL errors,
    // other exceptions and a file that is simply absent share the second text. The -1020 case
    // passes a bare number, so the choice has to work on the code's value and not only on named
    // codes.
    const Case cases[] = {
        {"missing file", nullptr, true, notDownloaded},
        {"timed out", std::make_exception_ptr(net::URLError(Code::timedOut)), false, offline},
        {"no internet", std::make_exception_ptr(net::URLError(Code::notConnectedToInternet)), false, offline},
        {"data not allowed", std::make_exception_ptr(net::URLError(-1020L)), false, offline},
        {"bad answer", std::make_exception_ptr(net::URLError(Code::badServerResponse)), false, notDownloaded},
        {"host error", std::make_exception_ptr(std::runtime_error("disk full")), false, notDownloaded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        provider->failure = c.failure;
        if (c.missingFile)
            project = projectOf({clip(kLong, 0, 1), clip(kAbsent, 0, 1)});
        pipeline->loadMedia();
        ASSERT_TRUE(runUntil([&] { return !pipeline->isLoadingMedia(); }));
        EXPECT_EQ(loading->titleLabel()->text(), QStringLiteral("Couldn't load the footage"));
        EXPECT_EQ(loading->detailLabel()->text(), c.detail);
        EXPECT_FALSE(loading->retryButton()->isHidden());
        EXPECT_EQ(loading->alpha(), 1.0);
        // Not even mediaDidLoad may be reported, as the media never loaded completely.
        EXPECT_TRUE(host->calls.empty());
        EXPECT_TRUE(items.empty());
    }
    // Retrying after the cause went away opens the editor.
    provider->failure = nullptr;
    // The last case used the fixture's own project, whose takes both exist, so removing the
    // failure is enough. The same pipeline loads again, which shows that a failed load leaves it
    // usable.
    open();
    EXPECT_EQ(host->calls.back(), QStringLiteral("editorDidOpen"));
}

// A clip cut at times past the end of its take (kShort lasts 2 s) would play black and
// silent: the editor says so and does not open, whether its media was loaded just now or
// already; clips that end at or a little past the end open as always.
TEST_F(PreviewPipelineTest, AClipPastTheEndOfItsFootageShowsAFailure)
{
    const struct {
        const char* name;
        double in, out;
        bool opens;
    } cases[] = {
        {"past the end", 6.2, 11.3, false},
        {"running past", 1.0, 3.0, false},
        {"to the end", 1.0, 2.0, true},
        {"a frame past", 1.0, 2.04, true},
    };
    for (const auto& c : cases) {
        for (const bool loadedBefore : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (loadedBefore ? ", loaded before" : ""));
            SetUp();
            // With everything loaded beforehand the pipeline has nothing to wait for and takes its
            // direct way to opening, which must make the same check.
            if (loadedBefore)
                loadAll();
            project = projectOf({clip(kLong, 0, 3), clip(kShort, c.in, c.out)});
            pipeline->loadMedia();
            ASSERT_TRUE(runUntil([&] { return !pipeline->isLoadingMedia(); }));
            // The static check is called with the sources the library now has, to show that it
            // agrees with what the pipeline decided.
            EXPECT_EQ(PreviewPipeline::clipPastItsFootage(project, library->sources()).has_value(), !c.opens);
            if (c.opens) {
                ASSERT_TRUE(runUntil([&] { return !items.empty(); }));
                EXPECT_EQ(host->calls.back(), QStringLiteral("editorDidOpen"));
                continue;
            }
            EXPECT_EQ(loading->titleLabel()->text(), QStringLiteral("Couldn't load the footage"));
            EXPECT_EQ(loading->detailLabel()->text(), PreviewPipeline::pastFootageMessage);
            // Trying again reads the same footage: only closing is offered.
            EXPECT_TRUE(loading->retryButton()->isHidden());
            EXPECT_FALSE(loading->closeButton()->isHidden());
            EXPECT_EQ(loading->alpha(), 1.0);
            // SetUp does not empty `items`, so the cases that open must stay at the end of the
            // table; one placed earlier would leave an item behind and fail this line.
            EXPECT_TRUE(items.empty());
            // Counts one name instead of expecting no calls at all: the media itself did load
            // here, so other calls to the host may have been made.
            EXPECT_EQ(std::count(host->calls.begin(), host->calls.end(), QStringLiteral("editorDidOpen")), 0);
        }
    }
}

TEST_F(PreviewPipelineTest, WithNothingMissingItOpensAtOnceAndBuildsOnce)
{
    loadAll();
    // Counted after loadAll(), which may ask the provider itself; only requests made by the
    // pipeline are to show up as a difference.
    const std::size_t asked = provider->requests.size();
    pipeline->loadMedia();
    // No events run between the call and these checks, so opening must be complete when
    // loadMedia() returns.
    EXPECT_FALSE(pipeline->isLoadingMedia());
    EXPECT_EQ(host->calls, (std::vector<QString>{"editorDidOpen"}));
    EXPECT_EQ(items.size(), 1u);
    EXPECT_TRUE(loading->titleLabel()->text().isEmpty()) << "no progress was shown";
    EXPECT_EQ(provider->requests.size(), asked);
}

TEST_F(PreviewPipelineTest, ThreeTrimsWithinThirtyMillisecondsBuildOnceFortyAfterTheLast)
{
    open();
    ASSERT_EQ(items.size(), 1u);
    // The trims fall at 0, 10 and 20 ms, and each one restarts the wait. The loop ends at 30 ms,
    // 10 ms after the last trim, so the build is due at 60 ms.
    for (double out : {2.9, 2.8, 2.7}) {
        change([out](EditProject& p) {
            auto clips = std::vector(p.clips.begin(), p.clips.end());
            clips[0].outPoint = out;
            p.clips = clips;
        });
        advance(10ms);
    }
    EXPECT_EQ(items.size(), 1u);
    advance(29ms); // 39 ms after the last trim
    EXPECT_EQ(items.size(), 1u);
    advance(1ms);
    ASSERT_EQ(items.size(), 2u);
    // The last trim wins: 2.7 s plus the second clip's 2 s.
    EXPECT_NEAR(playback->duration(), 4.7, 1e-6);
    // Long enough for a timer left over from an earlier trim to expire; it must not build a second
    // time.
    advance(100ms);
    EXPECT_EQ(items.size(), 2u);
}

TEST_F(PreviewPipelineTest, ATextMovedWhilePausedIsRedrawnWithoutABuild)
{
    project.texts = {textAt(0.3)};
    open();
    const std::size_t treesBefore = roots.size();
    ASSERT_GT(treesBefore, 0u);
    const QString name = project.texts[0].id.toString(QUuid::WithoutBraces);
    // Finds the text's layer by its id, written with or without braces. If no name matches it
    // falls back to the first layer, or to null when the tree is empty.
    const auto layerOf = [&](const layers::LayerPtr& root) -> layers::LayerPtr {
        for (const auto& layer : root->sublayers()) {
            if (layer->name.contains(name, Qt::CaseInsensitive) || layer->name.contains(project.texts[0].id.toString()))
                return layer;
        }
        return root->sublayers().empty() ? nullptr : root->sublayers().front();
    };
    // Copied before the edit, so it can be compared with the layer in the tree that follows.
    const QRectF before = layerOf(roots.back())->frame;
    const auto seeksBefore = playback->seeksStarted();

    change([](EditProject& p) { p.texts = {textAt(0.7)}; });
    EXPECT_EQ(items.size(), 1u) << "texts are drawn by the overlays";
    ASSERT_EQ(roots.size(), treesBefore + 1);
    EXPECT_GT(layerOf(roots.back())->frame.center().x(), before.center().x());
    // The seek may already have finished while the events drained.
    EXPECT_EQ(playback->seeksStarted(), seeksBefore + 1) << "the paused frame is drawn again";
    settle();
    advance(100ms);
    EXPECT_EQ(items.size(), 1u);
}

TEST_F(PreviewPipelineTest, ADragGetsPartialTreesAtMostEveryThirtyMillisecondsThenAFullOne)
{
    project.texts = {textAt(0.3)};
    open();
    const std::size_t trees = roots.size();
    std::vector<std::size_t> treesAfterStep;
    // Steps come every 10 ms from 0 ms. The first starts a 30 ms wait that later steps do not
    // restart, so a tree appears at the end of step 3. Step 4 starts the next wait, which ends
    // with step 6, and step 7 the one that ends with step 9. A wait restarted by each step would
    // give no tree until the drag paused.
    for (int step = 1; step <= 9; ++step) {
        change([step](EditProject& p) { p.texts = {textAt(0.3 + step * 0.02)}; }, true);
        advance(10ms);
        treesAfterStep.push_back(roots.size() - trees);
    }
    // One partial tree 30 ms after the first step, then one each 30 ms while steps come.
    EXPECT_EQ(treesAfterStep, (std::vector<std::size_t>{0, 0, 1, 1, 1, 2, 2, 2, 3}));
    EXPECT_TRUE(pipeline->overlayIsPartial());
    // While the tree is partial, replacing a single layer must do nothing; the count in the next
    // check stays at 3.
    pipeline->replaceOverlayLayer(project.texts[0].id, project);
    EXPECT_EQ(roots.size() - trees, 3u) << "no swap in a partial tree";

    // The end of the drag brings the full tree within this call, with no clock step: the fourth
    // tree.
    pipeline->projectDidChange(false);
    EXPECT_FALSE(pipeline->overlayIsPartial());
    EXPECT_EQ(roots.size() - trees, 4u);
    EXPECT_EQ(items.size(), 1u);
}

// Captions over `source`: line 0 from 0 s, line 1 from 2 s.
EditProject withCaptions(EditProject project, const QUuid& source, const QString& first)
{
    project.captions.enabled = true;
    project.transcripts.set(source,
                            YDVideoEditModel::TranscriptWords{YDVideoEditModel::EditWord(first, 0, 0.4),
                                                              YDVideoEditModel::EditWord(QStringLiteral("there"), 0.5, 0.9),
                                                              YDVideoEditModel::EditWord(QStringLiteral("later"), 2, 2.5)});
    return project;
}

// Looks at direct children only and returns null when no name matches.
layers::LayerPtr namedLayer(const layers::LayerPtr& root, const QString& name)
{
    for (const auto& layer : root->sublayers())
        if (layer->name == name)
            return layer;
    return nullptr;
}

// The pictures of a layer, where they show: equal when the preview draws the same.
std::vector<std::pair<QRectF, QImage>> picturesOf(const layers::Layer& layer)
{
    std::vector<std::pair<QRectF, QImage>> pictures;
    for (const auto& element : layers::flatten(layer))
        pictures.emplace_back(element.frame, element.image);
    return pictures;
}

// Each key typed in the field changes the words of the line under it, hidden there: a
// partial tree places that line by its frame and leaves its picture to a worker; as the
// field lets it go the line shows drawn with its new words, whether the worker is done
// (its picture is used) or not yet (drawn then).
TEST_F(PreviewPipelineTest, TheLineUnderTheFieldIsPlacedAtOnceAndDrawnBeforeItShows)
{
    project = withCaptions(project, kLong, QStringLiteral("Hello"));
    open();
    underField = {0};
    for (const bool waitsForTheWorker : {false, true}) {
        SCOPED_TRACE(waitsForTheWorker ? "the field closes after the worker drew" : "the field closes at once");
        // The two passes type different words. With the same words the second pass could find the
        // picture drawn for the first and would not test the waiting.
        const QString typed = waitsForTheWorker ? QStringLiteral("Hellooo") : QStringLiteral("Helloo");
        change([&](EditProject& p) { p = withCaptions(p, kLong, typed); }, true);
        advance(30ms);
        ASSERT_TRUE(pipeline->overlayIsPartial());
        const layers::LayerPtr root = roots.back();

        // The line as a tree of the typed words draws it.
        OverlayLayerBuilder fresh;
        // A separate builder draws the typed words in full as the reference, using the pipeline's
        // render size and the timeline's length so that the frames are comparable.
        const auto lines = YDVideoEditModel::captionLines(project);
        const auto expected = fresh.captionLineLayer(lines[0], 0, project.captions, pipeline->renderSize(),
                                                     YDVideoEditModel::timeline(project).duration);
        ASSERT_TRUE(expected);
        const auto framed = namedLayer(root, QStringLiteral("caption-0"));
        ASSERT_TRUE(framed);
        EXPECT_EQ(framed->frame, expected->frame) << "the field is placed where the drawn line will be";
        EXPECT_TRUE(framed->sublayers().empty()) << "nothing drawn on the main thread";
        ASSERT_EQ(pipeline->framedCaptions().size(), 1u);
        // Taken now because drawFramedCaptions() empties the list.
        const auto key = pipeline->framedCaptions()[0].key;

        if (waitsForTheWorker)
            ASSERT_TRUE(runUntil([&] { return pipeline->overlayBuilder().pictures->raster(key).has_value(); }));
        pipeline->drawFramedCaptions();
        EXPECT_TRUE(pipeline->framedCaptions().empty());
        // Looked up again in the same root: the drawn line has to appear in the tree already
        // shown, without a new tree being installed.
        const auto shown = namedLayer(root, QStringLiteral("caption-0"));
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->frame, expected->frame);
        EXPECT_EQ(picturesOf(*shown), picturesOf(*expected)) << "the typed words, neither old nor missing";
        if (waitsForTheWorker) {
            const auto drawn = pipeline->overlayBuilder().pictures->raster(key);
            ASSERT_TRUE(drawn && drawn->words.front().image);
            const auto elements = layers::flatten(*shown);
            // The content check above would also pass for a line drawn a second time. Copies of a
            // QImage share their cache key while a separately drawn one has its own, so a match
            // proves the worker's picture was used.
            EXPECT_TRUE(std::any_of(elements.begin(), elements.end(), [&](const layers::FlatElement& element) {
                return element.image.cacheKey() == drawn->words.front().image->cacheKey();
            })) << "the worker's picture, not one drawn again";
        }
    }

    // Without a field, a key's line is drawn in the tree.
    underField.clear();
    change([&](EditProject& p) { p = withCaptions(p, kLong, QStringLiteral("Hi")); }, true);
    advance(30ms);
    EXPECT_TRUE(pipeline->framedCaptions().empty());
    EXPECT_FALSE(namedLayer(roots.back(), QStringLiteral("caption-0"))->sublayers().empty());
}

TEST_F(PreviewPipelineTest, CompositorElementsAreReusedPerUnchangedItem)
{
    const QUuid pictures[] = {QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
    std::vector<EditImage> overlays;
    for (const QUuid& picture : pictures) {
        EditImage image(QUuid::createUuid(), picture, 0, 4, 0.5, 0.5, 0.3);
        image.track = -1; // behind the main video: drawn by the compositor
        overlays.push_back(image);
    }
    images->pictures[pictures[0]] = solidPicture(Qt::green);
    images->pictures[pictures[1]] = solidPicture(Qt::green); // the third fails at first
    project.images = overlays;
    open();
    // The failure is known only after the library has tried, so this waits for the id to be listed
    // as failed before the toast and the elements are checked.
    ASSERT_TRUE(runUntil([&] { return library->failedOverlays().contains(pictures[2]); }));
    drainEvents();
    EXPECT_EQ(toast->label()->text(), QStringLiteral("Some images couldn't load"));
    ASSERT_TRUE(playback->compositor);
    const auto first = playback->compositor->elements;
    ASSERT_EQ(first.size(), 2u) << "an image without its picture is left out";

    auto moved = project;
    // `overlays` is separate from project.images, so the project keeps this picture at 0.5. The
    // later builds from `project` can therefore be compared with `first` again.
    overlays[1].x = 0.2;
    moved.images = overlays;
    const auto afterMove = pipeline->makeCompositorLayers(moved).elements;
    ASSERT_EQ(afterMove.size(), 2u);
    EXPECT_EQ(afterMove[0], first[0]);
    EXPECT_NE(afterMove[1].frame, first[1].frame);

    // The missing picture arrives: only its item is drawn anew.
    images->pictures[pictures[2]] = solidPicture(Qt::magenta, 100, 100);
    // Fetches the picture through the library beforehand, so that it is available when the
    // elements are made. The task holds its own reference to the library.
    ASSERT_TRUE(runtime::test::runTask([library = library, id = pictures[2]] { return library->overlayImage(id); }));
    const auto withPicture = pipeline->makeCompositorLayers(project).elements;
    ASSERT_EQ(withPicture.size(), 3u);
    EXPECT_EQ(withPicture[0], first[0]);
    EXPECT_EQ(withPicture[1], first[1]);
    EXPECT_EQ(withPicture[2].image.size(), QSize(100, 100));

    // The render size follows the stored aspect; nothing drawn at 720×1280 is reused.
    project.aspect = YDVideoEditModel::EditAspect::ratio1x1;
    const auto square = pipeline->makeCompositorLayers(project).elements;
    ASSERT_EQ(square.size(), 3u);
    // Only the first two have a counterpart in `first`, which was made while the third picture was
    // missing.
    for (std::size_t index = 0; index < 2; ++index)
        EXPECT_NE(square[index].frame, first[index].frame);
}

TEST_F(PreviewPipelineTest, ANewerStillFrameRequestWinsOverASlowerOlderOne)
{
    open();
    // The 2.5 s picture is cached; the 0.75 s one must be decoded, so it finishes last.
    const auto cached = runtime::test::runTask([library = library] { return library->thumbnail(kLong, 2.5); });
    ASSERT_TRUE(cached);
    // Both requests are made with no events run between them, so the older one cannot have
    // delivered its picture before the newer one is made.
    playback->seek(0.75, true);
    pipeline->showStillFrame();
    playback->seek(2.5, true);
    pipeline->showStillFrame();
    settle();
    ASSERT_TRUE(runUntil([&] { return !stills.empty(); }));
    // A while more for the older request, perhaps still decoding: it must not replace it.
    QElapsedTimer waited;
    waited.start();
    // Measured in real time, because decoding does not follow the manual clock. The wait above may
    // already be satisfied by the still from opening, so this period also gives the newer request
    // time to arrive.
    while (waited.elapsed() < 1000)
        drainEvents();
    ASSERT_TRUE(stills.back());
    // An equal cache key means the very picture cached for 2.5 s, not merely one that looks like
    // it. The first clip starts at zero, so timeline and take times are the same here.
    EXPECT_EQ(stills.back()->cacheKey(), cached->cacheKey());
}

TEST_F(PreviewPipelineTest, ARebuildKeepsPlayingAndClampsToTheNewEnd)
{
    open();
    playback->seek(4.0, true);
    settle();
    playback->play();
    ASSERT_TRUE(playback->isPlaying());
    // The second clip goes: 3 s remain, so playing goes on just before the new end.
    change([](EditProject& p) { p.clips = {p.clips[0]}; });
    advance(40ms);
    ASSERT_EQ(items.size(), 2u);
    // The old position of 4.0 s lies past the new end at 3 s, so the target becomes 3 − 0.001. A
    // target exactly at the end would leave nothing to play.
    EXPECT_NEAR(*playback->lastTarget(), 2.999, 1e-6);
    EXPECT_TRUE(playback->isPlaying());
    settle();
    // Playback must still reach the new end and stop there by itself; tick() is called by hand to
    // let it notice.
    ASSERT_TRUE(runUntil([&] {
        playback->tick();
        return !playback->isPlaying();
    }));
}

TEST_F(PreviewPipelineTest, AnEditWithoutClipsHasNoItemAndClearsTheStill)
{
    open();
    ASSERT_TRUE(runUntil([&] { return !stills.empty(); }));
    project.clips = {};
    // Builds at once without the delay that follows an edit, so no clock step is needed before the
    // checks.
    pipeline->rebuild();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items.back());
    EXPECT_FALSE(playback->player()->currentItem());
    ASSERT_FALSE(stills.empty());
    EXPECT_FALSE(stills.back()) << "the canvas is cleared";
}

TEST_F(PreviewPipelineTest, APendingPreviewPlaysFromItsTimeAfterTheBuild)
{
    open();
    std::vector<double> playheads;
    PlaybackSeams seams;
    seams.project = [this] { return project; };
    // Writes to a local of this test, so the callback must not be called after the test body ends.
    seams.setPlayheadTime = [&](double time) { playheads.push_back(time); };
    pipeline = std::make_shared<PreviewPipeline>(PreviewPipeline::Parts{.library = library,
                                                                        .playback = playback,
                                                                        .seams = seams,
                                                                        .theme = standardTheme(),
                                                                        .clock = clock},
                                                 host);
    playback->pendingPreview = PlaybackPreview{PlaybackPreview::From{4.0}};
    // The new pipeline never loads, as the library already has the media from open(). The build
    // takes the waiting preview, clears it, seeks to 4.0 s, reports that time and starts playing,
    // all before it returns.
    pipeline->rebuild();
    EXPECT_FALSE(playback->pendingPreview);
    EXPECT_DOUBLE_EQ(*playback->lastTarget(), 4.0);
    EXPECT_DOUBLE_EQ(playheads.back(), 4.0);
    EXPECT_TRUE(playback->isPlaying());
    playback->pause();
}

TEST_F(PreviewPipelineTest, ATrimDragKeepsTheOldItemUntilCommittedThenBuildsOnce)
{
    open();
    for (double out : {2.9, 2.7, 2.5}) {
        change(
            [out](EditProject& p) {
                auto clips = std::vector(p.clips.begin(), p.clips.end());
                clips[0].outPoint = out;
                p.clips = clips;
            },
            true);
        advance(10ms);
    }
    // Far longer than the 40 ms delay of a committed edit, so a build started by one of the drag
    // steps would show up by now.
    advance(100ms);
    EXPECT_EQ(items.size(), 1u) << "a drag step never rebuilds";
    EXPECT_NEAR(playback->duration(), 5.0, 1e-6);
    // Nothing in the project changes here; the commit alone starts the build, which uses the last
    // step: 2.5 s plus 2 s is 4.5 s.
    pipeline->projectDidChange(false);
    drainEvents();
    advance(40ms);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_NEAR(playback->duration(), 4.5, 1e-6);
}

TEST_F(PreviewPipelineTest, AClipOfANewSourceSendsThePipelineBackToLoading)
{
    open();
    const std::size_t asked = provider->requests.size();
    auto clips = std::vector(project.clips.begin(), project.clips.end());
    clips.push_back(clip(kAbsent, 0, 1));
    project.clips = clips;
    pipeline->projectDidChange(false);
    EXPECT_TRUE(pipeline->isLoadingMedia());
    ASSERT_TRUE(runUntil([&] { return !pipeline->isLoadingMedia(); }));
    EXPECT_EQ(provider->requests.size(), asked + 1);
    // Only the source that is not loaded is asked for; the two already loaded are not requested
    // again.
    EXPECT_EQ(provider->requests.back(), std::vector<QUuid>({kAbsent}));
    EXPECT_EQ(loading->titleLabel()->text(), QStringLiteral("Couldn't load the footage"));
    EXPECT_EQ(items.size(), 1u) << "the old item stays";
}

TEST_F(PreviewPipelineTest, OverlaysMatchUnlessWhatTheyShowChanged)
{
    struct Case {
        const char* name;
        std::function<void(EditProject&)> edit;
        bool matches;
    };
    // A clip's volume changes nothing that is drawn, while a trim moves what follows it and
    // shortens the timeline. Turning captions off counts as a change because the fixture's project
    // has them on.
    const Case cases[] = {
        {"a clip's volume",
         [](EditProject& p) {
             auto clips = std::vector(p.clips.begin(), p.clips.end());
             clips[0].volume = 0.2;
             p.clips = clips;
         },
         true},
        {"a text", [](EditProject& p) { p.texts = {textAt(0.4)}; }, false},
        {"captions off", [](EditProject& p) { p.captions.enabled = false; }, false},
        {"a trim", [](EditProject& p) {
             auto clips = std::vector(p.clips.begin(), p.clips.end());
             clips[0].outPoint = 2;
             p.clips = clips;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an unchanged copy, so the edits do not add up.
        EditProject changed = project;
        c.edit(changed);
        EXPECT_EQ(PreviewPipeline::overlaysMatch(project, changed), c.matches);
    }
}

} // namespace
} // namespace YDVideoEditor::test

#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/preview/PreviewCaptionViews.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/panels/TextsAndImages.h"
#include "YDVideoEditor/timeline/TrimHandleView.h"
#include "YDVideoEditor/playback/Transport.h"
#include "YDVideoEditor/store/look/EditorStatusViews.h"
#include "YDVideoEditor/tests/screen/ScreenFixture.h"
#include "platform/player/SinkAudioOutput.h"
#include "platform/player/testing/PrivateSoundServer.h"
#include "platform/runtime/testing/LowestPriority.h"

#include <QDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <string>

namespace YDVideoEditor::test {
namespace {

using runtime::test::runUntil;

bool showsFrame(const ScreenStage& stage)
{
    return stage.screen->playback()->player()->videoOutput()->currentFrame().has_value();
}

// The filmstrip tiles on the timeline: how many there are and how many show a picture.
std::pair<int, int> filmstripTiles(const ui::Node* node)
{
    std::pair<int, int> counts;
    if (const auto* tile = dynamic_cast<const FrameTileView*>(node)) {
        ++counts.first;
        counts.second += tile->picture().isNull() ? 0 : 1;
    }
    for (const auto& child : node->children()) {
        const auto [tiles, shown] = filmstripTiles(child.get());
        counts.first += tiles;
        counts.second += shown;
    }
    return counts;
}

bool filmstripsLoaded(const ScreenStage& stage)
{
    const auto [tiles, shown] = filmstripTiles(stage.screen->timeline()->rootNode());
    return tiles > 0 && shown == tiles;
}

// What a wait for the filmstrips saw when it gave up.
std::string filmstripsSeen(const ScreenStage& stage)
{
    const auto [tiles, shown] = filmstripTiles(stage.screen->timeline()->rootNode());
    return std::to_string(shown) + " of " + std::to_string(tiles) + " filmstrip tiles show a picture";
}

// What a wait for the preview's frame and the filmstrips saw when it gave up.
std::string screenSeen(const ScreenStage& stage)
{
    return (showsFrame(stage) ? "the preview shows a frame; " : "the preview shows no frame; ") + filmstripsSeen(stage);
}

// Filmstrip pictures decode at the lowest priority, yielding the cores to the preview: on
// a busy computer they took more than 30 s (0 of 12 tiles, their threads given 0.2 s of
// processor time), so a wait that includes them lasts while that work runs.
bool runWhileFilmstripsDecode(const std::function<bool()>& done)
{
    return runtime::test::runWhileTheLowestPriorityRuns(done, "the filmstrips' pictures");
}

// Turns the event loop for a while, as an idle application does.
void idleFor(std::chrono::milliseconds span)
{
    QElapsedTimer waited;
    waited.start();
    runUntil([&] { return waited.elapsed() >= span.count(); }, span + 1s);
}

// Paint events that views take while the loop turns: all, and the caption hint ring's
// (the picture and its neighbours under the ring repaint with it).
struct PaintCount : QObject {
    PaintCount() { qApp->installEventFilter(this); }
    ~PaintCount() override { qApp->removeEventFilter(this); }
    int paints = 0;
    int ringPaints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            ++paints;
            ringPaints += dynamic_cast<CaptionHintRing*>(watched) ? 1 : 0;
        }
        return false;
    }
};

template <class View>
View* findView(QWidget* root)
{
    for (QWidget* child : root->findChildren<QWidget*>())
        if (auto* view = dynamic_cast<View*>(child))
            return view;
    return nullptr;
}

// The preview's picture at a point of its canvas: the test movies are tinted blue-green
// below their number bars, which nothing else on the screen is.
bool isMoviePixel(const QColor& c) { return c.blue() > c.red() + 40 && c.green() > c.red() + 20; }

TEST(EditorScreenPlayback, OpensWithTheFirstDecodedFrameInThePreview)
{
    ScreenStage stage(QSize(1280, 800));
    ASSERT_TRUE(stage.opened) << "the media loaded and the editor opened";
    EXPECT_EQ(stage.calls().count(QStringLiteral("videoEditorDidOpen")), 1);
    ASSERT_TRUE(runUntil([&] { return showsFrame(stage); }));
    runtime::test::drainEvents();

    EditorPreviewView* preview = stage.screen->preview();
    const QImage shot = preview->grab().toImage();
    // A 9:16 canvas centred in the preview: sample its lower half along the middle.
    int movie = 0;
    const int probes = 9;
    for (int i = 0; i < probes; ++i) {
        const QPoint at(shot.width() / 2 + (i - probes / 2) * 6, int(shot.height() * 0.75));
        movie += isMoviePixel(shot.pixelColor(at)) ? 1 : 0;
    }
    EXPECT_EQ(movie, probes) << "the decoded picture fills the canvas";
    EXPECT_FALSE(isMoviePixel(shot.pixelColor(2, 2))) << "outside the canvas is the editor's own colour";

    EXPECT_TRUE(runWhileFilmstripsDecode([&] { return filmstripsLoaded(stage); }))
        << "the clips show frames of their movies: " << filmstripsSeen(stage);
}

TEST(EditorScreenPlayback, ThePlayButtonPlaysAndPausesThePlayhead)
{
    ScreenStage stage(QSize(820, 1000));
    ASSERT_TRUE(stage.opened);
    EditorButton* play = stage.screen->playButton();
    ui::test::tap(play, QRectF(play->rect()).center());
    ASSERT_TRUE(runUntil([&] { return stage.screen->timeline()->playheadTime() > 0.3; }))
        << "the display link moves the playhead while the player plays";
    EXPECT_EQ(play->accessibilityLabel(), QStringLiteral("Pause"));

    ui::test::tap(play, QRectF(play->rect()).center());
    ASSERT_TRUE(runUntil([&] { return !stage.screen->playback()->isPlaying(); }));
    runtime::test::drainEvents();
    const double stoppedAt = stage.screen->timeline()->playheadTime();
    EXPECT_EQ(play->accessibilityLabel(), QStringLiteral("Play"));
    EXPECT_NEAR(stage.screen->playback()->position(), stoppedAt, 0.05);
    runtime::test::drainEvents();
    EXPECT_EQ(stage.screen->timeline()->playheadTime(), stoppedAt) << "paused, the playhead stays";

    // Playing again and then letting the editor go stops the player and drops its item.
    ui::test::tap(play, QRectF(play->rect()).center());
    ASSERT_TRUE(stage.screen->playback()->isPlaying());
    stage.screen->letGo();
    EXPECT_FALSE(stage.screen->playback()->isPlaying());
    EXPECT_FALSE(stage.screen->playback()->player()->currentItem());
    EXPECT_FALSE(stage.screen->transport()->displayLink());
}

// The captions panel's look preview loops a stretch of the edit and, when the panel goes,
// puts the playhead back where it was: the label beside the play button says so too, not
// the time the loop had reached.
TEST(EditorScreenPlayback, TheTimeLabelComesBackWithThePlayheadWhenTheLookPreviewEnds)
{
    ScreenStage stage(QSize(820, 1000));
    ASSERT_TRUE(stage.opened);
    ASSERT_TRUE(runUntil([&] { return showsFrame(stage); }));
    runtime::test::drainEvents();
    const QString before = stage.screen->timeLabel()->text();
    const double playhead = stage.screen->timeline()->playheadTime();
    stage.screen->captions()->startPreview(std::nullopt);
    ASSERT_TRUE(runUntil([&] { return stage.screen->timeLabel()->text() != before; }))
        << "the loop plays and the label follows it";
    stage.screen->captions()->endPreview();
    runtime::test::drainEvents();
    EXPECT_FALSE(stage.screen->playback()->isPlaying());
    EXPECT_DOUBLE_EQ(stage.screen->timeline()->playheadTime(), playhead);
    EXPECT_EQ(stage.screen->timeLabel()->text().toStdString(), before.toStdString());
}

// The label beside the play button says the time, or in Select mode how many clips are
// picked; each text gets the width it needs ("Tap clips to …" was cut to the clock's).
TEST(EditorScreenPlayback, TheLabelBesideThePlayButtonFitsEachText)
{
    for (const QSize size : {QSize(820, 1000), QSize(1400, 900)}) {
        SCOPED_TRACE(size.width());
        ScreenStage stage(size);
        ASSERT_TRUE(stage.opened);
        ui::Label* label = stage.screen->timeLabel();
        const auto fits = [&] {
            runtime::test::drainEvents();
            return label->width() >= label->sizeHint().width();
        };
        EXPECT_TRUE(fits()) << label->text().toStdString();
        stage.store().select(EditorSelection::clips({}));
        EXPECT_EQ(label->text(), QStringLiteral("Tap clips to select"));
        EXPECT_TRUE(fits()) << label->width() << " for " << label->sizeHint().width();
        stage.store().select(EditorSelection::none());
        EXPECT_TRUE(fits()) << label->text().toStdString();
    }
}

TEST(EditorScreenPlayback, ATrimOnTheTimelineIsOneUndoStep)
{
    ScreenStage stage(QSize(820, 1000));
    ASSERT_TRUE(stage.opened);
    const EditProject before = stage.store().project();
    stage.store().select(EditorSelection::clip(clipA));
    TimelineView* timeline = stage.screen->timeline();
    timeline->relayout();
    ASSERT_TRUE(timeline->trailingHandle());
    const QPointF grab = timeline->trailingHandle()->frameInView().center();
    ui::test::press(timeline, grab);
    for (double x : {-6.0, -14.0, -24.0, -30.0})
        ui::test::move(timeline, grab + QPointF(x, 0));
    ui::test::release(timeline, grab + QPointF(-30, 0));

    const auto& trimmed = stage.store().project().clips[0];
    EXPECT_LT(trimmed.outPoint, before.clips[0].outPoint) << "the drag shortened the clip";
    EXPECT_FALSE(stage.store().hasInteractiveEdits());
    EXPECT_EQ(stage.store().history().undoStack.size(), 1u);
    EXPECT_TRUE(stage.screen->undoButton()->isEnabled());
    // The player follows the edit: its item is built anew once the change settles.
    const double shortened = before.clips[0].outPoint - trimmed.outPoint;
    const double builtBefore = stage.screen->playback()->duration();
    stage.advance(50ms);
    EXPECT_TRUE(runUntil([&] { return stage.screen->playback()->duration() < builtBefore - shortened / 2; }))
        << "the preview plays the trimmed edit";

    stage.screen->undo();
    EXPECT_EQ(stage.store().project().clips[0].outPoint, before.clips[0].outPoint);
    EXPECT_FALSE(stage.store().history().canUndo());
}

// How many of nine points across the lower half of the preview's canvas show the movie.
int moviePoints(const ScreenStage& stage)
{
    const QImage shot = stage.screen->preview()->grab().toImage();
    int movie = 0;
    for (int i = 0; i < 9; ++i)
        movie += isMoviePixel(shot.pixelColor(QPoint(shot.width() / 2 + (i - 4) * 6, int(shot.height() * 0.75)))) ? 1 : 0;
    return movie;
}

// A clip deleted with the editor's own key, once the preview shows a frame and, as a
// user who acts at once does, before it shows one: the rebuilt item keeps the picture
// on screen until its own frame lands, the filmstrips do not wait for a second first
// frame, and in the end the preview shows the frame at the playhead and every clip
// left shows its pictures.
TEST(EditorScreenPlayback, AfterADeleteThePreviewAndFilmstripsShowPictures)
{
    for (const bool afterTheFirstFrame : {true, false}) {
        SCOPED_TRACE(afterTheFirstFrame ? "after the first frame" : "before the first frame");
        ScreenStage stage(QSize(1280, 800));
        ASSERT_TRUE(stage.opened);
        if (afterTheFirstFrame) {
            ASSERT_TRUE(runWhileFilmstripsDecode([&] { return showsFrame(stage) && filmstripsLoaded(stage); }))
                << screenSeen(stage);
            ASSERT_TRUE(runUntil([&] { return moviePoints(stage) == 9; }));
        }
        stage.store().select(EditorSelection::clip(clipB));
        stage.key(Qt::Key_Delete);
        ASSERT_EQ(stage.store().project().clips.size(), 2u);
        const auto item = stage.screen->playback()->player()->currentItem();
        stage.advance(50ms);
        ASSERT_NE(stage.screen->playback()->player()->currentItem(), item) << "the delete rebuilt the player's item";
        EXPECT_FALSE(stage.screen->library()->thumbnailsHeld());
        if (afterTheFirstFrame)
            EXPECT_EQ(moviePoints(stage), 9) << "the old picture stays while the new item decodes";

        EXPECT_TRUE(runWhileFilmstripsDecode([&] { return filmstripsLoaded(stage); }))
            << "the clips left show their pictures: " << filmstripsSeen(stage);
        ASSERT_TRUE(runUntil([&] { return !stage.screen->playback()->isSeeking(); }));
        EXPECT_TRUE(runUntil([&] { return moviePoints(stage) == 9; })) << "the preview shows the frame at the playhead";
        ui::test::saveScreenshot(stage.window.grab().toImage(),
                                 QStringLiteral("editor-after-delete-%1").arg(afterTheFirstFrame ? "shown" : "early"));
    }
}

// The whole editor with real frames, a clip selected and a panel open, at the wide and
// column sizes; the pictures go to TOVO_SCREENSHOT_DIR for a look.
TEST(EditorScreenPlayback, ScreenshotsWithFramesASelectionAndAPanel)
{
    for (const QSize size : {QSize(1920, 1080), QSize(1280, 800), QSize(820, 1000)}) {
        ScreenStage stage(size);
        ASSERT_TRUE(stage.opened);
        stage.screen->seekExactly(1.5);
        stage.store().select(EditorSelection::clip(clipB));
        stage.screen->textsAndImages()->openPanel(textT, false);
        ASSERT_TRUE(runWhileFilmstripsDecode([&] {
            return showsFrame(stage) && !stage.screen->playback()->isSeeking() && filmstripsLoaded(stage);
        })) << screenSeen(stage);
        stage.advance(100ms);
        runtime::test::drainEvents();
        EXPECT_TRUE(stage.screen->sheets()->activePanel()) << size.width();
        const QImage shot = stage.window.grab().toImage();
        ui::test::saveScreenshot(shot, QStringLiteral("editor-%1x%2").arg(size.width()).arg(size.height()));
    }
}

// Opened, paused and left alone, the editor paints nothing, whatever its layout: the
// control bar used to lay itself out again on its own layout request, and repaint, for
// ever. The caption tap hint's ring pulses while it shows, redrawn a few times a second
// (each redraw repaints the picture under it).
TEST(EditorScreenPlayback, APausedEditorPaintsNothingButThePulsingCaptionHint)
{
    struct Case {
        const char* what;
        QSize size;
        EditProject project;
        bool hint;
    };
    for (const Case& c : {Case{"narrow", QSize(820, 1000), smallEdit(), false},
                          Case{"wide", QSize(1280, 800), smallEdit(), false},
                          Case{"wide, the caption hint showing", QSize(1280, 800), captionedEdit(), true}}) {
        SCOPED_TRACE(c.what);
        ScreenStage stage(c.size, appBindings(), c.project);
        ASSERT_TRUE(stage.opened);
        ASSERT_TRUE(runWhileFilmstripsDecode([&] {
            return showsFrame(stage) && !stage.screen->playback()->isSeeking() && filmstripsLoaded(stage);
        })) << screenSeen(stage);
        // The loading view's fade and the first passes of layout end.
        idleFor(600ms);
        EXPECT_EQ(stage.screen->preview()->captionHintRect().has_value(), c.hint);
        auto* loading = findView<EditorLoadingView>(stage.screen->view());
        ASSERT_NE(loading, nullptr);
        EXPECT_FALSE(loading->isVisible()) << "faded out, the loading view no longer lies over the editor";
        PaintCount count;
        idleFor(1s);
        if (c.hint) {
            EXPECT_GT(count.ringPaints, 0) << "the ring pulses";
            EXPECT_LE(count.ringPaints, 15) << "in a second";
            EXPECT_LE(count.paints, count.ringPaints * 8) << "only the ring and what lies under it repaint";
        } else {
            EXPECT_EQ(count.paints, 0);
        }
    }
}

// Playing through the sound server moves the time with each tool panel open; the
// captions panel plays its look preview in a loop, which Play goes on with. A stream
// made afresh on each play (and each wrap of a loop) met a sleeping sink and held the
// clock for up to two seconds every time.
TEST(EditorScreenPlayback, PlayingThroughTheSoundServerAdvancesWithEachPanelOpen)
{
    player::testing::PrivateSoundServer server;
    if (!server.reason().empty())
        GTEST_SKIP() << "no private sound server: " << server.reason();
    QElapsedTimer sinceMade;
    sinceMade.start();
    ScreenSetUp setUp;
    setUp.beforeLoad = [](VideoEditorViewController& screen) {
        screen.makePlayer = [] {
            return std::make_shared<player::Player>(
                player::Player::Options{.audioOutput = player::SinkAudioOutput::make()});
        };
    };
    ScreenStage stage(QSize(1280, 800), appBindings(), captionedEdit(), setUp);
    ASSERT_TRUE(stage.opened);
    // A user plays a moment after the editor opens; by then the output's stream has woken
    // the private server's idle sink.
    runUntil([&] { return sinceMade.elapsed() > 2200; }, 5s);
    auto* playback = stage.screen->playback();
    EditorButton* play = stage.screen->playButton();
    const auto tapPlay = [&] {
        ui::test::tap(play, QRectF(play->rect()).center());
        runtime::test::drainEvents();
    };
    struct Case {
        const char* tool;
        bool onAClip;
    };
    for (const Case& c : {Case{"Captions", false}, Case{"Format", false}, Case{"Text", false}, Case{"Volume", true},
                          Case{"Speed", true}, Case{"Audio", true}}) {
        SCOPED_TRACE(c.tool);
        stage.store().select(c.onAClip ? EditorSelection::clip(clipB) : EditorSelection::none());
        runtime::test::drainEvents();
        EditorButton* tool = stage.toolbarButton(QString::fromLatin1(c.tool));
        ASSERT_NE(tool, nullptr);
        ui::test::tap(tool, QRectF(tool->rect()).center());
        ASSERT_TRUE(runUntil([&] { return stage.screen->sheets()->activePanel() != nullptr; }));
        runtime::test::drainEvents();
        // A panel playing a loop of its own is paused first, as the user would see it.
        if (playback->isPlaying())
            tapPlay();
        ASSERT_FALSE(playback->isPlaying());
        const QString shownBefore = stage.screen->timeLabel()->text();
        tapPlay();
        ASSERT_TRUE(playback->isPlaying());
        // The position's forward moves over 0.8 s of playing (a loop's wrap back left out).
        double advanced = 0;
        double last = playback->position();
        bool labelMoved = false;
        QElapsedTimer playing;
        playing.start();
        runUntil([&] {
            const double now = playback->position();
            advanced += std::max(now - last, 0.0);
            last = now;
            labelMoved = labelMoved || stage.screen->timeLabel()->text() != shownBefore;
            return playing.elapsed() >= 800;
        }, 5s);
        EXPECT_GT(advanced, 0.5) << "in 0.8 s of playing";
        EXPECT_TRUE(labelMoved) << "the time beside Play moved on";
        tapPlay();
        EXPECT_FALSE(playback->isPlaying());
        stage.screen->sheets()->closeActivePanel();
        ASSERT_TRUE(runUntil([&] { return stage.screen->sheets()->activePanel() == nullptr; }));
    }
}

} // namespace
} // namespace YDVideoEditor::test

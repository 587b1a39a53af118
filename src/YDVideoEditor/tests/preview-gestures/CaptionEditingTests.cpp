/*
 * Drives CaptionEditing through pans, pinches, the panel's looping preview and timing drags, on a
 * real store and preview view. A test calls make() first, sets the playhead to choose a caption
 * line, runs a begin, move and end sequence, then reads the project, the haptics and the HUD text.
 * Undo is used to check that a whole gesture leaves a single step. Two tests also wire
 * PreviewGestures to the view, so that simulated drags and taps reach the captions by the route a
 * finger would take.
 */
#include "YDVideoEditor/tests/captions/CaptionsFixture.h"
#include "YDVideoEditor/preview-gestures/CaptionEditing.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/preview-gestures/PreviewGestures.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "YDVideoEditor/preview/SafeZonePreview.h"
#include "YDVideoEditor/store/VideoEditorConfiguration.h"
#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"
#include "platform/defaults/Defaults.h"

#include <gtest/gtest.h>

namespace YDVideoEditor {
namespace {

using YDVideoEditModel::CaptionLine;
using YDVideoEditModel::EditAspect;
using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::EditWord;
using YDVideoEditModel::VideoEditorFeatures;
using YDVideoEditorCore::VideoFeel;

// Pads n with zeros to 12 decimal digits, so uuid(11) ends in 000000000011. The same number gives
// the same id on each run.
QUuid uuid(int n) { return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))); }

const QUuid clipA = uuid(1), sourceA = uuid(11);

using test::RecordingHaptics;

// Counts rebuild requests and refuses the rest: there are no sheets, and changes or looks sent
// through the host report failure. What these tests see in the project therefore came through the
// store.
struct RecordingHost : CaptionEditingHost {
    int rebuilds = 0;
    EditorSheetHost* sheets() override { return nullptr; }
    void rebuildOverlays() override { ++rebuilds; }
    bool applyChange(const EditorStore::Step&, bool) override { return false; }
    bool saveCaptionLook(const YDVideoEditModel::CaptionLook&, const QString&) override { return false; }
    bool makeDefaultCaptionLook(const YDVideoEditModel::CaptionLook&) override { return false; }
};

// Two groups of two words a long pause apart, so they make two caption lines.
EditProject spokenEdit(EditAspect aspect = EditAspect::ratio1x1, double speed = 1, bool withWords = true)
{
    EditProject project;
    project.aspect = aspect;
    // Word times are source seconds and clip time is divided by speed: at speed 2 the 10 s of
    // source last 5 s, and a word at 4.0 is heard at 2.0.
    project.clips = {EditClip{.id = clipA, .source = sourceA, .inPoint = 0, .outPoint = 10, .speed = speed}};
    if (withWords) {
        // Words within a group are 0.05 s apart, while the groups are 3 s apart (1.0 to 4.0).
        // Timing tests rely on that gap as room to drag in.
        YDVideoEditModel::TranscriptWords words{EditWord(QStringLiteral("one"), 0.2, 0.6),
                                                EditWord(QStringLiteral("two"), 0.65, 1.0),
                                                EditWord(QStringLiteral("three"), 4.0, 4.4),
                                                EditWord(QStringLiteral("four"), 4.45, 4.9)};
        project.transcripts.set(sourceA, words);
    }
    return project;
}

// A real store and preview around the controller; the playhead and loop are recorded.
struct CaptionFixture : ::testing::Test {
    std::shared_ptr<RecordingHaptics> haptics = std::make_shared<RecordingHaptics>();
    std::shared_ptr<defaults::Store> defaults = std::make_shared<defaults::InMemoryStore>();
    std::shared_ptr<EditorStore> store;
    std::unique_ptr<EditorPreviewView> preview;
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    std::shared_ptr<CaptionEditing> captions;
    double playhead = 0.3;
    double duration = 10;
    std::optional<std::pair<double, double>> loop;

    void make(EditProject project, bool withSafeZones = false)
    {
        store = std::make_shared<EditorStore>(project, std::vector<YDVideoEditModel::EditorSource>{{sourceA, QStringLiteral("A"), 10, {}}},
                                              VideoEditorFeatures::all);
        EditorTheme theme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), haptics};
        preview = std::make_unique<EditorPreviewView>(theme);
        // The in-memory defaults keep a look saved by one test away from other tests and from the
        // machine's real settings.
        VideoEditorConfiguration configuration(QStringLiteral("Intro"), project, {}, nullptr, nullptr, theme.appearance,
                                               VideoEditorFeatures::all, {}, std::nullopt, {}, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, std::nullopt, nullptr, defaults);
        EditorContext context{configuration, theme, store, nullptr, nullptr, {}, preview.get(), {}, {}, {}, {}};
        captions = std::make_shared<CaptionEditing>(
            context, host, withSafeZones ? std::make_shared<SafeZonePreview>(context) : nullptr);
        // These closures capture the fixture, so a playhead set by a test is what the controller
        // reads next, and a playhead moved by the controller shows up in the test.
        captions->playheadTime = [this] { return playhead; };
        captions->setPlayheadTime = [this](double t) { playhead = t; };
        captions->compositionDuration = [this] { return duration; };
        captions->playLoop = [this](double from, double to) { loop = std::make_pair(from, to); };
    }
    // Reads the store's present project, which includes what an unfinished gesture has written so
    // far.
    const YDVideoEditModel::EditCaptions& shown() const { return store->project().captions; }
};

TEST_F(CaptionFixture, APanStaysInsideTheVideoAndSnapsToTheCentreOnce)
{
    // Each pan value is the total distance since beginPan(), not a step from the one before: from
    // 0.5, the pans 0.1, 0.015, 0.012 end at 0.512, inside the snapping band.
    struct Case {
        const char* name;
        EditAspect aspect;
        double startX;
        std::optional<double> blockWidth; // render points; none: no layer, the default block
        std::vector<double> pans;
        double x;
        long snaps;
    };
    // The default block is 0.6 wide, so its centre can go no further than 1 - 0.3 = 0.7, and 0.6 +
    // 0.2 stops there. A block wider than the video has no room at all and stays at 0.5. The feel
    // marks entering the centre, so a second move inside the band is silent.
    const Case cases[] = {
        {"a 0.6-wide block stops its half width from the edge", EditAspect::ratio1x1, 0.6, {}, {0.2}, 0.7, 0},
        {"a block wider than the video stays centred", EditAspect::ratio16x9, 0.5, 1400.0, {0.3, -0.2}, 0.5, 1},
        {"0.015 from the centre snaps to it with one feel", EditAspect::ratio1x1, 0.5, {}, {0.1, 0.015, 0.012}, 0.5, 1},
        {"leaving the band and coming back snaps again", EditAspect::ratio1x1, 0.5, {}, {0.015, 0.1, 0.01}, 0.5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by all cases, and make() doesn't replace it.
        haptics->played.clear();
        EditProject project = spokenEdit(c.aspect);
        project.captions.x = c.startX;
        make(project);
        playhead = 0.3; // inside line 0
        // A layer named after the line index supplies the measured block width: 1400 of 1280
        // points is wider than the picture. Without such a layer the default block is used.
        if (c.blockWidth) {
            auto root = layers::Layer::make(QRectF(0, 0, 1280, 720));
            auto block = layers::Layer::make(QRectF(0, 0, *c.blockWidth, 60));
            block->name = QStringLiteral("caption-0");
            root->addSublayer(block);
            preview->installOverlayRoot(root, QSizeF(1280, 720));
        }
        captions->beginPan();
        for (double dx : c.pans)
            captions->moveGesture(dx, 0);
        captions->endGesture();
        EXPECT_DOUBLE_EQ(shown().x, c.x);
        EXPECT_EQ(haptics->count(VideoFeel::snap), c.snaps);
        EXPECT_EQ(preview->hudText(), QStringLiteral("All captions"));
    }
}

// The pan asks for 0.5 + 0.45 = 0.95. The 9:16 edit pushes the block back up with one snap; the
// other aspects keep 0.95 exactly, although the safe zone is present for them too.
TEST_F(CaptionFixture, TheSafeZonePushesABlockOnlyInATallEdit)
{
    for (EditAspect aspect : {EditAspect::ratio9x16, EditAspect::ratio4x5, EditAspect::ratio1x1, EditAspect::ratio16x9}) {
        SCOPED_TRACE(int(aspect));
        haptics->played.clear();
        EditProject project = spokenEdit(aspect);
        project.captions.x = 0.3;
        project.captions.position = 0.5;
        make(project, true);
        captions->beginPan();
        captions->moveGesture(0, 0.45); // down into the bottom band
        // Read before endGesture(), because the gesture's state is gone afterwards.
        EXPECT_TRUE(captions->gesture()->snapped == (aspect == EditAspect::ratio9x16));
        captions->endGesture();
        if (aspect == EditAspect::ratio9x16) {
            // Checks that the block was pushed up by more than 0.04 and leaves its exact resting
            // place open.
            EXPECT_LT(shown().position, 0.95 - 0.04);
            EXPECT_EQ(haptics->count(VideoFeel::snap), 1);
        } else {
            EXPECT_DOUBLE_EQ(shown().position, 0.95); // moved freely
            EXPECT_EQ(haptics->count(VideoFeel::snap), 0);
        }
    }
}

TEST_F(CaptionFixture, PinchesStopAtThreeAndAHalfAndTheHudReadsThePercentage)
{
    struct Case {
        double scale;
        double size;
        const char* hud;
    };
    for (const Case& c : {Case{10, 3, "Size 300%"}, Case{0.1, 0.5, "Size 50%"}, Case{1.25, 1.25, "Size 125%"}}) {
        make(spokenEdit());
        captions->beginPinch();
        captions->resizeGesture(c.scale);
        EXPECT_EQ(preview->hudText(), QString::fromLatin1(c.hud));
        captions->endGesture();
        EXPECT_DOUBLE_EQ(shown().size, c.size);
        // The second check proves that the pinch left nothing else behind, such as a separate step
        // for the move.
        store->undo();
        EXPECT_DOUBLE_EQ(shown().size, 1) << "one gesture is one undo step";
        EXPECT_FALSE(store->history().canUndo());
    }
}

TEST_F(CaptionFixture, MovingOneCaptionGivesItsFirstWordAPlaceFromTheCaptionsCentre)
{
    make(spokenEdit());
    // Switches pans from the shared caption position to the place of the line under the playhead.
    captions->setMovesOneCaption(true);
    playhead = 4.2; // inside line 1, whose first word has no place
    captions->beginPan();
    ASSERT_TRUE(captions->gesture()->line);
    // A line without a place of its own starts from the shared position, so the first move doesn't
    // make it jump.
    EXPECT_DOUBLE_EQ(captions->gesture()->startY, shown().position);
    captions->moveGesture(0.2, -0.3);
    EXPECT_EQ(preview->hudText(), QStringLiteral("This caption"));
    captions->endGesture();
    const auto lines = captions->captionLines();
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_TRUE(lines[1].place());
    EXPECT_DOUBLE_EQ(lines[1].place()->x, 0.7);
    EXPECT_NEAR(lines[1].place()->y, 0.72 - 0.3, 1e-9);
    EXPECT_FALSE(lines[0].place());
    EXPECT_DOUBLE_EQ(shown().x, 0.5) << "the other captions stay";
}

TEST_F(CaptionFixture, ASampleStandsInForMissingLinesNearTheEndOfTheEdit)
{
    struct Case {
        double playhead;
        double sampleStart;
        std::pair<double, double> loop;
    };
    // The loop runs from 0.05 s before the sample to 2.9 s after its start. At playhead 2 that
    // gives 1.95 ... 4.9. At playhead 10, the very end, the sample moves back to 6.95 so that its
    // loop, 6.9 ... 9.85, fits inside the edit.
    for (const Case& c : {Case{10, 6.95, {6.9, 9.85}}, Case{2, 2, {1.95, 4.9}}}) {
        // Without words there are no caption lines, which is what brings the sample in.
        make(spokenEdit(EditAspect::ratio9x16, 1, false));
        playhead = c.playhead;
        captions->startPreview(captions->lineAtPlayhead());
        ASSERT_TRUE(captions->previewState() && captions->previewState()->sampleStart);
        EXPECT_NEAR(*captions->previewState()->sampleStart, c.sampleStart, 1e-9);
        ASSERT_TRUE(loop);
        EXPECT_NEAR(loop->first, c.loop.first, 1e-9);
        EXPECT_NEAR(loop->second, c.loop.second, 1e-9);
        EXPECT_EQ(host->rebuilds, 1);
        EXPECT_EQ(preview->badgeText(), QStringLiteral("Sample caption"));

        auto root = layers::Layer::make(QRectF(0, 0, 720, 1280));
        captions->addSampleCaption(root, store->project(), 720, 1280);
        ASSERT_EQ(root->sublayers().size(), 1u);
        EXPECT_EQ(root->sublayers()[0]->name, QStringLiteral("caption-sample"));
        // The layer begins at the sample's start, so it appears in step with the loop.
        EXPECT_NEAR(root->sublayers()[0]->beginTime, c.sampleStart, 1e-9);

        captions->endPreview();
        // Opening the preview may move the playhead; closing it must put it back exactly.
        EXPECT_EQ(playhead, c.playhead);
        auto after = layers::Layer::make(QRectF(0, 0, 720, 1280));
        captions->addSampleCaption(after, store->project(), 720, 1280);
        EXPECT_TRUE(after->sublayers().empty()) << "no sample once the panel closed";
        // The host outlives make(), so the count has to start from 0 again for the next case to
        // expect exactly one rebuild.
        host->rebuilds = 0;
    }
}

TEST_F(CaptionFixture, AnEditWithLinesLoopsOverTheLineAndGetsNoSample)
{
    make(spokenEdit());
    playhead = 4.1;
    captions->startPreview(captions->lineAtPlayhead());
    ASSERT_TRUE(loop);
    EXPECT_NEAR(loop->first, 3.95, 1e-9);
    EXPECT_GT(loop->second, 4.9);
    auto root = layers::Layer::make(QRectF(0, 0, 720, 720));
    captions->addSampleCaption(root, store->project(), 720, 720);
    EXPECT_TRUE(root->sublayers().empty());
    // The picture says that Play goes round this caption, until the panel closes.
    EXPECT_EQ(preview->badgeText(), CaptionEditing::loopingBadge());
    EXPECT_EQ(CaptionEditing::loopingBadge(), QStringLiteral("Looping this caption"));
    captions->endPreview();
    EXPECT_EQ(preview->badgeText(), std::nullopt);
}

TEST_F(CaptionFixture, ClosingThePanelMidPanCommitsThePanAndRestoresThePlayhead)
{
    make(spokenEdit());
    playhead = 4.6;
    captions->startPreview(captions->lineAtPlayhead());
    EXPECT_NE(playhead, 4.6);
    captions->beginPan();
    captions->moveGesture(0, -0.2);
    // There is no endGesture() here: closing the panel has to finish the open pan itself, or the
    // store would be left with an unfinished change.
    captions->endPreview();
    EXPECT_FALSE(captions->gesture());
    EXPECT_FALSE(store->hasInteractiveEdits());
    EXPECT_NEAR(shown().position, 0.52, 1e-9);
    EXPECT_EQ(playhead, 4.6);
    // The pan was committed as one step, 0.72 to 0.52, and a single undo takes it back.
    store->undo();
    EXPECT_NEAR(shown().position, 0.72, 1e-9);
}

TEST_F(CaptionFixture, AGestureOvertakenByAnotherChangeEditsAndCommitsNothing)
{
    make(spokenEdit());
    captions->beginPan();
    captions->moveGesture(0, -0.1);
    // The store allows this change to take over from the pan, which keeps the 0.72 - 0.1 = 0.62 it
    // had reached. The later move to -0.3 must not write through the closed change.
    const InteractiveChange other = store->beginInteractiveChange(); // commits the pan's so far
    captions->moveGesture(0, -0.3);
    captions->endGesture();
    EXPECT_NEAR(shown().position, 0.62, 1e-9);
    // The gesture may commit its own change alone. Ending whichever change is open would cut off
    // the one that took over.
    EXPECT_TRUE(store->isOpen(other)) << "the gesture's end did not commit the other change";
}

struct NoGestureHost : PreviewGesturesHost {
    void togglePlayback() override {}
    void rebuildOverlays() override {}
    void replaceOverlayLayer(const QUuid&, const EditProject&) override {}
    void reportRefusal(const YDVideoEditModel::EditError&) override {}
};

// The preview's gestures, wired to the fixture's store, playhead and captions as the
// editor screen wires them, and set as the preview's delegate.
std::shared_ptr<PreviewGestures> wireGestures(CaptionFixture& f, const EditProject& project)
{
    EditorTheme theme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), f.haptics};
    EditorContext context{VideoEditorConfiguration(QStringLiteral("Intro"), project, {}, nullptr, nullptr,
                                                   theme.appearance, VideoEditorFeatures::all, {}, std::nullopt, {},
                                                   nullptr, nullptr, nullptr, nullptr, nullptr, std::nullopt, nullptr,
                                                   f.defaults),
                          theme, f.store, nullptr, nullptr, {}, f.preview.get(), {}, {}, {}, {}};
    auto gestures = std::make_shared<PreviewGestures>(context, std::make_shared<NoGestureHost>());
    gestures->playheadTime = [&f] { return f.playhead; };
    gestures->captions = f.captions;
    f.preview->setDelegate(gestures);
    return gestures;
}

TEST_F(CaptionFixture, ADragOnThePreviewMovesTheCaptionsOnlyWhileThePanelIsOpen)
{
    EditProject project = spokenEdit(EditAspect::ratio1x1);
    project.captions.x = 0.6;
    make(project);
    ui::test::showWindow(preview.get(), QSize(400, 700));
    preview->setAspect(1.0);
    auto gestures = wireGestures(*this, project);
    // Taken after the window is shown and the aspect set, so that the drag points match the canvas
    // as laid out.
    const QRectF canvas = preview->canvasFrame();
    const QPointF from = canvas.center();
    // A fifth of the canvas width is a pan of 0.2: with the panel open, 0.6 + 0.2 is held at 0.7.
    const QPointF to = from + QPointF(canvas.width() * 0.2, 0);

    ui::test::drag(preview.get(), from, to);
    EXPECT_DOUBLE_EQ(shown().x, 0.6) << "the panel is closed: no caption gesture";

    captions->startPreview(captions->lineAtPlayhead());
    ui::test::drag(preview.get(), from, to);
    EXPECT_DOUBLE_EQ(shown().x, 0.7) << "a 0.6-wide block stops its half width from the edge";
    EXPECT_FALSE(captions->gesture());
    EXPECT_FALSE(store->hasInteractiveEdits());
    EXPECT_EQ(preview->hudText(), QStringLiteral("All captions"));
    captions->endPreview();
}

// Taps on the caption shown at the playhead: the first selects its line, a second types
// into it, the next tap only finishes the typing. With the Captions panel open the
// caption's screen-reader element selects nothing.
TEST_F(CaptionFixture, ASecondTapOnTheShownCaptionTypesIntoItAndTheNextOnlyFinishes)
{
    EditProject project = spokenEdit(EditAspect::ratio1x1);
    make(project);
    ui::test::showWindow(preview.get(), QSize(400, 700));
    preview->setAspect(1.0);
    auto root = layers::Layer::make(QRectF(0, 0, 720, 720));
    // The caption covers 560 ... 660 of 720 points in height. The tap at 0.85 lands at 612, on it;
    // the later tap at 0.2 lands at 144, well above it.
    auto line = layers::Layer::make(QRectF(72, 560, 576, 100));
    line->name = QStringLiteral("caption-0");
    root->addSublayer(line);
    preview->installOverlayRoot(root, QSizeF(720, 720));
    auto gestures = wireGestures(*this, project);
    playhead = 0.3; // inside line 0
    gestures->overlaysRebuilt(store->project(), false);
    const QRectF canvas = preview->canvasFrame();
    const QPointF onCaption = canvas.topLeft() + QPointF(canvas.width() * 0.5, canvas.height() * 0.85);

    ui::test::tap(preview.get(), onCaption);
    EXPECT_EQ(store->selection(), EditorSelection::caption(0));
    EXPECT_FALSE(captions->inlineEdit());
    ui::test::tap(preview.get(), onCaption);
    EXPECT_TRUE(captions->inlineEdit());
    ui::test::tap(preview.get(), canvas.topLeft() + QPointF(canvas.width() * 0.5, canvas.height() * 0.2));
    EXPECT_FALSE(captions->inlineEdit());
    EXPECT_EQ(store->selection(), EditorSelection::caption(0));

    // Cleared so that the next checks can tell whether the activation selected the caption.
    store->select(EditorSelection::none());
    captions->startPreview(captions->lineAtPlayhead());
    EXPECT_FALSE(gestures->previewActivatedCaption());
    EXPECT_EQ(store->selection(), EditorSelection::none());
    captions->endPreview();
    EXPECT_TRUE(gestures->previewActivatedCaption());
    EXPECT_EQ(store->selection(), EditorSelection::caption(0));
}

// Timing drags.

TEST_F(CaptionFixture, AStartDraggedOntoThePreviousWordsEndStopsThereWithOneLimit)
{
    make(spokenEdit());
    using Phase = TimelineGesturePhase;
    captions->dragTiming(1, TimelineHandle::leading, Phase::began, 0);
    for (double delta : {-1.0, -2.0, -3.1, -3.3, -3.5})
        captions->dragTiming(1, TimelineHandle::leading, Phase::changed, delta);
    // Three moves lie past the limit, but the feel plays once, so holding the finger there doesn't
    // keep buzzing.
    EXPECT_EQ(haptics->count(VideoFeel::limit), 1);
    EXPECT_EQ(preview->hudText(), QStringLiteral("Starts 0:01.0"));
    captions->dragTiming(1, TimelineHandle::leading, Phase::changed, -1.0); // off the limit
    captions->dragTiming(1, TimelineHandle::leading, Phase::changed, -3.6); // and back on it
    captions->dragTiming(1, TimelineHandle::leading, Phase::ended, -3.6);
    EXPECT_EQ(haptics->count(VideoFeel::limit), 1) << "-3.6 moves the edge back to the limit, then stays";
    const auto lines = captions->captionLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[1].start, 1.0);
    EXPECT_EQ(lines[1].words.front().text, QStringLiteral("three")) << "the line keeps its words";
    store->undo();
    // All the moves, including the one off the limit and back, form a single undo step.
    EXPECT_DOUBLE_EQ(captions->captionLines()[1].start, 4.0);
    EXPECT_FALSE(store->history().canUndo());
}

TEST_F(CaptionFixture, TimingDragsAsATable)
{
    using Phase = TimelineGesturePhase;
    struct Case {
        const char* name;
        double speed;
        int line;
        TimelineHandle edge;
        std::vector<double> deltas; // the last one ends the drag
        bool undoStep;
        double sourceStart; // of the line's first word afterwards (source seconds)
    };
    // Deltas are edit seconds and words hold source seconds, so at speed 2 a drag of 0.1 moves the
    // word by 0.2, from 4.0 to 4.2. In the other cases the first word keeps its 0.2, and no undo
    // step may appear.
    const Case cases[] = {
        {"speed 2 doubles the source move", 2, 1, TimelineHandle::leading, {0.05, 0.1}, true, 4.2},
        {"an end dragged back to where it began leaves no step", 1, 0, TimelineHandle::trailing, {0.3, 0.6, 0}, false,
         0.2},
        {"the body is no timing drag", 1, 0, TimelineHandle::body, {0.3}, false, 0.2},
        {"an index past the lines is no drag", 1, 5, TimelineHandle::leading, {0.3}, false, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(spokenEdit(EditAspect::ratio1x1, c.speed));
        captions->dragTiming(c.line, c.edge, Phase::began, 0);
        // Stops before the last delta, which goes with the ended phase. A case with a single delta
        // goes straight from began to ended.
        for (std::size_t i = 0; i + 1 < c.deltas.size(); ++i)
            captions->dragTiming(c.line, c.edge, Phase::changed, c.deltas[i]);
        captions->dragTiming(c.line, c.edge, Phase::ended, c.deltas.back());
        EXPECT_FALSE(captions->timingDrag());
        EXPECT_EQ(store->history().canUndo(), c.undoStep);
        const int word = c.line == 1 ? 2 : 0;
        EXPECT_NEAR(store->project().transcripts.value(sourceA)[word].start, c.sourceStart, 1e-9);
        // A real move also gives the line's first word a forced line break. A drag that changed
        // nothing must leave the project equal to the stored one, without that mark.
        if (c.undoStep)
            EXPECT_EQ(store->project().transcripts.value(sourceA)[word].lineBreak,
                      YDVideoEditModel::WordLineBreak::force);
        else
            EXPECT_EQ(store->project(), store->stored());
    }
}

TEST_F(CaptionFixture, UndoDuringADragEndsItWithWhatItHad)
{
    make(spokenEdit());
    using Phase = TimelineGesturePhase;
    captions->dragTiming(0, TimelineHandle::trailing, Phase::began, 0);
    captions->dragTiming(0, TimelineHandle::trailing, Phase::changed, 0.5);
    // Cancelling ends the drag but doesn't roll it back: the end moved from 1.0 to 1.5 stays and
    // the interactive change is closed.
    captions->cancelTimingDrag();
    EXPECT_FALSE(captions->timingDrag());
    EXPECT_FALSE(store->hasInteractiveEdits());
    EXPECT_NEAR(store->project().transcripts.value(sourceA)[1].end, 1.5, 1e-9);
    // The finger may still lift after the drag was cancelled. With no drag open, the late 0.9 must
    // not move the end to 1.9.
    captions->dragTiming(0, TimelineHandle::trailing, Phase::ended, 0.9); // stale: nothing
    EXPECT_NEAR(store->project().transcripts.value(sourceA)[1].end, 1.5, 1e-9);
}

} // namespace
} // namespace YDVideoEditor

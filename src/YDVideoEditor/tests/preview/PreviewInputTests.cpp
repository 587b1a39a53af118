// The preview canvas driven through the real hit test: presses, drags and pinches on a
// shown EditorPreviewView reach PreviewGestures and change a real EditorStore, which
// tells the gestures to refresh the selection as the editor screen does.
#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/preview-gestures/PreviewGestures.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditor/store/VideoEditorConfiguration.h"
#include "YDVideoEditor/testing/FolderMediaProvider.h"
#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/runtime/testing/LogCapture.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QNativeGestureEvent>
#include <QTemporaryDir>

namespace YDVideoEditor {
namespace canvas_input {
namespace {

using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditError;
using YDVideoEditModel::EditKeyframe;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::EditText;
using YDVideoEditModel::VideoEditorFeatures;
using YDVideoEditorCore::VideoFeel;
using runtime::test::LogCapture;

QUuid uuid(int n) { return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))); }

const QUuid clipA = uuid(1), sourceA = uuid(11), textT = uuid(21), videoV = uuid(51);

std::vector<YDVideoEditModel::EditorSource> sources() { return {{sourceA, QStringLiteral("A"), 10, {}}}; }

EditorTheme plainTheme() { return EditorTheme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr}; }

VideoEditorConfiguration configurationOf(EditProject project)
{
    return VideoEditorConfiguration(QStringLiteral("Intro"), std::move(project), sources(), nullptr, nullptr,
                                    plainTheme().appearance, VideoEditorFeatures::all, {}, std::nullopt, {}, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, std::nullopt, nullptr, nullptr);
}

struct RecordingHaptics : YDVideoEditorCore::VideoHaptics {
    std::vector<VideoFeel> played;
    void play(VideoFeel feel) override { played.push_back(feel); }
    void prepare(const std::vector<VideoFeel>&) override {}
    long count(VideoFeel feel) const { return std::count(played.begin(), played.end(), feel); }
};

struct RecordingHost : PreviewGesturesHost {
    int toggles = 0;
    int rebuilds = 0;
    std::vector<QUuid> replaced;
    void togglePlayback() override { ++toggles; }
    void rebuildOverlays() override { ++rebuilds; }
    void replaceOverlayLayer(const QUuid& id, const EditProject&) override { replaced.push_back(id); }
    void reportRefusal(const EditError&) override {}
};

// One two-second clip (source seconds 1 to 3) and the text "Hi" at (0.3, 0.3) over its
// first second.
EditProject textEdit()
{
    EditProject project;
    project.clips = {EditClip{.id = clipA, .source = sourceA, .inPoint = 1, .outPoint = 3}};
    EditText text;
    text.id = textT;
    text.text = QStringLiteral("Hi");
    text.end = 1;
    text.x = 0.3;
    text.y = 0.3;
    project.texts = {text};
    return project;
}

// A 360 × 640 preview (its 9:16 canvas fills it, so a canvas point is a preview point),
// the text's own layer where the overlay tree draws it, and gestures as its delegate.
struct CanvasInput : ::testing::Test {
    std::shared_ptr<RecordingHaptics> haptics = std::make_shared<RecordingHaptics>();
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    std::shared_ptr<EditorStore> store;
    std::shared_ptr<EditorMediaLibrary> library;
    std::unique_ptr<TimelineView> timeline;
    std::unique_ptr<EditorPreviewView> preview;
    std::shared_ptr<PreviewGestures> gestures;
    double playhead = 0.5;

    void make(EditProject project)
    {
        gestures.reset();
        preview.reset();
        host = std::make_shared<RecordingHost>();
        store = std::make_shared<EditorStore>(project, sources(), VideoEditorFeatures::all);
        EditorTheme theme = plainTheme();
        theme.haptics = haptics;
        timeline = std::make_unique<TimelineView>(theme);
        preview = std::make_unique<EditorPreviewView>(theme);
        ui::test::showWindow(preview.get(), QSize(360, 640));
        auto root = layers::Layer::make(QRectF(0, 0, 720, 1280));
        for (const auto& text : project.texts) {
            const auto frame = YDVideoEditorCore::OverlayLayerBuilder::textFrame(text, QSizeF(720, 1280));
            ASSERT_TRUE(frame);
            auto layer = layers::Layer::make(*frame);
            layer->name = text.id.toString(QUuid::WithoutBraces).toLower();
            root->addSublayer(layer);
        }
        preview->installOverlayRoot(root, QSizeF(720, 1280));
        EditorContext context{configurationOf(project), theme, store, library, nullptr, timeline.get(), preview.get(),
                              {}, {}, {}, {}};
        gestures = std::make_shared<PreviewGestures>(context, host);
        gestures->playheadTime = [this] { return playhead; };
        preview->setDelegate(gestures);
        std::weak_ptr<PreviewGestures> weak = gestures;
        store->onChange = [weak](const EditorStoreChange&) {
            if (auto held = weak.lock())
                held->refreshSelection();
        };
    }
    void SetUp() override { make(textEdit()); }

    static QPointF at(double x, double y) { return {360 * x, 640 * y}; }
    void pinch(QPointF point, std::vector<double> steps)
    {
        const auto send = [&](Qt::NativeGestureType type, double value) {
            QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, point, point,
                                      preview->mapToGlobal(point), value, QPointF());
            QApplication::sendEvent(preview.get(), &event);
        };
        send(Qt::BeginNativeGesture, 0);
        for (double step : steps)
            send(Qt::ZoomNativeGesture, step);
        send(Qt::EndNativeGesture, 0);
    }
    const EditText& text() const { return store->project().texts[0]; }
};

// A press on the text selects it; a drag across the centre line snaps once and, whether
// the text moves its own layer (held) or is drawn by the compositor because the edit has
// a video layer (live), the box follows mid-drag and the drag is one undo step.
TEST_F(CanvasInput, ADragMovesTheSelectedTextSnappingOnceAsOneUndoStep)
{
    struct Case {
        const char* name;
        bool withVideoLayer;
        bool live;
    };
    const Case cases[] = {{"own layer", false, false}, {"composited", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditProject project = textEdit();
        if (c.withVideoLayer) // on a later second, away from the text
            project.videos = {YDVideoEditModel::EditVideoLayer(videoV, sourceA, 1.5, 0, 0.5, 1, 1, 2, 0.5, 0.5, 0.5)};
        make(project);
        haptics->played.clear();
        ui::test::tap(preview.get(), at(0.3, 0.3));
        ASSERT_EQ(store->selection(), EditorSelection::text(textT));
        EXPECT_EQ(haptics->count(VideoFeel::step), 1);
        ASSERT_TRUE(preview->selectionRect());

        ui::test::press(preview.get(), at(0.3, 0.3));
        ui::test::move(preview.get(), at(0.3, 0.3) + QPointF(30, 0));
        ui::test::move(preview.get(), at(0.3, 0.3) + QPointF(70, 0)); // 0.494: in the band
        ui::test::move(preview.get(), at(0.3, 0.3) + QPointF(74, 0)); // 0.506: still in it
        EXPECT_EQ(haptics->count(VideoFeel::snap), 1);
        ASSERT_TRUE(preview->selectionRect());
        EXPECT_NEAR(preview->selectionRect()->center().x(), 0.5, 1e-9);
        EXPECT_EQ(text().x == 0.5, c.live); // held: the store waits for the commit
        ui::test::move(preview.get(), at(0.3, 0.3) + QPointF(90, 18));
        ui::test::release(preview.get(), at(0.3, 0.3) + QPointF(90, 18));

        EXPECT_NEAR(text().x, 0.3 + 90 / 360.0, 1e-9);
        EXPECT_NEAR(text().y, 0.3 + 18 / 640.0, 1e-9);
        EXPECT_EQ(haptics->count(VideoFeel::snap), 1);
        EXPECT_EQ(host->replaced.size(), c.live ? 0u : 1u);
        store->undo();
        EXPECT_EQ(text().x, 0.3);
        EXPECT_FALSE(store->history().canUndo());
    }
}

// Taps in turn, with the caption "Hello there" showing at the playhead: on the caption or
// just beside it (0.02) selects it; further off, or on empty canvas, lets a selected
// caption go; on empty canvas with nothing selected, plays or pauses.
TEST_F(CanvasInput, TapsPickTheShownCaptionOrLetTheSelectionGo)
{
    EditProject project = textEdit();
    project.captions.enabled = true;
    project.transcripts = YDVideoEditModel::Transcripts(
        {{sourceA, {YDVideoEditModel::EditWord(QStringLiteral("Hello"), 1.2, 1.4),
                    YDVideoEditModel::EditWord(QStringLiteral("there"), 1.4, 1.6)}}});
    make(project);
    auto caption = layers::Layer::make(QRectF(72, 1024, 576, 128)); // unit (0.1, 0.8, 0.8, 0.1)
    caption->name = QStringLiteral("caption-0");
    auto root = layers::Layer::make(QRectF(0, 0, 720, 1280));
    root->addSublayer(caption);
    preview->installOverlayRoot(root, QSizeF(720, 1280));
    playhead = 0.3;
    gestures->overlaysRebuilt(store->project(), false);

    struct Step {
        const char* name;
        QPointF point;
        EditorSelection selection;
        int toggles;
    };
    const Step steps[] = {
        {"on the caption", QPointF(0.5, 0.85), EditorSelection::caption(0), 0},
        {"empty canvas", QPointF(0.8, 0.6), EditorSelection::none(), 0},
        {"just above the caption", QPointF(0.5, 0.785), EditorSelection::caption(0), 0},
        {"further above", QPointF(0.5, 0.77), EditorSelection::none(), 0},
        {"empty, nothing selected", QPointF(0.8, 0.6), EditorSelection::none(), 1},
    };
    for (const auto& step : steps) {
        ui::test::tap(preview.get(), at(step.point.x(), step.point.y()));
        EXPECT_EQ(store->selection(), step.selection) << step.name;
        EXPECT_EQ(host->toggles, step.toggles) << step.name;
    }
    EXPECT_EQ(haptics->count(VideoFeel::step), 2);

    // A chosen caption moves only with the Captions panel open.
    ui::test::tap(preview.get(), at(0.5, 0.85));
    ASSERT_EQ(store->selection(), EditorSelection::caption(0));
    LogCapture log;
    ui::test::drag(preview.get(), at(0.5, 0.85), at(0.5, 0.6));
    EXPECT_EQ(LogCapture::count(QStringLiteral("no gesture: a selected caption moves only with the Captions panel open")),
              1);
    EXPECT_EQ(store->selection(), EditorSelection::caption(0));
    EXPECT_FALSE(store->history().canUndo());
}

// The tap hint around the shown caption ends for good once anything is selected, not
// only by a tap on the canvas.
TEST_F(CanvasInput, SelectingAnythingEndsTheCaptionHintForGood)
{
    EditProject project = textEdit();
    project.captions.enabled = true;
    project.transcripts = YDVideoEditModel::Transcripts(
        {{sourceA, {YDVideoEditModel::EditWord(QStringLiteral("Hello"), 1.2, 1.6)}}});
    make(project);
    auto root = layers::Layer::make(QRectF(0, 0, 720, 1280));
    auto caption = layers::Layer::make(QRectF(72, 1024, 576, 128));
    caption->name = QStringLiteral("caption-0");
    root->addSublayer(caption);
    preview->installOverlayRoot(root, QSizeF(720, 1280));
    playhead = 0.3;
    gestures->overlaysRebuilt(store->project(), false);
    ASSERT_EQ(gestures->captionHintPhase(), PreviewGestures::CaptionHintPhase::showing);

    store->select(EditorSelection::clip(clipA)); // from the timeline, say
    EXPECT_EQ(gestures->captionHintPhase(), PreviewGestures::CaptionHintPhase::gone);
    EXPECT_FALSE(preview->captionHintRect());
    store->select(EditorSelection::none());
    EXPECT_FALSE(preview->captionHintRect());
}

// The main clip keyframed at project seconds 0.5 and 1.5: selected, its box is the whole
// canvas with the framing pill while the playhead stands on a keyframe, and "on" reaches
// five timeline points at the timeline's zoom (a frame at 60 fps at least).
TEST_F(CanvasInput, TheClipsKeyframeMarksFrameTheCanvasWithinFiveTimelinePoints)
{
    EditProject project = textEdit();
    EditClip clip = project.clips[0];
    clip.keyframes = YDVideoEditModel::EditKeyframes(
        {EditKeyframe(1.5, 0.5, 0.5, 1, 1, YDVideoEditModel::EditEase::smooth),
         EditKeyframe(2.5, 0.4, 0.5, 2, 1, YDVideoEditModel::EditEase::smooth)});
    project.clips = {clip};
    make(project);
    store->select(EditorSelection::clip(clipA));

    struct Case {
        double pointsPerSecond;
        double playhead;
        bool onKeyframe;
    };
    const Case cases[] = {
        {50, 0.59, true},    // 4.5 pt away
        {50, 0.61, false},   // 5.5 pt away
        {400, 0.515, true},  // 6 pt, but within a 60 fps frame
        {400, 0.52, false},
    };
    for (const auto& c : cases) {
        timeline->pointsPerSecond = c.pointsPerSecond;
        playhead = c.playhead;
        gestures->followPlayhead(playhead);
        const auto& marks = preview->keyframes();
        ASSERT_TRUE(marks) << c.playhead;
        EXPECT_TRUE(marks->framesCanvas);
        EXPECT_EQ(marks->isOnKeyframe, c.onKeyframe) << c.pointsPerSecond << " " << c.playhead;
        EXPECT_EQ(marks->pill, c.onKeyframe ? std::optional(QStringLiteral("Pinch to zoom · drag to move"))
                                            : std::nullopt);
        EXPECT_EQ(preview->selectionBoxFrame(), QRectF(0, 0, 360, 640));
    }
}

// The main clip (a 9:16 picture filling the 9:16 canvas) framed by its keyframes, paused
// on the first (zoom 2 at the centre): a drag moves the picture under the canvas but not
// past its edge, a pinch zooms up to 4 with the zoom on the hud, each one undo step.
TEST_F(CanvasInput, TheClipIsFramedByItsKeyframeWithinThePicture)
{
    QTemporaryDir folder;
    auto provider = std::make_shared<testing::FolderMediaProvider>(folder.path());
    media::testing::writeTestMedia(provider->pathFor(sourceA), {.width = 360, .height = 640, .frameCount = 90});
    library = EditorMediaLibrary::make(provider, nullptr);
    runtime::test::runTask([this] { return library->loadSources({sourceA}); });
    ASSERT_EQ(library->sources().count(sourceA), 1u);
    EditProject project = textEdit();
    project.texts = {};
    EditClip clip = project.clips[0];
    clip.keyframes = YDVideoEditModel::EditKeyframes(
        {EditKeyframe(1.5, 0.5, 0.5, 2, 1, YDVideoEditModel::EditEase::smooth),
         EditKeyframe(2.5, 0.5, 0.5, 1, 1, YDVideoEditModel::EditEase::smooth)});
    project.clips = {clip};
    make(project);
    store->select(EditorSelection::clip(clipA));
    const auto first = [&] { return store->project().clips[0].keyframes[0]; };
    ASSERT_TRUE(preview->keyframes());
    EXPECT_EQ(preview->keyframes()->pill, std::optional(QStringLiteral("Pinch to zoom · drag to move")));

    // 300 pt left would bring x to 0.92; at zoom 2 the picture's edge stops it at 0.75.
    ui::test::drag(preview.get(), at(0.5, 0.5), at(0.5, 0.5) + QPointF(-300, 0));
    EXPECT_DOUBLE_EQ(first().x, 0.75);
    EXPECT_DOUBLE_EQ(first().y, 0.5);
    EXPECT_EQ(store->project().clips[0].keyframes.size(), 2u);

    pinch(at(0.5, 0.5), {0.25, 2});
    EXPECT_DOUBLE_EQ(first().scale, 4);
    EXPECT_EQ(preview->hudText(), QStringLiteral("Zoom 4×"));
    store->undo();
    EXPECT_DOUBLE_EQ(first().scale, 2);
    store->undo();
    EXPECT_DOUBLE_EQ(first().x, 0.5);
    EXPECT_FALSE(store->history().canUndo());
}

// A drag that starts on a corner knob is the knob's from began to ended without asking
// the delegate; the next drag elsewhere is asked about and reported as a pan. A pinch the
// delegate refuses is logged with its two touches.
struct RecordingDelegate : EditorPreviewViewDelegate {
    bool admits = true;
    int asked = 0;
    std::vector<std::pair<PreviewGestureState, QPointF>> knobDrags;
    std::vector<PreviewGestureState> pans;
    int pinches = 0;
    void previewTapped(QPointF) override {}
    bool previewGestureMayBegin(QPointF) override
    {
        ++asked;
        return admits;
    }
    void previewPanned(PreviewGestureState state, QPointF) override { pans.push_back(state); }
    void previewDraggedKnob(PreviewGestureState state, QPointF knob, QPointF) override
    {
        knobDrags.emplace_back(state, knob);
    }
    void previewPinched(PreviewGestureState, double) override { ++pinches; }
    bool previewActivatedCaption() override { return false; }
};

TEST_F(CanvasInput, AKnobDragSkipsTheDelegatesConsentAndARefusedPinchIsLogged)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    preview->setDelegate(delegate);
    preview->setSelectionRect(QRectF(0.25, 0.25, 0.5, 0.25)); // box (86, 156)–(274, 324)
    preview->setShowsKnobs(true);
    const QPointF knob = preview->selectionBoxFrame().bottomRight();

    LogCapture log;
    ui::test::drag(preview.get(), knob + QPointF(3, 3), knob + QPointF(60, 40));
    EXPECT_EQ(delegate->asked, 0);
    ASSERT_GE(delegate->knobDrags.size(), 2u);
    EXPECT_EQ(delegate->knobDrags.front().first, PreviewGestureState::began);
    EXPECT_EQ(delegate->knobDrags.back().first, PreviewGestureState::ended);
    EXPECT_NEAR(delegate->knobDrags.front().second.x(), knob.x() / 360, 1e-9);
    EXPECT_NEAR(delegate->knobDrags.front().second.y(), knob.y() / 640, 1e-9);
    EXPECT_TRUE(delegate->pans.empty());
    EXPECT_EQ(LogCapture::count(QStringLiteral("drag begins on a corner knob, touches 1, buttons 1")), 1);

    ui::test::drag(preview.get(), at(0.5, 0.3), at(0.5, 0.4));
    EXPECT_EQ(delegate->asked, 1);
    ASSERT_FALSE(delegate->pans.empty());
    EXPECT_EQ(delegate->pans.back(), PreviewGestureState::ended);

    delegate->admits = false;
    pinch(at(0.5, 0.35), {0.2});
    EXPECT_EQ(delegate->pinches, 0);
    EXPECT_EQ(LogCapture::count(QStringLiteral("pinch refused, touches 2, buttons 0")), 1);
}

} // namespace
} // namespace canvas_input
} // namespace YDVideoEditor

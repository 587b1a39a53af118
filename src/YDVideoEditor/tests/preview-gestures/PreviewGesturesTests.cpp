/*
 * Drives the preview's pan, pinch, corner-drag and tap handling against a real store and preview
 * view, then checks what reached the store, the overlay layers and a recording host. A gesture
 * runs as began, changed and ended calls whose values are totals since it began, in fractions of
 * the canvas. Text and image edits are held until the end and committed once, while a video
 * layer's move goes to the store as it happens. The playhead is a plain number that the gestures
 * read through a callback, so a test sets it before the call that depends on it.
 */
#include "YDVideoEditor/preview-gestures/PreviewGestures.h"
#include "YDVideoEditor/store/VideoEditorConfiguration.h"
#include "YDVideoEditorCore/drawing/CaptionTrack.h"
#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"

#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/LogCapture.h"

#include <gtest/gtest.h>

namespace YDVideoEditor {
namespace {

using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::EditText;
using YDVideoEditModel::VideoEditorFeatures;

// Pads n to twelve decimal digits for the last group, so uuid(11) ends in 000000000011. Distinct n
// give distinct ids, and n must not be negative, because a minus sign would spoil the digits.
QUuid uuid(int n) { return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))); }

const QUuid clipA = uuid(1), sourceA = uuid(11), textT = uuid(21);

// The clip and the video layer both refer to sourceA, so it has to be listed here.
std::vector<YDVideoEditModel::EditorSource> smallSources() { return {{sourceA, QStringLiteral("A"), 10, {}}}; }

EditorTheme plainTheme() { return EditorTheme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr}; }

VideoEditorConfiguration testConfiguration(EditProject project)
{
    return VideoEditorConfiguration(QStringLiteral("Intro"), std::move(project), smallSources(), nullptr, nullptr,
                                    plainTheme().appearance, VideoEditorFeatures::all, {}, std::nullopt, {}, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, std::nullopt, nullptr, nullptr);
}

using YDVideoEditModel::EditError;
using YDVideoEditModel::EditImage;
using YDVideoEditModel::EditKeyframe;
using YDVideoEditModel::EditItemKind;
using YDVideoEditorCore::VideoFeel;
using State = PreviewGestureState;

const QUuid imageI = uuid(31);

// Keeps every feel played, in order, so that a test can tell one feel on entering a band from one
// per movement. Calls to prepare are not recorded and do not affect the counts.
struct RecordingHaptics : YDVideoEditorCore::VideoHaptics {
    std::vector<VideoFeel> played;
    void play(VideoFeel feel) override { played.push_back(feel); }
    void prepare(const std::vector<VideoFeel>&) override {}
    long count(VideoFeel feel) const { return std::count(played.begin(), played.end(), feel); }
};

// Separates the possible outcomes of a gesture: a committed edit replaces one layer, a gesture
// that commits nothing asks for a full rebuild, and a refused one reports its error.
struct RecordingHost : PreviewGesturesHost {
    int rebuilds = 0;
    std::vector<QUuid> replaced;
    std::vector<EditError> refusals;
    void togglePlayback() override {}
    void rebuildOverlays() override { ++rebuilds; }
    // Only the id is kept. The project passed along is ignored, because tests read the committed
    // values from the store.
    void replaceOverlayLayer(const QUuid& id, const EditProject&) override { replaced.push_back(id); }
    void reportRefusal(const EditError& error) override { refusals.push_back(error); }
};

// One clip, a text over its first second (centred, size 1), and an image over two.
EditProject editWithImage(std::vector<EditKeyframe> textKeyframes = {})
{
    EditProject project;
    project.clips = {EditClip{.id = clipA, .source = sourceA, .inPoint = 1, .outPoint = 3}};
    EditText text;
    text.id = textT;
    text.text = QStringLiteral("Hi");
    text.end = 1;
    // With an empty list the text has no keyframes, and a gesture changes its own x, y and size.
    // With a filled list the same gesture edits or inserts a keyframe.
    text.keyframes = YDVideoEditModel::EditKeyframes(std::move(textKeyframes));
    project.texts = {text};
    EditImage image;
    image.id = imageI;
    image.overlay = uuid(41);
    image.end = 2;
    // The image's centre is kept away from 0.5. The corner-drag test relies on these exact
    // numbers: a press at (0.3, 0.3) is at distance zero from the centre.
    image.x = 0.3;
    image.y = 0.3;
    image.width = 0.4;
    project.images = {image};
    return project;
}

// A store, a preview with the text's and image's layers, and gestures with a recording host.
struct GestureFixture : ::testing::Test {
    std::shared_ptr<RecordingHaptics> haptics = std::make_shared<RecordingHaptics>();
    std::shared_ptr<EditorStore> store;
    std::unique_ptr<EditorPreviewView> preview;
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    std::shared_ptr<PreviewGestures> gestures;
    // Lies within both the text's first second and the image's two, so either can be edited unless
    // a test moves it.
    double playhead = 0.5;

    // Builds a new store, view and gestures for the project. SetUp has already called it once, so
    // a test that needs other content calls it again. The host and haptics are kept, so their
    // records add up across calls.
    void make(EditProject project)
    {
        store = std::make_shared<EditorStore>(project, smallSources(), VideoEditorFeatures::all);
        EditorTheme theme = plainTheme();
        theme.haptics = haptics;
        preview = std::make_unique<EditorPreviewView>(theme);
        auto root = layers::Layer::make(QRectF(0, 0, 720, 1280));
        for (const QUuid& id : {textT, imageI}) {
            auto layer = layers::Layer::make(QRectF(260, 600, 200, 80));
            // The view finds an item's layer by this name, so it must be the id in lower case
            // without braces, as in the lookup by the text-pinch test.
            layer->name = id.toString(QUuid::WithoutBraces).toLower();
            root->addSublayer(layer);
        }
        preview->installOverlayRoot(root, QSizeF(720, 1280));
        // The preview goes in as a plain pointer that the context does not own. The fixture
        // declares gestures after preview, so at tear-down it lets go of the gestures first.
        EditorContext context{testConfiguration(project), theme, store, nullptr, nullptr,
                              {}, preview.get(), {}, {}, {}, {}};
        gestures = std::make_shared<PreviewGestures>(context, host);
        // Captures the fixture rather than the number, so assigning playhead later takes effect at
        // the next call.
        gestures->playheadTime = [this] { return playhead; };
    }
    void SetUp() override { make(editWithImage()); }

    // Looks the text up in the store on each call, so a check after a gesture or an undo sees the
    // current value.
    const EditText& text() const { return store->project().texts[0]; }
    const EditImage& image() const { return store->project().images[0]; }
};

TEST_F(GestureFixture, ATextDraggedNearTheCentreSnapsToItWithOneFeel)
{
    store->select(EditorSelection::text(textT));
    gestures->previewPanned(State::began, {});
    // Moves the text to (0.7, 0.6), clear of the centre on both axes, so that the next step really
    // enters the band.
    gestures->previewPanned(State::changed, QPointF(0.2, 0.1));
    gestures->previewPanned(State::changed, QPointF(0.012, 0.1)); // enters the band
    gestures->previewPanned(State::changed, QPointF(-0.01, 0.1)); // stays in it
    // 0.5 + 0.0149 = 0.5149 is still within the band, so x is held at 0.5. Meanwhile y moves
    // freely to 0.5 + 0.2 = 0.7.
    gestures->previewPanned(State::changed, QPointF(0.0149, 0.2));
    gestures->previewPanned(State::ended, QPointF(0.0149, 0.2));
    // Compared exactly: a snapped coordinate is the centre itself, not a value close to it.
    EXPECT_EQ(text().x, 0.5);
    EXPECT_DOUBLE_EQ(text().y, 0.7);
    EXPECT_EQ(haptics->count(VideoFeel::snap), 1);
    // Held: the store was changed once, at the end, and the one layer replaced.
    EXPECT_EQ(host->replaced, std::vector<QUuid>{textT});
    // One undo brings y back from 0.7 to 0.5 and leaves nothing more to undo, so the three
    // movements made a single step.
    store->undo();
    EXPECT_DOUBLE_EQ(text().y, 0.5);
    EXPECT_FALSE(store->history().canUndo());
}

TEST_F(GestureFixture, PinchesStopAtEachKindsLimits)
{
    struct Case {
        EditorSelection selection;
        double scale;
        double size;
    };
    // The limits apply to the resulting size, not to the pinch scale. The text starts at 1, so 10
    // stops at 4 and 0.01 at 0.25. The image starts at width 0.4, so 0.4 x 10 = 4 stops at 1 and
    // 0.4 x 0.01 = 0.004 at 0.05.
    const Case cases[] = {
        {EditorSelection::text(textT), 10, 4},  {EditorSelection::text(textT), 0.01, 0.25},
        {EditorSelection::image(imageI), 10, 1}, {EditorSelection::image(imageI), 0.01, 0.05},
    };
    for (const auto& c : cases) {
        // Each case needs the starting size again, otherwise it would scale the result of the case
        // before.
        make(editWithImage());
        store->select(c.selection);
        gestures->previewPinched(State::began, 1);
        gestures->previewPinched(State::changed, c.scale);
        gestures->previewPinched(State::ended, c.scale);
        // A text is resized through its size, an image through its width.
        const double size = c.selection.kind() == EditorSelection::Kind::text ? text().size : image().width;
        EXPECT_DOUBLE_EQ(size, c.size) << c.scale;
    }
    EXPECT_EQ(PreviewGestures::sizeLimits(OverlayGestureState::Kind::clip), std::make_pair(1.0, 4.0));
}

TEST_F(GestureFixture, ACornerDragFromTheCentreChangesNothingAndRedrawsTheTree)
{
    store->select(EditorSelection::image(imageI));
    // The press is on the image's own centre, so the starting distance is zero and gives no ratio
    // to scale by. However far the drag then goes, the width has to stay 0.4.
    gestures->previewDraggedKnob(State::began, QPointF(0.3, 0.3), {});
    gestures->previewDraggedKnob(State::changed, QPointF(0.3, 0.3), QPointF(0.2, 0.2));
    gestures->previewDraggedKnob(State::ended, QPointF(0.3, 0.3), QPointF(0.2, 0.2));
    EXPECT_DOUBLE_EQ(image().width, 0.4);
    EXPECT_FALSE(store->history().canUndo());
    // Nothing committed: the hand-moved layer is put right from the store.
    EXPECT_EQ(host->rebuilds, 1);

    // From a real corner the size follows the distance from the centre.
    gestures->previewDraggedKnob(State::began, QPointF(0.4, 0.3), {});
    // The distance from the centre at x 0.3 grows from 0.1 to 0.2, a ratio of 2, so the width goes
    // from 0.4 to 0.8. The drag is purely horizontal, which keeps the canvas's proportions out of
    // the sum.
    gestures->previewDraggedKnob(State::changed, QPointF(0.4, 0.3), QPointF(0.1, 0));
    gestures->previewDraggedKnob(State::ended, QPointF(0.4, 0.3), QPointF(0.1, 0));
    EXPECT_NEAR(image().width, 0.8, 1e-9);
}

TEST_F(GestureFixture, APanAndAPinchTogetherAreOneUndoStep)
{
    // A full copy, so that the comparisons below cover the whole project and not just the text.
    const EditProject before = store->project();
    store->select(EditorSelection::text(textT));
    gestures->previewPanned(State::began, {});
    // Begins while the pan is still open and joins its change instead of starting another.
    gestures->previewPinched(State::began, 1);
    gestures->previewPanned(State::changed, QPointF(0.1, 0.1));
    gestures->previewPinched(State::changed, 2);
    // The first of the two to end must not commit. The change is stored when the last one ends,
    // which keeps move and resize in one undo step.
    gestures->previewPinched(State::ended, 2);
    EXPECT_EQ(store->project(), before); // still held while the pan goes on
    gestures->previewPanned(State::ended, QPointF(0.1, 0.1));
    EXPECT_DOUBLE_EQ(text().x, 0.6);
    EXPECT_DOUBLE_EQ(text().size, 2);
    store->undo();
    EXPECT_EQ(store->project(), before);
}

TEST_F(GestureFixture, AnUndoMidGestureLeavesTheRestToARebuild)
{
    store->select(EditorSelection::text(textT));
    gestures->previewPanned(State::began, {});
    gestures->previewPanned(State::changed, QPointF(0.1, 0));
    store->undo(); // ends the open change
    // The change this pan belonged to is closed, so the remaining calls must not open a new one or
    // write to the store.
    gestures->previewPanned(State::changed, QPointF(0.2, 0));
    gestures->previewPanned(State::ended, QPointF(0.2, 0));
    EXPECT_DOUBLE_EQ(text().x, 0.5);
    // The layer was moved by hand before the undo and the store holds no edit to match it, so the
    // end of the pan asks for a rebuild and not for the replacement of one layer.
    EXPECT_EQ(host->rebuilds, 1);
    EXPECT_TRUE(host->replaced.empty());
}

TEST_F(GestureFixture, KeyframedItemsEditTheKeyframeAtThePlayheadOrInsertOne)
{
    // The arguments run time, x, y, scale, opacity and ease. The two opacities differ, which shows
    // below that a resize leaves them alone.
    const EditKeyframe first(0, 0.2, 0.2, 1, 0.6, YDVideoEditModel::EditEase::smooth);
    const EditKeyframe last(0.8, 0.8, 0.8, 1, 0.9, YDVideoEditModel::EditEase::smooth);
    make(editWithImage({first, last}));
    store->select(EditorSelection::text(textT));

    // Between keyframes: one is inserted at the playhead with the dragged place.
    playhead = 0.4;
    gestures->previewPanned(State::began, {});
    // The playhead is halfway between 0 and 0.8 s, where the motion has reached x 0.5. Adding the
    // drag of 0.1 gives the inserted keyframe x 0.6, although the text's own x is not used.
    gestures->previewPanned(State::changed, QPointF(0.1, 0));
    gestures->previewPanned(State::ended, QPointF(0.1, 0));
    ASSERT_EQ(text().keyframes.size(), 3u);
    EXPECT_NEAR(text().keyframes[1].time, 0.4, 1e-9);
    EXPECT_NEAR(text().keyframes[1].x, 0.6, 1e-9);
    // Also puts the list back to two, so that index 1 below is again the keyframe at 0.8 s.
    store->undo();
    EXPECT_EQ(text().keyframes.size(), 2u);

    // Within 1/60 s of a keyframe: that one is edited, its opacity kept.
    playhead = 0.81;
    // The playhead at 0.81 is 0.01 s from the keyframe at 0.8, less than 1/60 s (about 0.0167), so
    // the count stays at two and the scale goes from 1 to 1.5.
    gestures->previewPinched(State::began, 1);
    gestures->previewPinched(State::changed, 1.5);
    gestures->previewPinched(State::ended, 1.5);
    ASSERT_EQ(text().keyframes.size(), 2u);
    EXPECT_DOUBLE_EQ(text().keyframes[1].scale, 1.5);
    EXPECT_DOUBLE_EQ(text().keyframes[1].opacity, 0.9);
}

TEST_F(GestureFixture, AFullItemRefusesAnotherKeyframeButKeepsItsOwnEditable)
{
    // Keyframe i sits at i x 0.018 s. That spacing is just above 1/60 s, so a playhead on one
    // keyframe does not also count as being on its neighbour, and fifty of them still fit into the
    // text's one second.
    auto keyframes = [](int count) {
        std::vector<EditKeyframe> list;
        for (int i = 0; i < count; ++i)
            list.emplace_back(i * 0.018, 0.5, 0.5, 1, 1, YDVideoEditModel::EditEase::smooth);
        return list;
    };
    // 49 keyframes take a 50th.
    make(editWithImage(keyframes(49)));
    store->select(EditorSelection::text(textT));
    // The last of the 49 is at 48 x 0.018 = 0.864 s. The playhead is 0.126 s past it, so this drag
    // inserts a keyframe instead of editing one.
    playhead = 0.99;
    gestures->previewPanned(State::began, {});
    gestures->previewPanned(State::changed, QPointF(0.1, 0));
    gestures->previewPanned(State::ended, QPointF(0.1, 0));
    EXPECT_EQ(text().keyframes.size(), 50u);
    EXPECT_TRUE(host->refusals.empty());

    // 50: the next insertion is refused, with the failure for the toast, and nothing changes.
    const EditProject full = store->project();
    playhead = 0.93; // 0.066 s from one keyframe, 0.06 s from the next
    gestures->previewPanned(State::began, {});
    gestures->previewPinched(State::began, 1); // joins the refused gesture: still nothing
    gestures->previewPanned(State::changed, QPointF(0.1, 0));
    gestures->previewPinched(State::ended, 1);
    gestures->previewPanned(State::ended, QPointF(0.1, 0));
    EXPECT_EQ(store->project(), full);
    // Two gestures began during the refusal, but it is reported once, so the user would not see
    // the same message twice.
    ASSERT_EQ(host->refusals.size(), 1u);
    EXPECT_EQ(host->refusals[0].code(), EditError::Code::limitReached);
    EXPECT_EQ(host->refusals[0].itemKind(), EditItemKind::keyframe);

    // The refusal ended with the gesture; an existing keyframe can still be edited.
    playhead = 25 * 0.018;
    // The playhead is at 0.45 s, exactly on keyframe 25, so the drag needs no new keyframe and the
    // limit does not apply. Its y goes from 0.5 to 0.6.
    gestures->previewPanned(State::began, {});
    gestures->previewPanned(State::changed, QPointF(0, 0.1));
    gestures->previewPanned(State::ended, QPointF(0, 0.1));
    EXPECT_EQ(text().keyframes.size(), 50u);
    EXPECT_DOUBLE_EQ(text().keyframes[25].y, 0.6);
}

TEST_F(GestureFixture, AKeyframedTextsBoxFollowsItsMotionAndMarksItsKeyframes)
{
    // Linear easing makes the place between the two keyframes easy to work out: at 0.4 s of 0.8
    // the text is at ((0.2 + 0.8) / 2, (0.2 + 0.6) / 2) = (0.5, 0.4).
    const EditKeyframe first(0, 0.2, 0.2, 1, 1, YDVideoEditModel::EditEase::linear);
    const EditKeyframe last(0.8, 0.8, 0.6, 1, 1, YDVideoEditModel::EditEase::linear);
    make(editWithImage({first, last}));
    store->select(EditorSelection::text(textT));
    playhead = 0;
    // Takes the time from the playhead callback, while followPlayhead below is handed its time as
    // an argument.
    gestures->refreshSelection();
    ASSERT_TRUE(preview->selectionRect());
    EXPECT_NEAR(preview->selectionRect()->center().x(), 0.2, 1e-9);
    ASSERT_TRUE(preview->keyframes());
    EXPECT_EQ(preview->keyframes()->path, (std::vector<QPointF>{QPointF(0.2, 0.2), QPointF(0.8, 0.6)}));
    EXPECT_EQ(preview->keyframes()->current, 0);
    EXPECT_EQ(preview->keyframes()->pill, QStringLiteral("Drag or pinch to change this keyframe"));

    gestures->followPlayhead(0.4); // halfway, off any keyframe
    EXPECT_NEAR(preview->selectionRect()->center().x(), 0.5, 1e-9);
    EXPECT_NEAR(preview->selectionRect()->center().y(), 0.4, 1e-9);
    EXPECT_FALSE(preview->keyframes()->isOnKeyframe);
    EXPECT_EQ(preview->keyframes()->pill, std::nullopt);

    gestures->followPlayhead(1.5); // past the text's end
    EXPECT_FALSE(preview->selectionRect());
    EXPECT_FALSE(preview->keyframes());
    playhead = 1.5;
    // A box is set by hand so that the refusal below comes from the time alone. Without it the
    // missing box would be reason enough.
    preview->setSelectionRect(QRectF(0.4, 0.4, 0.2, 0.2));
    EXPECT_FALSE(gestures->previewGestureMayBegin(QPointF(0.5, 0.5)));
}

// A video layer filling the frame: selected, it shows its box over the whole canvas and,
// once per editor, the hint on moving it; a drag moves it through the store (it is drawn
// into the picture), leaves the full frame, and is one undo step.
TEST_F(GestureFixture, AVideoLayerMovesOnTheCanvasAndItsHintShowsOnce)
{
    const QUuid videoV = uuid(51);
    EditProject project = editWithImage();
    YDVideoEditModel::EditVideoLayer layer(videoV, sourceA, 0, 0, 2, 1, 1, 1, 0.5, 0.5, 1);
    layer.fillsFrame = true;
    project.videos = {layer};
    make(project);
    // Asks the view whether the hint has a frame on the canvas, independently of the phase that
    // the gestures report.
    const auto hint = [&] { return preview->canvasHintFrame().has_value(); };

    // Changing the selection in the store does not by itself draw the box or hint in this fixture,
    // so the refresh has to follow.
    const auto select = [&](const EditorSelection& selection) {
        store->select(selection);
        gestures->refreshSelection();
    };
    select(EditorSelection::video(videoV));
    EXPECT_EQ(preview->selectionRect(), QRectF(0, 0, 1, 1));
    EXPECT_EQ(gestures->videoHint(), PreviewGestures::VideoHintPhase::showing);
    EXPECT_TRUE(hint());

    // The hint goes with the selection and, once seen, does not come back.
    select(EditorSelection::none());
    EXPECT_EQ(gestures->videoHint(), PreviewGestures::VideoHintPhase::seen);
    EXPECT_FALSE(hint());
    select(EditorSelection::video(videoV));
    EXPECT_FALSE(hint());

    const EditProject before = store->stored();
    ASSERT_TRUE(gestures->previewGestureMayBegin(QPointF(0.5, 0.5)));
    gestures->previewPanned(State::began, {});
    gestures->previewPanned(State::changed, QPointF(0.1, 0.05));
    // Live: the store already shows the move.
    EXPECT_NEAR(store->project().videos[0].x, 0.6, 1e-9);
    // Replaces the earlier movement rather than adding to it: 0.5 + 0.2 = 0.7 across and 0.5 + 0.1
    // = 0.6 down.
    gestures->previewPanned(State::changed, QPointF(0.2, 0.1));
    gestures->previewPanned(State::ended, QPointF(0.2, 0.1));
    // Refers into the store's project, so it is read before the undo below and not after it.
    const auto& moved = store->project().videos[0];
    EXPECT_NEAR(moved.x, 0.7, 1e-9);
    EXPECT_NEAR(moved.y, 0.6, 1e-9);
    EXPECT_FALSE(moved.fillsFrame);
    // Several live writes were made during the drag, yet a single undo removes them all and brings
    // fillsFrame back as well.
    store->undo();
    EXPECT_EQ(store->stored(), before);
    EXPECT_FALSE(store->history().canUndo());
}

// A held pinch on a text draws it again at the new size instead of stretching its old
// picture; the store still changes once, at the end.
TEST_F(GestureFixture, AHeldTextPinchDrawsTheTextAgainAtItsNewSize)
{
    store->select(EditorSelection::text(textT));
    gestures->previewPinched(State::began, 1);
    gestures->previewPinched(State::changed, 2);
    const auto layer = preview->overlayLayer(textT.toString(QUuid::WithoutBraces).toLower());
    ASSERT_TRUE(layer);
    // Builds the expected text from a copy, since the store's own text still has size 1 at this
    // point.
    YDVideoEditModel::EditText doubled = text();
    doubled.size = 2;
    // The expected picture comes from the same builder, so the check does not depend on the fonts
    // of the machine it runs on.
    const auto picture = YDVideoEditorCore::OverlayLayerBuilder::textPicture(doubled, QSizeF(720, 1280), 1);
    ASSERT_TRUE(picture.image);
    EXPECT_FALSE(layer->contents.isNull());
    EXPECT_DOUBLE_EQ(layer->frame.width(), picture.width);
    EXPECT_DOUBLE_EQ(layer->frame.height(), picture.height);
    // The growth is in the redrawn picture. A scale of 2 left on the layer as well would show the
    // text four times as large.
    EXPECT_DOUBLE_EQ(layer->transform.scale, 1);
    EXPECT_EQ(layer->frame.center(), QPointF(360, 640)); // where the 200 x 80 stand-in sat
    EXPECT_EQ(text().size, 1); // held until the end
    gestures->previewPinched(State::ended, 2);
    EXPECT_DOUBLE_EQ(text().size, 2);
}

TEST_F(GestureFixture, ATapPicksTheTextUnderItOrJustBesideIt)
{
    const QSizeF render(720, 1280);
    const QRectF frame = *YDVideoEditorCore::OverlayLayerBuilder::textFrame(text(), render);
    // Text frames are in render pixels and taps in fractions of the canvas, so each axis is
    // divided by its own length.
    const QRectF unit(frame.x() / 720, frame.y() / 1280, frame.width() / 720, frame.height() / 1280);
    struct Case {
        QPointF point;
        EditorSelection::Kind selected;
    };
    // The reach beside the text ends between 0.015 and 0.025 of the canvas width, which is 10.8 to
    // 18 pixels at 720.
    const Case cases[] = {
        {unit.center(), EditorSelection::Kind::text},
        {QPointF(unit.right() + 0.015, unit.center().y()), EditorSelection::Kind::text},
        {QPointF(unit.right() + 0.025, unit.center().y()), EditorSelection::Kind::none},
    };
    for (const auto& c : cases) {
        // Starts each case with nothing selected, so that a selection left from the case before
        // cannot make it pass.
        store->select(EditorSelection::none());
        gestures->previewTapped(c.point);
        EXPECT_EQ(store->selection().kind(), c.selected) << c.point.x();
    }
    // A tap on empty canvas lets the text go; past its time nothing is picked.
    store->select(EditorSelection::text(textT));
    gestures->previewTapped(QPointF(0.05, 0.95));
    EXPECT_EQ(store->selection().kind(), EditorSelection::Kind::none);
    // The text ends at 1 s, so a tap on the place where it was must find nothing.
    playhead = 1.5;
    gestures->previewTapped(unit.center());
    EXPECT_EQ(store->selection().kind(), EditorSelection::Kind::none);
}

TEST_F(GestureFixture, AGestureMayBeginOnlyNearTheSelectionsBox)
{
    // Has to exist before the first call, because the counts below are of the lines logged since
    // then.
    runtime::test::LogCapture log;
    store->select(EditorSelection::text(textT));
    EXPECT_FALSE(gestures->previewGestureMayBegin(QPointF(0.5, 0.5))); // no box yet
    EXPECT_EQ(runtime::test::LogCapture::count(
                  QStringLiteral("no gesture: the selection (text) has no box on the canvas")), 1);
    gestures->refreshSelection();
    ASSERT_TRUE(gestures->selectionRect());
    const QRectF box = *gestures->selectionRect();
    const double midY = box.center().y();
    // The reach to the sides is 0.12 of the canvas width, tried here just inside at 0.119 and just
    // outside at 0.121.
    EXPECT_TRUE(gestures->previewGestureMayBegin(QPointF(box.left() - 0.119, midY)));
    EXPECT_FALSE(gestures->previewGestureMayBegin(QPointF(box.left() - 0.121, midY)));
    EXPECT_EQ(runtime::test::LogCapture::count(QStringLiteral("no gesture: the press is outside the selected text's box")), 1);
    // Above the box the reach is 0.08 of the canvas height, again tried from both sides of the
    // limit.
    EXPECT_TRUE(gestures->previewGestureMayBegin(QPointF(box.center().x(), box.top() - 0.079)));
    EXPECT_FALSE(gestures->previewGestureMayBegin(QPointF(box.center().x(), box.top() - 0.081)));
    EXPECT_EQ(runtime::test::LogCapture::count(QStringLiteral("a gesture may begin on the selected text")), 2);
    // Outside the text's second the same press is refused.
    playhead = 1.0;
    // The text runs from 0 to 1 s and the playhead stands exactly at 1, so the end of an item's
    // time no longer belongs to it.
    EXPECT_FALSE(gestures->previewGestureMayBegin(box.center()));
    EXPECT_EQ(runtime::test::LogCapture::count(
                  QStringLiteral("no gesture: the playhead is outside the selected text's time")), 1);
}

} // namespace
} // namespace YDVideoEditor

namespace YDVideoEditor {
namespace {

// Captions on, with "Hello there" spoken 0.2–0.6 s into the edit.
EditProject captionedEdit()
{
    EditProject project = editWithImage();
    project.captions.enabled = true;
    // Word times are in seconds of the source. The clip starts at 1 s of it, so 1.2 to 1.6 s there
    // becomes 0.2 to 0.6 s in the edit.
    project.transcripts = YDVideoEditModel::Transcripts(
        {{sourceA, {YDVideoEditModel::EditWord(QStringLiteral("Hello"), 1.2, 1.4),
                    YDVideoEditModel::EditWord(QStringLiteral("there"), 1.4, 1.6)}}});
    return project;
}

// The tree's first caption layer where the caption raster would put it.
TEST_F(GestureFixture, TheCaptionTapHintShowsOncePausedAndAnActivationSelectsTheLine)
{
    make(captionedEdit());
    auto root = layers::Layer::make(QRectF(0, 0, 720, 1280));
    auto captionLayer = layers::Layer::make(QRectF(72, 1024, 576, 128));
    // The number in the name is the line's index, which captionAt returns as 0 below.
    captionLayer->name = QStringLiteral("caption-0");
    root->addSublayer(captionLayer);
    preview->installOverlayRoot(root, QSizeF(720, 1280));
    playhead = 0.3;

    gestures->overlaysRebuilt(store->project(), false);
    // The layer's frame as fractions of the canvas: 72 / 720 = 0.1, 1024 / 1280 = 0.8, 576 / 720 =
    // 0.8 and 128 / 1280 = 0.1.
    const QRectF unit(0.1, 0.8, 0.8, 0.1);
    const auto found = gestures->captionAt(0.3);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->first, 0);
    EXPECT_EQ(found->second, unit);
    EXPECT_EQ(preview->captionHintRect(), std::optional(unit));
    EXPECT_EQ(gestures->captionHintPhase(), PreviewGestures::CaptionHintPhase::showing);
    EXPECT_FALSE(gestures->captionAt(5));
    // Following the playhead out of the line hides the hint; back in, it shows again.
    gestures->followPlayhead(5);
    EXPECT_FALSE(preview->captionHintRect());
    gestures->followPlayhead(0.3);
    EXPECT_EQ(preview->captionHintRect(), std::optional(unit));

    // Acts on the line under the playhead, which is still at 0.3 s, and so selects caption 0.
    EXPECT_TRUE(gestures->previewActivatedCaption());
    EXPECT_EQ(store->selection(), EditorSelection::caption(0));
    EXPECT_FALSE(preview->captionHintRect());
    EXPECT_EQ(gestures->captionHintPhase(), PreviewGestures::CaptionHintPhase::gone);
    // Gone for good, also once nothing is selected again.
    store->select(EditorSelection::none());
    // Same time and no selection, as when the hint first appeared, so only the phase can be
    // keeping it hidden.
    gestures->refreshCaptionHint(0.3);
    EXPECT_FALSE(preview->captionHintRect());
}

// With the lines left to a caption track, the hint never draws a line's picture itself:
// it shows once the track's job has drawn the line, on the line's layer.
TEST_F(GestureFixture, TheCaptionTapHintWaitsForTheTrackToDrawTheLine)
{
    make(captionedEdit());
    // The other tests call the gestures directly. Here the view gets them as its delegate, since
    // the news that a line is drawn does not come from the test.
    preview->setDelegate(gestures);
    const QSizeF size(720, 1280);
    // The picture cache is new and empty, so the line cannot be ready before the track's job has
    // drawn it.
    const auto track = YDVideoEditorCore::CaptionTrack::make(store->project(), size,
                                                             std::make_shared<YDVideoEditorCore::CaptionPictureCache>());
    ASSERT_EQ(track->lineCount(), 1u);
    // The root has no caption layer of its own, so the rectangle can come only from the track's
    // line.
    preview->installOverlayRoot(layers::Layer::make(QRectF(QPointF(), size)), size, track);
    playhead = 0.3;

    gestures->overlaysRebuilt(store->project(), false);
    // Shown at once only when the job was quicker than this turn.
    EXPECT_TRUE(!preview->captionHintRect() || track->isKept(0));
    // The job finishes on its own time, so the event loop is run until the hint appears.
    ASSERT_TRUE(runtime::test::runUntil([&] { return preview->captionHintRect().has_value(); }));
    const QRectF frame = track->keptLine(0)->layer->frame;
    EXPECT_EQ(*preview->captionHintRect(), QRectF(frame.x() / 720, frame.y() / 1280, frame.width() / 720,
                                                  frame.height() / 1280));
    EXPECT_EQ(gestures->captionHintPhase(), PreviewGestures::CaptionHintPhase::showing);
    // Once the line is kept, both forms of the call must agree on the index and the rectangle.
    EXPECT_EQ(gestures->captionAt(0.3, false), gestures->captionAt(0.3));
}

} // namespace
} // namespace YDVideoEditor

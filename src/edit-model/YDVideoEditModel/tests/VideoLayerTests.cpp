// Video layers: where their picture lands in the frame, which play when, and the edits
// of their timing and look.

#include <QTransform>

#include "edit-model/YDVideoEditModel/Overlays.h"
#include "edit-model/YDVideoEditModel/edits/VideoLayerEdits.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"

namespace YDVideoEditModel::test {
namespace {

void expectLayerRect(const QRectF& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

void expectPoint(const QPointF& actual, const QPointF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6);
}

EditVideoLayer pictureInPicture()
{
    EditVideoLayer layer(uuid(1), uuid(2), 0, 0, 5, 1, 1, 1, 0.72, 0.3, 0.4);
    return layer;
}

TEST(VideoLayerPlacement, PlacedRect)
{
    const QSizeF landscape(1920, 1080);
    const QSizeF portrait(1080, 1920);

    // Not full frame: the width sets the scale, x and y the centre.
    expectLayerRect(pictureInPicture().placedRect(landscape, portrait), QRectF(777.6 - 216, 576 - 121.5, 432, 243));

    // Full frame covers the frame after the crop: the taller ratio wins and the
    // picture is centred, overflowing on the left and right.
    EditVideoLayer full = pictureInPicture();
    full.fillsFrame = true;
    full.crop.left = 0.25;
    full.crop.right = 0.25;
    const double scale = 1920.0 / 1080.0;
    expectLayerRect(full.placedRect(landscape, portrait), QRectF(540 - 480 * scale, 0, 960 * scale, 1920));

    // A picture near the edge reaches past the frame; nothing pulls it back in.
    EditVideoLayer edge = pictureInPicture();
    edge.x = 1;
    edge.y = 0;
    edge.crop.top = 0.5;
    expectLayerRect(edge.placedRect(landscape, portrait), QRectF(1080 - 216, -60.75, 432, 121.5));
}

// The crop's corners in the stored pixels of a track with `preferred` land on the
// placed rectangle's corners.
TEST(VideoLayerPlacement, PlacedTransformCarriesTheCropOntoTheRect)
{
    const QSizeF natural(1920, 1080);
    const QSizeF render(1080, 1920);
    struct Case {
        const char* name;
        QTransform preferred;
    };
    const Case cases[] = {
        {"upright", QTransform()},
        {"quarter turn with offset", QTransform(0, 1, -1, 0, 1080, 0)},
        {"quarter turn into negative x", QTransform(0, 1, -1, 0, 0, 0)},
        {"half turn", QTransform(-1, 0, 0, -1, 1920, 1080)},
        {"mirrored", QTransform(-1, 0, 0, 1, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool fills : {false, true}) {
            EditVideoLayer layer = pictureInPicture();
            layer.fillsFrame = fills;
            layer.crop.left = 0.1;
            layer.crop.top = 0.2;
            layer.crop.right = 0.3;
            layer.crop.bottom = 0.05;

            const QRectF upright = c.preferred.mapRect(QRectF(QPointF(), natural));
            const QRectF rect = layer.placedRect(upright.size(), render);
            const QTransform transform = layer.placedTransform(c.preferred, natural, render);

            // The stored pixels that show at the crop's upright corners.
            const QTransform back = c.preferred.inverted();
            const QPointF topLeft = back.map(QPointF(upright.left() + upright.width() * 0.1,
                                                     upright.top() + upright.height() * 0.2));
            const QPointF bottomRight = back.map(QPointF(upright.right() - upright.width() * 0.3,
                                                         upright.bottom() - upright.height() * 0.05));
            expectPoint(transform.map(topLeft), rect.topLeft());
            expectPoint(transform.map(bottomRight), rect.bottomRight());
        }
    }
}

} // namespace
} // namespace YDVideoEditModel::test

namespace YDVideoEditModel::test {
namespace {


// A layer of `source` seconds from `inPoint`, starting at `start`.
EditVideoLayer timedLayer(int id, double start, double inPoint, double outPoint, double speed = 1, int track = 1)
{
    return EditVideoLayer(uuid(id), uuid(700), start, inPoint, outPoint, speed, 1, track, 0.72, 0.3, 0.4);
}

// An edit of one clip `length` seconds long with the layers given.
EditProject edit(double length, std::vector<EditVideoLayer> layers)
{
    EditProject project;
    project.clips = {clip(90, 0, length)};
    project.videos = SharedList<EditVideoLayer>(std::move(layers));
    return project;
}

EditKeyframe layerKey(double time, double x, double scale = 0.4, double opacity = 1)
{
    return EditKeyframe(time, x, 0.3, scale, opacity, EditEase::linear);
}

TEST(VideoLayerQueries, PlaysFromItsStartToJustBeforeItsEnd)
{
    const EditVideoLayer fast = timedLayer(1, 1, 2, 12, 2);
    EXPECT_EQ(fast.duration(), 5);
    EXPECT_EQ(fast.end(), 6);
    EXPECT_TRUE(fast.playsAt(1 - 1e-6));
    EXPECT_FALSE(fast.playsAt(1 - 2e-6));
    EXPECT_TRUE(fast.playsAt(5.99));
    EXPECT_FALSE(fast.playsAt(6 - 1e-6));

    const EditProject project = edit(20, {fast, timedLayer(2, 5, 0, 3), timedLayer(1, 10, 0, 1)});
    std::vector<QUuid> ids;
    for (const auto& playing : videoLayersAt(project, 5.5))
        ids.push_back(playing.id);
    EXPECT_EQ(ids, (std::vector<QUuid>{uuid(1), uuid(2)}));
    EXPECT_EQ(videoLayer(project, uuid(1))->start, 1); // the first with the id
    EXPECT_FALSE(videoLayer(project, uuid(9)));

    // Keyframes are looked up in source time: at timeline 3, source 2 + 2 × 2 = 6.
    EditVideoLayer animated = fast;
    animated.keyframes = {layerKey(2, 0.2, 0.2, 1), layerKey(10, 0.6, 0.6, 0.5)};
    const EditVideoLayer posed = animated.posedAt(3);
    EXPECT_NEAR(posed.x, 0.4, 1e-12);
    EXPECT_NEAR(posed.width, 0.4, 1e-12);
    EXPECT_NEAR(posed.opacity, 0.75, 1e-12);
}

TEST(VideoLayerQueries, MoreThanThreeAtOneLayersStartAreTooMany)
{
    std::vector<EditVideoLayer> layers{timedLayer(1, 0, 0, 5), timedLayer(2, 1, 0, 5), timedLayer(3, 2, 0, 5)};
    EXPECT_FALSE(edit(10, layers).exceedsVideosAtOnce());
    layers.push_back(timedLayer(4, 3, 0, 5));
    EXPECT_TRUE(edit(10, layers).exceedsVideosAtOnce());
    // One that starts as the first ends does not count with it.
    layers.back() = timedLayer(4, 5, 0, 5);
    EXPECT_FALSE(edit(10, layers).exceedsVideosAtOnce());
}

// The timing edits on a 3 s layer (source 1 ... 4) at 2 s of a 10 s edit.
TEST(VideoLayerEdits, TimingEditsStayInsideTheEditAndTheSource)
{
    const EditProject project = edit(10, {timedLayer(1, 2, 1, 4)});
    struct Case {
        const char* name;
        std::function<EditProject()> edit;
        double start, inPoint, outPoint, speed;
    };
    const Case cases[] = {
        {"move past the end ends at the end", [&] { return moveVideoLayer(project, uuid(1), 9); }, 7, 1, 4, 1},
        {"move before 0 starts at 0", [&] { return moveVideoLayer(project, uuid(1), -3); }, 0, 1, 4, 1},
        {"trim start before the source stops at in point 0", [&] { return trimVideoLayerStart(project, uuid(1), -5); }, 1, 0, 4, 1},
        {"trim start inward", [&] { return trimVideoLayerStart(project, uuid(1), 3); }, 3, 2, 4, 1},
        {"trim start past the end keeps 0.05 s", [&] { return trimVideoLayerStart(project, uuid(1), 9); }, 4.95, 3.95, 4, 1},
        {"trim end without a source length stops at the edit's end", [&] { return trimVideoLayerEnd(project, uuid(1), 20, std::nullopt); }, 2, 1, 9, 1},
        {"trim end stops at the source's end", [&] { return trimVideoLayerEnd(project, uuid(1), 20, 6.0); }, 2, 1, 6, 1},
        {"trim end before the start keeps 0.05 s", [&] { return trimVideoLayerEnd(project, uuid(1), 0, 6.0); }, 2, 1, 1.05, 1},
        {"a slow speed is clamped and cut back to the edit's end", [&] { return setVideoLayerSpeed(project, uuid(1), 0.1); }, 2, 1, 3, 0.25},
        {"a fast speed never lengthens the layer", [&] { return setVideoLayerSpeed(project, uuid(1), 2); }, 2, 1, 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EditVideoLayer result = c.edit().videos[0];
        EXPECT_NEAR(result.start, c.start, 1e-9);
        EXPECT_NEAR(result.inPoint, c.inPoint, 1e-9);
        EXPECT_NEAR(result.outPoint, c.outPoint, 1e-9);
        EXPECT_EQ(result.speed, c.speed);
    }

    // A layer longer than the edit starts at 0 when moved.
    EXPECT_EQ(moveVideoLayer(edit(10, {timedLayer(1, 2, 0, 12)}), uuid(1), 5).videos[0].start, 0);
    // At speed 4 the layer would run 1 s past the end of the edit: it is cut back there,
    // but never below 0.05 source seconds.
    const EditVideoLayer late = setVideoLayerSpeed(edit(10, {timedLayer(1, 9, 0, 8)}), uuid(1), 8).videos[0];
    EXPECT_EQ(late.speed, 4);
    EXPECT_EQ(late.outPoint, 4);
    EXPECT_EQ(setVideoLayerSpeed(edit(10, {timedLayer(1, 11, 0, 8)}), uuid(1), 2).videos[0].outPoint, 0.05);
}

TEST(VideoLayerEdits, TrimmingAKeyframedLayerPinsThePoseAtTheNewEdge)
{
    EditVideoLayer animated = timedLayer(1, 2, 1, 5);
    animated.keyframes = {layerKey(1, 0.2, 0.2, 1), layerKey(3, 0.6, 0.6, 0.5), layerKey(5, 1, 1, 0)};
    animated.x = 0.2;
    animated.width = 0.2;
    const EditProject project = edit(10, {animated});

    // Trimmed to source 2: a keyframe there, halfway to the second one.
    const EditVideoLayer trimmed = trimVideoLayerStart(project, uuid(1), 3).videos[0];
    ASSERT_EQ(trimmed.keyframes.size(), 3u);
    EXPECT_EQ(trimmed.keyframes[0].time, 2);
    EXPECT_NEAR(trimmed.keyframes[0].x, 0.4, 1e-12);
    EXPECT_EQ(trimmed.keyframes[0].ease, EditEase::linear);
    EXPECT_NEAR(trimmed.x, 0.4, 1e-12);
    EXPECT_NEAR(trimmed.width, 0.4, 1e-12);
    EXPECT_NEAR(trimmed.opacity, 0.75, 1e-12);

    // Trimmed at the end to source 4: the last keyframe goes, a smooth one is pinned.
    const EditVideoLayer shorter = trimVideoLayerEnd(project, uuid(1), 5, std::nullopt).videos[0];
    ASSERT_EQ(shorter.keyframes.size(), 3u);
    EXPECT_EQ(shorter.keyframes[2].time, 4);
    EXPECT_NEAR(shorter.keyframes[2].x, 0.8, 1e-12);
    EXPECT_EQ(shorter.keyframes[2].ease, EditEase::smooth);
    EXPECT_EQ(shorter.x, 0.2); // the first keyframe is unchanged

    // A move leaves source-time keyframes alone.
    EXPECT_EQ(moveVideoLayer(project, uuid(1), 4).videos[0].keyframes, animated.keyframes);

    // A speed that cuts the layer back at the end of a 3 s edit cuts its keyframes there
    // too: 1.5 × (3 - 2) after in point 1 is source 2.5, three quarters of the way.
    const EditVideoLayer faster = setVideoLayerSpeed(edit(3, {animated}), uuid(1), 1.5).videos[0];
    EXPECT_EQ(faster.outPoint, 2.5);
    ASSERT_EQ(faster.keyframes.size(), 2u);
    EXPECT_EQ(faster.keyframes[1].time, 2.5);
    EXPECT_NEAR(faster.keyframes[1].x, 0.5, 1e-12);
    EXPECT_NEAR(faster.keyframes[1].opacity, 0.625, 1e-12);
}

TEST(VideoLayerEdits, LookEditsClampAndCarryKeyframes)
{
    EditVideoLayer animated = timedLayer(1, 0, 0, 5);
    animated.x = 0.5;
    animated.keyframes = {layerKey(0, 0.5, 0.4, 1), layerKey(2, 0.9, 0.5, 0.6)};
    const EditProject project = edit(10, {animated});

    const EditVideoLayer framed = setVideoLayerFrame(project, uuid(1), 1.3, -0.2, 0.01).videos[0];
    EXPECT_EQ((std::tuple{framed.x, framed.y, framed.width}), (std::tuple{1.0, 0.0, 0.05}));
    // Every keyframe moved by the same change, then clamped.
    const EditVideoLayer moved = setVideoLayerFrame(project, uuid(1), 0.6, 0.3, 0.5).videos[0];
    EXPECT_NEAR(moved.keyframes[0].x, 0.6, 1e-12);
    EXPECT_EQ(moved.keyframes[1].x, 1);
    EXPECT_NEAR(moved.keyframes[1].scale, 0.6, 1e-12);
    // Opacity moves every keyframe's opacity.
    const EditVideoLayer faded = setVideoLayerOpacity(project, uuid(1), 0.5).videos[0];
    EXPECT_EQ(faded.opacity, 0.5);
    EXPECT_NEAR(faded.keyframes[1].opacity, 0.1, 1e-12);
    EXPECT_EQ(setVideoLayerOpacity(project, uuid(1), 3).videos[0].opacity, 1);

    EXPECT_EQ(setVideoLayerVolume(project, uuid(1), 5).videos[0].volume, 2);
    EXPECT_EQ(setVideoLayerVolume(project, uuid(1), -1).videos[0].volume, 0);
    VideoCrop wide;
    wide.left = 0.95;
    EXPECT_EQ(setVideoLayerCrop(project, uuid(1), wide).videos[0].crop.left, 0.95);
    EXPECT_TRUE(setVideoLayerRemovesBackground(project, uuid(1), true).videos[0].removeBackground);

    const EditProject plain = edit(10, {timedLayer(1, 0, 0, 5)});
    const EditProject full = setVideoLayerFillsFrame(plain, uuid(1), true);
    const EditVideoLayer fills = full.videos[0];
    EXPECT_EQ((std::tuple{fills.fillsFrame, fills.x, fills.y, fills.width}), (std::tuple{true, 0.5, 0.5, 1.0}));
    const EditVideoLayer back = setVideoLayerFillsFrame(full, uuid(1), false).videos[0];
    EXPECT_EQ((std::tuple{back.fillsFrame, back.x, back.y, back.width}), (std::tuple{false, 0.5, 0.5, 1.0}));

    for (const auto& change : std::vector<std::function<void()>>{
             [&] { setVideoLayerFrame(project, uuid(9), 0, 0, 1); },
             [&] { moveVideoLayer(project, uuid(9), 0); },
             [&] { trimVideoLayerEnd(project, uuid(9), 0, std::nullopt); },
             [&] { duplicateVideoLayer(project, uuid(9), uuid(10)); },
         })
        expectEditError(change, EditError::unknownItem(uuid(9)));
}

TEST(VideoLayerEdits, TimingEditsResettleTheTracks)
{
    // Two layers on one track: moving one over the other lifts it to a track of its own.
    const EditProject project = edit(10, {timedLayer(1, 0, 0, 2), timedLayer(2, 5, 0, 2)});
    const EditProject moved = moveVideoLayer(project, uuid(2), 1);
    EXPECT_EQ(moved.videos[0].track, 1);
    EXPECT_EQ(moved.videos[1].track, 2);
    // The look edits leave tracks alone.
    EXPECT_EQ(setVideoLayerFrame(project, uuid(2), 0.1, 0.1, 0.1).videos[1].track, 1);
}

TEST(VideoLayerSplit, CutsTheSourceRangeAndTheKeyframesAtTheSplit)
{
    // 10 source seconds at speed 2 from 1 s: split at 3 s is source second 6.
    EditVideoLayer animated = timedLayer(1, 1, 2, 12, 2, 4);
    animated.keyframes = {layerKey(2, 0.2), layerKey(10, 0.6)};
    animated.x = 0.2;
    animated.removeBackground = true;
    animated.volume = 0.5;
    const EditProject project = edit(10, {animated, timedLayer(3, 0, 0, 1)});

    const EditProject result = splitVideoLayer(project, uuid(1), 3, uuid(2), VideoEditorFeatures::jlCuts);
    ASSERT_EQ(result.videos.size(), 3u);
    const EditVideoLayer& first = result.videos[0];
    const EditVideoLayer& second = result.videos[1];
    EXPECT_EQ(result.videos[2].id, uuid(3));
    EXPECT_EQ((std::tuple{first.id, first.start, first.inPoint, first.outPoint}), (std::tuple{uuid(1), 1.0, 2.0, 6.0}));
    EXPECT_EQ((std::tuple{second.start, second.inPoint, second.outPoint}), (std::tuple{3.0, 6.0, 12.0}));
    // Both pieces pin the pose at source 6 where they meet; the second starts from it.
    ASSERT_EQ(first.keyframes.size(), 2u);
    EXPECT_EQ(first.keyframes[1].time, 6);
    EXPECT_NEAR(first.keyframes[1].x, 0.4, 1e-12);
    ASSERT_EQ(second.keyframes.size(), 2u);
    EXPECT_EQ(second.keyframes[0].time, 6);
    EXPECT_NEAR(second.x, 0.4, 1e-12);
    // Everything else is the first piece's.
    EditVideoLayer same = second;
    same.id = first.id;
    same.start = first.start;
    same.inPoint = first.inPoint;
    same.outPoint = first.outPoint;
    same.keyframes = first.keyframes;
    same.x = first.x;
    EXPECT_EQ(same, first);

    const auto features = VideoEditorFeatures::jlCuts;
    expectEditError([&] { splitVideoLayer(project, uuid(1), 1.02, uuid(2), features); },
                    EditError::overlaySplitTooCloseToEdge());
    expectEditError([&] { splitVideoLayer(project, uuid(1), 5.98, uuid(2), features); },
                    EditError::overlaySplitTooCloseToEdge());
    expectEditError([&] { splitVideoLayer(project, uuid(1), 6, uuid(2), features); }, EditError::noOverlayAtTime());
    expectEditError([&] { splitVideoLayer(project, uuid(9), 3, uuid(2), features); }, EditError::unknownItem(uuid(9)));
    std::vector<EditVideoLayer> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.push_back(timedLayer(100 + i, 0, 0, 5));
    expectEditError([&] { splitVideoLayer(edit(10, twenty), uuid(100), 2, uuid(2), features); },
                    EditError::limitReached(EditItemKind::video));
}

TEST(VideoLayerSplit, AtATimeOfTheShownTimeline)
{
    // Clips of 2 s: the first with a 0.3 s tail, the second with a 0.5 s lead. Folded,
    // a layer stored at 2 s shows at 2.8 s.
    EditClip a = clip(1, 0, 2);
    a.audioTail = 0.3;
    EditClip b = clip(2, 1, 3);
    b.audioLead = 0.5;
    EditProject project;
    project.clips = {a, b};
    project.videos = {timedLayer(5, 2, 0, 4)};

    project.jlCuts = false;
    const EditProject folded = splitVideoLayer(project, uuid(5), 3.8, uuid(6), VideoEditorFeatures::jlCuts);
    EXPECT_EQ((std::tuple{folded.videos[1].start, folded.videos[1].inPoint}), (std::tuple{3.0, 1.0}));
    EXPECT_EQ(folded.clips, project.clips);

    project.jlCuts = true;
    const EditProject stored = splitVideoLayer(project, uuid(5), 3.8, uuid(6), VideoEditorFeatures::jlCuts);
    EXPECT_NEAR(stored.videos[1].start, 3.8, 1e-12);
    EXPECT_NEAR(stored.videos[1].inPoint, 1.8, 1e-12);
    expectEditError([&] { splitVideoLayer(project, uuid(5), 2.5, uuid(6), VideoEditorFeatures()); },
                    EditError::noOverlayAtTime());
}

TEST(VideoLayerAdding, PlacesANewLayerOnTopOfWhatItOverlaps)
{
    EditProject project = edit(10, {});
    project.texts = {EditText(uuid(50), QStringLiteral("Hi"), 0, 10, 0.5, 0.5, 1, EditTextFont::system,
                              EditTextStyle::plain, QStringLiteral("#FFFFFF"))};

    const EditProject added = addVideoLayer(project, uuid(700), uuid(1), false, false, 30, 8);
    ASSERT_EQ(added.videos.size(), 1u);
    const EditVideoLayer& picture = added.videos[0];
    EXPECT_EQ((std::tuple{picture.x, picture.y, picture.width}), (std::tuple{0.72, 0.3, 0.4}));
    EXPECT_EQ(picture.volume, 0);
    EXPECT_EQ((std::tuple{picture.start, picture.inPoint, picture.outPoint}), (std::tuple{8.0, 0.0, 2.0}));
    EXPECT_EQ(added.texts[0].track, 1); // the text got a track of its own first
    EXPECT_EQ(picture.track, 2);

    const EditVideoLayer full = addVideoLayer(project, uuid(700), uuid(1), true, true, 3, 20).videos[0];
    EXPECT_EQ((std::tuple{full.x, full.y, full.width, full.volume}), (std::tuple{0.5, 0.5, 1.0, 1.0}));
    EXPECT_NEAR(full.start, 9.95, 1e-12); // kept 0.05 s inside the edit
    EXPECT_NEAR(full.outPoint, 0.05, 1e-12);

    // A duplicate goes right after the layer and above it.
    const EditProject twice = duplicateVideoLayer(added, uuid(1), uuid(2));
    ASSERT_EQ(twice.videos.size(), 2u);
    EXPECT_EQ(twice.videos[1].id, uuid(2));
    EXPECT_EQ(twice.videos[1].start, 8);
    EXPECT_EQ(twice.videos[1].track, 3);
}

TEST(VideoLayerAdding, Failures)
{
    std::vector<EditVideoLayer> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.push_back(timedLayer(100 + i, 0, 0, 1));
    const EditProject full = edit(10, twenty);
    expectEditError([&] { addVideoLayer(full, uuid(700), uuid(1), false, false, 5, 0); },
                    EditError::limitReached(EditItemKind::video));
    expectEditError([&] { duplicateVideoLayer(full, uuid(100), uuid(1)); },
                    EditError::limitReached(EditItemKind::video));
    expectEditError([&] { addVideoLayer(edit(0.04, {}), uuid(700), uuid(1), false, false, 5, 0); },
                    EditError::noClipAtTime());
    expectEditError([&] { addVideoLayer(EditProject(), uuid(700), uuid(1), false, false, 5, 0); },
                    EditError::noClipAtTime());
    expectEditError([&] { addVideoLayer(edit(10, {}), uuid(700), uuid(1), false, false, 0.04, 0); },
                    EditError::sourceHasNoDuration(uuid(700)));
}

} // namespace
} // namespace YDVideoEditModel::test

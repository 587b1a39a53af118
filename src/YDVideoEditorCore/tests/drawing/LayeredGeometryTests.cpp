#include "YDVideoEditorCore/composition/CompositionSlots.h"
#include "YDVideoEditorCore/composition/LayeredTypes.h"
#include "YDVideoEditorCore/testing/DrawingFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace YDVideoEditorCore {
namespace {

using YDVideoEditModel::EditEase;
using YDVideoEditModel::EditFit;
using YDVideoEditModel::EditKeyframe;

const QSizeF kGeometryRender(1080, 1920);

YDVideoEditModel::EditClip clipWith(EditFit fit, double zoom, std::vector<EditKeyframe> keyframes)
{
    YDVideoEditModel::EditClip clip;
    clip.inPoint = 2;
    clip.outPoint = 12;
    clip.speed = 2;
    clip.fit = fit;
    clip.zoom = zoom;
    clip.keyframes = YDVideoEditModel::EditKeyframes(std::move(keyframes));
    return clip;
}

media::AffineTransform framed(const YDVideoEditModel::EditClip& clip, QSizeF natural, double time)
{
    const LayeredInstruction::MovingFraming moving{{0, clip, 1, 5}, SourcePicture{natural, {}}};
    return testing::instructionWith({MainVideo{}}, kGeometryRender, moving)->transform(time);
}

bool close(const media::AffineTransform& a, const media::AffineTransform& b)
{
    return std::abs(a.a - b.a) < 1e-9 && std::abs(a.d - b.d) < 1e-9 && std::abs(a.tx - b.tx) < 1e-6 &&
           std::abs(a.ty - b.ty) < 1e-6 && a.b == b.b && a.c == b.c;
}

TEST(LayeredGeometryTests, centredKeyframesFrameLikeNoKeyframes)
{
    const QSizeF natural(1920, 1080);
    const auto clip = clipWith(EditFit::fill, 1.3, {EditKeyframe(2, 0.5, 0.5, 1.3, 1, EditEase::smooth)});
    const auto still = CompositionBuilder::framingTransform({}, false, natural, 1.3, kGeometryRender);
    EXPECT_TRUE(close(framed(clip, natural, 3), still));
    // Still framing is returned as it is.
    EXPECT_EQ(testing::instructionWith({}, kGeometryRender, still)->transform(7), still);
}

TEST(LayeredGeometryTests, fitFramingClampsTheAnchorAndFillFramingKeepsTheFrameCovered)
{
    const QSizeF natural(1920, 1080);
    // fit: x = 1.4 puts the picture's right edge at the centre, -0.2 its left edge.
    const auto right = framed(clipWith(EditFit::fit, 1, {EditKeyframe(0, 1.4, 0.5, 1, 1, EditEase::hold)}), natural, 1);
    EXPECT_NEAR(right.map(QPointF(1920, 540)).x(), 540, 1e-6);
    const auto left = framed(clipWith(EditFit::fit, 1, {EditKeyframe(0, -0.2, 0.5, 1, 1, EditEase::hold)}), natural, 1);
    EXPECT_NEAR(left.map(QPointF(0, 540)).x(), 540, 1e-6);
    const auto nan =
        framed(clipWith(EditFit::fit, 1, {EditKeyframe(0, std::nan(""), 0.5, 1, 1, EditEase::hold)}), natural, 1);
    EXPECT_NEAR(nan.map(QPointF(0, 540)).x(), 540, 1e-6);

    // fill of a portrait picture exactly as wide as the render: x is ignored.
    const QSizeF portrait(1080, 2400);
    const auto ignored = framed(clipWith(EditFit::fill, 1, {EditKeyframe(0, 0.9, 0.5, 1, 1, EditEase::hold)}), portrait, 1);
    EXPECT_NEAR(ignored.map(QPointF(0, 0)).x(), 0, 1e-6);
    // fill of a wider picture: x pans, but never past an edge.
    const auto panned = framed(clipWith(EditFit::fill, 1, {EditKeyframe(0, 1, 0.5, 1, 1, EditEase::hold)}), natural, 1);
    EXPECT_NEAR(panned.map(QPointF(1920, 0)).x(), 1080, 1e-6);
}

TEST(LayeredGeometryTests, keyframesAreReadInSourceTime)
{
    // Placement starts at 1 s, in point 2, speed 2: composition 2 s is source 4 s.
    const QSizeF natural(1080, 1920);
    const auto clip = clipWith(EditFit::fit, 1,
                               {EditKeyframe(2, 0.5, 0.5, 1, 1, EditEase::linear),
                                EditKeyframe(6, 0.5, 0.5, 3, 1, EditEase::linear)});
    EXPECT_NEAR(framed(clip, natural, 2).a, 2, 1e-9);
    EXPECT_NEAR(framed(clip, natural, 1).a, 1, 1e-9);
}

TEST(LayeredGeometryTests, degeneratePictureGetsOnlyTheAnchorMove)
{
    const auto clip = clipWith(EditFit::fit, 1, {EditKeyframe(0, 0.5, 0.5, 1, 1, EditEase::hold)});
    const auto transform = framed(clip, QSizeF(0, 1080), 1);
    EXPECT_EQ(transform.a, 1);
    EXPECT_EQ(transform.d, 1);
    EXPECT_NEAR(transform.tx, 540, 1e-9);
}

TEST(LayeredGeometryTests, movingVideoLayerIsPlacedAtItsPose)
{
    YDVideoEditModel::EditVideoLayer layer(QUuid::createUuid(), QUuid::createUuid(), 1, 0, 4, 1, 1, 1, 0.5, 0.5, 0.5);
    layer.keyframes = YDVideoEditModel::EditKeyframes(
        {EditKeyframe(0, 0.25, 0.25, 0.5, 1, EditEase::linear), EditKeyframe(2, 0.75, 0.75, 0.25, 0.2, EditEase::linear)});
    const PlacedVideo video{VideoLanePlace{2, std::nullopt, testing::range(1, 5)},
                            PlacedVideo::Moving{layer, SourcePicture{QSizeF(1920, 1080), {}}}};
    const PlacedVideo::Placement start = video.placement(1, kGeometryRender);
    EXPECT_NEAR(start.frame.center().x(), 270, 1e-9);
    EXPECT_NEAR(start.frame.width(), 540, 1e-9);
    EXPECT_DOUBLE_EQ(start.opacity, 1);
    const PlacedVideo::Placement end = video.placement(3, kGeometryRender);
    EXPECT_NEAR(end.frame.center().y(), 1440, 1e-9);
    EXPECT_NEAR(end.frame.width(), 270, 1e-9);
    EXPECT_DOUBLE_EQ(end.opacity, 0.2);
    // The transform carries the source picture exactly onto the frame.
    EXPECT_NEAR(end.transform.map(QPointF(1920, 1080)).x(), end.frame.right(), 1e-6);
}

} // namespace
} // namespace YDVideoEditorCore

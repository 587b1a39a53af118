#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"

#include <gtest/gtest.h>

namespace YDVideoEditorCore {
namespace {

using YDVideoEditModel::EditImage;

struct VisibilityCase {
    const char* name;
    std::vector<TimeSpan> intervals;
    double opacity;
    std::vector<double> keyTimes; // empty: no animation
    std::vector<double> values;
};

TEST(OverlayLayerBuilderTests, visibilityIsOneSteppedOpacityTrack)
{
    const std::vector<VisibilityCase> cases{
        {"starts before zero", {{-2, 1}}, 0, {0, 0.1, 1}, {1, 0}},
        {"overlaps merge", {{2, 5}, {4, 8}}, 0, {0, 0.1999, 0.8, 1}, {0, 1, 0}},
        {"whole timeline", {{0, 10}}, 1, {}, {}},
        {"after the end", {{12, 14}}, 0, {}, {}},
        {"empty spans drop out", {{3, 2}, {6, 9}}, 0, {0, 0.5999, 0.9, 1}, {0, 1, 0}},
        {"two apart, to the end", {{1, 2}, {5, 11}}, 0, {0, 0.0999, 0.2, 0.4999, 1}, {0, 1, 0, 1}},
    };
    for (const VisibilityCase& c : cases) {
        layers::Layer layer;
        OverlayLayerBuilder::setVisibility(layer, c.intervals, 10);
        EXPECT_EQ(layer.opacity, c.opacity) << c.name;
        const layers::KeyframeAnimation* track = layer.animation("visibility");
        if (c.keyTimes.empty()) {
            EXPECT_FALSE(track) << c.name;
            continue;
        }
        ASSERT_TRUE(track) << c.name;
        EXPECT_TRUE(track->discrete);
        EXPECT_EQ(track->keyPath, "opacity");
        EXPECT_EQ(track->duration, 10);
        ASSERT_EQ(track->keyTimes.size(), c.keyTimes.size()) << c.name;
        for (std::size_t i = 0; i < c.keyTimes.size(); ++i)
            EXPECT_NEAR(track->keyTimes[i], c.keyTimes[i], 1e-12) << c.name << " " << i;
        EXPECT_EQ(track->values, c.values) << c.name;
    }
}

TEST(OverlayLayerBuilderTests, keyframeTracksClampTheirTimesAndHoldTheLastValue)
{
    layers::Layer layer;
    OverlayLayerBuilder::addKeyframes(layer, "transform.scale", "late", {{10, 2}}, 1, 10);
    EXPECT_TRUE(layer.animations().empty());
    OverlayLayerBuilder::addKeyframes(layer, "transform.scale", "none", {}, 1, 10);
    OverlayLayerBuilder::addKeyframes(layer, "transform.scale", "zero", {{1, 2}}, 1, 0);
    EXPECT_TRUE(layer.animations().empty());

    OverlayLayerBuilder::addKeyframes(layer, "opacity", "fade", {{4, 0.5}, {2, 1}, {30, 0}}, 0, 10);
    const layers::KeyframeAnimation* track = layer.animation("fade");
    ASSERT_TRUE(track);
    EXPECT_FALSE(track->discrete);
    EXPECT_EQ(track->keyTimes, (std::vector<double>{0, 0.4, 0.4, 1, 1}));
    EXPECT_EQ(track->values, (std::vector<double>{0, 0.5, 1, 0, 0}));
}

TEST(OverlayLayerBuilderTests, itemLayersAreNamedPlacedAndWaitForTheirPictures)
{
    const QUuid picture = QUuid::createUuid();
    YDVideoEditModel::EditProject project;
    project.clips = {YDVideoEditModel::EditClip{.id = QUuid::createUuid(), .source = QUuid::createUuid(), .inPoint = 0,
                                                .outPoint = 10}};
    const EditImage image(QUuid::createUuid(), picture, 2, 4, 0.25, 0.5, 0.5);
    project.images = YDVideoEditModel::SharedList<EditImage>({image});
    const QSizeF render(1080, 1920);
    EXPECT_FALSE(OverlayLayerBuilder::itemLayer(image.id, project, {}, render));
    QImage pixels(200, 100, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::red);
    const auto layer = OverlayLayerBuilder::itemLayer(image.id, project, {{picture, pixels}}, render);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->name, image.id.toString(QUuid::WithoutBraces).toLower());
    EXPECT_EQ(layer->frame, QRectF(0, 825, 540, 270));
    EXPECT_EQ(layer->contentsGravity, layers::ContentsGravity::resizeAspect);
    ASSERT_TRUE(layer->animation("visibility"));
    EXPECT_NEAR(layer->animation("visibility")->keyTimes[1], 0.1999, 1e-12);

    EXPECT_FALSE(OverlayLayerBuilder::itemLayer(QUuid::createUuid(), project, {{picture, pixels}}, render));
    EXPECT_FALSE(OverlayLayerBuilder::itemLayer(image.id, project, {{picture, pixels}}, QSizeF(0, 1)));

    // A snapshot at 3 s shows the picture where the layer lies; at 5 s nothing.
    auto root = layers::Layer::make(QRectF(QPointF(0, 0), render));
    root->addSublayer(layer);
    const auto still = OverlayLayerBuilder::snapshot(*root, 3);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->size(), QSize(1080, 1920));
    EXPECT_EQ(still->pixel(270, 960), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(still->pixel(700, 960)), 0);
    EXPECT_FALSE(OverlayLayerBuilder::snapshot(*root, 5));
}

TEST(OverlayLayerBuilderTests, cachesDrawOnceAndRecordWhatWasAsked)
{
    OverlayLayerBuilder builder = OverlayLayerBuilder::emptyCache();
    CaptionDrawing drawing;
    drawing.font = QFont("DejaVu Sans");
    drawing.font.setPointSizeF(40);
    drawing.lineHeight = 44;
    const CaptionRasterKey key{{{"Hi", Qt::white, std::nullopt}}, drawing, 900, QSizeF(5, 2)};
    const auto first = builder.raster(key);
    ASSERT_TRUE(first);
    const auto again = builder.raster(key);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->words.front().image->cacheKey(), first->words.front().image->cacheKey());
    EXPECT_EQ(builder.rasters.size(), 1u);
    EXPECT_EQ(builder.used.size(), 1u);

    const CaptionRasterKey empty{{}, drawing, 900, QSizeF(5, 2)};
    EXPECT_FALSE(builder.raster(empty));
    EXPECT_EQ(builder.rasters.size(), 1u); // failures are not stored
    EXPECT_EQ(builder.used.size(), 2u);

    const CaptionShapeKey shape{std::nullopt, QSizeF(10, 4), 2, Qt::blue};
    ASSERT_TRUE(builder.shape(shape));
    EXPECT_FALSE(builder.shape({std::nullopt, QSizeF(0, 4), 2, Qt::blue}));
    EXPECT_EQ(builder.shapes.size(), 1u);
    EXPECT_EQ(builder.usedShapes.size(), 2u);
}

} // namespace
} // namespace YDVideoEditorCore

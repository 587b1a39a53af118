#include "platform/layers/LayerEvaluator.h"

#include <gtest/gtest.h>

namespace {

using layers::KeyframeAnimation;
using layers::Layer;

QImage picture(QColor color = Qt::red)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

std::shared_ptr<Layer> pictured(QRectF frame)
{
    auto layer = Layer::make(frame);
    layer->contents = picture();
    return layer;
}

double opacityAt(const std::vector<layers::FlatElement>& elements, double time)
{
    const auto visible = layers::visibleElements(elements, time);
    return visible.empty() ? 0 : visible.front().opacity;
}

TEST(KeyframeTrackTests, linearAndDiscreteTracksHoldTheirEnds)
{
    const layers::KeyframeTrack fade{{0, 1}, {0, 1}, false, 2, 0.25};
    EXPECT_DOUBLE_EQ(fade.value(1), 0);
    EXPECT_DOUBLE_EQ(fade.value(2.125), 0.5);
    EXPECT_DOUBLE_EQ(fade.value(9), 1);
    const layers::KeyframeTrack steps{{0, 1, 0}, {0, 0.5, 1}, true, 0, 2};
    EXPECT_DOUBLE_EQ(steps.value(0.99), 0);
    EXPECT_DOUBLE_EQ(steps.value(1), 1);
    EXPECT_DOUBLE_EQ(steps.value(2), 0);
    EXPECT_DOUBLE_EQ((layers::KeyframeTrack{{}, {}, false, 0, 1}.value(0.5)), 1);
    EXPECT_DOUBLE_EQ((layers::KeyframeTrack{{3, 5}, {}, false, 0, 1}.value(0.5)), 5);
    EXPECT_DOUBLE_EQ((layers::KeyframeTrack{{3, 5}, {0, 1}, false, 0, 0}.value(-4)), 5); // no length: the end
}

TEST(LayerEvaluatorTests, faintSubtreesAreSkippedAndAnimatedOpacityReplacesTheOwnValue)
{
    auto root = Layer::make();
    auto faint = pictured(QRectF(0, 0, 10, 10));
    faint->opacity = 0.0005;
    faint->addSublayer(pictured(QRectF(1, 1, 2, 2)));
    root->addSublayer(faint);

    auto fading = pictured(QRectF(0, 0, 10, 10));
    fading->opacity = 0; // replaced by its animation
    fading->addAnimation("fade", KeyframeAnimation::linear("opacity", {0, 1}, {0, 1}, 2, 0.25));
    root->addSublayer(fading);

    const auto elements = layers::flatten(*root);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(opacityAt(elements, 1.5), 0);
    EXPECT_EQ(opacityAt(elements, 2.001), 0); // 0.004 is not visible yet
    EXPECT_DOUBLE_EQ(opacityAt(elements, 2.125), 0.5);
    EXPECT_DOUBLE_EQ(opacityAt(elements, 2.25), 1);
}

TEST(LayerEvaluatorTests, offsetsTimesAndScalesComeFromTheWholeAncestry)
{
    auto root = Layer::make();
    auto container = Layer::make(QRectF(100, 200, 500, 500)); // no picture of its own
    container->beginTime = 1e-100;                             // counts as zero
    container->opacity = 0.5;
    auto child = pictured(QRectF(50, 50, 100, 100));
    child->beginTime = 3;
    child->addAnimation("grow", KeyframeAnimation::linear("transform.scale", {1, 2}, {0, 1}, 1, 1));
    child->addAnimation("slide", KeyframeAnimation::linear("transform.translation.y", {0, 10}, {0, 1}, 0, 1));
    container->addSublayer(child);
    root->addSublayer(container);

    const auto elements = layers::flatten(*root);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements.front().frame, QRectF(150, 250, 100, 100));
    EXPECT_DOUBLE_EQ(elements.front().fixedOpacity, 0.5);
    // The child's animations start at 3 + 1 (scale) and 3 (slide).
    const auto before = layers::visibleElements(elements, 3.5);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before.front().rect, QRectF(150, 255, 100, 100));
    const auto after = layers::visibleElements(elements, 5);
    // Scaled about its centre (200, 300) to 200 x 200, then moved 10 down.
    EXPECT_EQ(after.front().rect, QRectF(100, 210, 200, 200));
}

TEST(LayerEvaluatorTests, drawsElementsBottomFirstWithTheirOpacity)
{
    auto root = Layer::make(QRectF(0, 0, 20, 20));
    auto below = pictured(QRectF(0, 0, 20, 20));
    root->addSublayer(below);
    auto above = Layer::make(QRectF(10, 0, 10, 20));
    above->contents = picture(Qt::blue);
    above->opacity = 0.5;
    root->addSublayer(above);
    const auto elements = layers::flatten(*root);
    const auto drawn = layers::draw(layers::visibleElements(elements, 0), QSize(20, 20));
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_NEAR(qRed(drawn->pixel(15, 5)), 128, 2);
    EXPECT_NEAR(qBlue(drawn->pixel(15, 5)), 128, 2);
    EXPECT_FALSE(layers::draw({}, QSize(20, 20)));
}

TEST(LayerTests, animationsKeepTheirKeyOrderAndReplaceByKey)
{
    Layer layer;
    layer.addAnimation("a", KeyframeAnimation::linear("opacity", {0}, {0}, 0, 1));
    layer.addAnimation("b", KeyframeAnimation::linear("opacity", {1}, {0}, 0, 1));
    layer.addAnimation("a", KeyframeAnimation::linear("opacity", {0.5}, {0}, 0, 1));
    ASSERT_EQ(layer.animations().size(), 2u);
    EXPECT_EQ(layer.animations().front().first, "a");
    EXPECT_EQ(layer.animation("a")->values.front(), 0.5);
    auto named = Layer::make();
    named->name = "x";
    layer.addSublayer(named);
    EXPECT_TRUE(layer.replaceSublayer("x", Layer::make()));
    EXPECT_FALSE(layer.replaceSublayer("x", Layer::make()));
}

} // namespace

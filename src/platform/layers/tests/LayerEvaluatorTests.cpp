/*
 * Checks the layer evaluator from single tracks up to painted pixels, with trees small enough to
 * work out by hand. Most tests build a tree, flatten it and compare the elements visible at chosen
 * times with expected numbers. The ShowIndex test also uses the plain walk over all elements as
 * the reference for the indexed one. The last test covers how a layer stores its animations and
 * sublayers.
 */
#include "platform/layers/LayerEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using layers::KeyframeAnimation;
using layers::Layer;

// The size matters little, as the default gravity stretches the image to the layer's frame.
QImage picture(QColor color = Qt::red)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// The contents are needed for the layer to count: flatten makes no element for a layer without a
// picture.
std::shared_ptr<Layer> pictured(QRectF frame)
{
    auto layer = Layer::make(frame);
    layer->contents = picture();
    return layer;
}

// Looks at the first visible element only, so it suits lists of one element; 0 stands for none
// visible.
double opacityAt(const std::vector<layers::FlatElement>& elements, double time)
{
    const auto visible = layers::visibleElements(elements, time);
    return visible.empty() ? 0 : visible.front().opacity;
}

TEST(KeyframeTrackTests, linearAndDiscreteTracksHoldTheirEnds)
{
    // Start 2 and length 0.25: at 2.125 the progress is 0.125 / 0.25 = 0.5, and the times 1 and 9
    // lie outside the span on either side.
    const layers::KeyframeTrack fade{{0, 1}, {0, 1}, false, 2, 0.25};
    EXPECT_DOUBLE_EQ(fade.value(1), 0);
    EXPECT_DOUBLE_EQ(fade.value(2.125), 0.5);
    EXPECT_DOUBLE_EQ(fade.value(9), 1);
    // A discrete track jumps exactly at its key: 0.99 / 2 = 0.495 still holds the first value,
    // while 1 / 2 = 0.5 already gives the second.
    const layers::KeyframeTrack steps{{0, 1, 0}, {0, 0.5, 1}, true, 0, 2};
    EXPECT_DOUBLE_EQ(steps.value(0.99), 0);
    EXPECT_DOUBLE_EQ(steps.value(1), 1);
    EXPECT_DOUBLE_EQ(steps.value(2), 0);
    // A track without values gives 1, which changes nothing in a product of opacities.
    EXPECT_DOUBLE_EQ((layers::KeyframeTrack{{}, {}, false, 0, 1}.value(0.5)), 1);
    // Values without key times give the last value.
    EXPECT_DOUBLE_EQ((layers::KeyframeTrack{{3, 5}, {}, false, 0, 1}.value(0.5)), 5);
    EXPECT_DOUBLE_EQ((layers::KeyframeTrack{{3, 5}, {0, 1}, false, 0, 0}.value(-4)), 5); // no length: the end
}

TEST(LayerEvaluatorTests, faintSubtreesAreSkippedAndAnimatedOpacityReplacesTheOwnValue)
{
    auto root = Layer::make();
    auto faint = pictured(QRectF(0, 0, 10, 10));
    // Below kSubtreeOpacity (0.001), so the sublayer goes as well, although its own opacity is 1.
    faint->opacity = 0.0005;
    faint->addSublayer(pictured(QRectF(1, 1, 2, 2)));
    root->addSublayer(faint);

    auto fading = pictured(QRectF(0, 0, 10, 10));
    fading->opacity = 0; // replaced by its animation
    fading->addAnimation("fade", KeyframeAnimation::linear("opacity", {0, 1}, {0, 1}, 2, 0.25));
    root->addSublayer(fading);

    const auto elements = layers::flatten(*root);
    // Only the fading layer is left: the faint one and its sublayer were dropped while flattening.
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

    // The container gives no element, but its offset and opacity reach the child: 100 + 50 and 200
    // + 50 for the corner, 0.5 for the fixed opacity.
    const auto elements = layers::flatten(*root);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements.front().frame, QRectF(150, 250, 100, 100));
    EXPECT_DOUBLE_EQ(elements.front().fixedOpacity, 0.5);
    // The child's animations start at 3 + 1 (scale) and 3 (slide).
    const auto before = layers::visibleElements(elements, 3.5);
    ASSERT_EQ(before.size(), 1u);
    // At 3.5 the slide is half done and adds 5 to y = 250, while the scale, which starts at 4,
    // still holds 1.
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
    // Added second, so it is painted over the right half of the red layer.
    root->addSublayer(above);
    const auto elements = layers::flatten(*root);
    const auto drawn = layers::draw(layers::visibleElements(elements, 0), QSize(20, 20));
    ASSERT_TRUE(drawn);
    // qRgb has full alpha, so this also checks that the pixel is opaque.
    EXPECT_EQ(drawn->pixel(5, 5), qRgb(255, 0, 0));
    // Blue at 0.5 over opaque red leaves about half of each; the tolerance of 2 allows for
    // rounding.
    EXPECT_NEAR(qRed(drawn->pixel(15, 5)), 128, 2);
    EXPECT_NEAR(qBlue(drawn->pixel(15, 5)), 128, 2);
    EXPECT_FALSE(layers::draw({}, QSize(20, 20)));
}

// The spans outside which a stepped opacity track holds an element hidden, one element
// per case: shown once, twice (the hull of both), from the start, to the end, never,
// always, a track without length, and opacity that only fades (no bound).
TEST(ShowIndexTests, spansFollowTheSteppedTracksAndAnswerTheVisibleElementsAtEveryTime)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        KeyframeAnimation animation;
        double from, to; // expected, within a microsecond
    };
    // Stepped tracks have one key time more than values. With start 0 and length 10, the keys 0.1
    // and 0.7 of "shown twice" become 1 and 7, and its hidden stretch from 2 to 6 stays inside the
    // span.
    const Case cases[] = {
        {"shown once", KeyframeAnimation::stepped("opacity", {0, 1, 0}, {0, 0.2, 0.5, 1}, 0, 10), 2, 5},
        {"shown twice", KeyframeAnimation::stepped("opacity", {0, 1, 0, 1, 0}, {0, 0.1, 0.2, 0.6, 0.7, 1}, 0, 10), 1, 7},
        {"from the start", KeyframeAnimation::stepped("opacity", {1, 0}, {0, 0.3, 1}, 0, 10), -inf, 3},
        {"to the end", KeyframeAnimation::stepped("opacity", {0, 1}, {0, 0.8, 1}, 0, 10), 8, inf},
        {"never", KeyframeAnimation::stepped("opacity", {0, 0}, {0, 0.5, 1}, 0, 10), inf, -inf},
        {"always", KeyframeAnimation::stepped("opacity", {1}, {0, 1}, 0, 10), -inf, inf},
        {"no length", KeyframeAnimation::stepped("opacity", {0, 1}, {0, 0.5, 1}, 4, 0), -inf, inf},
        {"a fade", KeyframeAnimation::linear("opacity", {0, 1}, {0, 1}, 2, 1), -inf, inf},
    };
    auto root = Layer::make(QRectF(0, 0, 20, 20));
    for (const Case& c : cases) {
        auto layer = pictured(QRectF(1, 1, 4, 4));
        // The animation replaces this 0; without one, flatten would skip the layer.
        layer->opacity = 0;
        layer->addAnimation("visibility", c.animation);
        root->addSublayer(layer);
    }
    const auto elements = layers::flatten(*root);
    // Must hold before the loop, which pairs elements with cases by index. The "never" case has an
    // element too, since flatten looks at fixed opacity and not at what the tracks do.
    ASSERT_EQ(elements.size(), std::size(cases));
    for (std::size_t i = 0; i < elements.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const layers::ShowSpan span = layers::showSpan(elements[i]);
        // Infinities are compared directly because their difference would be NaN; the tolerance of
        // 1e-5 leaves room for the span's slack of 1e-6.
        const auto near = [](double got, double wanted) { return std::isinf(wanted) ? got == wanted : std::abs(got - wanted) < 1e-5; };
        EXPECT_TRUE(near(span.from, cases[i].from)) << span.from;
        EXPECT_TRUE(near(span.to, cases[i].to)) << span.to;
    }
    // The index answers what a walk over every element answers, at key times, just
    // before and after them, and between.
    const layers::ShowIndex index(elements);
    // Runs from -1 to 12 in steps of 0.05, past both ends of the tracks. The nudges are smaller
    // than the span slack, so the index may name an element just outside its visible time, which
    // visibleElements then has to drop.
    for (int step = -20; step <= 240; ++step) {
        for (const double nudge : {-1e-9, 0.0, 1e-9}) {
            const double time = step / 20.0 + nudge;
            const auto all = layers::visibleElements(elements, time);
            const auto indexed = layers::visibleElements(elements, index, time);
            ASSERT_EQ(indexed.size(), all.size()) << "at " << time;
            for (std::size_t k = 0; k < all.size(); ++k) {
                EXPECT_EQ(indexed[k].index, all[k].index);
                EXPECT_EQ(indexed[k].rect, all[k].rect);
                // Exact equality is fair here, as both lists come from the same visibleElement
                // calculation.
                EXPECT_EQ(indexed[k].opacity, all[k].opacity);
            }
        }
    }
    // Element 1 is in its hidden stretch at 3.5 but still inside its span, so it is named; 2 ended
    // at 3, 3 starts at 8 and 4 never shows.
    EXPECT_EQ(index.mayShowAt(3.5), (std::vector<std::size_t>{0, 1, 5, 6, 7}));
}

TEST(LayerTests, animationsKeepTheirKeyOrderAndReplaceByKey)
{
    Layer layer;
    layer.addAnimation("a", KeyframeAnimation::linear("opacity", {0}, {0}, 0, 1));
    layer.addAnimation("b", KeyframeAnimation::linear("opacity", {1}, {0}, 0, 1));
    // Replaces the first animation in its place, so "a" stays in front of "b" with the new value.
    layer.addAnimation("a", KeyframeAnimation::linear("opacity", {0.5}, {0}, 0, 1));
    ASSERT_EQ(layer.animations().size(), 2u);
    EXPECT_EQ(layer.animations().front().first, "a");
    EXPECT_EQ(layer.animation("a")->values.front(), 0.5);
    auto named = Layer::make();
    named->name = "x";
    layer.addSublayer(named);
    EXPECT_TRUE(layer.replaceSublayer("x", Layer::make()));
    // The layer put in by the call above has no name, so "x" is no longer found.
    EXPECT_FALSE(layer.replaceSublayer("x", Layer::make()));
}

} // namespace

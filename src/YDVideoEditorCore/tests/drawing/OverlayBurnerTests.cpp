#include "YDVideoEditorCore/drawing/OverlayBurner.h"

#include <gtest/gtest.h>

namespace YDVideoEditorCore {
namespace {

layers::LayerPtr treeWithMovingPicture()
{
    auto root = layers::Layer::make(QRectF(0, 0, 200, 100));
    auto word = layers::Layer::make(QRectF(60, 40, 200, 20));
    word->contents = QImage(8, 8, QImage::Format_ARGB32_Premultiplied);
    word->contents.fill(Qt::white);
    word->addAnimation("slide", layers::KeyframeAnimation::linear("transform.translation.x", {0, 1}, {0, 1}, 1, 1));
    word->addAnimation("show", layers::KeyframeAnimation::stepped("opacity", {0, 1, 0}, {0, 0.1, 0.5, 1}, 0, 10));
    root->addSublayer(word);
    return root;
}

TEST(OverlayBurnerTests, cacheKeyCountsHalfPointsAndOpacitySteps)
{
    layers::FlatElement element;
    const OverlayBurner::VisibleElement visible{3, &element, QRectF(60, 40, 200, 20), 1};
    EXPECT_EQ(OverlayBurner::cacheKey(visible), "3:120,80,400,255");
    const OverlayBurner::VisibleElement fractional{0, &element, QRectF(-0.7, 10.24, 10.26, 5), 0.5};
    EXPECT_EQ(OverlayBurner::cacheKey(fractional), "0:-1,20,20,127");
}

TEST(OverlayBurnerTests, unchangedFramesReuseThePictureAndInvisibleOnesLeaveTheCache)
{
    OverlayBurner burner(*treeWithMovingPicture(), QSizeF(200, 100));
    ASSERT_EQ(burner.elements().size(), 1u);
    EXPECT_FALSE(burner.image(0.5)); // hidden before 1 s
    const auto first = burner.image(1.1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), QSize(200, 100));
    // Moving by less than half a point keeps the key: the very same picture.
    const auto second = burner.image(1.3);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->cacheKey(), first->cacheKey());
    EXPECT_FALSE(burner.image(6)); // hidden again, cache untouched
    EXPECT_EQ(burner.image(1.2)->cacheKey(), first->cacheKey());
    // A move past half a point draws anew.
    EXPECT_NE(burner.image(1.9)->cacheKey(), first->cacheKey());
}

} // namespace
} // namespace YDVideoEditorCore

#include "YDVideoEditorCore/drawing/OverlayBurner.h"

#include <gtest/gtest.h>

#include <QPainter>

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

// A caption line whose active word changes: three word pictures of one size, each
// shown for a second by a stepped opacity track, all popping in (scaled about their
// centre, so they sit at fractional places), a title shown throughout, and a box over
// the title's end shown from 4 s that grows by less than half a point, then fades by
// less than one 255th.
layers::LayerPtr captionWithChangingWords()
{
    auto root = layers::Layer::make(QRectF(0, 0, 160, 90));
    const QColor colours[] = {Qt::yellow, QColor(30, 200, 120, 200), Qt::white};
    for (int word = 0; word < 3; ++word) {
        QImage picture(40, 16, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(colours[word]);
        painter.drawEllipse(QRectF(1.5, 1.5, 37, 13));
        painter.end();
        auto layer = layers::Layer::make(QRectF(20.3 + 40 * word, 60.6, 40, 16));
        layer->contents = picture;
        const double from = word / 6.0; // of 6 s
        layer->addAnimation("show", layers::KeyframeAnimation::stepped("opacity", {0, 1, 0},
                                                                       {0, from, from + 1 / 6.0, 1}, 0, 6));
        layer->addAnimation("pop", layers::KeyframeAnimation::linear("transform.scale", {0.82, 1.07, 1, 1},
                                                                     {0, 0.1, 0.2, 1}, word, 1));
        root->addSublayer(layer);
    }
    // A title shown throughout, apart from the words but under the box's end.
    auto title = layers::Layer::make(QRectF(60.5, 8.7, 50, 14));
    title->contents = QImage(25, 7, QImage::Format_ARGB32_Premultiplied);
    title->contents.fill(QColor(40, 40, 120, 140));
    title->opacity = 0.8;
    root->addSublayer(title);
    auto growing = layers::Layer::make(QRectF(10.25, 10.25, 60, 20));
    growing->contents = QImage(30, 10, QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 10; ++y)
            growing->contents.setPixel(x, y, qRgb(x * 8, 255 - x * 8, y * 25));
    growing->addAnimation("show", layers::KeyframeAnimation::stepped("opacity", {0, 1, 0}, {0, 4 / 6.0, 5 / 6.0, 1}, 0, 6));
    growing->addAnimation("grow", layers::KeyframeAnimation::linear("transform.scale", {1, 1.004}, {0, 1}, 4, 0.25));
    growing->addAnimation("fade", layers::KeyframeAnimation::linear("opacity", {0.4985, 0.5015}, {0, 1}, 4.5, 0.25));
    root->addSublayer(growing);
    return root;
}

// A frame with something in every pixel, so that blending shows.
QImage background()
{
    QImage frame(160, 90, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            frame.setPixel(x, y, qRgb(x * 255 / 160, y * 255 / 90, (x * y) % 256));
    return frame;
}

// The picture of the whole render size drawn without any cache, over the frame.
QImage drawnWhole(const layers::Layer& root, double time)
{
    const OverlayBurner fresh(root, QSizeF(160, 90));
    QImage frame = background();
    if (const auto overlay = fresh.draw(fresh.visibleElements(time)))
        QPainter(&frame).drawImage(0, 0, *overlay);
    return frame;
}

TEST(OverlayBurnerTests, drawingOverAFrameGivesThePixelsOfTheWholePictureWhetherCachedOrNot)
{
    const auto root = captionWithChangingWords();
    OverlayBurner burner(*root, QSizeF(160, 90));
    // Words changing, popping and coming back (served from the cache the second time),
    // and the box that grows and fades by less than the whole picture's cache notices.
    const double times[] = {0.02, 0.5, 1.05, 1.5, 0.5, 2.5, 1.5, 0.02, 3.5, 4.0, 4.25, 4.3, 4.75, 4.3};
    for (const double time : times) {
        SCOPED_TRACE(time);
        QImage frame = background();
        EXPECT_EQ(burner.drawOver(frame, time), !burner.visibleElements(time).empty());
        EXPECT_EQ(frame, drawnWhole(*root, time));
    }
    EXPECT_GT(burner.cachedPieceBytes(), 0u);
}

TEST(OverlayBurnerTests, aChangedStyleOrSizeIsNeverServedTheCachedPiece)
{
    // Pairs of moments whose pictures differ only a little: the second must be drawn
    // anew, as a fresh burner draws it.
    struct Case {
        const char* name;
        double first, second;
    };
    const Case cases[] = {
        {"another word in the same place", 0.5, 1.5},
        {"popping by a fraction of a pixel", 1.04, 1.041},
        {"grown by under half a point", 4.0, 4.25},
        {"faded by under one 255th", 4.3, 4.75},
    };
    const auto root = captionWithChangingWords();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayBurner burner(*root, QSizeF(160, 90));
        QImage first = background();
        burner.drawOver(first, c.first);
        QImage second = background();
        burner.drawOver(second, c.second);
        EXPECT_EQ(second, drawnWhole(*root, c.second));
    }
}

TEST(OverlayBurnerTests, thePieceCacheStaysWithinItsBounds)
{
    // Every frame of a long pop is another piece.
    auto root = layers::Layer::make(QRectF(0, 0, 1080, 1920));
    auto line = layers::Layer::make(QRectF(90, 1400, 900, 140));
    line->contents = QImage(900, 140, QImage::Format_ARGB32_Premultiplied);
    line->contents.fill(Qt::white);
    line->addAnimation("pop", layers::KeyframeAnimation::linear("transform.scale", {0.5, 1.5}, {0, 1}, 0, 10));
    root->addSublayer(line);
    OverlayBurner burner(*root, QSizeF(1080, 1920));
    QImage frame(1080, 1920, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::black);
    for (int i = 0; i < 60; ++i) {
        burner.drawOver(frame, i / 6.0);
        ASSERT_LE(burner.cachedPieceBytes(), OverlayBurner::kPieceCacheBytes);
    }
    EXPECT_LE(burner.cachedPieceBytes(), OverlayBurner::kPieceCacheEntries * 1080u * 300u * 4u);
}

} // namespace
} // namespace YDVideoEditorCore

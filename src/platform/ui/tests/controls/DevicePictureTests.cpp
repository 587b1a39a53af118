/*
 * Checks that a drawing kept as pixels and copied back looks the same as the drawing made
 * directly, and that it is redrawn only when it has to be. A striped card is painted through a
 * chosen transform, pixel ratio and opacity into a fresh image, once directly and once through a
 * picture or a shelf, and the two images are compared. Counters tell the paths apart: one for
 * drawings made to be kept, one for straight paints, and one inside the drawing callback. The
 * shelf tests add sharing between places and the giving up of old entries.
 */
#include "platform/ui/controls/DevicePicture.h"
#include "platform/ui/controls/DevicePictureShelf.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A costly-looking drawing: a striped picture smoothed into a rounded clip, half covered
// by a translucent caption, over the painter's own content.
QImage stripes()
{
    QImage image(300, 500, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // The remainder keeps the hue within the 0 to 359 that fromHsv accepts: the last stripe, at y
    // = 490, gives 1470 % 360 = 30.
    for (int y = 0; y < image.height(); y += 10)
        painter.fillRect(0, y, image.width(), 5, QColor::fromHsv((y * 3) % 360, 200, 230));
    return image;
}

const QRectF frame(0, 0, 60, 90);

void drawCard(QPainter& painter)
{
    // Built on the first call and reused, so separate paintings of the card start from identical
    // source pixels and can be compared exactly.
    static const QImage picture = stripes();
    QPainterPath shape;
    shape.addRoundedRect(frame, 12, 12);
    // The clip and the smoothing hint stay set on the painter after this function returns, which
    // is why direct callers wrap it in save and restore.
    painter.setClipPath(shape);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(-5, 0, 70, 90), picture);
    painter.fillRect(QRectF(0, 45, 60, 45), QColor(0, 0, 0, 120));
}

// The card's drawing, counting its calls in `calls`.
std::function<void(QPainter&)> countedCard(int& calls)
{
    // The counter is captured by reference, so it must outlive the returned function.
    return [&calls](QPainter& p) {
        ++calls;
        drawCard(p);
    };
}

struct Mapping {
    const char* name;
    double ratio; // the device's pixel ratio
    QTransform world;
    double opacity;
};

QImage painted(const Mapping& mapping, const std::function<void(QPainter&)>& paint)
{
    // The image covers 120 by 140 logical units; at ratio 1.5 that is 180 by 210 device pixels.
    QImage device(int(120 * mapping.ratio), int(140 * mapping.ratio), QImage::Format_ARGB32_Premultiplied);
    device.setDevicePixelRatio(mapping.ratio);
    // An opaque, uniform ground gives the rounded edges and translucent parts something to blend
    // with, so blending differences show up in the comparison.
    device.fill(QColor(40, 90, 200));
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setWorldTransform(mapping.world);
    painter.setOpacity(mapping.opacity);
    paint(painter);
    painter.end();
    return device;
}

TEST(DevicePictureTest, TheCopyLandsWhereTheDrawingWould)
{
    // The numbers put edges inside pixels: at ratio 2 a shift of 15.25 lands on device pixel 30.5,
    // and at ratio 1.5 a scale of 1.3 makes 1.95 device pixels per unit. The mirrored case maps x
    // to 100 - x, so the card covers 40 to 100.
    const Mapping mappings[] = {
        {"as it is", 1, QTransform::fromTranslate(20, 30), 1},
        {"scaled down within a pixel", 1, QTransform(0.87, 0, 0, 0.87, 10.3, 7.6), 1},
        {"on a device of pixel ratio 2", 2, QTransform::fromTranslate(15.25, 4.5), 1},
        {"scaled up on a ratio 1.5 device", 1.5, QTransform(1.3, 0, 0, 1.3, 3.7, 0), 1},
        {"mirrored", 1, QTransform(-1, 0, 0, 1, 100, 20), 1},
    };
    for (const Mapping& mapping : mappings) {
        SCOPED_TRACE(mapping.name);
        ui::DevicePicture picture;
        const QImage straight = painted(mapping, [](QPainter& p) {
            p.save();
            drawCard(p);
            p.restore();
        });
        const QImage copied = painted(mapping, [&](QPainter& p) { picture.paint(p, frame, "card", drawCard); });
        EXPECT_EQ(picture.drawings(), 1);
        EXPECT_EQ(picture.straightPaints(), 0);
        // Compositing once into clear pixels and then over the device rounds apart by a
        // step at most.
        EXPECT_LE(ui::test::largestChannelStep(straight, copied), 2);
        // Painted again the same way: the kept pixels, the same result.
        const QImage again = painted(mapping, [&](QPainter& p) { picture.paint(p, frame, "card", drawCard); });
        EXPECT_EQ(picture.drawings(), 1);
        EXPECT_EQ(again, copied);
    }
}

TEST(DevicePictureTest, DrawsAgainForNewInputsOrAMoveWithinAPixel)
{
    ui::DevicePicture picture;
    int calls = 0;
    const auto drawing = countedCard(calls);
    // The images are discarded, as only the call count matters. At ratio 1 a translation is
    // counted directly in device pixels.
    const auto paintAt = [&](QTransform world, const char* key) {
        painted({"", 1, world, 1}, [&](QPainter& p) { picture.paint(p, frame, key, drawing); });
    };
    paintAt(QTransform::fromTranslate(10.5, 3), "a");
    paintAt(QTransform::fromTranslate(13.5, 9), "a"); // whole pixels away: copied
    EXPECT_EQ(calls, 1);
    paintAt(QTransform::fromTranslate(13.5, 9), "b"); // new inputs
    EXPECT_EQ(calls, 2);
    paintAt(QTransform::fromTranslate(13.0, 9), "b"); // half a pixel away
    EXPECT_EQ(calls, 3);
    // The offset still falls on whole pixels, as in the step before, so the changed scale alone
    // forces this drawing.
    paintAt(QTransform(0.5, 0, 0, 0.5, 13, 9), "b"); // another scale
    EXPECT_EQ(calls, 4);
    picture.clear();
    paintAt(QTransform(0.5, 0, 0, 0.5, 13, 9), "b");
    EXPECT_EQ(calls, 5);
}

TEST(DevicePictureTest, WhatACopyCannotShowIsDrawnStraight)
{
    struct Case {
        const char* name;
        QTransform world;
        double opacity;
        ui::DevicePicture::Overlap overlap;
        QPainter::CompositionMode mode;
    };
    // At half opacity a direct drawing fades each part separately: where the caption (alpha 120 of
    // 255) lies over an opaque stripe, about 0.5 × 0.76 = 0.38 of the ground shows through, while
    // fading the finished card once would leave 0.5. Multiply likewise has to combine each part
    // with what is already on the device.
    const Case cases[] = {
        {"turned", QTransform().translate(60, 10).rotate(20), 1, ui::DevicePicture::Overlap::some,
         QPainter::CompositionMode_SourceOver},
        {"translucent over itself", QTransform::fromTranslate(5, 5), 0.5, ui::DevicePicture::Overlap::some,
         QPainter::CompositionMode_SourceOver},
        {"another composition", QTransform::fromTranslate(5, 5), 1, ui::DevicePicture::Overlap::some,
         QPainter::CompositionMode_Multiply},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mapping mapping{c.name, 1, c.world, c.opacity};
        const auto withMode = [&](const std::function<void(QPainter&)>& paint) {
            return painted(mapping, [&](QPainter& p) {
                p.setCompositionMode(c.mode);
                paint(p);
            });
        };
        const QImage straight = withMode([](QPainter& p) {
            p.save();
            drawCard(p);
            p.restore();
        });
        ui::DevicePicture picture;
        // This local image hides the painted function until the end of the loop body; withMode was
        // defined before it and still calls the function.
        const QImage painted = withMode([&](QPainter& p) { picture.paint(p, frame, "card", drawCard, c.overlap); });
        EXPECT_EQ(picture.drawings(), 0);
        EXPECT_EQ(picture.straightPaints(), 1);
        // Exact equality is expected here, without the rounding allowance, because no intermediate
        // pixels are involved.
        EXPECT_EQ(painted, straight);
    }
    // One part alone at half opacity composites the same either way, so it is copied.
    const Mapping half{"", 1, QTransform::fromTranslate(5, 5), 0.5};
    const auto single = [](QPainter& p) {
        QPainterPath shape;
        shape.addRoundedRect(frame, 12, 12);
        p.fillPath(shape, QColor(250, 200, 20));
    };
    ui::DevicePicture picture;
    // The caller declares that no parts overlap. Under Overlap::some the same opacity led to a
    // straight paint above; here it leads to a kept drawing.
    const QImage copied = painted(half, [&](QPainter& p) { picture.paint(p, frame, "one", single, ui::DevicePicture::Overlap::none); });
    EXPECT_EQ(picture.drawings(), 1);
    EXPECT_LE(ui::test::largestChannelStep(copied, painted(half, [&](QPainter& p) {
                  p.save();
                  single(p);
                  p.restore();
              })),
              2);
}

// Views drawing alike share the shelf's pictures: one standing where another stood,
// within a pixel, copies what that one drew, and shows what a picture of its own shows.
TEST(DevicePictureShelfTest, ViewsAtOnePlaceWithinAPixelShareOnePicture)
{
    ui::DevicePictureShelf shelf;
    int calls = 0;
    const auto drawing = countedCard(calls);
    struct Step {
        const char* name;
        QTransform world;
        const char* key;
        int calls;
    };
    // The last column is the running total of drawings. An entry is reused when key, scale and
    // fraction of a pixel agree: 10.25, 13.25 and 40.25 share .25, while 13.75 and 1.75 share .75.
    const Step steps[] = {
        {"the first view", QTransform::fromTranslate(10.25, 3), "a", 1},
        {"a second three pixels on", QTransform::fromTranslate(13.25, 3), "a", 1},
        {"another place within a pixel", QTransform::fromTranslate(13.75, 3), "a", 2},
        {"the first place again, far off", QTransform::fromTranslate(40.25, 20), "a", 2},
        {"other inputs there", QTransform::fromTranslate(40.25, 20), "b", 3},
        {"the second place again", QTransform::fromTranslate(1.75, 0), "a", 3},
        {"another scale", QTransform(0.5, 0, 0, 0.5, 1.75, 0), "a", 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const Mapping mapping{step.name, 1, step.world, 1};
        const QImage shared = painted(mapping, [&](QPainter& p) { shelf.paint(p, frame, step.key, drawing); });
        // A new picture for each step gives an unshared reference, and it takes the uncounted
        // drawCard so that calls reflects the shelf alone.
        ui::DevicePicture own;
        EXPECT_EQ(shared, painted(mapping, [&](QPainter& p) { own.paint(p, frame, step.key, drawCard); }));
        EXPECT_EQ(calls, step.calls);
    }
    EXPECT_EQ(shelf.drawings(), 4);
    EXPECT_EQ(shelf.size(), 4);
}

TEST(DevicePictureShelfTest, KeepsNoMoreThanItsCapacityGivingUpTheLongestUnpainted)
{
    ui::DevicePictureShelf shelf(4);
    const auto paintAt = [&](double x) {
        painted({"", 1, QTransform::fromTranslate(x, 0), 1}, [&](QPainter& p) { shelf.paint(p, frame, "a", drawCard); });
        EXPECT_LE(shelf.size(), 4);
    };
    // Eighths are exact in binary and give six different fractions, 0.125 to 0.75, so no place can
    // reuse another's picture. With room for four, places 3 to 6 remain.
    for (int place = 1; place <= 6; ++place)
        paintAt(place * 0.125);
    EXPECT_EQ(shelf.drawings(), 6);
    paintAt(6 * 0.125); // the latest is kept
    paintAt(5 * 0.125);
    EXPECT_EQ(shelf.drawings(), 6);
    paintAt(1 * 0.125); // the first was given up
    EXPECT_EQ(shelf.drawings(), 7);
}

} // namespace

#include "platform/ui/controls/Shapes.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

TEST(ShapesTest, RingSegmentsOpenWhereTheirAnglesSay)
{
    // The upward quarter band of a wifi glyph: above the centre, not below or beside.
    const QPainterPath band = ui::ringSegment(QPointF(31, 12.5), 12, 2.4, -135, -45);
    EXPECT_TRUE(band.contains(QPointF(31, 1.5)));     // straight up, inside the band
    EXPECT_FALSE(band.contains(QPointF(31, 6)));      // inside the inner radius
    EXPECT_FALSE(band.contains(QPointF(31, 23.5)));   // below the centre
    EXPECT_FALSE(band.contains(QPointF(20, 12.5)));   // to the side (180 degrees)
    EXPECT_NEAR(band.boundingRect().top(), 0.5, 0.01);
}

TEST(ShapesTest, AngledGradientsSpanTheBoxAtAnyAspect)
{
    const QRectF box(0, 0, 200, 100);
    const QLinearGradient flat = ui::angledGradient(box, 0, {{0, Qt::black}, {1, Qt::white}});
    EXPECT_EQ(flat.start(), QPointF(0, 50));
    EXPECT_EQ(flat.finalStop(), QPointF(200, 50));
    const QLinearGradient down = ui::angledGradient(box, 90, {{0, Qt::black}, {1, Qt::white}});
    EXPECT_NEAR(down.start().y(), 0, 1e-9);
    EXPECT_NEAR(down.finalStop().y(), 100, 1e-9);
    EXPECT_EQ(ui::capsule(QRectF(0, 0, 40, 10)).boundingRect(), QRectF(0, 0, 40, 10));
}

TEST(ShapesTest, MultiplyDarkensWhatLiesBelow)
{
    QImage image(4, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(200, 100, 50));
    QPainter painter(&image);
    ui::fillMultiplied(painter, ui::oval(QRectF(-10, -10, 40, 40)), QColor(128, 255, 0));
    painter.end();
    const QColor mixed = image.pixelColor(1, 0);
    EXPECT_NEAR(mixed.red(), 100, 2);  // 200 × 0.5
    EXPECT_EQ(mixed.green(), 100);     // white leaves it
    EXPECT_EQ(mixed.blue(), 0);        // black blackens it
}

} // namespace

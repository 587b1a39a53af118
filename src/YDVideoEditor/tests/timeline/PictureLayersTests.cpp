// Layers drawn into a kept picture without a clip or a translucent colour end as the
// engine's clip and blend end them, at ratios 1 and 2.

#include "YDVideoEditor/timeline/PictureLayers.h"
#include "platform/ui/controls/DevicePicture.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

#include <cmath>

namespace YDVideoEditor {
namespace {

// A target of 200 × 120 points at `ratio`, grey.
QImage target(double ratio)
{
    QImage image(QSize(200, 120) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(60, 64, 70));
    return image;
}

TEST(PictureLayersTest, LayersEndAsTheEnginesClipAndFadeEndThem)
{
    QPainterPath clip;
    clip.addRoundedRect(QRectF(20.4, 10, 6.7, 56), 6, 6);
    const QRectF tile(18.2, 10, 12.3, 56);
    const QColor edge(255, 255, 255, 190);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(50.95, 20.75, 16.5, 16.5), 3.25, 3.25);
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        QImage fresh = target(ratio);
        {
            QPainter painter(&fresh);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.save();
            painter.setClipPath(clip);
            painter.fillRect(tile, QColor(30, 30, 34));
            painter.fillRect(tile.adjusted(0, 20, 0, 0), QColor(40, 160, 200));
            painter.restore();
            painter.setPen(QPen(edge, 1.5));
            painter.drawPath(outline);
        }
        QImage layered = target(ratio);
        {
            QPainter painter(&layered);
            painter.setRenderHint(QPainter::Antialiasing);
            ui::DevicePicture picture;
            picture.paint(painter, QRectF(0, 0, 200, 120), {}, [&](QPainter& into) {
                PictureLayers clipped(into);
                clipped.setClip(clip);
                clipped.draw(tile, [&](QPainter& layer) { layer.fillRect(tile, QColor(30, 30, 34)); });
                clipped.draw(tile, [&](QPainter& layer) { layer.fillRect(tile.adjusted(0, 20, 0, 0), QColor(40, 160, 200)); });
                PictureLayers faded(into);
                faded.draw(outline.boundingRect().adjusted(-1, -1, 1, 1), [&](QPainter& layer) {
                    layer.setPen(QPen(QColor(255, 255, 255), 1.5));
                    layer.drawPath(outline);
                }, edge.alpha());
            });
        }
        EXPECT_LE(ui::test::largestChannelStep(fresh, layered), 3);
    }
}

// Clip and edge coverages are kept by what makes them: shapes a fraction of a pixel apart,
// of another radius or at another ratio each clip as the engine clips them, first drawn
// and again when kept.
TEST(PictureLayersTest, EachClipAndEdgeCoversAsItsOwnShapeDoes)
{
    struct Shape {
        const char* name;
        QRectF box;
        double radius;
        double ratio;
        QPointF moved; // by the painter, as a block placed by its parent is
    };
    const Shape shapes[] = {
        {"a block", QRectF(20.4, 10, 6.7, 56), 6, 1, {}},
        {"a quarter pixel on", QRectF(20.65, 10, 6.7, 56), 6, 1, {}},
        {"moved a quarter pixel", QRectF(20.4, 10, 6.7, 56), 6, 1, {0.25, 0}},
        {"moved three and a half pixels", QRectF(20.4, 10, 6.7, 56), 6, 1, {3.5, 0}},
        {"wider", QRectF(20.4, 10, 7.7, 56), 6, 1, {}},
        {"another radius", QRectF(20.4, 10, 6.7, 56), 3, 1, {}},
        {"at ratio 2", QRectF(20.4, 10, 6.7, 56), 6, 2, {}},
    };
    const QColor fill(40, 160, 200);
    const QColor band(10, 10, 12);
    for (int pass = 0; pass < 2; ++pass) {
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(::testing::Message() << shape.name << ", pass " << pass);
            QPainterPath clip;
            clip.addRoundedRect(shape.box, shape.radius, shape.radius);
            QPainterPath edges;
            edges.addRect(shape.box);
            QImage fresh = target(shape.ratio);
            {
                QPainter painter(&fresh);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.translate(shape.moved);
                painter.setClipPath(clip);
                painter.fillRect(shape.box.adjusted(-2, 0, 2, 0), fill);
                painter.fillRect(shape.box.adjusted(0, 30, 0, 0), band);
            }
            QImage layered = target(shape.ratio);
            {
                QPainter painter(&layered);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.translate(shape.moved);
                ui::DevicePicture picture;
                picture.paint(painter, QRectF(0, 0, 200, 120), {}, [&](QPainter& into) {
                    PictureLayers layers(into);
                    layers.setClip(clip);
                    layers.draw(shape.box.adjusted(-2, 0, 2, 0), [&](QPainter& layer) {
                        layer.fillRect(shape.box.adjusted(-2, 0, 2, 0), fill);
                    });
                    // Filled over whole pixels, ending at the shape's sides through its edges.
                    const QRectF whole = shape.box.adjusted(0, 30, 0, 0);
                    const QRectF pixels(QPointF(std::floor(whole.left()), whole.top()),
                                        QPointF(std::ceil(whole.right()), whole.bottom()));
                    layers.draw(pixels, [&](QPainter& layer) { layer.fillRect(pixels, band); }, 255, edges);
                });
            }
            // A clip within a pixel of its own rounds apart from the engine's by a step more.
            EXPECT_LE(ui::test::largestChannelStep(fresh, layered), 4);
        }
    }
}

} // namespace
} // namespace YDVideoEditor

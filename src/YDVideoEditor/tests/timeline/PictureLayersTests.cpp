// Layers drawn into a kept picture without a clip or a translucent colour end as the
// engine's clip and blend end them, at ratios 1 and 2.

#include "YDVideoEditor/timeline/PictureLayers.h"
#include "platform/ui/controls/DevicePicture.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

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

} // namespace
} // namespace YDVideoEditor

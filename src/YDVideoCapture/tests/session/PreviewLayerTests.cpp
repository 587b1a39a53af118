// The preview paints the newest picture filling its bounds (scaled to fill, cropped at
// the sides), mirrored for the front camera, and converts a frame once however often it
// is painted.
#include "YDVideoCapture/session/CapturePreviewLayer.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace YDVideoCapture {
namespace {

// A landscape picture: red on its left half, blue on its right.
QImage halves()
{
    QImage picture(160, 90, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 80, 90, Qt::red);
    painter.fillRect(80, 0, 80, 90, Qt::blue);
    return picture;
}

QImage painted(CapturePreviewLayer& layer, QSize size)
{
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    layer.paint(painter, QRectF(QPointF(0, 0), size));
    return canvas;
}

TEST(CapturePreviewLayer, FillsItsBoundsCroppedAndMirroredForTheFrontCamera)
{
    CapturePreviewLayer layer;
    EXPECT_FALSE(layer.hasPicture());
    EXPECT_EQ(painted(layer, {90, 160}).pixelColor(45, 80), QColor(Qt::black));

    const auto before = layer.generation();
    layer.show(halves());
    EXPECT_GT(layer.generation(), before);
    // A portrait preview of a landscape picture: scaled to its height, the sides cut off,
    // so the middle shows where the halves meet.
    const QImage shown = painted(layer, {90, 160});
    EXPECT_EQ(shown.pixelColor(10, 80), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(80, 80), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(45, 2).alpha(), 255);

    layer.setMirrored(true);
    const QImage mirrored = painted(layer, {90, 160});
    EXPECT_EQ(mirrored.pixelColor(10, 80), QColor(Qt::blue));
    EXPECT_EQ(mirrored.pixelColor(80, 80), QColor(Qt::red));

    layer.clear();
    EXPECT_FALSE(layer.hasPicture());
    EXPECT_TRUE(layer.picture().isNull());
}

} // namespace
} // namespace YDVideoCapture

// Video layers: where their picture lands in the frame.

#include <QTransform>

#include "edit-model/YDVideoEditModel/Overlays.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"

namespace YDVideoEditModel::test {
namespace {

void expectRect(const QRectF& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

void expectPoint(const QPointF& actual, const QPointF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6);
}

EditVideoLayer pictureInPicture()
{
    EditVideoLayer layer(uuid(1), uuid(2), 0, 0, 5, 1, 1, 1, 0.72, 0.3, 0.4);
    return layer;
}

TEST(VideoLayerPlacement, PlacedRect)
{
    const QSizeF landscape(1920, 1080);
    const QSizeF portrait(1080, 1920);

    // Not full frame: the width sets the scale, x and y the centre.
    expectRect(pictureInPicture().placedRect(landscape, portrait), QRectF(777.6 - 216, 576 - 121.5, 432, 243));

    // Full frame covers the frame after the crop: the taller ratio wins and the
    // picture is centred, overflowing on the left and right.
    EditVideoLayer full = pictureInPicture();
    full.fillsFrame = true;
    full.crop.left = 0.25;
    full.crop.right = 0.25;
    const double scale = 1920.0 / 1080.0;
    expectRect(full.placedRect(landscape, portrait), QRectF(540 - 480 * scale, 0, 960 * scale, 1920));

    // A picture near the edge reaches past the frame; nothing pulls it back in.
    EditVideoLayer edge = pictureInPicture();
    edge.x = 1;
    edge.y = 0;
    edge.crop.top = 0.5;
    expectRect(edge.placedRect(landscape, portrait), QRectF(1080 - 216, -60.75, 432, 121.5));
}

// The crop's corners in the stored pixels of a track with `preferred` land on the
// placed rectangle's corners.
TEST(VideoLayerPlacement, PlacedTransformCarriesTheCropOntoTheRect)
{
    const QSizeF natural(1920, 1080);
    const QSizeF render(1080, 1920);
    struct Case {
        const char* name;
        QTransform preferred;
    };
    const Case cases[] = {
        {"upright", QTransform()},
        {"quarter turn with offset", QTransform(0, 1, -1, 0, 1080, 0)},
        {"quarter turn into negative x", QTransform(0, 1, -1, 0, 0, 0)},
        {"half turn", QTransform(-1, 0, 0, -1, 1920, 1080)},
        {"mirrored", QTransform(-1, 0, 0, 1, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool fills : {false, true}) {
            EditVideoLayer layer = pictureInPicture();
            layer.fillsFrame = fills;
            layer.crop.left = 0.1;
            layer.crop.top = 0.2;
            layer.crop.right = 0.3;
            layer.crop.bottom = 0.05;

            const QRectF upright = c.preferred.mapRect(QRectF(QPointF(), natural));
            const QRectF rect = layer.placedRect(upright.size(), render);
            const QTransform transform = layer.placedTransform(c.preferred, natural, render);

            // The stored pixels that show at the crop's upright corners.
            const QTransform back = c.preferred.inverted();
            const QPointF topLeft = back.map(QPointF(upright.left() + upright.width() * 0.1,
                                                     upright.top() + upright.height() * 0.2));
            const QPointF bottomRight = back.map(QPointF(upright.right() - upright.width() * 0.3,
                                                         upright.bottom() - upright.height() * 0.05));
            expectPoint(transform.map(topLeft), rect.topLeft());
            expectPoint(transform.map(bottomRight), rect.bottomRight());
        }
    }
}

} // namespace
} // namespace YDVideoEditModel::test

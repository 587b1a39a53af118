#include "YDVideoCapture/views/PlayerSurface.h"

#include <gtest/gtest.h>

#include <cmath>

namespace YDVideoCapture {
namespace {

// The take is composed no larger than the surface fills: its size in device pixels,
// rounded up, told to each player it is given and again whenever it changes size.
TEST(PlayerSurface, TellsItsPlayerItsSizeInDevicePixelsAgainOnEachResize)
{
    PlayerSurface surface;
    surface.setAttribute(Qt::WA_DontShowOnScreen);
    surface.resize(320, 180);
    surface.show();
    const double ratio = surface.devicePixelRatioF();
    const auto pixels = [&](QSize points) {
        return QSize(static_cast<int>(std::ceil(points.width() * ratio - 1e-6)),
                     static_cast<int>(std::ceil(points.height() * ratio - 1e-6)));
    };
    const auto first = std::make_shared<player::Player>();
    surface.setPlayer(first);
    EXPECT_EQ(first->shownSize(), pixels({320, 180}));
    surface.resize(640, 400);
    EXPECT_EQ(first->shownSize(), pixels({640, 400}));

    const auto second = std::make_shared<player::Player>();
    surface.setPlayer(second);
    EXPECT_EQ(second->shownSize(), pixels({640, 400}));
    surface.setPlayer(nullptr);
    surface.resize(100, 100);
    EXPECT_EQ(second->shownSize(), pixels({640, 400}));
}

} // namespace
} // namespace YDVideoCapture

/*
 * Checks a gradient laid over other views: where its three stops land for a given fade and height,
 * which colours it carries, and that a tap on it reaches the control behind. The first test needs
 * only frames and layout passes, while the second puts a button under the scrim, taps through it
 * and reads pixels from a rendered image.
 */
#include "PelloraUI/intro/PelloraScrimView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

namespace {

using namespace PelloraUI;
using YDDesignSystem::AppTheme;

TEST(PelloraScrimViewTest, TheSecondStopSitsAtTheFadeHeightButNeverBelowTheBottom)
{
    const ComponentTheme theme{PelloraPalette::provider(AppTheme::light)};
    struct Case {
        double fade;
        double height;
        double second;
    };
    // The second stop is fade divided by height, held at 1: 120 over 480 gives 0.25, while 120
    // over 60 would give 2 and so becomes 1.
    for (const Case& c : {Case{120, 480, 0.25}, Case{120, 120, 1}, Case{120, 60, 1}, Case{0, 300, 0}}) {
        ui::View host;
        auto* scrim = new PelloraScrimView(theme, c.fade);
        ui::addSubview(&host, scrim);
        ui::test::showWindow(&host, QSize(200, 500));
        ui::setFrame(scrim, QRectF(0, 0, 200, c.height));
        scrim->layoutIfNeeded();
        const std::array<double, 3> expected{0, c.second, 1};
        EXPECT_EQ(scrim->locations(), expected) << "fade " << c.fade << " height " << c.height;
    }
    // A scrim of no height keeps the stops it had.
    ui::View host;
    auto* scrim = new PelloraScrimView(theme, 120);
    ui::addSubview(&host, scrim);
    ui::test::showWindow(&host, QSize(200, 500));
    ui::setFrame(scrim, QRectF(0, 0, 200, 240));
    scrim->layoutIfNeeded();
    // The layout at 240 put the stop at 120 / 240 = 0.5, and a zero height must not divide into
    // it.
    ui::setFrame(scrim, QRectF(0, 0, 200, 0));
    scrim->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(scrim->locations()[1], 0.5);
}

TEST(PelloraScrimViewTest, ColoursFollowTheThemeAtOnceAndTouchesPassThrough)
{
    auto provider = PelloraPalette::provider(AppTheme::light);
    const ComponentTheme theme{provider};
    ui::View window;
    auto* button = new ui::Button(QStringLiteral("Behind"), &window);
    ui::setFrame(button, QRectF(0, 0, 300, 300));
    int taps = 0;
    button->addAction(ui::ControlEvent::primaryActionTriggered, [&] { ++taps; });
    auto* scrim = new PelloraScrimView(theme, 120);
    ui::addSubview(&window, scrim);
    ui::setFrame(scrim, QRectF(0, 0, 300, 300));
    ui::test::showWindow(&window, QSize(300, 300));

    const std::array<QColor, 3> colors = scrim->colors();
    EXPECT_EQ(colors[0].alphaF(), 0);
    // QColor keeps alpha in 16 bits, so 0.5 does not come back exact.
    EXPECT_NEAR(colors[1].alphaF(), 0.5, 1e-4);
    EXPECT_NEAR(colors[2].alphaF(), 0.5, 1e-4);
    EXPECT_EQ(colors[1].rgb(), QColor(0x12, 0x15, 0x21).rgb());

    ui::test::tap(&window, QPointF(150, 250));
    EXPECT_EQ(taps, 1);

    const QImage image = ui::test::render(&window);
    ui::test::saveScreenshot(image, QStringLiteral("scrim"));
    // Clear at the top, half strength below the fade.
    const QColor top = ui::test::pixelAt(image, QPointF(150, 1));
    // The fade ends at 120, so a point at 280 lies in the even part.
    const QColor bottom = ui::test::pixelAt(image, QPointF(150, 280));
    EXPECT_GT(top.lightness(), bottom.lightness() + 40);
}

} // namespace

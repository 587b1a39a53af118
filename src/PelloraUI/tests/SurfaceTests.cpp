#include "PelloraUI/controls/PelloraAnodizedView.h"
#include "PelloraUI/controls/PelloraGradientView.h"
#include "PelloraUI/presentation/PelloraBottomFade.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

namespace {

using namespace PelloraUI;
using YDDesignSystem::AppTheme;

struct SurfaceFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(AppTheme::light);
    ComponentTheme theme{provider};
};

TEST(PelloraAnodizedUniformsTest, TheBlockFollowsKindCornersAndStillness)
{
    const auto card = PelloraAnodizedView::uniforms(PelloraAnodizedView::Kind::card, PelloraCorners::radius(10),
                                                    QSizeF(300, 200), QPointF(5, 7), 2, false, 25.5, QPointF(0.1, 0.2));
    EXPECT_EQ(card.cardExtent[0], 335);
    EXPECT_EQ(card.cardExtent[1], 225);
    EXPECT_EQ(card.cardExtent[2], 85);
    EXPECT_FLOAT_EQ(card.range[0], 0.22f);
    EXPECT_FLOAT_EQ(card.range[1], 0.62f);
    EXPECT_FLOAT_EQ(card.time, 1.5f); // 25.5 modulo 12
    EXPECT_FLOAT_EQ(card.tilt[1], 0.2f);
    EXPECT_EQ(card.isRounded, 1);
    EXPECT_EQ(card.kindCode, 0);
    EXPECT_EQ(card.origin[0], 5);

    const auto pill = PelloraAnodizedView::uniforms(PelloraAnodizedView::Kind::pill, PelloraCorners::capsule(),
                                                    QSizeF(120, 44), QPointF(), 1, true, 25.5, QPointF(0.1, 0.2));
    EXPECT_EQ(pill.cornerRadius, 22);
    EXPECT_EQ(pill.isRounded, 0);
    EXPECT_FLOAT_EQ(pill.time, 4.6f);
    EXPECT_EQ(pill.tilt[0], 0);
    EXPECT_EQ(pill.cardExtent[0], 0);
    EXPECT_FLOAT_EQ(pill.range[0], 0.3f);
    EXPECT_EQ(PelloraAnodizedView::uniforms(PelloraAnodizedView::Kind::button, PelloraCorners::radius(10),
                                            QSizeF(10, 10), QPointF(), 1, true, 0, QPointF())
                  .kindCode,
              2);
}

TEST(PelloraAnodizedViewTest, RunsOnlyInFrontWithoutReduceMotionOrLowPower)
{
    ui::View window;
    auto* surface = new PelloraAnodizedView(PelloraAnodizedView::Kind::button, PelloraCorners::radius(10), &window);
    surface->setGeometry(0, 0, 100, 44);
    EXPECT_FALSE(surface->isRunning());
    ui::test::showWindow(&window, QSize(120, 60));
    surface->applicationActivityChanged(true);
    EXPECT_TRUE(surface->isRunning());
    EXPECT_EQ(PelloraTilt::shared().followerCount(), 1u);

    const int before = surface->redrawRequests();
    PelloraPower::setLowPowerModeEnabled(true);
    EXPECT_FALSE(surface->isRunning());
    EXPECT_GT(surface->redrawRequests(), before); // the still frame
    PelloraPower::setLowPowerModeEnabled(false);
    EXPECT_TRUE(surface->isRunning());

    const int beforeResign = surface->redrawRequests();
    surface->applicationActivityChanged(false);
    EXPECT_FALSE(surface->isRunning());
    EXPECT_EQ(surface->redrawRequests(), beforeResign);
    surface->applicationActivityChanged(true);
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = true; });
    EXPECT_FALSE(surface->isRunning());
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = false; });

    delete surface;
    EXPECT_EQ(PelloraTilt::shared().followerCount(), 0u);
    EXPECT_EQ(PelloraTilt::shared().tilt(), QPointF()); // no motion sensor
}

TEST(PelloraAnodizedViewTest, WithoutAContextTheSurfaceIsTransparent)
{
    ASSERT_FALSE(PelloraAnodizedView::canMakeContext()); // offscreen
    ui::View backdrop;
    backdrop.setBackgroundColor(ui::Color(Qt::red));
    auto* surface = new PelloraAnodizedView(PelloraAnodizedView::Kind::pill, PelloraCorners::capsule(), &backdrop);
    surface->setGeometry(0, 0, 80, 40);
    EXPECT_FALSE(surface->hasCanvas());
    ui::test::showWindow(&backdrop, QSize(80, 40));
    EXPECT_EQ(ui::test::render(&backdrop).pixelColor(40, 20), QColor(Qt::red));
}

TEST_F(SurfaceFixture, GradientCornersAndRepaintFollowSizeAndTheme)
{
    PelloraGradientView capsule(theme, PelloraCorners::capsule());
    capsule.resize(100, 0);
    capsule.layoutIfNeeded();
    ui::test::showWindow(&capsule, QSize(100, 44));
    capsule.layoutIfNeeded();
    EXPECT_EQ(capsule.cornerRadius(), 22);

    ui::View backdrop;
    backdrop.setBackgroundColor(ui::Color(Qt::red));
    auto* patch = new PelloraGradientView(theme, PelloraCorners::radius(8));
    patch->setParent(&backdrop);
    patch->setGeometry(0, 0, 50, 50);
    ui::test::showWindow(&backdrop, QSize(200, 50));
    patch->layoutIfNeeded();
    const QLineF square(patch->gradient().start(), patch->gradient().finalStop());
    patch->resize(200, 50);
    patch->layoutIfNeeded();
    EXPECT_NE(QLineF(patch->gradient().start(), patch->gradient().finalStop()), square);
    EXPECT_EQ(patch->cornerRadius(), 8);
    const QImage image = ui::test::render(&backdrop);
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red)); // outside the rounded corner
    EXPECT_EQ(image.pixelColor(100, 25).blue(), 255); // the sky
}

TEST_F(SurfaceFixture, BottomFadeRampsOverFortyPointsAndReportsWhatItCovers)
{
    PelloraBottomFade fade(theme);
    EXPECT_EQ(fade.coveredHeight(), 0);
    ui::View screen;
    auto* actions = new ui::View(&screen);
    actions->setGeometry(0, 500, 300, 100);
    ui::test::showWindow(&screen, QSize(300, 600));
    fade.attach(&screen, actions);
    EXPECT_EQ(fade.geometry().top(), 460);
    EXPECT_EQ(fade.coveredHeight(), 140);
    fade.layoutIfNeeded();
    EXPECT_NEAR(fade.locations().second, 40.0 / 140, 1e-9);

    auto* other = new ui::View(&screen);
    other->setGeometry(0, 560, 300, 40);
    fade.attach(&screen, other);
    EXPECT_EQ(fade.geometry().top(), 520);
    ui::View second;
    fade.attach(&second, other);
    EXPECT_EQ(fade.parentWidget(), &screen);
    fade.setParent(nullptr); // the fade is a stack object: take it out before the screen goes
}

} // namespace

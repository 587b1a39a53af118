/*
 * Tests the painted surfaces: the animated anodized view, the gradient view and the fade behind
 * bottom actions. The anodized view is checked through its computed uniforms and its running
 * state, since the test needs no graphics context for either. The gradient view may keep a picture
 * of itself between paints, so its output is compared pixel by pixel with a direct fill across
 * sizes, ratios and offsets. Power mode, motion settings and the tilt source are shared by the
 * process, so the test that changes them puts them back.
 */
#include "PelloraUI/controls/PelloraAnodizedView.h"
#include "PelloraUI/controls/PelloraGradientView.h"
#include "PelloraUI/presentation/PelloraBottomFade.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

using namespace PelloraUI;
using YDDesignSystem::AppTheme;

// Supplies the light theme; the provider has to precede the theme that is built from it.
struct SurfaceFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(AppTheme::light);
    ComponentTheme theme{provider};
};

TEST(PelloraAnodizedUniformsTest, TheBlockFollowsKindCornersAndStillness)
{
    // The block comes from a static function of its arguments alone, so no view or context is
    // needed to check it.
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

    // The flag is now true, meaning still: the time is fixed at 4.6 whatever the clock says, and
    // the tilt is dropped although 0.1 and 0.2 were passed. The capsule's radius is half the
    // height, 44 / 2 = 22, and the card extent is zero for this kind.
    const auto pill = PelloraAnodizedView::uniforms(PelloraAnodizedView::Kind::pill, PelloraCorners::capsule(),
                                                    QSizeF(120, 44), QPointF(), 1, true, 25.5, QPointF(0.1, 0.2));
    EXPECT_EQ(pill.cornerRadius, 22);
    EXPECT_EQ(pill.isRounded, 0);
    EXPECT_FLOAT_EQ(pill.time, 4.6f);
    EXPECT_EQ(pill.tilt[0], 0);
    EXPECT_EQ(pill.cardExtent[0], 0);
    EXPECT_FLOAT_EQ(pill.range[0], 0.3f);
    // Only the kind matters in this call. The code is a plain number in the block, so changing the
    // order of the kinds would alter what its reader receives.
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
    // Called directly, so the result doesn't hang on whether the platform activates the test
    // window. Before this the view hasn't been shown and isn't running.
    surface->applicationActivityChanged(true);
    EXPECT_TRUE(surface->isRunning());
    // A running surface registers with the shared tilt. The exact count also requires that no
    // earlier surface was left registered.
    EXPECT_EQ(PelloraTilt::shared().followerCount(), 1u);

    const int before = surface->redrawRequests();
    PelloraPower::setLowPowerModeEnabled(true);
    EXPECT_FALSE(surface->isRunning());
    EXPECT_GT(surface->redrawRequests(), before); // the still frame
    PelloraPower::setLowPowerModeEnabled(false);
    EXPECT_TRUE(surface->isRunning());

    // Losing the front stops the animation but asks for no redraw, unlike low power mode: the
    // picture already on screen simply stays.
    const int beforeResign = surface->redrawRequests();
    surface->applicationActivityChanged(false);
    EXPECT_FALSE(surface->isRunning());
    EXPECT_EQ(surface->redrawRequests(), beforeResign);
    surface->applicationActivityChanged(true);
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = true; });
    EXPECT_FALSE(surface->isRunning());
    // Restored because the setting is shared with the tests that run later.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = false; });

    // Deleting a surface must also take it off the shared tilt, which would otherwise hold a
    // dangling follower. Qt removes the child from the window, so the window doesn't delete it
    // twice.
    delete surface;
    EXPECT_EQ(PelloraTilt::shared().followerCount(), 0u);
    EXPECT_EQ(PelloraTilt::shared().tilt(), QPointF()); // no motion sensor
}

TEST(PelloraAnodizedViewTest, WithoutAContextTheSurfaceIsTransparent)
{
    // The rest holds only where no context can be made, so the test stops here if one can.
    ASSERT_FALSE(PelloraAnodizedView::canMakeContext()); // offscreen
    ui::View backdrop;
    backdrop.setBackgroundColor(ui::Color(Qt::red));
    auto* surface = new PelloraAnodizedView(PelloraAnodizedView::Kind::pill, PelloraCorners::capsule(), &backdrop);
    surface->setGeometry(0, 0, 80, 40);
    EXPECT_FALSE(surface->hasCanvas());
    ui::test::showWindow(&backdrop, QSize(80, 40));
    // The centre of the pill is sampled because its corners would show the backdrop even if the
    // surface were painted.
    EXPECT_EQ(ui::test::render(&backdrop).pixelColor(40, 20), QColor(Qt::red));
}

TEST_F(SurfaceFixture, GradientCornersAndRepaintFollowSizeAndTheme)
{
    PelloraGradientView capsule(theme, PelloraCorners::capsule());
    // Starts with no height, where the capsule's radius has nothing to follow. At 44 points the
    // radius must become 22, so it can't be fixed at the first layout.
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
    // The gradient's axis for the square patch, kept to show that a resize moves it while the
    // fixed radius of 8 stays.
    const QLineF square(patch->gradient().start(), patch->gradient().finalStop());
    patch->resize(200, 50);
    patch->layoutIfNeeded();
    EXPECT_NE(QLineF(patch->gradient().start(), patch->gradient().finalStop()), square);
    EXPECT_EQ(patch->cornerRadius(), 8);
    const QImage image = ui::test::render(&backdrop);
    // The corner's arc is centred at 8, 8. The middle of this pixel lies about 9.2 from there,
    // beyond the radius of 8, so the backdrop shows through.
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red)); // outside the rounded corner
    EXPECT_EQ(image.pixelColor(100, 25).blue(), 255); // the sky
}

// What the view paints into a picture of `ratio` over an opaque backdrop at `offset`,
// and what filling its shape with its gradient there paints afresh.
struct GradientPictures {
    QImage painted;
    QImage fresh;
};

GradientPictures paintGradient(PelloraGradientView& view, double ratio, QPoint offset)
{
    // Room for the offset plus 5 points to the right and below, so paint that strays past the view
    // shows up as a difference. A 50 by 50 view at 13, 7 and ratio 2 needs 68 by 62 points, or 136
    // by 124 pixels.
    const QSize pixels = ((view.size() + QSize(offset.x() + 5, offset.y() + 5)) * ratio);
    QImage backdrop(pixels, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set on the image, both painters work in points, and the offset means the same
    // for each.
    backdrop.setDevicePixelRatio(ratio);
    backdrop.fill(QColor(40, 90, 20));
    // Both pictures start from the same backdrop; the image data is shared until the first write
    // separates them.
    GradientPictures pictures{backdrop, backdrop};
    // DrawChildren alone leaves out the window background, which would otherwise be filled over
    // the backdrop and hide the view's transparent corners.
    view.render(&pictures.painted, offset, QRegion(), QWidget::DrawChildren);
    QPainter painter(&pictures.fresh);
    // Needed to match the smoothed rim; without it the curved edges would differ by far more than
    // the allowed step.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(offset);
    painter.fillPath(view.backgroundShape(), view.gradient());
    return pictures;
}

// The largest difference of one channel between two pictures of one size (-1: sizes differ).
int largestDifference(const QImage& one, const QImage& other)
{
    if (one.size() != other.size())
        return -1;
    int largest = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            // Colours come back unpremultiplied. The backdrops are opaque, so that conversion adds
            // no rounding of its own.
            const QRgb a = one.pixel(x, y), b = other.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        }
    }
    return largest;
}

TEST_F(SurfaceFixture, GradientRepaintsMatchAFreshFillAtEverySizeRatioAndOffset)
{
    // The sizes include the awkward ones: odd dimensions, square corners, and a capsule of 3 by 1
    // points whose radius is below one point.
    const std::pair<PelloraCorners, QSize> views[] = {
        {PelloraCorners::radius(8), QSize(50, 50)},    {PelloraCorners::capsule(), QSize(220, 44)},
        {PelloraCorners::radius(12), QSize(333, 97)},  {PelloraCorners::radius(0), QSize(640, 400)},
        {PelloraCorners::capsule(), QSize(3, 1)},
    };
    struct Grid {
        double ratio;
        QPoint offset;
        // A kept picture blends the rim's antialiased pixels once more: at most one step
        // of 255 apart there. A fractional ratio is filled afresh, exactly.
        int allowed;
    };
    const Grid grids[] = {
        {1, QPoint(0, 0), 1}, {1, QPoint(13, 7), 1}, {2, QPoint(0, 0), 1},
        {2, QPoint(13, 7), 1}, {3, QPoint(5, 2), 1}, {1.5, QPoint(0, 0), 0},
    };
    for (const auto& [corners, size] : views) {
        // One view serves the whole grid, so a picture kept for one ratio or offset must not be
        // reused wrongly for the next.
        PelloraGradientView view(theme, corners);
        view.resize(size);
        view.layoutIfNeeded();
        for (const Grid& grid : grids) {
            SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height() << " at " << grid.ratio
                                              << "x, offset " << grid.offset.x() << "," << grid.offset.y());
            // Twice: the first paint makes the kept picture, the second copies it.
            for (int paint = 0; paint < 2; ++paint) {
                const GradientPictures pictures = paintGradient(view, grid.ratio, grid.offset);
                const int difference = largestDifference(pictures.painted, pictures.fresh);
                // Catches the -1 for unequal sizes, which the upper limit alone would accept.
                EXPECT_GE(difference, 0);
                EXPECT_LE(difference, grid.allowed);
            }
        }
    }
}

TEST_F(SurfaceFixture, GradientRepaintFollowsANewSize)
{
    PelloraGradientView view(theme, PelloraCorners::capsule());
    view.resize(120, 40);
    view.layoutIfNeeded();
    const GradientPictures first = paintGradient(view, 2, QPoint(0, 0));
    // The last check compares with this picture, so it must be right before the test goes on.
    ASSERT_LE(largestDifference(first.painted, first.fresh), 1);

    // A new size is a new gradient axis and a new capsule: nothing of the old picture stays.
    view.resize(160, 60);
    view.layoutIfNeeded();
    const GradientPictures wider = paintGradient(view, 2, QPoint(0, 0));
    EXPECT_LE(largestDifference(wider.painted, wider.fresh), 1);
    view.resize(120, 40);
    view.layoutIfNeeded();
    // Back at the first size the result must equal the first picture exactly. That compares two
    // paints of the view itself, so no tolerance for the rim is needed.
    EXPECT_EQ(paintGradient(view, 2, QPoint(0, 0)).painted, first.painted);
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
    // The fade starts 40 points above the actions, 500 - 40 = 460, and reaches the bottom of the
    // screen, covering 600 - 460 = 140.
    EXPECT_EQ(fade.geometry().top(), 460);
    EXPECT_EQ(fade.coveredHeight(), 140);
    fade.layoutIfNeeded();
    // The ramp is 40 points long whatever the total height, so its end is a share of it: 40 / 140,
    // about 0.286. The locations are read after layout because they depend on the height.
    EXPECT_NEAR(fade.locations().second, 40.0 / 140, 1e-9);

    auto* other = new ui::View(&screen);
    other->setGeometry(0, 560, 300, 40);
    // Attaching again moves the same fade to the new actions: 560 - 40 = 520.
    fade.attach(&screen, other);
    EXPECT_EQ(fade.geometry().top(), 520);
    ui::View second;
    // The actions aren't inside this second view, so the call changes nothing and the fade stays
    // on the first screen.
    fade.attach(&second, other);
    EXPECT_EQ(fade.parentWidget(), &screen);
    fade.setParent(nullptr); // the fade is a stack object: take it out before the screen goes
}

} // namespace

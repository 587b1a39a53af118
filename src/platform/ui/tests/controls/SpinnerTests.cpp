/*
 * Checks a spinner's size, visibility, angle and painting without waiting for real time. The
 * fixture replaces the shared frame clock's time source with its own `now`, so a test adds seconds
 * to `now` and then calls fireFrame() to let the spinner take up the new time. Turning angles are
 * in radians and run clockwise on screen, while the style gives its arc in degrees. The painting
 * tests leave the widget out: they call the static paint() with a chosen angle and read single
 * pixels back.
 */
#include "platform/ui/Traits.h"
#include "platform/ui/View.h"
#include "platform/ui/controls/Spinner.h"
#include "platform/ui/parts/FrameClock.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <numbers>
#include <gtest/gtest.h>

namespace {

constexpr double pi = std::numbers::pi;

struct SpinnerFixture : ::testing::Test {
    double now = 50;
    // The clock is shared and the lambda reads this fixture's `now`, so TearDown has to put an
    // empty source back; otherwise the clock would go on reading a destroyed member.
    void SetUp() override { ui::FrameClock::shared().setTimeSource([this] { return now; }); }
    void TearDown() override { ui::FrameClock::shared().setTimeSource({}); }
};

// Uses one step per spoke, so each step moves the leading spoke on by exactly one. The turn time
// stays at its default, which the angle table below shows to be one second.
ui::SpinnerStyle spokes(int count, double side)
{
    ui::SpinnerStyle style;
    style.mark = ui::SpinnerStyle::Mark::spokes;
    style.spokes = count;
    style.stepsPerTurn = count;
    style.side = side;
    return style;
}

TEST_F(SpinnerFixture, SizeAndVisibilityFollowTheStyle)
{
    ui::SpinnerStyle following;
    following.side = 28;
    following.followsWindow = true;
    ui::SpinnerStyle shown;
    shown.hidesWhenStopped = false;
    const struct {
        const char* name;
        ui::SpinnerStyle style;
        QSize size;
        bool hiddenWhileStopped;
    } cases[] = {
        {"the default ring", {}, {20, 20}, true},
        {"spokes", spokes(8, 37), {37, 37}, true},
        {"scaled", ui::SpinnerStyle{}.scaled(0.75), {15, 15}, true},
        {"kept shown", shown, {20, 20}, false},
        {"following its window", following, {28, 28}, false},
    };
    for (const auto& c : cases) {
        ui::View window;
        // The window is the parent and deletes the spinner when the row ends, so each style starts
        // in a fresh window.
        auto* spinner = new ui::Spinner(c.style, &window);
        EXPECT_EQ(spinner->sizeHint(), c.size) << c.name;
        EXPECT_EQ(spinner->sizeThatFits({100, 100}), QSizeF(c.size)) << c.name;
        EXPECT_FALSE(spinner->isAccessibilityElement()) << c.name;
        EXPECT_FALSE(spinner->isUserInteractionEnabled()) << c.name;
        EXPECT_EQ(spinner->isHidden(), c.hiddenWhileStopped) << c.name;
    }
    // Scaling keeps the shape and the timing and multiplies the lengths.
    ui::SpinnerStyle base;
    base.lineWidth = 2.5;
    base.ringInset = 1.5;
    const ui::SpinnerStyle small = base.scaled(0.5);
    EXPECT_DOUBLE_EQ(small.lineWidth, 1.25);
    EXPECT_DOUBLE_EQ(small.ringInset, 0.75);
    EXPECT_DOUBLE_EQ(small.arcSpanDegrees, base.arcSpanDegrees);
    EXPECT_DOUBLE_EQ(small.turnSeconds, base.turnSeconds);
}

TEST_F(SpinnerFixture, TheAngleTurnsSmoothlyOrInStepsAndWraps)
{
    ui::SpinnerStyle smooth;
    smooth.turnSeconds = 0.9;
    const ui::SpinnerStyle stepped = spokes(8, 20);
    ui::SpinnerStyle thirty;
    thirty.stepsPerTurn = 30;
    // Smooth styles keep the fraction of a turn: 1.125 s at 0.9 s a turn is 1.25 turns, which
    // leaves a quarter, pi / 2. Stepped styles round down to a whole step first: with eight steps
    // a second, 0.12 s is 0.96 steps and gives 0, 0.125 s is exactly step 1, and 0.99 s is 7.92
    // steps and gives 7.
    const struct {
        const char* name;
        ui::SpinnerStyle style;
        double seconds;
        double angle;
    } cases[] = {
        {"smooth, at the start", smooth, 0, 0},
        {"smooth, half a turn", smooth, 0.45, pi},
        {"smooth, a whole turn wraps", smooth, 0.9, 0},
        {"smooth, past a turn", smooth, 1.125, pi / 2},
        {"stepped, before the first step", stepped, 0.12, 0},
        {"stepped, on the first step", stepped, 0.125, pi / 4},
        {"stepped, the last step", stepped, 0.99, 7 * pi / 4},
        {"stepped, a whole turn wraps", stepped, 1.0, 0},
        {"thirty steps, 12 degrees each", thirty, 0.05, 12 * pi / 180},
    };
    // The comparison does not treat 0 and 2 pi as equal, so a whole turn has to come out as 0.
    for (const auto& c : cases)
        EXPECT_NEAR(ui::Spinner::angleAfter(c.style, c.seconds), c.angle, 1e-9) << c.name;
}

TEST_F(SpinnerFixture, StartingTurnsFromZeroOnTheFrameClockAndStoppingHides)
{
    ui::View window;
    auto* spinner = new ui::Spinner(spokes(8, 20), &window);
    ui::test::showWindow(&window, QSize(40, 40));
    EXPECT_FALSE(spinner->isAnimating());
    spinner->startAnimating();
    spinner->startAnimating(); // twice is once
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_EQ(spinner->animationStarts(), 1);

    // 0.3 s at eight steps a second is 2.4 steps, rounded down to step 2, a quarter turn.
    now += 0.3;
    ui::FrameClock::shared().fireFrame();
    EXPECT_EQ(spinner->step(), 2);
    EXPECT_NEAR(spinner->angle(), pi / 2, 1e-9);

    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_TRUE(spinner->isHidden());
    // Had it kept turning, 0.6 s since the start would be 4.8 steps and show step 4.
    now += 0.3;
    ui::FrameClock::shared().fireFrame();
    EXPECT_EQ(spinner->step(), 2) << "a stopped spinner does not turn";

    // Step 0 is expected before another frame fires, so starting itself has to drop the old step
    // and measure from the current time.
    spinner->startAnimating();
    EXPECT_EQ(spinner->step(), 0) << "each start begins at angle 0";
    EXPECT_EQ(spinner->animationStarts(), 2);
}

// Under Reduce Motion every spinner shows its mark at its start and keeps still, and turns
// again once the setting goes off.
TEST_F(SpinnerFixture, ReduceMotionKeepsEverySpinnerStillUntilItGoesOff)
{
    ui::SpinnerStyle smooth;
    ui::SpinnerStyle windowed = spokes(8, 20);
    windowed.followsWindow = true;
    const struct {
        const char* name;
        ui::SpinnerStyle style;
    } cases[] = {{"smooth ring", smooth}, {"stepped spokes", spokes(8, 20)}, {"following its window", windowed}};
    for (const auto& c : cases) {
        // The setting goes on before the spinner exists, so the start itself happens under it.
        // Turning it off further down also resets the shared settings for the next row.
        ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.reduceMotion = true; });
        ui::View window;
        auto* spinner = new ui::Spinner(c.style, &window);
        ui::test::showWindow(&window, QSize(40, 40));
        // For the row that follows its window this call has no say; being in a shown window is
        // what makes it animate.
        spinner->startAnimating();
        ASSERT_TRUE(spinner->isAnimating()) << c.name;
        EXPECT_FALSE(spinner->isHidden()) << c.name << ": the mark still shows";
        const QImage start = ui::test::render(spinner);
        now += 0.3;
        ui::FrameClock::shared().fireFrame();
        EXPECT_EQ(spinner->angle(), 0) << c.name;
        EXPECT_TRUE(ui::test::render(spinner) == start) << c.name;

        ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.reduceMotion = false; });
        now += 0.3;
        ui::FrameClock::shared().fireFrame();
        // Only more than 0 is asked for, which holds whether time counts from the start or from
        // the setting going off: eight spokes would stand at step 4 or step 2.
        EXPECT_GT(spinner->angle(), 0) << c.name << ": it turns again";
    }
}

TEST_F(SpinnerFixture, AWindowFollowingSpinnerTurnsWhileInAShownWindow)
{
    ui::SpinnerStyle style;
    style.followsWindow = true;
    // Made without a parent, it has no window to follow yet.
    auto* spinner = new ui::Spinner(style);
    EXPECT_FALSE(spinner->isAnimating());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isAnimating()) << "it follows its window, not its caller";

    ui::View window;
    spinner->setParent(&window);
    ui::test::showWindow(&window, QSize(40, 40));
    // Qt hides a widget when its parent changes, so show() is needed after each move into the
    // window.
    spinner->show();
    EXPECT_TRUE(spinner->isAnimating());
    spinner->hide();
    EXPECT_TRUE(spinner->isAnimating()) << "hiding alone does not stop it";
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isAnimating());

    // This window is never shown, so moving into it ends the animation. The return is the second
    // start; the hide() and stopAnimating() calls above added none.
    ui::View elsewhere;
    spinner->setParent(&elsewhere);
    EXPECT_FALSE(spinner->isAnimating());
    spinner->setParent(&window);
    spinner->show();
    EXPECT_EQ(spinner->animationStarts(), 2);
}

// Whether the pixel at `degrees` clockwise from twelve o'clock on the ring's circle is `color`.
bool ringShows(const QImage& image, double degrees, QColor color)
{
    const double radians = degrees * pi / 180;
    // Half of 60 less 3 is 27, where the 3 equals the ringInset of the style drawn below. The
    // helper suits only rings with that inset.
    const double radius = image.width() / 2.0 - 3;
    // Sine goes to x and minus cosine to y because y grows downwards. At 45 degrees this is (30 +
    // 19.09, 30 - 19.09), pixel (49, 10), up and to the right.
    const QPoint spot(int(image.width() / 2.0 + radius * std::sin(radians)),
                      int(image.height() / 2.0 - radius * std::cos(radians)));
    const QColor seen = image.pixelColor(spot);
    return std::abs(seen.red() - color.red()) < 40 && std::abs(seen.blue() - color.blue()) < 40 && seen.alpha() > 200;
}

TEST_F(SpinnerFixture, TheRingsArcTurnsClockwiseOverItsTrack)
{
    ui::SpinnerStyle quarter;
    quarter.side = 60;
    quarter.lineWidth = 6;
    quarter.ringInset = 3;
    // Here 90 is twelve o'clock and a negative span runs clockwise, so at angle 0 the arc covers 0
    // to 90 degrees on ringShows()'s scale.
    quarter.arcStartDegrees = 90;
    quarter.arcSpanDegrees = -90;
    const QColor arc(Qt::red), track(Qt::blue);
    const auto draw = [&](double angle, std::optional<QColor> under) {
        QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        ui::Spinner::paint(painter, quarter, QRectF(0, 0, 60, 60), arc, under, angle);
        return image;
    };
    const QImage still = draw(0, track);
    EXPECT_TRUE(ringShows(still, 45, arc)) << "a quarter from twelve o'clock";
    EXPECT_TRUE(ringShows(still, 135, track));
    EXPECT_TRUE(ringShows(still, 315, track));
    // A quarter turn moves the arc to 90 to 180 degrees, so the samples at 45 and 135 swap
    // colours.
    const QImage turned = draw(pi / 2, track);
    EXPECT_TRUE(ringShows(turned, 135, arc)) << "a quarter turn on, clockwise";
    EXPECT_TRUE(ringShows(turned, 45, track));
    // The pixel (30, 57) is the bottom of the ring, outside the arc, so only a track could colour
    // it.
    const QImage bare = draw(0, std::nullopt);
    EXPECT_EQ(bare.pixelColor(30, 57).alpha(), 0) << "no track without a track colour";
}

TEST_F(SpinnerFixture, TheLeadingSpokeIsTheBrightest)
{
    const ui::SpinnerStyle style = spokes(8, 40);
    const auto alphaAt = [](const QImage& image, int spoke) {
        // Spoke 0 points to twelve o'clock and the rest follow clockwise, 45 degrees apart. The
        // sample lies 15 pixels out from the centre, three quarters of the half side.
        const double radians = 2 * pi * spoke / 8 - pi / 2;
        const double along = 20 * 0.75;
        return image.pixelColor(int(20 + along * std::cos(radians)), int(20 + along * std::sin(radians))).alpha();
    };
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Three eighths of a turn makes spoke 3 the leader. The tail fades backwards through 2 and 1
    // and round the circle, so spoke 4 comes last, seven places behind.
    ui::Spinner::paint(painter, style, QRectF(0, 0, 40, 40), Qt::black, std::nullopt, 2 * pi * 3 / 8);
    painter.end();
    EXPECT_GT(alphaAt(image, 3), 240);
    EXPECT_GT(alphaAt(image, 3), alphaAt(image, 2));
    EXPECT_GT(alphaAt(image, 2), alphaAt(image, 1));
    EXPECT_LT(alphaAt(image, 4), 80) << "the one just ahead is the faintest";
}

} // namespace

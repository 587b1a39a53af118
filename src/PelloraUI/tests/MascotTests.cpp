#include "PelloraUI/controls/PelloraAnodizedView.h"
#include "PelloraUI/mascot/PelloraMascotView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/Traits.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <cmath>

namespace {

using namespace PelloraUI;
using Outline = PelloraMascotOutline;
using Mood = PelloraMascotMood;
using Play = PelloraMascotPlay;

// The largest difference between any two numbers of the poses.
double distance(const PelloraMascotPose& a, const PelloraMascotPose& b)
{
    double worst = 0;
    auto number = [&](double x, double y) { worst = std::max(worst, std::abs(x - y)); };
    auto point = [&](QPointF p, QPointF q) {
        number(p.x(), q.x());
        number(p.y(), q.y());
    };
    auto outline = [&](const Outline& p, const Outline& q) {
        if (p.points.size() != q.points.size()) {
            worst = 1e9;
            return;
        }
        for (std::size_t i = 0; i < p.points.size(); ++i)
            point(p.points[i], q.points[i]);
    };
    auto list = [&](const std::vector<double>& p, const std::vector<double>& q) {
        if (p.size() != q.size())
            worst = 1e9;
        for (std::size_t i = 0; i < std::min(p.size(), q.size()); ++i)
            number(p[i], q[i]);
    };
    number(a.lift, b.lift);
    number(a.lean, b.lean);
    number(a.stretchX, b.stretchX);
    number(a.stretchY, b.stretchY);
    number(a.clapper, b.clapper);
    for (auto [p, q] : {std::pair{&a.leftEye, &b.leftEye}, std::pair{&a.rightEye, &b.rightEye}}) {
        outline(p->outline, q->outline);
        number(p->shine, q->shine);
        point(p->shineCenter, q->shineCenter);
    }
    outline(a.mouth.outline, b.mouth.outline);
    outline(a.mouth.tongue, b.mouth.tongue);
    number(a.mouth.tongueShows, b.mouth.tongueShows);
    for (auto [p, q] : {std::pair{&a.leftBrow, &b.leftBrow}, std::pair{&a.rightBrow, &b.rightBrow}}) {
        number(p->angle, q->angle);
        number(p->lift, q->lift);
        number(p->shows, q->shows);
    }
    const auto& x = a.extras;
    const auto& y = b.extras;
    list(x.thoughts, y.thoughts);
    list(x.glints, y.glints);
    number(x.drop.shows, y.drop.shows);
    number(x.drop.y, y.drop.y);
    number(x.snores.shows, y.snores.shows);
    number(x.snores.phase, y.snores.phase);
    number(x.confetti.shows, y.confetti.shows);
    number(x.exclamation.shows, y.exclamation.shows);
    number(x.exclamation.scale, y.exclamation.scale);
    number(x.exclamation.lift, y.exclamation.lift);
    number(x.voice, y.voice);
    return worst;
}

void expectPoint(QPointF actual, QPointF expected, const char* what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
}

TEST(PelloraMascotOutlineTest, BuildersGiveFortyPointsInTheirOrder)
{
    const Outline smile = Outline::stroke(5.5, {38, 70}, {46, 60}, {54, 70});
    const Outline oval = Outline::ellipse({80, 66}, {7, 5});
    const Outline grin = Outline::grin(63, 13, 8);
    const Outline lid = Outline::lid({46, 68}, 7.5, 2.2);
    const Outline frown = Outline::wobble(5, 0, 0);
    const Outline star = Outline::star({46, 67}, 9.5);
    for (const Outline* outline : {&smile, &oval, &grin, &lid, &frown, &star})
        EXPECT_EQ(outline->points.size(), 40u);

    // A stroke is pointed at its ends and w/2 thick in its middle, plus side first.
    expectPoint(smile.points[0], {38, 70}, "stroke start");
    EXPECT_NEAR(smile.points[20].x(), 54, 0.01);
    expectPoint(smile.points[10], {46, 65 - 2.75}, "stroke middle, plus side");
    expectPoint(smile.points[30], {46, 65 + 2.75}, "stroke middle, minus side");
    // The ellipse starts at its leftmost point and runs through the top first (y down).
    expectPoint(oval.points[0], {73, 66}, "ellipse start");
    expectPoint(oval.points[10], {80, 61}, "ellipse top");
    // The grin's straight edge runs left to right on y 80; its lowest point is c below.
    expectPoint(grin.points[0], {50, 80}, "grin left");
    expectPoint(grin.points[20], {76, 80}, "grin right");
    expectPoint(grin.points[30], {63, 88}, "grin bottom");
    expectPoint(lid.points[30], {46, 70.2}, "lid bottom");
    expectPoint(frown.points[0], {52, 87}, "wobble start");
    EXPECT_NEAR(frown.points[10].y(), 82 - 2.5, 1e-9);
    // The star's lobe tips reach the full size; the first point is on a flank.
    expectPoint(star.points[10], {46, 67 - 9.5}, "star top lobe");
    EXPECT_NEAR(star.points[0].x(), 46 - 9.5 * (0.42 + 0.58 * std::pow(std::sqrt(0.5), 1.7)), 1e-9);

    const Outline shorter{{QPointF(0, 0), QPointF(10, 10)}};
    const Outline blend = oval.interpolated(shorter, 0.5);
    ASSERT_EQ(blend.points.size(), 2u);
    expectPoint(blend.points[0], {36.5, 33}, "blend over the shorter list");
}

TEST(PelloraMascotPoseTest, BlendingWeightsExtrasByVisibility)
{
    PelloraMascotPose a;
    PelloraMascotPose b;
    a.lift = -2;
    b.lift = 4;
    a.extras.drop = {40, 1};
    b.extras.drop = {60, 0};
    a.extras.exclamation = {1, 0, 0};
    b.extras.exclamation = {2, -6, 1};
    b.extras.thoughts = {1, 1};
    const PelloraMascotPose half = a.interpolated(b, 0.5);
    EXPECT_DOUBLE_EQ(half.lift, 1);
    EXPECT_DOUBLE_EQ(half.extras.drop.y, 40) << "the hidden side does not pull the drop";
    EXPECT_DOUBLE_EQ(half.extras.drop.shows, 0.5);
    EXPECT_DOUBLE_EQ(half.extras.exclamation.scale, 2);
    EXPECT_DOUBLE_EQ(half.extras.exclamation.lift, -6);
    EXPECT_EQ(half.extras.thoughts, (std::vector<double>{0.5, 0.5}));

    // Hidden on both sides: the target's position.
    a.extras.drop = {40, 0};
    EXPECT_DOUBLE_EQ(a.interpolated(b, 0.25).extras.drop.y, 60);
    // Both visible: weighted by (1 - t)·showsA and t·showsB.
    b.extras.drop = {60, 1};
    PelloraMascotPose visible;
    visible.extras.drop = {40, 1};
    EXPECT_DOUBLE_EQ(visible.interpolated(b, 0.25).extras.drop.y, 45);
}

TEST(PelloraMascotMoodsTest, EveryActionStartsAndEndsOnItsRestPose)
{
    for (Mood mood : PelloraMascotMoods::allCases)
        for (double clock : {0.0, 1.3, 17.77, 59.9}) {
            const PelloraMascotPose base = PelloraMascotMoods::rest(mood, clock);
            EXPECT_LT(distance(PelloraMascotMoods::action(mood, 0, clock), base), 1e-6)
                << "mood " << int(mood) << " at 0, clock " << clock;
            EXPECT_LT(distance(PelloraMascotMoods::action(mood, PelloraMascotMoods::duration(mood), clock), base), 1e-6)
                << "mood " << int(mood) << " at its end, clock " << clock;
        }
}

TEST(PelloraMascotMoodsTest, CurvesAndDurations)
{
    using namespace PelloraMascotMoods;
    EXPECT_EQ(duration(Mood::idle), 2.4);
    EXPECT_EQ(duration(Mood::sleepy), 4.8);
    EXPECT_EQ(duration(Mood::hype), 1.6);
    struct Case {
        double value;
        double expected;
    };
    for (const Case& c : {Case{smooth(-1), 0}, Case{smooth(0.5), 0.5}, Case{smooth(2), 1}, Case{bump(0.5, 0, 1), 1},
                          Case{bump(1.1, 0, 1), 0}, Case{wave(1.2, 2.4), 1}, Case{wave(2.4, 2.4), 0},
                          Case{blink(2.4 + 0.09, 3.6, 2.4), 0}, Case{blink(3.6 + 2.4 + 0.09, 3.6, 2.4), 0},
                          Case{blink(1, 3.6, 2.4), 1}, Case{eyeHeight(0), 2.3}, Case{eyeHeight(-0.2), 2.3},
                          Case{eyeHeight(1), 7}, Case{eyeHeight(0.5), 4.65}})
        EXPECT_NEAR(c.value, c.expected, 1e-9);
}

TEST(PelloraMascotMoodsTest, ActionsShowTheirEnvelopes)
{
    using namespace PelloraMascotMoods;
    const double clock = 3.1;
    const auto thinkingBase = rest(Mood::thinking, clock);
    for (double thought : action(Mood::thinking, 0.2, clock).extras.thoughts)
        EXPECT_NEAR(thought, 0, 1e-9);
    for (double elapsed : {1.5, 2.0})
        EXPECT_EQ(action(Mood::thinking, elapsed, clock).extras.thoughts, thinkingBase.extras.thoughts);

    EXPECT_NEAR(action(Mood::oops, 2, clock).extras.drop.shows, 0, 1e-9);
    EXPECT_NEAR(action(Mood::oops, 2.35, clock).extras.drop.shows, 1, 1e-9);
    EXPECT_NEAR(action(Mood::oops, 1.2, clock).extras.drop.y, 40 + 22 * 0.25, 1e-9);

    // Sleepy: closed lids at 0, awake eyes (round ellipses, no flat lid) from 0.3 to 3.2.
    EXPECT_EQ(action(Mood::sleepy, 0, clock).leftEye.outline, rest(Mood::sleepy, clock).leftEye.outline);
    for (double elapsed : {0.3, 1.0, 3.2}) {
        const auto awake = action(Mood::sleepy, elapsed, clock);
        EXPECT_NEAR(awake.extras.snores.shows, 0, 1e-9) << elapsed;
        EXPECT_NEAR(awake.lean, 0, 1e-9) << elapsed;
    }

    const auto hypeBase = rest(Mood::hype, clock);
    for (double elapsed = 0; elapsed <= 1.6; elapsed += 0.05) {
        const auto glints = action(Mood::hype, elapsed, clock).extras.glints;
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_GE(glints[i], hypeBase.extras.glints[i]);
    }

    for (double elapsed : {0.0, 0.4, 1.0})
        EXPECT_EQ(action(Mood::surprised, elapsed, clock).leftEye.shine, 1);
    for (double c : {0.0, 2.4, 2.49})
        EXPECT_EQ(rest(Mood::surprised, c).leftEye.outline, Outline::ellipse({46, 66}, {9.5, 9.5})) << "never blinks";

    // Celebrate: 24 points high at the top of the jump, confetti right after the clap.
    const auto top = action(Mood::celebrate, 0.6, 0);
    EXPECT_NEAR(top.lift - rest(Mood::celebrate, 0).lift * 0, -24, 0.2);
    EXPECT_GT(action(Mood::celebrate, 0.8, 0).extras.confetti.shows, 0.9);
    EXPECT_NEAR(action(Mood::celebrate, 0.63, 0).clapper, -9, 1e-9) << "snapping shut";
    EXPECT_NEAR(action(Mood::celebrate, 0.66 - 1e-9, 0).clapper, 12, 1e-6) << "past closed";
}

TEST(PelloraMascotPlayerTest, ClapCurveIsLinearBetweenItsKeys)
{
    struct Case {
        double x;
        double degrees;
    };
    for (const Case& c : {Case{-0.1, 0}, Case{0, 0}, Case{0.125, 6}, Case{0.25, 12}, Case{0.35, 4}, Case{0.45, -4},
                          Case{0.6, 6}, Case{0.8, 3}, Case{1, 0}, Case{1.5, 0}})
        EXPECT_NEAR(PelloraMascotPlayer::clapCurve(c.x), c.degrees, 1e-9) << c.x;
}

TEST(PelloraMascotPlayerTest, ChangesBlendOnceRestartsAndRepeatedRequestsDoNothing)
{
    PelloraMascotPlayer player(Mood::thinking, Play::loop, 100, 7);
    player.change(Mood::thinking, Play::loop, 100.5);
    EXPECT_EQ(player.shown().kind, PelloraMascotPlayer::Shown::Kind::state) << "same mood and play: nothing";
    player.change(Mood::thinking, Play::once, 101);
    EXPECT_EQ(player.shown().kind, PelloraMascotPlayer::Shown::Kind::blend) << "once always restarts";
    EXPECT_EQ(player.shown().target(), (PelloraMascotPlayer::State{Mood::thinking, Play::once, 101}));

    // Half way through the blend the pose lies between both sides; at 0.4 s it has settled.
    player.pose(false, 101.2);
    EXPECT_EQ(player.shown().kind, PelloraMascotPlayer::Shown::Kind::blend);
    player.pose(false, 101.4);
    EXPECT_EQ(player.shown().kind, PelloraMascotPlayer::Shown::Kind::state);
    // Once settles to rest after the mood's duration, with no jump.
    const PelloraMascotPose last = player.pose(false, 101 + 2.4 - 1e-9);
    EXPECT_EQ(player.shown().target().play, Play::once);
    const PelloraMascotPose after = player.pose(false, 101 + 2.4);
    EXPECT_EQ(player.shown().target().play, Play::rest);
    EXPECT_LT(distance(last, after), 1e-3);
    EXPECT_LT(distance(after, PelloraMascotMoods::rest(Mood::thinking, 101 + 2.4 + 7)), 1e-9);

    // A loop restarts every duration: hype repeats after 1.6 s.
    PelloraMascotPlayer hype(Mood::hype, Play::loop, 0, 0);
    const auto early = hype.pose(false, 0.3);
    EXPECT_LT(distance(PelloraMascotMoods::action(Mood::hype, 0.3, 1.9), hype.pose(false, 1.9)), 1e-9);
    EXPECT_LT(distance(early, PelloraMascotMoods::action(Mood::hype, 0.3, 0.3)), 1e-9);

    // A change during a blend blends from that blend.
    PelloraMascotPlayer chain(Mood::idle, Play::rest, 0, 0);
    chain.change(Mood::oops, Play::rest, 1);
    chain.change(Mood::sleepy, Play::rest, 1.1);
    ASSERT_EQ(chain.shown().kind, PelloraMascotPlayer::Shown::Kind::blend);
    EXPECT_EQ(chain.shown().from->kind, PelloraMascotPlayer::Shown::Kind::blend);
    chain.pose(false, 1.45);
    EXPECT_EQ(chain.shown().from->kind, PelloraMascotPlayer::Shown::Kind::state) << "the inner blend ended at 1.4";
    chain.pose(false, 1.51);
    EXPECT_EQ(chain.shown().kind, PelloraMascotPlayer::Shown::Kind::state);
}

TEST(PelloraMascotPlayerTest, ClapsAddUpAndExpire)
{
    PelloraMascotPlayer player(Mood::idle, Play::rest, 0, 0);
    const double base = PelloraMascotMoods::rest(Mood::idle, 0.45).clapper;
    player.clap(0);
    player.clap(0.3);
    // At 0.45: the first clap at x = 0.75 (3.75°) and the second at x = 0.25 (12°).
    EXPECT_NEAR(player.pose(false, 0.45).clapper - base, 3.75 + 12, 1e-9);
    // At 0.75 the first is over and the second at x = 0.75.
    EXPECT_NEAR(player.pose(false, 0.75).clapper - PelloraMascotMoods::rest(Mood::idle, 0.75).clapper, 3.75, 1e-9);
    EXPECT_EQ(player.claps().size(), 1u) << "the first clap is over";
    player.pose(false, 0.9);
    EXPECT_TRUE(player.claps().empty());

    player.clap(1);
    player.jump(Mood::oops, Play::rest, 1.1);
    EXPECT_TRUE(player.claps().empty()) << "a jump drops the claps";
    player.clap(2);
    player.pose(true, 2.1);
    EXPECT_TRUE(player.claps().empty()) << "still frames drop the claps";
}

TEST(PelloraMascotPlayerTest, StillFramesShowTheStillPoseAndMotionBlendsBackIn)
{
    PelloraMascotPlayer player(Mood::idle, Play::rest, 0, 3);
    player.change(Mood::celebrate, Play::loop, 1);
    EXPECT_EQ(player.pose(true, 1.2), PelloraMascotMoods::rest(Mood::celebrate, 0)) << "no blend in still mode";
    EXPECT_LT(distance(player.pose(false, 5), PelloraMascotMoods::rest(Mood::celebrate, 0)), 1e-9)
        << "motion starts from the still pose";
    EXPECT_LT(distance(player.pose(false, 5.4), PelloraMascotMoods::action(Mood::celebrate, std::fmod(4.4, 2.4), 8.4)),
              1e-9);
}

struct MascotViewFixture : ::testing::Test {
    double now = 50;
    void SetUp() override { ui::FrameClock::shared().setTimeSource([this] { return now; }); }
    void TearDown() override
    {
        ui::FrameClock::shared().setTimeSource({});
        ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.reduceMotion = false; });
        PelloraPower::setLowPowerModeEnabled(false);
    }
};

TEST_F(MascotViewFixture, AnimatesOnlyInAShownWindowWithMotionAllowed)
{
    ui::View window;
    auto* mascot = new PelloraMascotView(Mood::thinking, Play::loop, 72, &window);
    EXPECT_EQ(mascot->size(), QSize(72, 72));
    EXPECT_FALSE(mascot->isUserInteractionEnabled());
    EXPECT_FALSE(mascot->isAnimating()) << "not in a window yet";
    EXPECT_EQ(mascot->mood(), Mood::thinking);
    EXPECT_EQ(mascot->play(), Play::loop);

    ui::test::showWindow(&window, QSize(100, 100));
    EXPECT_TRUE(mascot->isAnimating());
    now = 50.5;
    ui::FrameClock::shared().fireFrame();
    const PelloraMascotPose moving = mascot->lastPose();

    ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.reduceMotion = true; });
    EXPECT_FALSE(mascot->isAnimating());
    EXPECT_EQ(mascot->lastPose(), PelloraMascotMoods::rest(Mood::thinking, 0)) << "the still pose at once";
    ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.reduceMotion = false; });
    EXPECT_TRUE(mascot->isAnimating());

    PelloraPower::setLowPowerModeEnabled(true);
    EXPECT_FALSE(mascot->isAnimating());
    PelloraPower::setLowPowerModeEnabled(false);
    EXPECT_NE(mascot->lastPose(), moving);
    const QImage image = ui::test::render(mascot);
    ui::test::saveScreenshot(image, QStringLiteral("mascot-view"));
    EXPECT_EQ(ui::test::pixelAt(image, QPointF(36, 54)).rgb(), QColor(255, 255, 255).rgb()) << "the board, scaled to 72";

    mascot->show(Mood::oops, Play::once, false);
    EXPECT_EQ(mascot->mood(), Mood::oops);
    EXPECT_EQ(mascot->play(), Play::once);
    window.hide();
    EXPECT_FALSE(mascot->isAnimating());
}

TEST_F(MascotViewFixture, MascotsMadeTogetherDoNotMoveInStep)
{
    // Each view draws its own clock offset, so two idle mascots made at the same moment
    // show different frames (equal only if both offsets were drawn alike).
    int alike = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        PelloraMascotView first(Mood::idle, Play::rest, 72);
        PelloraMascotView second(Mood::idle, Play::rest, 72);
        alike += first.lastPose() == second.lastPose();
    }
    EXPECT_LT(alike, 3);
}

TEST_F(MascotViewFixture, ExtrasAreDrawnBeyondTheSquare)
{
    ui::View screen;
    screen.setBackgroundColor(ui::Color(QColor(240, 240, 240)));
    auto* mascot = new PelloraMascotView(Mood::thinking, Play::rest, 72, &screen);
    ui::setFrame(mascot, QRectF(60, 60, 72, 72));
    ui::test::showWindow(&screen, QSize(200, 200));
    const QImage image = ui::test::render(&screen);
    ui::test::saveScreenshot(image, QStringLiteral("mascot-overflow"));
    // The thought bubbles lie above the square (the largest near canvas (127, -13)): their
    // white fill, at half to full opacity over the grey, shows there. Where exactly, and
    // how opaque, depends on the idle sway, which is random.
    bool whiteAbove = false;
    for (int y = 0; y < 60 && !whiteAbove; ++y) {
        for (int x = 60; x < 200 && !whiteAbove; ++x) {
            const QColor pixel = ui::test::pixelAt(image, QPointF(x + 0.5, y + 0.5));
            whiteAbove = pixel.red() >= 246 && pixel.green() >= 246 && pixel.blue() >= 246;
        }
    }
    EXPECT_TRUE(whiteAbove);
    delete mascot;
    ui::test::drainEvents();
    EXPECT_TRUE(ui::test::isBlank(ui::test::render(&screen))) << "the overflow goes with the mascot";
}

// The eight moods in light and dark: rest above, the action a third of the way through
// below.
TEST(PelloraMascotGalleryTest, EveryMood)
{
    for (auto [name, dark] : {std::pair{"light", false}, std::pair{"dark", true}}) {
        const double cell = 120;
        QImage image(int(cell * 8), int(cell * 2), QImage::Format_ARGB32_Premultiplied);
        image.fill(dark ? QColor(0x0E, 0x0F, 0x11) : QColor(0xF6, 0xF7, 0xF9));
        QPainter painter(&image);
        for (std::size_t index = 0; index < PelloraMascotMoods::allCases.size(); ++index) {
            const Mood mood = PelloraMascotMoods::allCases[index];
            for (int row = 0; row < 2; ++row) {
                PelloraMascotDrawing drawing;
                drawing.apply(row == 0 ? PelloraMascotMoods::rest(mood, 0.9)
                                       : PelloraMascotMoods::action(mood, PelloraMascotMoods::duration(mood) / 3, 0.9));
                painter.save();
                painter.translate(index * cell + 12, row * cell + 18);
                drawing.paint(painter, 0.8);
                painter.restore();
            }
        }
        painter.end();
        ui::test::saveScreenshot(image, QStringLiteral("mascot-moods-%1").arg(QLatin1String(name)));
        // The board is white on either background.
        EXPECT_EQ(image.pixelColor(int(60 * 0.8 + 12), int(90 * 0.8 + 18)).rgb(), QColor(255, 255, 255).rgb());
    }
}

} // namespace

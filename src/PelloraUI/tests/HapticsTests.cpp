#include "PelloraUI/haptics/PelloraHaptics.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/View.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QMenu>

namespace {

using namespace PelloraUI;
using namespace std::chrono_literals;

// Haptic hardware that records what its engine is asked to do.
struct RecordingHardware : HapticHardware {
    struct Log {
        std::vector<std::vector<PelloraHapticBeat>> played;
        int stops = 0;
        int starts = 0;
        int enginesMade = 0;
        bool failNextPlay = false;
    };
    std::shared_ptr<Log> log = std::make_shared<Log>();
    bool supported = true;

    struct Engine : HapticEngine {
        std::shared_ptr<Log> log;
        bool start() override { return ++log->starts, true; }
        void stopPlaying() override { ++log->stops; }
        bool play(const std::vector<PelloraHapticBeat>& beats) override
        {
            if (log->failNextPlay) {
                log->failNextPlay = false;
                return false;
            }
            log->played.push_back(beats);
            return true;
        }
    };
    bool supportsHaptics() const override { return supported; }
    std::unique_ptr<HapticEngine> makeEngine() override
    {
        ++log->enginesMade;
        auto engine = std::make_unique<Engine>();
        engine->log = log;
        return engine;
    }
};

struct HapticsFixture : ::testing::Test {
    std::shared_ptr<RecordingHardware> hardware = std::make_shared<RecordingHardware>();
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    PelloraHaptics player{hardware, clock};
};

TEST(PelloraHapticTest, DurationsFollowTheLastBeat)
{
    EXPECT_NEAR(duration(PelloraHaptic::celebrate), 0.64, 1e-9);
    EXPECT_NEAR(duration(PelloraHaptic::success), 0.14, 1e-9);
    EXPECT_NEAR(duration(PelloraHaptic::error), 0.16, 1e-9);
    EXPECT_NEAR(duration(PelloraHaptic::warning), 0.12, 1e-9);
    EXPECT_EQ(allHaptics().size(), 21u);
    // advance begins with press's beat.
    EXPECT_EQ(beats(PelloraHaptic::advance).front(), beats(PelloraHaptic::press).front());
}

TEST_F(HapticsFixture, ALightTickRightAfterANotificationIsSkipped)
{
    player.play(PelloraHaptic::success);
    clock->advance(100ms);
    player.play(PelloraHaptic::tick);
    EXPECT_EQ(hardware->log->played.size(), 1u);
    clock->advance(50ms); // 0.15 s after success
    player.play(PelloraHaptic::tick);
    EXPECT_EQ(hardware->log->played.size(), 2u);

    player.play(PelloraHaptic::success);
    clock->advance(100ms);
    player.play(PelloraHaptic::press); // not a light haptic: plays and cuts success off
    EXPECT_EQ(hardware->log->played.size(), 4u);
    EXPECT_EQ(hardware->log->stops, 3);
    EXPECT_EQ(player.last()->haptic, PelloraHaptic::press);
}

TEST_F(HapticsFixture, ReduceMotionTrimsPatternsToTheirFirstBeats)
{
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = true; });
    player.play(PelloraHaptic::progress);
    EXPECT_TRUE(hardware->log->played.empty());
    EXPECT_FALSE(player.last());
    player.play(PelloraHaptic::advance);
    ASSERT_EQ(hardware->log->played.size(), 1u);
    EXPECT_EQ(hardware->log->played[0], beats(PelloraHaptic::press));
}

TEST_F(HapticsFixture, AFailedPlayStartsTheEngineAndTriesOnce)
{
    hardware->log->failNextPlay = true;
    player.play(PelloraHaptic::pick);
    EXPECT_EQ(hardware->log->starts, 1);
    EXPECT_EQ(hardware->log->played.size(), 1u);
    player.prepare();
    EXPECT_EQ(hardware->log->enginesMade, 1);
}

TEST(PelloraHapticsTest, WithoutHardwareNothingPlaysAndNoEngineIsMade)
{
    auto hardware = std::make_shared<RecordingHardware>();
    hardware->supported = false;
    PelloraHaptics player{hardware, std::make_shared<runtime::ManualClock>()};
    player.prepare();
    player.play(PelloraHaptic::success);
    EXPECT_FALSE(player.hasEngine());
    EXPECT_EQ(hardware->log->enginesMade, 0);
    EXPECT_FALSE(player.last());
    // The application's own player: the platform has no haptics.
    PelloraHaptics::shared().play(PelloraHaptic::success);
    EXPECT_FALSE(PelloraHaptics::shared().hasEngine());
}

TEST(PelloraHapticsWarmerTest, APressWarmsAndStillReachesTheControlInside)
{
    ui::View root;
    auto* inner = new ui::View(&root);
    inner->setGeometry(10, 10, 40, 40);
    int warmed = 0;
    new PelloraHapticsWarmer(&root, [&] { ++warmed; });
    struct Pressable : ui::View {
        using ui::View::View;
        int presses = 0;
        void mousePressEvent(QMouseEvent*) override { ++presses; }
    };
    auto* button = new Pressable(inner);
    button->setGeometry(0, 0, 20, 20);
    ui::test::showWindow(&root, QSize(100, 100));
    ui::test::tap(button, QPointF(5, 5));
    EXPECT_EQ(button->presses, 1);
    EXPECT_GE(warmed, 1);
}

TEST(PelloraHoverTest, EnterAndLeaveReportEachChangeOnce)
{
    std::vector<bool> changes;
    PelloraHover hover([&](bool hovered) { changes.push_back(hovered); });
    hover.hovered(true);
    hover.hovered(true);
    hover.hovered(false);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

// A menu takes the pointer while it is open; once it closes, each view still lit asks
// where the pointer is, and a hover that went meanwhile is not asked.
TEST(PelloraHoverTest, AClosedPopupLeavesLitOnlyTheViewUnderThePointer)
{
    QWidget window;
    auto* under = new QWidget(&window);
    auto* beside = new QWidget(&window);
    auto* gone = new QWidget(&window);
    under->setGeometry(0, 0, 60, 40);
    beside->setGeometry(60, 0, 60, 40);
    gone->setGeometry(120, 0, 60, 40);
    ui::test::showWindow(&window, QSize(180, 40));
    std::vector<bool> besideChanges;
    auto* underHover = new PelloraHover({});
    auto* besideHover = new PelloraHover([&](bool hovered) { besideChanges.push_back(hovered); });
    auto* goneHover = new PelloraHover({});
    underHover->attach(under);
    besideHover->attach(beside);
    goneHover->attach(gone);
    QCursor::setPos(under->mapToGlobal(QPoint(30, 20)));
    ui::test::drainEvents();
    // Entered as the window system said before the menu opened; no leave follows.
    for (PelloraHover* hover : {underHover, besideHover, goneHover})
        hover->hovered(true);
    delete gone;

    QMenu menu;
    menu.addAction(QStringLiteral("Rename"));
    menu.popup(window.mapToGlobal(QPoint(10, 10)));
    ui::test::drainEvents();
    EXPECT_TRUE(besideHover->isHovered()) << "nothing is asked while the menu is open";
    menu.hide();
    ui::test::drainEvents();
    EXPECT_TRUE(underHover->isHovered());
    EXPECT_FALSE(besideHover->isHovered());
    EXPECT_EQ(besideChanges, (std::vector<bool>{true, false}));
}

} // namespace

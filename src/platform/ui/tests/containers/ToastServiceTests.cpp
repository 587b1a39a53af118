// The one toast service: each configuration's toast leaves at its own time after the
// latest show, a toast with an action may wait for a screen reader, and a pending leave
// outlives the service.
#include "platform/ui/Accessibility.h"
#include "platform/ui/containers/ToastService.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace {

using namespace std::chrono_literals;

// Each case shows a second toast one second after the first and then stops 1 ms short of its full
// time. With 4000 ms that is 4999 ms after the first toast came, so a leave of the first that had
// survived the replacement would already be in the list.
TEST(ToastServiceTest, AToastLeavesItsConfigurationsTimeAfterTheLatestShow)
{
    struct Case {
        const char* name;
        ui::ToastDurations durations;
        bool hasAction;
        std::chrono::milliseconds stays;
    };
    const std::vector<Case> cases{
        {"the app's plain toast", {.visible = 4, .visibleWithAction = 7}, false, 4000ms},
        {"the app's toast with an action", {.visible = 4, .visibleWithAction = 7}, true, 7000ms},
        {"the editor's notice", {.visible = 2.6, .visibleWithAction = 2.6, .actionStaysForScreenReader = false}, false,
         2600ms},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto clock = std::make_shared<runtime::ManualClock>();
        ui::ToastService toasts(test.durations, clock);
        QStringList announced;
        // The sink writes to the list by reference, so the list is declared before the token and
        // destroyed after it.
        auto token = ui::accessibilityAnnouncements().sink([&](const QString& text) { announced << text; });
        QStringList left;
        EXPECT_TRUE(toasts.show(QStringLiteral("First"), test.hasAction, [&] { left << "First"; }));
        clock->advance(1s);
        // A new toast replaces the first: only its leave runs, its full time after it came.
        EXPECT_TRUE(toasts.show(QStringLiteral("Second"), test.hasAction, [&] { left << "Second"; }));
        clock->advance(test.stays - 1ms);
        // Drained before the checks, so that a leave that came early but still waited in the event
        // queue would be seen.
        ui::test::drainEvents();
        EXPECT_TRUE(left.isEmpty());
        EXPECT_TRUE(toasts.isPending());
        clock->advance(1ms);
        ui::test::drainEvents();
        EXPECT_EQ(left, QStringList{"Second"});
        EXPECT_FALSE(toasts.isPending());
        EXPECT_EQ(announced, (QStringList{"First", "Second"}));
    }
}

TEST(ToastServiceTest, ACancelledToastStaysAndAnOwnerlessOneStillLeaves)
{
    auto clock = std::make_shared<runtime::ManualClock>();
    // The counter lives outside the block because the second toast's callback still writes to it
    // after the service is destroyed.
    int leaves = 0;
    {
        ui::ToastService toasts({}, clock);
        toasts.show(QStringLiteral("Gone"), false, [&] { ++leaves; });
        toasts.cancel();
        EXPECT_FALSE(toasts.isPending());
        // Ten seconds is far past the 4 that an uncancelled toast with these durations needs
        // below.
        clock->advance(10s);
        EXPECT_EQ(leaves, 0);
        toasts.show(QStringLiteral("Outlives"), false, [&] { ++leaves; });
    }
    clock->advance(4s);
    ui::test::drainEvents();
    EXPECT_EQ(leaves, 1) << "a toast over a view leaves on time after its owner went";
}

TEST(ToastServiceTest, WithAScreenReaderAToastWithAnActionStaysWhereTheConfigurationSays)
{
    ui::setScreenReaderRunningOverride(true);
    auto clock = std::make_shared<runtime::ManualClock>();
    ui::ToastService app({.visible = 4, .visibleWithAction = 7}, clock);
    ui::ToastService noWait({.visible = 4, .visibleWithAction = 7, .actionStaysForScreenReader = false}, clock);
    int leaves = 0;
    EXPECT_FALSE(app.show(QStringLiteral("Undo?"), true, [&] { ++leaves; }));
    EXPECT_FALSE(app.isPending());
    EXPECT_TRUE(app.show(QStringLiteral("Saved"), false, [&] { ++leaves; }));
    EXPECT_TRUE(noWait.show(QStringLiteral("Undo?"), true, [&] { ++leaves; }));
    // Put back before time passes: show has already decided which toasts wait, and the count must
    // hold with the override gone.
    ui::setScreenReaderRunningOverride(std::nullopt);
    clock->advance(7s);
    ui::test::drainEvents();
    // One leave is the plain toast's, due after 4 s, the other the toast of the service that does
    // not wait, due after 7 s.
    EXPECT_EQ(leaves, 2);
}

} // namespace

/*
 * Gives each test a fresh haptics recorder and, once the test calls open(), a shown window whose
 * root controller it can present screens on. open() sets the appearance before it builds the theme
 * and the window, and settle() then runs the event loop so layout and presentation can finish
 * before anything is checked. The system settings and the shared haptics belong to the whole
 * process, so the constructor and TearDown() put them back to a known state around each test.
 */
#pragma once
// A window to present the feedback screens in, in the application's light or dark look,
// with haptics that remember what played; and pictures of what it shows, kept under
// TOVO_SCREENSHOT_DIR for a person to look at.

#include "PelloraUI/testing/PlayingHaptics.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Traits.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QDir>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <memory>

namespace Pellora::testing {

class FeedbackScreenFixture : public ::testing::Test {
protected:
    FeedbackScreenFixture()
    {
        PelloraUI::PelloraHaptics::installShared(std::make_shared<PelloraUI::testing::PlayingHaptics>(),
                                                 std::make_shared<runtime::ManualClock>());
    }
    void TearDown() override
    {
        // The window goes before the theme, and the drain then runs deletions it left queued.
        // open() turns the dark setting on but never off, so without the reset a light test after
        // a dark one would still run with dark settings.
        window.reset();
        ui::test::drainAndDelete();
        ui::updateSystemSettings([](ui::SystemSettings& s) { s = ui::SystemSettings{}; });
    }

    void open(YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::light, QSize size = QSize(900, 760))
    {
        if (look == YDDesignSystem::AppTheme::dark)
            ui::updateSystemSettings([](ui::SystemSettings& s) { s.darkAppearance = true; });
        theme = std::make_unique<YDDesignSystem::ComponentTheme>(PelloraUI::PelloraPalette::provider(look));
        window = std::make_unique<ui::Window>();
        host = new ui::ViewController();
        window->setRootViewController(host);
        ui::test::showWindow(window.get(), size);
    }

    void settle(int turns = 4)
    {
        for (int i = 0; i < turns; ++i)
            ui::test::drainEvents();
    }

    std::optional<PelloraUI::PelloraHaptic> lastHaptic() const
    {
        // Empty when nothing has played since this fixture was built, so comparing with a haptic
        // fails instead of reading a missing value.
        const auto last = PelloraUI::PelloraHaptics::shared().last();
        return last ? std::optional(last->haptic) : std::nullopt;
    }

    void shoot(const QString& name)
    {
        settle();
        ui::test::saveScreenshot(window->grab().toImage(), name);
    }

    std::unique_ptr<YDDesignSystem::ComponentTheme> theme;
    std::unique_ptr<ui::Window> window;
    // Null until open() runs, so a test has to open before it presents anything.
    ui::ViewController* host = nullptr;
};

} // namespace Pellora::testing

#pragma once
// A window for the earnings screens in the application's light or dark look at a chosen
// text size, with haptics that remember what played, and pictures of what it shows kept
// under TOVO_SCREENSHOT_DIR for a person to look at.

#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Traits.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "platform/ui/testing/input/SyntheticInput.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Pellora::testing {

// Haptics hardware that counts the patterns played.
struct CountingHaptics final : PelloraUI::HapticHardware {
    std::shared_ptr<int> played = std::make_shared<int>(0);
    struct Engine final : PelloraUI::HapticEngine {
        std::shared_ptr<int> played;
        bool start() override { return true; }
        void stopPlaying() override {}
        bool play(const std::vector<PelloraUI::PelloraHapticBeat>&) override
        {
            ++*played;
            return true;
        }
    };
    bool supportsHaptics() const override { return true; }
    std::unique_ptr<PelloraUI::HapticEngine> makeEngine() override
    {
        auto engine = std::make_unique<Engine>();
        engine->played = played;
        return engine;
    }
};

// The four looks every screen is pictured in: light and dark, default and largest text.
struct PictureLook {
    YDDesignSystem::AppTheme look;
    ui::ContentSizeCategory size;
    const char* name;
};
inline const std::vector<PictureLook>& pictureLooks()
{
    static const std::vector<PictureLook> looks{
        {YDDesignSystem::AppTheme::light, ui::ContentSizeCategory::large, "light"},
        {YDDesignSystem::AppTheme::dark, ui::ContentSizeCategory::large, "dark"},
        {YDDesignSystem::AppTheme::light, ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge, "light-largest"},
        {YDDesignSystem::AppTheme::dark, ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge, "dark-largest"},
    };
    return looks;
}

class EarningsScreenFixture : public ::testing::Test {
protected:
    EarningsScreenFixture()
    {
        PelloraUI::PelloraHaptics::installShared(haptics, std::make_shared<runtime::ManualClock>());
    }
    void TearDown() override
    {
        window.reset();
        ui::test::drainAndDelete();
        ui::updateSystemSettings([](ui::SystemSettings& s) { s = ui::SystemSettings{}; });
    }

    void open(YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::light,
              ui::ContentSizeCategory size = ui::ContentSizeCategory::large, QSize windowSize = QSize(520, 820))
    {
        ui::updateSystemSettings([look, size](ui::SystemSettings& s) {
            s.darkAppearance = look == YDDesignSystem::AppTheme::dark;
            s.textSize = size;
        });
        theme = std::make_unique<YDDesignSystem::ComponentTheme>(PelloraUI::PelloraPalette::provider(look));
        window = std::make_unique<ui::Window>();
        host = new ui::ViewController();
        window->setRootViewController(host);
        ui::test::showWindow(window.get(), windowSize);
    }

    // `screen` as the root of a navigation stack over the host.
    void show(ui::ViewController* screen)
    {
        stack = new PelloraUI::PelloraNavigationController(*theme, screen, false, true);
        host->present(stack, false);
        settle();
    }

    void settle(int turns = 4)
    {
        for (int i = 0; i < turns; ++i)
            ui::test::drainEvents();
    }

    void tapControl(QWidget* control)
    {
        ui::test::tap(control, QRectF(control->rect()).center());
        settle(2);
    }

    std::optional<PelloraUI::PelloraHaptic> lastHaptic() const
    {
        const auto last = PelloraUI::PelloraHaptics::shared().last();
        return last ? std::optional(last->haptic) : std::nullopt;
    }

    void shoot(const QString& name)
    {
        settle();
        // Every control of a pictured screen can be named by a screen reader.
        const QStringList unnamed = ui::test::unnamedControls(window.get());
        EXPECT_TRUE(unnamed.isEmpty()) << name.toStdString() << ":\n" << unnamed.join(QLatin1Char('\n')).toStdString();
        ui::test::saveScreenshot(window->grab().toImage(), name);
    }

    std::shared_ptr<CountingHaptics> haptics = std::make_shared<CountingHaptics>();
    std::unique_ptr<YDDesignSystem::ComponentTheme> theme;
    std::unique_ptr<ui::Window> window;
    ui::ViewController* host = nullptr;
    ui::ViewController* stack = nullptr;
};

} // namespace Pellora::testing

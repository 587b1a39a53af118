// The advanced options page against a real auto-edit model: the two steppers show the
// model's limits, step within their bounds through the real hit test, the pair is clamped
// and kept in the defaults, and the reset follows whether the limits are the defaults.

#include "Pellora/autoedit/AutoEditAdvancedViewController.h"
#include "Pellora/tests/autoedit/AutoEditModelFakes.h"

#include "PelloraUI/controls/PelloraStepper.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDAutoEdits/models/SpokenOverlayLimits.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using PelloraUI::PelloraStepper;

namespace {

// The first descendant of that type (the kit's views carry no meta-object of their own).
template <class T>
T* descendant(QObject* root)
{
    for (QObject* child : root->children()) {
        if (auto* found = dynamic_cast<T*>(child))
            return found;
        if (auto* found = descendant<T>(child))
            return found;
    }
    return nullptr;
}

class AutoEditAdvancedTest : public ::testing::Test {
protected:
    void open(YDDesignSystem::AppTheme appTheme = YDDesignSystem::AppTheme::light)
    {
        model = doubles.make(AutoEditOrigin::footage({"a"}, std::nullopt));
        theme = std::make_unique<YDDesignSystem::ComponentTheme>(PelloraUI::PelloraPalette::provider(appTheme));
        show();
    }

    // A new page over the model as it is now (the page reads the model when it loads).
    void show()
    {
        window.reset();
        screen = new AutoEditAdvancedViewController(model, *theme);
        window = std::make_unique<ui::Window>();
        window->setRootViewController(new PelloraUI::PelloraNavigationController(*theme, screen, false, true));
        ui::test::showWindow(window.get(), QSize(420, 520));
    }

    PelloraStepper* stepper(int row) const
    {
        return descendant<PelloraStepper>(screen->group()->rowViews().at(std::size_t(row)));
    }
    QString shown(int row) const { return stepper(row)->value()->text; }
    void tap(QWidget* button)
    {
        ui::test::tap(button, QRectF(QPointF(), QSizeF(button->size())).center());
        ui::test::drainEvents();
    }

    ModelDoubles doubles;
    std::shared_ptr<AutoEditViewModel> model;
    std::unique_ptr<YDDesignSystem::ComponentTheme> theme;
    AutoEditAdvancedViewController* screen = nullptr;
    std::unique_ptr<ui::Window> window;
};

} // namespace

TEST_F(AutoEditAdvancedTest, FirstUseShowsTheDefaultsAndTheResetIsOff)
{
    open();
    EXPECT_EQ(screen->navigationItem().title, QStringLiteral("Advanced"));
    EXPECT_EQ(shown(0), QStringLiteral("1.5 s"));
    EXPECT_EQ(shown(1), QStringLiteral("8 s"));
    EXPECT_EQ(stepper(1)->value()->spokenText, QStringLiteral("8 seconds"));
    EXPECT_FALSE(screen->reset()->isEnabled());
    // Every control of the pictured screen can be named by a screen reader.
    EXPECT_TRUE(ui::test::unnamedControls(window.get()).isEmpty()) << ui::test::unnamedControls(window.get()).join(QLatin1Char('\n')).toStdString();
    ui::test::saveScreenshot(ui::test::render(window.get()), QStringLiteral("autoedit-advanced-light"));
}

TEST_F(AutoEditAdvancedTest, StepsStayWithinTheirBoundsAndThePairIsClampedAndKept)
{
    open();
    model->setSpokenOverlayLimits(3.5, 4);
    show();
    tap(stepper(0)->more());
    EXPECT_EQ(shown(0), QStringLiteral("4 s"));
    EXPECT_EQ(shown(1), QStringLiteral("5 s")) << "raising the shortest to 4 raises the longest to 5";
    EXPECT_FALSE(stepper(1)->value()->decrease) << "5 is the lowest longest for a shortest of 4";
    EXPECT_EQ(doubles.defaults->value<double>(YDAutoEdits::SpokenOverlayLimits::shortestKey), 4.0);
    EXPECT_EQ(doubles.defaults->value<double>(YDAutoEdits::SpokenOverlayLimits::longestKey), 5.0);
    EXPECT_TRUE(screen->reset()->isEnabled());

    struct Case {
        double shortest, longest;
        bool shortestDown, shortestUp, longestDown, longestUp;
    };
    const std::vector<Case> cases{
        {0.5, 8, false, true, true, true},
        {5, 20, true, false, true, false},
        {3.5, 4, true, true, false, true},
    };
    for (const auto& c : cases) {
        model->setSpokenOverlayLimits(c.shortest, c.longest);
        show();
        EXPECT_EQ(bool(stepper(0)->value()->decrease), c.shortestDown) << c.shortest;
        EXPECT_EQ(bool(stepper(0)->value()->increase), c.shortestUp) << c.shortest;
        EXPECT_EQ(bool(stepper(1)->value()->decrease), c.longestDown) << c.longest;
        EXPECT_EQ(bool(stepper(1)->value()->increase), c.longestUp) << c.longest;
        // A button without an action does nothing.
        const QString before = shown(0) + shown(1);
        if (!c.shortestDown)
            tap(stepper(0)->less());
        if (!c.longestUp)
            tap(stepper(1)->more());
        EXPECT_EQ(shown(0) + shown(1), before);
    }
}

TEST_F(AutoEditAdvancedTest, StepsAwayAndBackOrTheResetTurnTheResetOffAndOneSecondIsSpokenSingular)
{
    open(YDDesignSystem::AppTheme::dark);
    tap(stepper(0)->less());
    EXPECT_EQ(shown(0), QStringLiteral("1 s"));
    EXPECT_EQ(stepper(0)->value()->spokenText, QStringLiteral("1 second"));
    EXPECT_TRUE(screen->reset()->isEnabled());
    tap(stepper(0)->less());
    EXPECT_EQ(stepper(0)->value()->spokenText, QStringLiteral("0.5 seconds"));
    tap(stepper(0)->more());
    tap(stepper(0)->more());
    EXPECT_EQ(shown(0), QStringLiteral("1.5 s"));
    EXPECT_FALSE(screen->reset()->isEnabled()) << "back at the defaults";

    tap(stepper(1)->more());
    EXPECT_EQ(shown(1), QStringLiteral("9 s"));
    // Every control of the pictured screen can be named by a screen reader.
    EXPECT_TRUE(ui::test::unnamedControls(window.get()).isEmpty()) << ui::test::unnamedControls(window.get()).join(QLatin1Char('\n')).toStdString();
    ui::test::saveScreenshot(ui::test::render(window.get()), QStringLiteral("autoedit-advanced-dark"));
    tap(screen->reset());
    EXPECT_EQ(shown(1), QStringLiteral("8 s"));
    EXPECT_FALSE(screen->reset()->isEnabled());
    EXPECT_EQ(model->state().options.spokenOverlayMaxSeconds, 8.0);
}

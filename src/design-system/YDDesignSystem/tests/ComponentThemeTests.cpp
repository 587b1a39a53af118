#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "design-system/YDDesignSystem/YDControl.h"
#include "TestPalette.h"
#include "platform/ui/View.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

namespace {

using namespace YDDesignSystem;
using namespace ui::test;

struct ThemedView : ui::View {
    std::vector<std::pair<AppTheme, QColor>> applied;
    runtime::AnyCancellable binding;
};

struct ComponentThemeFixture : ::testing::Test {
    std::shared_ptr<ThemeProvider> provider =
        std::make_shared<ThemeProvider>(std::make_shared<test::TestPalette>(), AppTheme::system);
    ComponentTheme theme{provider};
    // A colour that is white in light and black in dark, resolved inside apply.
    ui::Color probe = ui::lightDark(Qt::white, Qt::black);

    void bind(ThemedView& view)
    {
        view.binding = theme.bindToView<ThemedView>(&view, [this](ThemedView* v, const ThemeState& s) {
            v->applied.emplace_back(s.theme(), probe.qColor());
        });
    }
};

TEST_F(ComponentThemeFixture, AppliesOnceAtOnceThenEachPublishedStateOnALaterTurn)
{
    ThemedView view;
    bind(view);
    ASSERT_EQ(view.applied.size(), 1u);
    provider->setTheme(AppTheme::dark);
    provider->setTheme(AppTheme::light);
    EXPECT_EQ(view.applied.size(), 1u); // not inside the publishing call
    drainEvents();
    ASSERT_EQ(view.applied.size(), 3u);
    EXPECT_EQ(view.applied[1].first, AppTheme::dark);
    EXPECT_EQ(view.applied[2].first, AppTheme::light);
    drainEvents();
    EXPECT_EQ(view.applied.size(), 3u);
}

TEST_F(ComponentThemeFixture, AReleasedObjectIsNotCalled)
{
    auto object = std::make_shared<int>(0);
    int calls = 0;
    auto binding = theme.bind<int>(object, [&](int*, const ThemeState&) { ++calls; });
    object.reset();
    provider->setTheme(AppTheme::dark);
    drainEvents();
    EXPECT_EQ(calls, 1);

    auto* qobject = new QObject();
    auto qbinding = theme.bind<QObject>(qobject, [&](QObject*, const ThemeState&) { ++calls; });
    delete qobject;
    provider->setTheme(AppTheme::light);
    drainEvents();
    EXPECT_EQ(calls, 2);
}

TEST_F(ComponentThemeFixture, StyleAndContrastChangesReapplyInTheViewsTraits)
{
    ThemedView view;
    bind(view);
    EXPECT_EQ(view.applied.back().second, QColor(Qt::white));
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.darkAppearance = true; });
    ASSERT_EQ(view.applied.size(), 2u); // right away
    EXPECT_EQ(view.applied[1].first, AppTheme::system);
    EXPECT_EQ(view.applied[1].second, QColor(Qt::black));
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.increaseContrast = true; });
    EXPECT_EQ(view.applied.size(), 3u);
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::extraLarge; });
    EXPECT_EQ(view.applied.size(), 3u);

    // Cancelling stops published states, not trait changes.
    view.binding.cancel();
    provider->setTheme(AppTheme::dark);
    drainEvents();
    EXPECT_EQ(view.applied.size(), 3u);
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.darkAppearance = false; });
    EXPECT_EQ(view.applied.size(), 4u);
    EXPECT_EQ(view.applied.back().second, QColor(Qt::white));
}

TEST(YDControlTest, ATapSendsTouchUpInsideAndThePrimaryAction)
{
    ui::View window;
    auto* control = new YDControl(&window);
    control->setGeometry(0, 0, 100, 50);
    showWindow(&window, QSize(100, 50));
    std::vector<std::string> events;
    control->addAction(ui::ControlEvent::touchUpInside, [&] { events.push_back("touchUpInside"); });
    control->addAction(ui::ControlEvent::primaryActionTriggered, [&] { events.push_back("primary"); });
    tap(&window, QPointF(50, 25));
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"primary", "touchUpInside"}));
    // Released outside: neither.
    events.clear();
    drag(&window, QPointF(50, 25), QPointF(50, 200));
    EXPECT_TRUE(events.empty());
}

} // namespace

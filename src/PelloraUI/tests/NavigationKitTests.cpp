#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/presentation/PelloraBarItem.h"
#include "PelloraUI/presentation/PelloraBars.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QApplication>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

using namespace PelloraUI;
using YDDesignSystem::AppTheme;

void swipeBack(QWidget* widget)
{
    const QPointF local(200, 200);
    for (auto phase : {Qt::ScrollBegin, Qt::ScrollUpdate, Qt::ScrollUpdate, Qt::ScrollEnd}) {
        const int dx = phase == Qt::ScrollUpdate ? 60 : 0;
        QWheelEvent event(local, widget->mapToGlobal(local), QPoint(dx, 0), QPoint(dx, 0), Qt::NoButton,
                          Qt::NoModifier, phase, false);
        QApplication::sendEvent(widget, &event);
    }
}

struct NavigationKitFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(AppTheme::light);
    ComponentTheme theme{provider};

    ui::ViewController* screen(const QString& title, bool kitBack)
    {
        auto* controller = new ui::ViewController();
        controller->navigationItem().title = title;
        if (kitBack)
            controller->navigationItem().leftBarButtonItem = std::make_shared<PelloraBackBarItem>(controller, theme);
        return controller;
    }
};

TEST_F(NavigationKitFixture, TheBackSwipeWorksOnlyOnScreensWithTheKitBackItem)
{
    int willShow = 0;
    auto* navigation = new PelloraNavigationController(theme, screen(QStringLiteral("Home"), true), false, false);
    navigation->onWillShow = [&] { ++willShow; };
    ui::test::showWindow(navigation->view(), QSize(400, 600));
    EXPECT_EQ(willShow, 1) << "the first screen shows too";
    ui::PopGestureRecognizer* pop = navigation->interactivePopGestureRecognizer();
    PelloraBackSwipe rules(navigation);
    EXPECT_FALSE(rules.gestureRecognizerShouldBegin(*pop)) << "the root alone never goes back";

    navigation->pushViewController(screen(QStringLiteral("Library"), true), false);
    EXPECT_EQ(willShow, 2);
    EXPECT_NE(pop->delegate(), nullptr) << "the kit's back swipe answers";
    EXPECT_TRUE(rules.gestureRecognizerShouldBegin(*pop));
    EXPECT_FALSE(navigation->backButton()->isVisible()) << "the kit's item replaces the bar's back button";
    swipeBack(navigation->topViewController()->view());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(willShow, 3);

    navigation->pushViewController(screen(QStringLiteral("Plain"), false), false);
    EXPECT_EQ(pop->delegate(), nullptr) << "the platform's own delegate is back";
    EXPECT_FALSE(rules.gestureRecognizerShouldBegin(*pop));
    navigation->pushViewController(screen(QStringLiteral("Kit"), true), true);
    EXPECT_FALSE(rules.gestureRecognizerShouldBegin(*pop) && navigation->isInTransition());
    ui::test::drainAndDelete();
    delete navigation->view();
}

TEST_F(NavigationKitFixture, TheBackItemPopsItsScreenAndDoesNothingOnceItIsGone)
{
    auto* navigation = new PelloraNavigationController(theme, screen(QStringLiteral("Home"), false), false, false);
    ui::test::showWindow(navigation->view(), QSize(400, 600));
    auto* library = screen(QStringLiteral("Library"), true);
    auto item = std::dynamic_pointer_cast<PelloraBackBarItem>(library->navigationItem().leftBarButtonItem);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->button()->accessibilityLabel(), QStringLiteral("Back"));
    EXPECT_EQ(item->button()->style(), PelloraIconButton::Style::round);
    navigation->pushViewController(library, false);
    EXPECT_EQ(navigation->navigationBar()->leftView(), item->button());
    item->button()->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    ui::test::drainAndDelete();

    auto* orphan = new ui::ViewController();
    PelloraBackBarItem loose(orphan, theme);
    delete orphan;
    loose.button()->sendActions(ui::ControlEvent::primaryActionTriggered); // no screen: nothing
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    delete navigation->view();
}

TEST_F(NavigationKitFixture, TheBarFollowsTheThemeAndTheHardEdgeFindsTheFirstDirectScrollView)
{
    auto* root = screen(QStringLiteral("Home"), false);
    auto* nested = new ui::View(root->view());
    new ui::ScrollView(nested);
    auto* first = new ui::ScrollView(root->view());
    new ui::ScrollView(root->view());
    auto* navigation = new PelloraNavigationController(theme, root, true, true);
    ui::test::showWindow(navigation->view(), QSize(400, 600));
    EXPECT_EQ(navigation->hardEdgeScrollView(), first);
    ui::NavigationBar* bar = navigation->navigationBar();
    EXPECT_TRUE(bar->prefersLargeTitles());
    const auto traits = ui::traitCollection(bar);
    EXPECT_EQ(bar->standardAppearance().title.font, PelloraType::font(PelloraType::Style::headline, traits));
    EXPECT_EQ(bar->standardAppearance().largeTitle.font, PelloraType::font(PelloraType::Style::largeTitle, traits));
    EXPECT_EQ(bar->standardAppearance().background, ui::NavigationBarAppearance::Background::defaultBackground);
    EXPECT_EQ(bar->scrollEdgeAppearance().background, ui::NavigationBarAppearance::Background::transparent);
    EXPECT_FALSE(bar->standardAppearance().backIndicatorImage.isNull());
    const QColor lightTint = bar->tintColor().qColor(traits);
    EXPECT_EQ(bar->standardAppearance().buttonAppearance.normal.foregroundColor.qColor(traits), lightTint);
    EXPECT_EQ(bar->standardAppearance().doneButtonAppearance.normal.font,
              PelloraType::font(PelloraType::Style::headline, traits));

    auto item = PelloraBarItem::symbol(PelloraSymbol::close, QStringLiteral("Close"), theme, [] {});
    const QColor madeWith = item->tintColor->qColor(traits);
    provider->setTheme(AppTheme::dark);
    ui::test::drainEvents();
    EXPECT_NE(bar->tintColor().qColor(ui::traitCollection(bar)), lightTint) << "the bar follows the theme";
    EXPECT_EQ(item->tintColor->qColor(traits), madeWith) << "a symbol item keeps its tint";
    EXPECT_EQ(PelloraBars::textAttributes(PelloraType::Style::wordmark, ui::Color(), traits).kern,
              -0.02 * ui::pointSize(PelloraType::font(PelloraType::Style::wordmark, traits)));
    EXPECT_EQ(PelloraBars::textAttributes(PelloraType::Style::headline, ui::Color(), traits).kern, 0);
    delete navigation->view();
}

TEST_F(NavigationKitFixture, AGroupOfNoViewsIsStillAnItemFortyFourPointsTall)
{
    auto empty = PelloraBarItem::group({});
    ASSERT_TRUE(empty->customView);
    EXPECT_GE(empty->customView->height(), 44);
    auto* a = new ui::View();
    a->resize(34, 34);
    auto* b = new ui::View();
    b->resize(34, 34);
    auto pair = PelloraBarItem::group({a, b});
    EXPECT_EQ(pair->customView->width(), 34 + 8 + 34);
    delete empty->customView.data();
    delete pair->customView.data();
}

// A pushed screen in the kit's stack with its bar, in light and dark.
TEST_F(NavigationKitFixture, Screenshots)
{
    for (auto [name, appTheme] : {std::pair{"light", AppTheme::light}, std::pair{"dark", AppTheme::dark}}) {
        const ComponentTheme themed{PelloraPalette::provider(appTheme)};
        auto* root = new ui::ViewController();
        root->navigationItem().title = QStringLiteral("Home");
        auto* navigation = new PelloraNavigationController(themed, root, false, false);
        ui::setOverrideUserInterfaceStyle(navigation->view(), appTheme == AppTheme::dark ? ui::UserInterfaceStyle::dark : ui::UserInterfaceStyle::light);
        navigation->view()->setStyleSheet({});
        static_cast<ui::View*>(navigation->view())->setBackgroundColor(themed.state().colors.background);
        auto* library = new ui::ViewController();
        library->navigationItem().title = QStringLiteral("Library");
        library->navigationItem().leftBarButtonItem = std::make_shared<PelloraBackBarItem>(library, themed);
        library->navigationItem().rightBarButtonItems = {
            PelloraBarItem::symbol(PelloraSymbol::close, QStringLiteral("Close"), themed, [] {}),
            PelloraBarItem::group({new PelloraIconButton(themed, PelloraIconButton::Style::plain, PelloraSymbol::search,
                                                         QStringLiteral("Search"), [] {})})};
        auto* body = new PelloraLabel(themed, PelloraType::Style::body, ColorKey(&ColorTokens::textSecondary));
        body->setText(QStringLiteral("Every clip you have recorded or imported."));
        body->setParent(library->view());
        ui::setFrame(body, QRectF(16, 16, 360, 60));
        navigation->pushViewController(library, false);
        navigation->navigationBar()->setAtScrollEdge(false);
        ui::test::showWindow(navigation->view(), QSize(390, 300));
        const QImage image = ui::test::render(navigation->view());
        ui::test::saveScreenshot(image, QStringLiteral("navigation-%1").arg(QLatin1String(name)));
        EXPECT_FALSE(ui::test::isBlank(image));
        delete navigation->view();
    }
}

} // namespace

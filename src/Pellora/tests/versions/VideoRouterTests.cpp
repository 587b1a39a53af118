// The video page's router on screen: the name prompt and the confirm dialog with their
// identifiers, the script editor's sheet, leaving to the navigation root, and nothing at
// all once the page is gone.

#include "Pellora/versions/VideoRouter.h"
#include "Pellora/tests/ScreenFakes.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDPresentationUI/YDAlert.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;

// One page goes through prompt, sheet and leaving in turn. Each presented screen is dismissed and
// the event loop drained before the next call, so every ASSERT on presentedViewController sees the
// screen just asked for and not the one before it.
TEST(VideoRouter, DialogsSheetAndLeaving)
{
    const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::lightProvider());
    auto library = std::make_shared<FakeLibrary>();
    ui::Window window;
    auto* home = new ui::ViewController();
    auto* navigation = new ui::NavigationController(home);
    auto* folder = new ui::ViewController();
    auto* page = new ui::ViewController();
    window.setRootViewController(navigation);
    ui::test::showWindow(&window, QSize(900, 700));
    // The stack becomes home, folder, page, so the page sits two levels above the root and a leave
    // that popped just one screen would be told apart from one that goes all the way down.
    navigation->pushViewController(folder, false);
    navigation->pushViewController(page, false);

    auto router = std::make_shared<VideoRouter>(theme, library);
    router->controller = page;
    router->askName(QStringLiteral("Rename Video"), QStringLiteral("Trip"), [](QString) {});
    runtime::test::drainEvents(5);
    ASSERT_TRUE(page->presentedViewController());
    // The button is looked for both in the window's widget tree and in the presented controller's
    // own view, so the check holds wherever the dialog is hosted.
    EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("prompt.name.confirm")) ||
                page->presentedViewController()->view()->findChild<QWidget*>(QStringLiteral("prompt.name.confirm")));
    page->presentedViewController()->dismiss(false);
    runtime::test::drainEvents(5);

    LibraryClientProtocol::Project video;
    video.id = QStringLiteral("v");
    router->editScript(video);
    runtime::test::drainEvents(5);
    ASSERT_TRUE(page->presentedViewController());
    EXPECT_TRUE(page->presentedViewController()->isModalInPresentation());
    page->presentedViewController()->dismiss(false);
    runtime::test::drainEvents(5);

    router->leave();
    runtime::test::drainEvents(10);
    // From home, folder, page the stack must end as home alone; home and folder left over would
    // mean a single pop.
    EXPECT_EQ(navigation->viewControllers(), std::vector<ui::ViewController*>{home});

    // The page is gone: nothing is presented.
    ui::test::drainAndDelete();
    // The test doesn't clear the controller itself, yet it reads false once the popped page is
    // deleted. The router can therefore outlive its page, and confirm and leave have to cope with
    // having no controller.
    EXPECT_FALSE(router->controller);
    router->confirm("Delete", "Sure?", "Delete", [] {});
    router->leave();
    EXPECT_FALSE(home->presentedViewController());
}

TEST(VideoRouter, TheFootageRowPushesTheTakesScreen)
{
    const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::lightProvider());
    ui::Window window;
    auto* page = new ui::ViewController();
    auto* navigation = new ui::NavigationController(page);
    window.setRootViewController(navigation);
    ui::test::showWindow(&window, QSize(900, 700));

    auto router = std::make_shared<VideoRouter>(theme, std::make_shared<FakeLibrary>());
    router->controller = page;
    router->openTakes(QStringLiteral("v"));
    // With takesScreen unset the call must return without pushing, so the stack keeps its single
    // page.
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "no takes screen: only logged";

    QStringList made;
    // The factory captures the list by reference and hands back a raw new controller, which the
    // router pushes: one call with "v" takes the stack from one controller to two.
    router->takesScreen = [&](QString videoId) {
        made << videoId;
        return new ui::ViewController();
    };
    router->openTakes(QStringLiteral("v"));
    runtime::test::drainEvents(10);
    EXPECT_EQ(made, QStringList{"v"});
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

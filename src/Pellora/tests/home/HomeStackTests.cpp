// The home screen's `stack` arrangement, made directly as the container's bar chrome
// would make it: the pinned "Make a Video" button over its fade, three columns at any
// width, the "New folder" button in the bar, and the folder tip after 0.6 s on the
// screen's clock, once only.

#include "Pellora/tests/home/HomeScreenFixture.h"

#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/presentation/PelloraBarItem.h"
#include "PelloraUI/presentation/PelloraBottomFade.h"

using namespace Pellora;
using namespace Pellora::testing;
using YDDesignSystem::AppTheme;

namespace {

class HomeStackTest : public HomeScreenTest {
protected:
    // The root screen with the container's part played by the test: the bar shows the
    // screen's bar controls each time it says they changed.
    HomeViewController* root(QSize size = QSize(1100, 760), AppTheme look = AppTheme::light)
    {
        HomeViewController* home = mounted(std::nullopt, HomeLayout::stack, size, look);
        home->barChanged = [this, home] {
            ++barChanges;
            home->navigationItem().rightBarButtonItems = {PelloraUI::PelloraBarItem::group(home->barControls())};
        };
        home->barChanged();
        // The stack shows the root's bar anew, as the container does when it rebuilds it.
        auto* stack = static_cast<ui::NavigationController*>(home->parentViewController());
        stack->pushViewController(new ui::ViewController, false);
        stack->popViewController(false);
        home->viewWillAppear(false);
        home->viewDidAppear(false);
        settle(home);
        return home;
    }
    void withoutFolders()
    {
        runtime::test::runTask([&] { return client->deleteFolder(trips); });
        ASSERT_TRUE(runtime::test::runUntil([&] { return !client->state().folder(trips); }));
    }
    QRectF frameIn(HomeViewController* home, QWidget* widget)
    {
        return QRectF(widget->mapTo(home->view(), QPoint(0, 0)), QSizeF(widget->size()));
    }

    int barChanges = 0;
};

} // namespace

TEST_F(HomeStackTest, MakeAVideoIsPinnedOverItsFadeAndTheGridKeepsThreeColumns)
{
    for (const auto& [look, name] : {std::pair{AppTheme::light, QStringLiteral("light")}, std::pair{AppTheme::dark, QStringLiteral("dark")}}) {
        HomeViewController* home = root(QSize(1400, 820), look);
        const QSizeF size = home->view()->size();
        EXPECT_FALSE(home->desktopToolbar()->isVisible());
        const QRectF button = frameIn(home, home->makeVideoButton());
        EXPECT_TRUE(home->makeVideoButton()->isVisible());
        EXPECT_DOUBLE_EQ(button.left(), 16);
        EXPECT_DOUBLE_EQ(button.right(), size.width() - 16);
        EXPECT_DOUBLE_EQ(button.bottom(), size.height() - 8);
        EXPECT_EQ(home->makeVideoButton()->objectName(), QStringLiteral("home.makeVideo"));
        ASSERT_TRUE(home->bottomFade());
        EXPECT_GT(home->bottomFade()->coveredHeight(), button.height());
        EXPECT_DOUBLE_EQ(home->collection()->contentInset().bottom, home->bottomFade()->coveredHeight())
            << "the last row scrolls clear of the button and its fade";

        // Sections in order, the folders and the library row included, and three columns.
        const auto& sections = home->collection()->snapshot().sections();
        QStringList order;
        for (const auto& section : sections)
            order << section.identifier;
        EXPECT_EQ(order, (QStringList{QStringLiteral("continueEditing"), QStringLiteral("folders"), QStringLiteral("videos"),
                                      QStringLiteral("library")}));
        const auto ids = shownIds(home);
        const auto top = [&](int i) {
            return home->collection()->layoutFrame(*home->collection()->indexPath(HomeViewController::itemId(HomeItem::video(ids[i])))).top();
        };
        EXPECT_DOUBLE_EQ(top(0), top(2));
        EXPECT_GT(top(3), top(2)) << "a wide window still has three columns";

        // The bar carries "New folder"; the buttons act on the model.
        EXPECT_GE(barChanges, 1);
        ASSERT_EQ(home->barControls().size(), 1u);
        EXPECT_EQ(home->barControls()[0]->objectName(), QStringLiteral("home.newFolder"));
        saveShot(ui::test::render(home->view()->window()), QStringLiteral("home-stack-") + name);
    }
    HomeViewController* home = root();
    ui::test::tap(home->newFolderButton(), home->newFolderButton()->rect().center());
    settle(home);
    auto* asked = prompt(home);
    ASSERT_TRUE(asked) << "New folder asks for the name";
    tapNamed(asked, QStringLiteral("prompt.cancel"));
    settle(home);
}

TEST_F(HomeStackTest, AFolderScreenPutsNewFolderInItsOwnBar)
{
    HomeViewController* inside = mounted(trips, HomeLayout::stack);
    const auto& items = inside->navigationItem().rightBarButtonItems;
    ASSERT_EQ(items.size(), 1u);
    auto* group = dynamic_cast<PelloraUI::PelloraBarItemGroup*>(items[0]->customView.data());
    ASSERT_TRUE(group);
    ASSERT_EQ(group->views().size(), 1u);
    EXPECT_EQ(group->views()[0], inside->newFolderButton());
    EXPECT_TRUE(inside->status()->isVisible());
    EXPECT_TRUE(inside->collection()->isVisible()) << "an empty folder still takes drops";
}

TEST_F(HomeStackTest, TheFolderTipComesAfterItsWaitOnceAndNeverAfterItWasDismissed)
{
    withoutFolders();
    HomeViewController* home = root();
    ASSERT_TRUE(home->viewModel()->shouldShowFolderTip());

    // Leaving during the wait cancels it; coming back starts a new one.
    pass(home, 0.3);
    auto* other = new ui::ViewController;
    auto* stack = static_cast<ui::NavigationController*>(home->parentViewController());
    home->viewWillDisappear(false);
    stack->pushViewController(other, false);
    settle(home);
    pass(home, 1);
    EXPECT_FALSE(home->folderTip());
    stack->popViewController(false);
    home->viewWillAppear(false);
    home->viewDidAppear(false);
    settle(home);
    pass(home, 0.59);
    EXPECT_FALSE(home->folderTip());
    pass(home, 0.01);
    ASSERT_TRUE(home->folderTip());
    ASSERT_TRUE(home->folderTip()->bubble());
    EXPECT_EQ(home->folderTip()->bubble()->objectName(), QStringLiteral("home.folderTip"));
    EXPECT_TRUE(home->folderTip()->isVisible());
    saveShot(ui::test::render(home->view()->window()), QStringLiteral("home-stack-folder-tip-light"));

    // One tip per screen, and a dismissal is remembered.
    home->folderTip()->dismiss(false);
    ui::test::drainAndDelete();
    EXPECT_EQ(defaults->value<bool>(HomeViewModel::folderTipKey()), true);
    home->viewDidAppear(false);
    pass(home, 1);
    EXPECT_FALSE(home->folderTip());
    HomeViewController* again = root();
    pass(again, 1);
    EXPECT_FALSE(again->folderTip());
}

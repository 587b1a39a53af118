// The home screen's context menus over real library files synced with the stand-in:
// which entries a right click on each row offers, that they act on every pick, and that
// the chosen action runs only once the menu has closed.

#include "Pellora/tests/home/HomeScreenFixture.h"

#include <QContextMenuEvent>

using namespace Pellora;
using namespace Pellora::testing;

namespace {

class HomeMenuTest : public HomeScreenTest {
protected:
    // A right click at `point` (collection coordinates), delivered to the widget under it.
    QStringList rightClick(HomeViewController* home, QPointF point)
    {
        QWidget* window = home->view()->window();
        const QPoint at = home->collection()->mapTo(window, point.toPoint());
        QWidget* target = window->childAt(at);
        if (!target)
            target = window;
        QContextMenuEvent event(QContextMenuEvent::Mouse, target->mapFrom(window, at), window->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        QStringList entries;
        if (QMenu* menu = home->contextMenu())
            for (QAction* action : menu->actions())
                entries << action->text() + (action->property("destructive").toBool() ? QStringLiteral("!") : QString());
        return entries;
    }
    // Chooses the entry; the menu closes after it, as a click on an entry closes it.
    void choose(HomeViewController* home, const QString& title)
    {
        QMenu* menu = home->contextMenu();
        ASSERT_TRUE(menu);
        const bool prompted = prompt(home) != nullptr;
        const std::size_t sheeted = sheets.size();
        for (QAction* action : menu->actions())
            if (action->text() == title)
                action->trigger();
        settle(home);
        chosenBeforeClose = (!prompted && prompt(home)) || sheets.size() != sheeted;
        menu->close();
        settle(home);
    }
    void closeMenu(HomeViewController* home)
    {
        if (QMenu* menu = home->contextMenu())
            menu->close();
        settle(home);
    }

    bool chosenBeforeClose = false;
};

} // namespace

TEST_F(HomeMenuTest, AVideosMenuActsOnEveryPickAndRunsOnceTheMenuHasClosed)
{
    HomeViewController* home = mounted(std::nullopt, HomeLayout::sidebar);
    const auto ids = shownIds(home);

    EXPECT_TRUE(rightClick(home, centreOf(home, HomeItem::continueEditing())).isEmpty()) << "no menu at all";
    EXPECT_FALSE(home->contextMenu());

    EXPECT_EQ(rightClick(home, centreOf(home, ids[5])),
              (QStringList{QStringLiteral("Rename"), QStringLiteral("Move to folder"), QStringLiteral("Delete!")}));
    choose(home, QStringLiteral("Rename"));
    EXPECT_FALSE(chosenBeforeClose) << "nothing runs while the menu is up";
    auto* asked = prompt(home);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->objectName(), QStringLiteral("prompt.name"));
    tapNamed(asked, QStringLiteral("prompt.cancel"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return !prompt(home); }));

    // Three picked, and a right click on one of them: the three move or go, none is renamed.
    click(home, ids[1], Qt::ControlModifier);
    click(home, ids[2], Qt::ControlModifier);
    click(home, ids[3], Qt::ControlModifier);
    EXPECT_EQ(rightClick(home, centreOf(home, ids[2])), (QStringList{QStringLiteral("Move to folder"), QStringLiteral("Delete!")}));
    choose(home, QStringLiteral("Move to folder"));
    EXPECT_FALSE(chosenBeforeClose);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0], FolderMoveSubject::videos({ids[1], ids[2], ids[3]}));

    EXPECT_EQ(rightClick(home, centreOf(home, ids[2])), (QStringList{QStringLiteral("Move to folder"), QStringLiteral("Delete!")}));
    choose(home, QStringLiteral("Delete"));
    EXPECT_FALSE(chosenBeforeClose);
    asked = prompt(home);
    ASSERT_TRUE(asked);
    tapNamed(asked, QStringLiteral("prompt.confirm"));
    EXPECT_TRUE(runtime::test::runUntil([&] {
        return !client->state().project(ids[1]) && !client->state().project(ids[2]) && !client->state().project(ids[3]);
    })) << "all three are deleted";
    EXPECT_TRUE(client->state().project(ids[4]));

    // An unpicked video's menu is its own; closing without a choice runs nothing.
    EXPECT_EQ(rightClick(home, centreOf(home, ids[6])),
              (QStringList{QStringLiteral("Rename"), QStringLiteral("Move to folder"), QStringLiteral("Delete!")}));
    closeMenu(home);
    EXPECT_FALSE(prompt(home));
    EXPECT_EQ(sheets.size(), 1u);
}

TEST_F(HomeMenuTest, AFoldersMenuRenamesMovesAndDeletesAndAGoneFolderMovesNowhere)
{
    HomeViewController* home = mounted(std::nullopt, HomeLayout::stack);
    EXPECT_TRUE(rightClick(home, centreOf(home, HomeItem::library())).isEmpty()) << "the library row has no menu";
    home->collection()->scrollToItem(*home->collection()->indexPath(HomeViewController::itemId(HomeItem::continueEditing())),
                                     ui::ScrollPosition::top, false);
    settle(home);

    const QPointF onTrips = centreOf(home, HomeItem::folder(trips));
    EXPECT_EQ(rightClick(home, onTrips),
              (QStringList{QStringLiteral("Rename"), QStringLiteral("Move to folder"), QStringLiteral("Delete folder!")}));
    choose(home, QStringLiteral("Rename"));
    auto* asked = prompt(home);
    ASSERT_TRUE(asked);
    asked->field()->setText(QStringLiteral("Road trips"));
    tapNamed(asked, QStringLiteral("prompt.name.confirm"));
    EXPECT_TRUE(runtime::test::runUntil([&] { return client->state().folder(trips)->name == QStringLiteral("Road trips"); }));

    rightClick(home, onTrips);
    choose(home, QStringLiteral("Move to folder"));
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0], FolderMoveSubject::folder(trips));

    // The menu was opened on a folder that is gone by the time the entry is chosen.
    rightClick(home, onTrips);
    runtime::test::runTask([&] { return client->deleteFolder(trips); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return !client->state().folder(trips); }));
    choose(home, QStringLiteral("Move to folder"));
    EXPECT_EQ(sheets.size(), 1u);
}

/*
 * Gives each test a synced account with known contents and the means to act on a home screen as a
 * user would. SetUp fills the library through the real client and waits until the client's state
 * shows it; a test then asks screen() or mounted() for a controller, acts on it with click, type,
 * pass or dragTo, and reads the result from the drawn state, the client or a record of what was
 * opened. Screens of one test share the client, the stores, the settings and the clock, so what
 * one does another can see. Changes reach the widgets only through the event loop, which is why
 * most helpers finish with settle().
 */
#pragma once
// The home screen over real library files synced with the stand-in, drawn offscreen: a
// library of twelve videos, one folder and one edit to continue; screens made alone (a
// router that records) or inside a window's navigation stack with the real router and
// its prompts; a manual clock for the screen's waits; and in-process drags delivered
// through the window to the widget under the pointer, as the window system does.

#include "Pellora/home/HomeFactory.h"
#include "Pellora/home/HomeItemDrag.h"
#include "Pellora/home/HomeViewController.h"
#include "Pellora/synced/SyncedLibraryClient.h"
#include "Pellora/testing/FakeLibrary.h"
#include "Pellora/tests/home/HomeStores.h"
#include "Pellora/tests/LibraryFixture.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDPresentationUI/YDAlertPresenter.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>

namespace Pellora::testing {

// Records each destination as a prefixed string, such as "video:" and the id, so a test can
// compare the whole list in order. The prompts with empty bodies never call back, so a flow that
// waits for a name or a confirmation stops there; use mounted() for those.
class ScreenRouter final : public HomeRouting {
public:
    void openFolder(const QString& id) override { opened << QStringLiteral("folder:") + id; }
    void leave() override {}
    void askName(QString, QString, std::function<void(QString)>) override {}
    void confirm(QString, QString, QString, std::function<void()>) override {}
    void openEdit(const QString& id) override { opened << QStringLiteral("edit:") + id; }
    void openLibrary() override { opened << QStringLiteral("library"); }
    void openVideo(const QString& id) override { opened << QStringLiteral("video:") + id; }
    void makeVideo(const std::optional<QString>& folderId) override
    {
        // A missing folder id means the top of the library and is recorded as "make:top".
        opened << QStringLiteral("make:") + folderId.value_or(QStringLiteral("top"));
    }
    void renameFolder(QString, std::function<void(QString)>) override {}
    void newFolder(QString location, std::function<void(QString)>) override { opened << QStringLiteral("newFolder:") + location; }
    void newFolderForDrop(QStringList, std::function<void(QString)>) override {}
    void moveToFolder(FolderMoveSubject subject, std::function<void(MovedToFolder)> moved) override
    {
        // Nothing is shown or moved here: the subject is noted and the callback kept, and the test
        // plays the sheet by calling finish itself. A second request replaces the first one's
        // callback, while sheets keeps both subjects.
        sheets.push_back(subject);
        finish = std::move(moved);
    }

    QStringList opened;
    std::vector<FolderMoveSubject> sheets;
    std::function<void(MovedToFolder)> finish;
};

inline void saveShot(const QImage& image, const QString& name)
{
    ui::test::saveScreenshot(image, name);
}

// An in-process drag over `window` at `point`: enter and move, then (when `drop`) the
// drop, sent to the widget under the pointer that takes drops. Answers whether the last
// event was accepted.
inline bool dragTo(QWidget* window, const QMimeData& data, QPointF point, bool drop)
{
    // childAt gives the deepest visible child, or null when the point is over the window's own
    // surface, in which case the window itself is tried.
    QWidget* target = window->childAt(point.toPoint());
    if (!target)
        target = window;
    // The deepest child is often a label or an image that takes no drops, so the search climbs to
    // the nearest ancestor that does and ends at the window at the latest.
    while (target != window && !target->acceptDrops())
        target = target->parentWidget();
    if (!target->acceptDrops())
        return false;
    // Each widget expects positions in its own coordinates: with a target at (200, 100) in the
    // window, the window's point (250, 130) becomes (50, 30).
    const QPoint local = target->mapFrom(window, point.toPoint());
    QDragEnterEvent enter(local, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(local, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    // Without a drop the drag is left hovering: no leave event follows, so whatever the target
    // shows for a drag over it can still be examined.
    if (!drop)
        return move.isAccepted();
    QDropEvent dropped(QPointF(local), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

class HomeScreenTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        // The library is started before the client that syncs with it, and nothing can be created
        // until the client reports the loaded phase.
        library->start();
        client->start();
        openAs(accountA);
        ASSERT_TRUE(runtime::test::runUntil([&] { return client->state().phase == LibraryState::Phase::loaded(); }));
        trips = runtime::test::runTask([&] { return client->createFolder(QStringLiteral("Trips"), std::nullopt); }).id;
        // All twelve go to the top of the library, leaving Trips empty. "Take 2" and "Take 10" are
        // the only names containing "take", which the search test counts on.
        const QStringList names{QStringLiteral("Morning run"), QStringLiteral("Café opening"), QStringLiteral("Take 2"),
                                QStringLiteral("Take 10"),     QStringLiteral("Dog park"),     QStringLiteral("Recipe: pasta"),
                                QStringLiteral("Street interview"), QStringLiteral("Unboxing"), QStringLiteral("Q&A live"),
                                QStringLiteral("Studio tour"), QStringLiteral("Product demo"), QStringLiteral("Behind the scenes")};
        for (const QString& name : names)
            videos.push_back(runtime::test::runTask([&] { return client->createProject(name, std::nullopt); }).id);
        // A finished create call is not taken as proof that the state has caught up, so this waits
        // for all twelve videos and the folder before any screen is made.
        ASSERT_TRUE(runtime::test::runUntil([&] { return client->state().projects.size() == 12 && client->state().folder(trips); }));
        PelloraCore::Edit edit;
        edit.id = QStringLiteral("e1a");
        edit.name = QStringLiteral("Morning run · cut 2");
        edit.state = PelloraCore::EditState::ready;
        // The edit belongs to the first video and was updated ten minutes ago (600 seconds).
        edit.groupId = videos[0];
        edit.durationSeconds = 48;
        edit.updatedAt = QDateTime::currentDateTimeUtc().addSecs(-600).toString(Qt::ISODate);
        edits->publish(loadedEdits({edit}));
    }
    void TearDown() override
    {
        // The windows go first, then the deletions they posted are run, all while the fixture's
        // stores and clock are still alive.
        windows.clear();
        ui::test::drainAndDelete();
    }

    // Makes a screen with the recording router and no poster store. The caller owns the returned
    // controller, and the tests put it in a unique_ptr at once.
    HomeViewController* screen(std::optional<QString> folderId, YDDesignSystem::AppTheme look,
                               HomeLayout layout = HomeLayout::sidebar)
    {
        auto model = HomeViewModel::create(std::move(folderId), layout, {scripted, clips, overlays, edits, router, defaults, {}, {}});
        model->start();
        auto* made = new HomeViewController(model, theme(look), nullptr, clock);
        // No navigation stack is there to announce the appearance, so it is done by hand before
        // the window shows.
        made->viewWillAppear(false);
        ui::test::showWindow(made->view(), QSize(1100, 760));
        settle(made);
        return made;
    }
    // A screen at the root of a window's navigation stack, with the real router: its
    // prompts are the real dialogs over the window.
    HomeViewController* mounted(std::optional<QString> folderId, HomeLayout layout, QSize size = QSize(1100, 760),
                                YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::light)
    {
        HomeFactory::Dependencies dependencies{.library = scripted,
                                               .clips = clips,
                                               .overlays = overlays,
                                               .edits = edits,
                                               .posters = nullptr,
                                               .defaults = defaults,
                                               .theme = theme(look),
                                               .screens = {}};
        // Even with the real router the move sheet is only noted, in the fixture's own sheets
        // rather than the recording router's. Its callback is dropped, so no finished move is ever
        // reported this way.
        dependencies.screens.moveToFolder = [this](FolderMoveSubject subject, std::function<void(MovedToFolder)>,
                                                   ui::ViewController*) { sheets.push_back(std::move(subject)); };
        auto realRouter = std::make_shared<HomeRouter>(dependencies, layout);
        auto model = HomeViewModel::create(std::move(folderId), layout,
                                           {scripted, clips, overlays, edits, realRouter, defaults, {}, {}});
        model->start();
        auto* made = new HomeViewController(model, dependencies.theme, nullptr, clock);
        // The model needs the router, the controller needs the model and the router needs the
        // controller; the circle is closed here, before the window shows and anything can be
        // opened.
        realRouter->controller = made;
        auto window = std::make_unique<ui::Window>();
        window->setRootViewController(new ui::NavigationController(made));
        ui::test::showWindow(window.get(), size);
        // The window stays alive in this list until TearDown, so the returned controller is for
        // use within the test and, unlike the one from screen(), is not the caller's to delete.
        windows.push_back(std::move(window));
        settle(made);
        return made;
    }
    static YDDesignSystem::ComponentTheme theme(YDDesignSystem::AppTheme look)
    {
        return YDDesignSystem::ComponentTheme{PelloraUI::PelloraPalette::provider(look)};
    }
    void settle(HomeViewController* home)
    {
        // Laying out cells can post new events and those can ask for another layout, so one round
        // may not be enough. Three is a fixed number, not a wait for quiet: for work on other
        // threads use runUntil.
        for (int i = 0; i < 3; ++i) {
            ui::test::drainEvents();
            home->collection()->layoutCellsNow();
        }
    }
    // Lets the wait of `seconds` on the screen's clock pass.
    void pass(HomeViewController* home, double seconds)
    {
        // The wait is cut to whole milliseconds: 0.25 becomes 250, and anything below 0.001
        // becomes no time at all.
        clock->advance(std::chrono::milliseconds(int(seconds * 1000)));
        settle(home);
    }
    // The centre of an item's cell in the collection's coordinates.
    QPointF centreOf(HomeViewController* home, const HomeItem& item)
    {
        const auto path = home->collection()->indexPath(HomeViewController::itemId(item));
        // The fatal assertions of GoogleTest need a function returning void, so a missing item is
        // only noted here and the test goes on.
        EXPECT_TRUE(path);
        auto* cell = path ? home->collection()->cellForItem(*path) : nullptr;
        // Scrolled into view first, as a user would; measured rows can move it, so again.
        for (int tries = 0; path && !cell && tries < 4; ++tries) {
            home->collection()->scrollToItem(*path, ui::ScrollPosition::centeredVertically, false);
            settle(home);
            cell = home->collection()->cellForItem(*path);
        }
        EXPECT_TRUE(cell) << HomeViewController::itemId(item).toStdString();
        // A cell that was never found gives the point (0, 0), and whatever the caller does next
        // lands there.
        return cell ? cell->mapTo(home->collection(), cell->rect().center()) : QPointF();
    }
    QPointF centreOf(HomeViewController* home, const QString& videoId) { return centreOf(home, HomeItem::video(videoId)); }
    // The same point in the window's coordinates.
    QPointF inWindow(HomeViewController* home, QPointF point)
    {
        return home->collection()->mapTo(home->collection()->window(), point.toPoint());
    }
    void click(HomeViewController* home, const QString& videoId, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF at = centreOf(home, videoId);
        // Press and release use one point with no settling between them, so a layout cannot move
        // the cell away in the middle of a click. The modifiers go with the press alone.
        ui::test::press(home->collection(), at, modifiers);
        ui::test::release(home->collection(), at);
        settle(home);
    }
    void type(HomeViewController* home, const QString& text)
    {
        // Each character is sent as a key and its text: "t" becomes Key_T, looked up from the
        // capital, with the text "t". The field keeps what it already held, so clear it first for
        // a new search.
        for (const QChar c : text)
            ui::test::keyClick(home->findField(), QKeySequence(QString(c).toUpper())[0].key(), QString(c));
        settle(home);
    }
    // The order is that of the state being shown and includes videos scrolled out of view, which
    // have no cell.
    std::vector<QString> shownIds(HomeViewController* home)
    {
        std::vector<QString> out;
        for (const auto& item : home->shown()->videos)
            out.push_back(item.project.id);
        return out;
    }
    // The dialog over the screen's window, if one is up.
    YDPresentationUI::YDAlertView* prompt(HomeViewController* home)
    {
        // The views have no meta-object of their own: qobject_cast cannot tell them apart.
        for (QWidget* widget : home->view()->window()->findChildren<QWidget*>())
            if (auto* alert = dynamic_cast<YDPresentationUI::YDAlertView*>(widget); alert && alert->isVisible())
                return alert;
        return nullptr;
    }
    void tapNamed(QWidget* within, const QString& name)
    {
        // The name is the widget's object name. A miss ends only this helper, not the test that
        // called it, and nothing is settled after the tap.
        auto* widget = within->findChild<QWidget*>(name);
        ASSERT_TRUE(widget) << name.toStdString();
        ui::test::tap(widget, widget->rect().center());
    }
    std::optional<QString> folderOf(const QString& videoId) const
    {
        // Tells three cases apart: no value for a video at the top, the folder's id for one
        // inside, and "missing" for a video the client does not know, which would otherwise look
        // like one at the top.
        if (const auto video = client->state().project(videoId))
            return video->folderId;
        return QStringLiteral("missing");
    }

    // Members are initialised in the order they are declared: library comes from the base class
    // and is ready here, and scripted below is built around this client, so it has to stay after
    // it.
    std::shared_ptr<SyncedLibraryClient> client = SyncedLibraryClient::create(library, [] { return QDateTime::currentDateTimeUtc(); });
    // The synced client, with the refused folder moves the test's own.
    std::shared_ptr<FakeLibrary> scripted = [this] {
        auto over = std::make_shared<FakeLibrary>(client);
        over->ownsRefusals = true;
        return over;
    }();
    std::shared_ptr<FakeClipsStore> clips = std::make_shared<FakeClipsStore>();
    std::shared_ptr<Pellora::testing::FakeOverlaysClient> overlays = homeOverlays();
    std::shared_ptr<YDAutoEdits::test::FakeEditsClient> edits =
        std::make_shared<YDAutoEdits::test::FakeEditsClient>();
    // Shared by every screen() of a test, so opened goes on growing across screens.
    std::shared_ptr<ScreenRouter> router = std::make_shared<ScreenRouter>();
    std::shared_ptr<defaults::InMemoryStore> defaults = std::make_shared<defaults::InMemoryStore>();
    // Time stands still for the screens until pass() advances it.
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::vector<std::unique_ptr<ui::Window>> windows;
    std::vector<FolderMoveSubject> sheets;
    QString trips;
    // Ids in the order of creation, so videos[0] is "Morning run" and videos[11] "Behind the
    // scenes". For the order on screen use shownIds().
    std::vector<QString> videos;
};

} // namespace Pellora::testing

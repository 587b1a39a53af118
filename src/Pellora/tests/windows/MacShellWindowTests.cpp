// The signed-in main window as the application makes it: the real root makers over the
// composition root and the in-process stand-in, a library synced from it (a video and a
// three-deep folder chain), and the shell, sidebar and main container working on it.
// Pictures go to TOVO_SCREENSHOT_DIR. The toaster the application shares follows the
// window in front.

#include "Pellora/shell/AppEditorWindows.h"
#include "Pellora/shell/AppRoot.h"
#include "Pellora/home/HomeFactory.h"
#include "Pellora/home/HomeItemDrag.h"
#include "Pellora/home/LibraryViewController.h"
#include "Pellora/windows/MacMenus.h"
#include "Pellora/windows/MacShellController.h"
#include "Pellora/shell/LaterScreen.h"
#include "Pellora/shell/MacShellWiring.h"
#include "Pellora/windows/MacVideoPageController.h"
#include "Pellora/windows/MacWelcomeViewController.h"
#include "Pellora/home/main/MoveToFolderViewController.h"
#include "Pellora/tests/hub/AppServicesFixture.h"
#include "PelloraUI/testing/KitLayout.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/json/Json.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/LogCapture.h"
#include "Pellora/desktop/windows/MacWindows.h"
#include "Pellora/desktop/VideoPageShowing.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "platform/ui/PresentationController.h"
#include "platform/ui/testing/LayoutFaults.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;

// Named: these test files share unity batches.
namespace mac_shell_window {

namespace {

const QString kVideo = QStringLiteral("0b6c1f2e-3a4d-4e5f-8a9b-1c2d3e4f5a6b");
const QString kAlps = QStringLiteral("a1a1a1a1-0000-4000-8000-000000000001");
const QString kBern = QStringLiteral("b2b2b2b2-0000-4000-8000-000000000002");
const QString kChur = QStringLiteral("c3c3c3c3-0000-4000-8000-000000000003");
const QString kZermatt = QStringLiteral("d4d4d4d4-0000-4000-8000-000000000004");

void shoot(QWidget* widget, const QString& name)
{
    ui::test::saveScreenshot(widget->grab().toImage(), name);
}

std::string folderRow(const QString& id, const char* name, const std::optional<QString>& parent)
{
    json::Json fields{{"name", name}, {"createdAt", "2025-01-02T03:04:05Z"}};
    if (parent)
        fields["parentFolderId"] = parent->toStdString();
    return json::Json{{"domain", "video_folder"}, {"id", id.toStdString()}, {"version", 1}, {"deleted", false}, {"fields", fields}}
        .dump();
}

class MacShellWindowTest : public AppServicesFixture {
protected:
    // An account with a code, so that Earnings opens on its screen.
    MacShellWindowTest() : AppServicesFixture(AppStandIn::Options{.affiliateCode = "SAM"}) {}

    void SetUp() override
    {
        log = std::make_unique<runtime::test::LogCapture>();
        make(std::nullopt, AppEditorWindows::makingInto(editors));
        service.library.putRow(json::Json{{"domain", "project"},
                                          {"id", kVideo.toStdString()},
                                          {"version", 1},
                                          {"deleted", false},
                                          {"fields", {{"name", "Morning run"}, {"createdAt", "2025-01-02T03:04:05Z"}}}}
                                   .dump());
        service.library.putRow(folderRow(kAlps, "Alps", std::nullopt));
        service.library.putRow(folderRow(kBern, "Bern", kAlps));
        service.library.putRow(folderRow(kChur, "Chur", kBern));
        service.library.putRow(folderRow(kZermatt, "Zermatt", std::nullopt));

        window = new ui::Window;
        window->resize(1440, 900);
        root = std::make_unique<AppRoot>(window, services, nullptr, RootScreenMakers::standard(services, editors));
        root->start();
        services->start();
        ASSERT_TRUE(runtime::test::runUntil([&] { return root->shown() == RootScreen::signIn(); }));
        signInTitle = window->windowTitle();
        static_cast<MacWelcomeViewController*>(window->rootViewController())->viewModel().signIn();
        ASSERT_TRUE(runtime::test::runUntil([&] { return root->shown() && root->shown()->kind == RootScreen::Kind::main; }));
        shell = dynamic_cast<MacShellController*>(window->rootViewController());
        ASSERT_TRUE(shell);
        window->show();
        ui::test::drainEvents();
        shownLines = log->count(QStringLiteral(
            "window safe area insets top 0.000000 leading 0.000000 bottom 0.000000 trailing 0.000000, size 1440.000000x900.000000"));
        log.reset();
        // The shell hears of the library's state on a later turn of the main queue than
        // the state changes: wait for the sidebar's rows too. The rows come before the
        // library's first read ends, and until it ends a folder without videos reads
        // "Reading your videos…": wait for its end, which the machine's speed sets.
        ASSERT_TRUE(runtime::test::runUntil(
            [&] {
                settle();
                const LibraryState library = services->library->state();
                return library.folders.size() == 4 && library.phase == LibraryState::Phase::loaded() && tile()
                    && shell->sidebar()->row(MainSection::folder(kZermatt));
            },
            std::chrono::seconds(20), {},
            "the library's first read to end with its four folders, the video's tile and the sidebar's folder rows"));
    }
    void TearDown() override
    {
        root.reset();
        editors.reset();
        delete window;
    }

    HomeViewController* home() { return shell->mainContainer()->home(); }
    QWidget* tile()
    {
        auto* collection = home()->collection();
        const auto path = collection->indexPath(HomeViewController::itemId(HomeItem::video(kVideo)));
        return path ? collection->cellForItem(*path) : nullptr;
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            ui::test::drainEvents();
            if (auto* list = shell->mainContainer()->home()->collection())
                list->layoutCellsNow();
            if (shell->sidebar() && shell->sidebar()->collection())
                shell->sidebar()->collection()->layoutCellsNow();
            // The video page's versions list among them.
            for (QWidget* each : window->findChildren<QWidget*>())
                if (auto* collection = dynamic_cast<ui::CollectionView*>(each); collection && collection->isVisible())
                    collection->layoutCellsNow();
        }
    }
    QPointF rowCentre(const MainSection& section)
    {
        auto* row = shell->sidebar()->row(section);
        EXPECT_TRUE(row);
        return row ? row->mapTo(shell->sidebar()->collection(), row->rect().center()) : QPointF();
    }
    QStringList keptExpanded()
    {
        QStringList ids;
        if (auto stored = services->sessionDefaults->defaults->object(MacShellController::expandedKey()))
            if (const json::Json* list = stored->as<json::Json>())
                for (const auto& id : *list)
                    ids << QString::fromStdString(id.get<std::string>());
        return ids;
    }

    ui::Window* window = nullptr;
    std::shared_ptr<AppEditorWindows> editors;
    std::unique_ptr<AppRoot> root;
    MacShellController* shell = nullptr;
    int shownLines = 0;
    QString signInTitle;
    std::unique_ptr<runtime::test::LogCapture> log;
};

} // namespace

TEST_F(MacShellWindowTest, AfterSignInTheWindowShowsTheSyncedVideoBesideTheSidebar)
{
    EXPECT_EQ(tile()->objectName(), QStringLiteral("home.video.") + kVideo);
    EXPECT_EQ(window->rootViewController()->view()->objectName(), QStringLiteral("macShell.root"));
    EXPECT_EQ(shell->mainContainer()->shownSection(), MainSection::yourVideos());
    EXPECT_EQ(shell->sidebar()->selected(), MainSection::yourVideos());
    EXPECT_TRUE(shell->sidebar()->makeVideoButton()->isVisible());
    // The top-level folders show, their children stay folded.
    QStringList items;
    for (const auto& section : shell->sidebar()->collection()->snapshot().sections())
        for (const QString& item : section.items)
            items << item;
    EXPECT_EQ(items, (QStringList{"yourVideos", "library", "earnings", "folder:" + kAlps, "folder:" + kZermatt}));
    EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("sidebar.row.folder.") + kAlps));
    // The home screen draws its own toolbar: the stack's bar stays out.
    EXPECT_TRUE(shell->mainContainer()->navigation()->isNavigationBarHidden());
    EXPECT_EQ(home()->view()->mapTo(window, QPoint(0, 0)).x(), 264);

    settle();
    // Rows and tiles that arrive with the sync show their parts.
    EXPECT_TRUE(tile()->isVisible());
    EXPECT_TRUE(shell->sidebar()->row(MainSection::folder(kAlps))->titleLabel()->isVisible());
    shoot(window, QStringLiteral("signed-in-light"));
    services->theme->provider->setTheme(YDDesignSystem::AppTheme::dark);
    settle();
    shoot(window, QStringLiteral("signed-in-dark"));
    shell->toggleSidebar();
    settle();
    shoot(window, QStringLiteral("sidebar-hidden-dark"));
    services->theme->provider->setTheme(YDDesignSystem::AppTheme::light);
}

TEST_F(MacShellWindowTest, HidingTheSidebarMovesTheColumnsAndInsetsEveryToolbar)
{
    // The View menu's item says what it will do.
    QMenuBar* bar = MacMenus::install(window);
    const auto sidebarItem = [bar] {
        ui::MenuModel::settle(bar);
        for (QAction* action : bar->findChildren<QAction*>())
            if (action->objectName() == QLatin1String(MacMenus::toggleShellSidebar))
                return action->text();
        return QString();
    };
    EXPECT_EQ(shell->toggleSidebarTitle(), QStringLiteral("Hide Sidebar"));
    EXPECT_EQ(sidebarItem(), QStringLiteral("Hide Sidebar"));
    shell->toggleSidebar();
    settle();
    EXPECT_EQ(sidebarItem(), QStringLiteral("Show Sidebar"));
    EXPECT_EQ(shell->contentLeading(), 0);
    EXPECT_EQ(shell->sidebarLeading(), -248);
    EXPECT_EQ(shell->mainContainer()->view()->x(), 0);
    EXPECT_TRUE(shell->showSidebarButton()->isVisible());
    EXPECT_EQ(shell->showSidebarButton()->x(), 12);
    EXPECT_EQ(home()->desktopToolbar()->leadingInset(), 52);
    EXPECT_EQ(shell->toggleSidebarTitle(), QStringLiteral("Show Sidebar"));
    // A page pushed while the sidebar is out takes the inset too.
    auto* page = new LaterScreen(*services->theme, QStringLiteral("page"), QStringLiteral("Page"), QStringLiteral("Body"));
    shell->mainContainer()->navigation()->pushViewController(page, false);
    EXPECT_EQ(page->desktopToolbar()->leadingInset(), 52);

    ui::test::tap(shell->showSidebarButton(), QPointF(shell->showSidebarButton()->rect().center()));
    settle();
    EXPECT_EQ(shell->mainContainer()->view()->x(), 264);
    EXPECT_EQ(shell->sidebar()->view()->x(), 8);
    EXPECT_FALSE(shell->showSidebarButton()->isVisible());
    EXPECT_EQ(page->desktopToolbar()->leadingInset(), 0);
    EXPECT_EQ(home()->desktopToolbar()->leadingInset(), 0);
}

TEST_F(MacShellWindowTest, AFolderThreeDeepExpandsItsAncestorsAndCollapsingOneMovesTheContainer)
{
    auto* main = shell->mainContainer();
    main->choose(MainSection::folder(kChur));
    settle();
    EXPECT_EQ(main->shownSection(), MainSection::folder(kChur));
    EXPECT_EQ(shell->expanded(), (QSet<QString>{kAlps, kBern}));
    EXPECT_EQ(keptExpanded(), (QStringList{kAlps, kBern}));
    EXPECT_EQ(shell->sidebar()->selected(), MainSection::folder(kChur));
    settle();
    shoot(window, QStringLiteral("folder-three-deep-light"));
    // Choosing it again keeps the same root screen.
    auto* folderScreen = main->navigation()->viewControllers().front();
    main->choose(MainSection::folder(kChur));
    EXPECT_EQ(main->navigation()->viewControllers().front(), folderScreen);

    // Collapsing an unrelated folder leaves the container; an ancestor moves it there.
    shell->setExpanded(kZermatt, true);
    shell->setExpanded(kZermatt, false);
    EXPECT_EQ(main->shownSection(), MainSection::folder(kChur));
    shell->setExpanded(kAlps, false);
    settle();
    EXPECT_EQ(main->shownSection(), MainSection::folder(kAlps));
    EXPECT_EQ(shell->sidebar()->selected(), MainSection::folder(kAlps));
    EXPECT_EQ(keptExpanded(), (QStringList{kBern}));

    // The shown folder deleted through sync: back to your videos.
    service.library.putRow(R"({"domain":"video_folder","id":")" + kAlps.toStdString() + R"(","version":2,"deleted":true})");
    runtime::test::runTask([&] { return services->librarySync->refresh(); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return main->shownSection() == MainSection::yourVideos(); }));
    EXPECT_EQ(shell->sidebar()->selected(), MainSection::yourVideos());
}

TEST_F(MacShellWindowTest, AVideoDroppedOnAFolderRowLandsThereInTheLibraryAndOnTheService)
{
    std::unique_ptr<QMimeData> drag(HomeItemDrag::mimeData({HomeItem::video(kVideo)}));
    const QPointF onZermatt = rowCentre(MainSection::folder(kZermatt));
    EXPECT_TRUE(shell->sidebar()->dragMoved(*drag, onZermatt));
    EXPECT_EQ(shell->sidebar()->litFolder(), kZermatt);
    EXPECT_TRUE(shell->sidebar()->dropped(*drag, onZermatt));
    ASSERT_TRUE(runtime::test::runUntil([&] {
        const auto row = service.library.rowJSON("project", kVideo.toStdString());
        return row && row->find(kZermatt.toStdString()) != std::string::npos;
    }, std::chrono::seconds(20)));
    const auto& projects = services->library->state().projects;
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects[0].folderId, kZermatt);
    EXPECT_EQ(shell->sidebar()->litFolder(), std::nullopt);
}

TEST_F(MacShellWindowTest, DeleteFromTheFolderMenuAsksOnlyAfterTheMenuClosed)
{
    auto* sidebar = shell->sidebar();
    const QPointF at = rowCentre(MainSection::folder(kZermatt));
    sidebar->openMenu(at, sidebar->collection()->mapToGlobal(at.toPoint()));
    ASSERT_TRUE(sidebar->contextMenu());
    ui::test::keyClick(sidebar->contextMenu(), Qt::Key_Escape);
    ui::test::drainEvents();
    EXPECT_EQ(home()->presentedViewController(), nullptr);

    sidebar->openMenu(at, sidebar->collection()->mapToGlobal(at.toPoint()));
    QMenu* menu = sidebar->contextMenu();
    menu->hide();
    menu->actions()[2]->trigger();
    EXPECT_EQ(home()->presentedViewController(), nullptr);
    ui::test::drainEvents();
    ASSERT_TRUE(home()->presentedViewController());
    EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("prompt.confirm")));
}

TEST_F(MacShellWindowTest, AFailedEarningsReadSaysSoAndKeepsTheSection)
{
    service.service.answerError("getAffiliateSummary", 500, "internal");
    auto* main = shell->mainContainer();
    std::vector<MainSection> told;
    main->onSectionChange = [&](const MainSection& section) { told.push_back(section); };
    main->choose(MainSection::earnings());
    ASSERT_TRUE(runtime::test::runUntil([&] { return !main->isReadingEarnings(); }));
    EXPECT_EQ(main->shownSection(), MainSection::yourVideos());
    EXPECT_EQ(told, std::vector<MainSection>{MainSection::yourVideos()});
    EXPECT_EQ(main->navigation()->viewControllers().front(), home());

    // Another section chosen while the read runs cancels it: no earnings screen.
    service.service.answer("getAffiliateSummary", {.body = R"({"code":null})"});
    told.clear();
    main->choose(MainSection::earnings());
    main->choose(MainSection::library());
    EXPECT_FALSE(main->isReadingEarnings());
    ui::test::drainEvents(10);
    EXPECT_EQ(main->shownSection(), MainSection::library());
    EXPECT_EQ(told, std::vector<MainSection>{MainSection::library()});
}

// The stand-in answers an affiliate with a code: Earnings opens on the earnings screen,
// not on a failure.
TEST_F(MacShellWindowTest, EarningsOnTheStandInOpensTheEarningsScreen)
{
    auto* main = shell->mainContainer();
    main->choose(MainSection::earnings());
    ASSERT_TRUE(runtime::test::runUntil([&] { return !main->isReadingEarnings(); }));
    EXPECT_EQ(main->shownSection(), MainSection::earnings());
    settle();
    EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("earnings.link")));
    EXPECT_FALSE(window->findChild<QWidget*>(QStringLiteral("earnings.later")));
}

// The window is titled after what it shows: the sign-in, then the chosen section or the
// page on top, a renamed folder too (the window system adds the application's name).
TEST_F(MacShellWindowTest, TheWindowsTitleFollowsTheScreen)
{
    EXPECT_EQ(signInTitle, QStringLiteral("Sign In"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Your videos"));
    auto* main = shell->mainContainer();
    // A page pushed on top names the window, and going back names it again.
    ui::test::tap(tile(), QPointF(tile()->rect().center()));
    ASSERT_TRUE(runtime::test::runUntil([&] { return window->windowTitle() == QStringLiteral("Morning run"); }))
        << window->windowTitle().toStdString();
    main->navigation()->popViewController(false);
    settle();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Your videos"));
    struct Step {
        MainSection section;
        QString title;
    };
    const Step steps[] = {
        {MainSection::library(), QStringLiteral("Library")},
        {MainSection::folder(kBern), QStringLiteral("Bern")},
        {MainSection::earnings(), QStringLiteral("Earnings")},
        {MainSection::yourVideos(), QStringLiteral("Your videos")},
    };
    for (const Step& step : steps) {
        main->choose(step.section);
        ASSERT_TRUE(runtime::test::runUntil([&] { return main->shownSection() == step.section && !main->isReadingEarnings(); }));
        settle();
        EXPECT_EQ(window->windowTitle(), step.title);
    }
    // A folder renamed elsewhere retitles the window showing it.
    main->choose(MainSection::folder(kZermatt));
    settle();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zermatt"));
    json::Json renamed = json::parse(std::string_view(folderRow(kZermatt, "Matterhorn", std::nullopt)));
    renamed["version"] = 2;
    service.library.putRow(renamed.dump());
    runtime::test::runTask([&] { return services->librarySync->refresh(); });
    EXPECT_TRUE(runtime::test::runUntil([&] { return window->windowTitle() == QStringLiteral("Matterhorn"); },
                                        std::chrono::seconds(20)));
}

TEST_F(MacShellWindowTest, UploadPanelsTargetTheRequestOrWhatShows)
{
    shell->uploadFiles(UploadRequest{DropTarget::video(kVideo)});
    ASSERT_TRUE(shell->panels()->waiting());
    EXPECT_EQ(shell->panels()->waiting()->target, DropTarget::video(kVideo));
    shell->uploadFiles(std::nullopt);
    EXPECT_EQ(shell->panels()->waiting()->target, DropTarget::library(std::nullopt));
    shell->mainContainer()->choose(MainSection::folder(kZermatt));
    shell->uploadFiles(std::nullopt);
    EXPECT_EQ(shell->panels()->waiting()->target, DropTarget::library(kZermatt));
    // The same from a screen inside the window, through its answerer.
    MacTakes::addFootage(kVideo, shell->mainContainer()->navigation()->topViewController()->view());
    EXPECT_EQ(shell->panels()->waiting()->target, DropTarget::video(kVideo));
    if (auto* panel = qobject_cast<QFileDialog*>(shell->openPanel()))
        panel->reject();
    ui::test::drainEvents();
}

TEST_F(MacShellWindowTest, TheHomeTileOpensTheVideoPageAndTheSidebarTakesFilesFromOutside)
{
    ui::test::tap(tile(), QPointF(tile()->rect().center()));
    ASSERT_TRUE(runtime::test::runUntil([&] {
        return dynamic_cast<MacVideoPageController*>(shell->mainContainer()->navigation()->topViewController()) != nullptr;
    }));
    EXPECT_EQ(dynamic_cast<MacVideoPageController*>(shell->mainContainer()->navigation()->topViewController())->projectId(), kVideo);
    // The sidebar's rows reach the intake's drop controller: files yes, plain text no.
    ASSERT_TRUE(shell->drops());
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/take.mov"))});
    QMimeData text;
    text.setText(QStringLiteral("take.mov"));
    EXPECT_TRUE(shell->drops()->canHandle(files));
    EXPECT_FALSE(shell->drops()->canHandle(text));
}

namespace {

QStringList walkNames(const std::vector<QWidget*>& walked)
{
    QStringList names;
    for (const QWidget* each : walked)
        names << (each ? each->objectName() : QStringLiteral("(nothing)"));
    return names;
}

} // namespace

// By keyboard alone, as a new user walks the window: Tab reads the sidebar's column, then
// the page (its header before its grid), one stop a control; each navigation puts the
// focus on the first control of what it shows (a video's page, Home again after the
// back arrow); the sidebar's arrows choose a section with the focus kept on its list;
// the sidebar's two toggles hand the focus to each other; and with the sidebar hidden the
// stack's back button stays clear of Show Sidebar.
TEST_F(MacShellWindowTest, TheKeyboardWalksEachScreenInReadingOrderAndFollowsEveryNavigation)
{
    window->activateWindow();
    ASSERT_TRUE(runtime::test::runUntil([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }));
    settle();
    auto* grid = home()->collection();
    EXPECT_EQ(window->focusWidget(), grid) << "the signed-in window's first control";
    const QStringList homeWalk{"home.collection", "sidebar.hide",  "sidebar.makeVideo", "sidebar.list", "sidebar.newFolder",
                               "sidebar.settings", "home.findVideo", "home.select",        "home.collection"};
    EXPECT_EQ(walkNames(ui::test::tabWalk(window, 8)), homeWalk);

    // Return on the video opens its page, with the focus on its first control.
    grid->setFocus(Qt::TabFocusReason);
    grid->setFocusedItem(HomeViewController::itemId(HomeItem::video(kVideo)));
    ui::test::typeKey(window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    auto* stack = shell->mainContainer()->navigation();
    ASSERT_TRUE(runtime::test::runUntil([&] { return dynamic_cast<MacVideoPageController*>(stack->topViewController()); }));
    settle();
    ASSERT_TRUE(window->focusWidget());
    EXPECT_EQ(window->focusWidget()->objectName(), QStringLiteral("edits.list")) << "not the sidebar's Folders +";
    const QStringList pageWalk{"edits.list", "edits.newVersion", "sidebar.hide", "sidebar.makeVideo", "sidebar.list",
                               "sidebar.newFolder", "sidebar.settings", "videoPage.back"};
    EXPECT_EQ(walkNames(ui::test::tabWalk(window, 7)), pageWalk);
    // Its back arrow goes back to Home, onto the grid.
    ui::test::typeKey(window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return stack->topViewController() == home(); }));
    settle();
    EXPECT_EQ(window->focusWidget(), grid);

    // Down in the sidebar chooses the next section and keeps the focus on the list.
    auto* list = shell->sidebar()->collection();
    list->setFocus(Qt::TabFocusReason);
    ui::test::typeKey(window, Qt::Key_Down);
    settle();
    EXPECT_EQ(shell->mainContainer()->shownSection(), MainSection::library());
    EXPECT_EQ(window->focusWidget(), list);
    ui::test::typeKey(window, Qt::Key_Down);
    ASSERT_TRUE(runtime::test::runUntil([&] { return shell->mainContainer()->shownSection() == MainSection::earnings(); }));
    settle();
    // A first visit may ask about notifications in a sheet; the focus is back on the list
    // once it closes.
    if (ui::PresentationController* ask = ui::keyboardHolder(window)) {
        ask->presentedViewController()->dismiss(false);
        settle();
    }
    EXPECT_EQ(window->focusWidget(), list) << "Down, Down reaches Earnings on the list"
                                           << ui::test::describeWalk({window->focusWidget()});
    ui::test::typeKey(window, Qt::Key_Up);
    settle();
    ASSERT_EQ(shell->mainContainer()->shownSection(), MainSection::library());

    // The Library's Overlays, pushed under the stack's own bar, with the sidebar hidden.
    auto* library = dynamic_cast<LibraryViewController*>(stack->topViewController());
    ASSERT_TRUE(library);
    auto* rows = library->collection();
    rows->setFocus(Qt::TabFocusReason);
    rows->setFocusedItem(LibraryViewController::identifier(LibraryItem::overlays));
    ui::test::typeKey(window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return stack->viewControllers().size() == 2; }));
    settle();
    EXPECT_TRUE(stack->topViewController()->view()->isAncestorOf(window->focusWidget())) << "into the pushed page";
    // The sidebar hidden by its own button: Show Sidebar takes the focus, so Return undoes it.
    QWidget* hideSidebar = shell->sidebar()->hideButton();
    hideSidebar->setFocus(Qt::TabFocusReason);
    ui::test::typeKey(window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    settle();
    ASSERT_TRUE(shell->showSidebarButton()->isVisible());
    EXPECT_EQ(window->focusWidget(), shell->showSidebarButton());
    ASSERT_TRUE(stack->isBackButtonShown());
    // The page's back button: the kit's themed one in the bar's leading place.
    QWidget* back = stack->navigationBar()->leftView();
    ASSERT_TRUE(back && back->isVisible());
    const auto inWindow = [&](QWidget* widget) { return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()); };
    EXPECT_FALSE(inWindow(back).intersects(inWindow(shell->showSidebarButton()))) << "the back button lies clear of Show Sidebar";
    ui::test::tap(window, QPointF(back->mapTo(window, back->rect().center())));
    ASSERT_TRUE(runtime::test::runUntil([&] { return stack->viewControllers().size() == 1; })) << "a click goes back";
    shell->showSidebarButton()->setFocus(Qt::TabFocusReason);
    ui::test::typeKey(window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    settle();
    EXPECT_FALSE(shell->showSidebarButton()->isVisible());
    EXPECT_EQ(window->focusWidget(), hideSidebar) << "and back on the sidebar's own toggle" << ui::test::describeWalk({window->focusWidget(), hideSidebar});
}

// Select by keys turns into Done where it stood: the focus stays on it, so Return ends
// the picking again; and while it picks, the focus stays where the keys take it.
TEST_F(MacShellWindowTest, ReturnOnSelectAndAgainOnDoneStartsAndEndsThePicking)
{
    window->activateWindow();
    ASSERT_TRUE(runtime::test::runUntil([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }));
    settle();
    auto* select = home()->selectButton();
    select->setFocus(Qt::TabFocusReason);
    ui::test::typeKey(window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    settle();
    ASSERT_TRUE(home()->viewModel()->state().picked.has_value()) << "Return on Select starts picking";
    EXPECT_EQ(QApplication::focusWidget(), select) << ui::test::describeWalk({QApplication::focusWidget(), window->focusWidget()});
    ui::test::typeKey(window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    settle();
    EXPECT_FALSE(home()->viewModel()->state().picked.has_value()) << "Return on Done ends it";
    EXPECT_EQ(QApplication::focusWidget(), select);
    // Escape from there ends it too, as from the grid.
    ui::test::typeKey(window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    settle();
    ASSERT_TRUE(home()->viewModel()->state().picked.has_value());
    ui::test::typeKey(window, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(home()->viewModel()->state().picked.has_value()) << "Escape on Done ends it";

    // While it picks, the screen's later states leave the focus where the keys took it:
    // the sidebar hidden by its own button hands it to Show Sidebar, whose Return undoes it.
    ui::test::typeKey(window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    settle();
    ASSERT_TRUE(home()->viewModel()->state().picked.has_value());
    QWidget* hideSidebar = shell->sidebar()->hideButton();
    hideSidebar->setFocus(Qt::TabFocusReason);
    ui::test::typeKey(window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    settle();
    ASSERT_TRUE(shell->showSidebarButton()->isVisible());
    EXPECT_EQ(window->focusWidget(), shell->showSidebarButton()) << ui::test::describeWalk({window->focusWidget()});
    ui::test::typeKey(window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    settle();
    EXPECT_FALSE(shell->showSidebarButton()->isVisible()) << "Return on Show Sidebar brings it back";
    EXPECT_TRUE(home()->viewModel()->state().picked.has_value());
}

TEST_F(MacShellWindowTest, WindowCommandsReachTheShellsPanels)
{
    QWidget* inside = shell->mainContainer()->navigation()->topViewController()->view();
    const ui::Command files{.action = QString::fromLatin1(MacMenus::uploadFiles), .sender = UploadRequest{DropTarget::video(kVideo)}};
    ASSERT_TRUE(ui::CommandRouter::send(files, inside));
    ASSERT_TRUE(shell->panels()->waiting());
    EXPECT_EQ(shell->panels()->waiting()->kind, UploadPanels::Kind::files);
    EXPECT_EQ(shell->panels()->waiting()->target, DropTarget::video(kVideo));
    ASSERT_TRUE(ui::CommandRouter::send({.action = QString::fromLatin1(MacMenus::uploadFolder)}, inside));
    EXPECT_EQ(shell->panels()->waiting()->kind, UploadPanels::Kind::folder);
    EXPECT_EQ(MacAppCommands::findLibraryShell(), static_cast<MacShellCommands*>(shell));
    // Hide Sidebar reaches the shell from inside the window, as its button does.
    const ui::Command sidebar{.action = QString::fromLatin1(MacMenus::toggleShellSidebar)};
    EXPECT_TRUE(ui::CommandRouter::state(sidebar, inside).enabled);
    ASSERT_TRUE(ui::CommandRouter::send(sidebar, inside));
    EXPECT_TRUE(shell->isSidebarHidden());
    ASSERT_TRUE(ui::CommandRouter::send(sidebar, inside));
    EXPECT_FALSE(shell->isSidebarHidden());
    // Rename asks for exactly one picked video.
    EXPECT_FALSE(ui::CommandRouter::state({.action = QString::fromLatin1(MacMenus::renameSelection)}, inside).enabled);
    // Nothing is offered while a sheet is over the shell.
    auto* sheet = new ui::ViewController;
    shell->present(sheet, false);
    ui::test::drainEvents();
    EXPECT_FALSE(shell->canPerform(files));
    EXPECT_FALSE(shell->canPerform(sidebar));
    sheet->dismiss(false);
    if (auto* panel = qobject_cast<QFileDialog*>(shell->openPanel()))
        panel->reject();
    ui::test::drainEvents();
}

namespace {

// A video's page as the container pushes it.
class PageStub final : public ui::ViewController, public VideoPageShowing {
public:
    explicit PageStub(QString id) : id_(std::move(id)) {}
    std::optional<QString> projectId() const override { return id_; }

private:
    QString id_;
};

class EditorsStub final : public EditorPresenting {
public:
    void presentEditor(const QString& editId, ui::ViewController*) override { opened << editId; }
    QStringList opened;
};

} // namespace

TEST_F(MacShellWindowTest, TheContainerOpensDestinationsFromAnySection)
{
    // A container of its own over the same services, with pages and editors that record.
    auto editors = std::make_shared<EditorsStub>();
    auto dependencies = macShellDependencies(services, SignedInReads::quiet()).main;
    dependencies.editors = editors;
    dependencies.screens.videoPage = [](QString id) -> ui::ViewController* { return new PageStub(std::move(id)); };
    auto* main = new MainController(dependencies, QStringLiteral("account"), MainChrome::sidebar);
    std::vector<MainSection> told;
    QStringList order;
    main->onSectionChange = [&](const MainSection& section) {
        told.push_back(section);
        order << QStringLiteral("section");
    };
    main->view()->resize(1000, 700);

    // showSection with the root already alone leaves the stack; the inset still lands.
    main->toolbarLeadingInset = 52;
    auto* before = main->navigation()->viewControllers().front();
    main->showSection(main->home(), MainSection::yourVideos());
    EXPECT_EQ(main->navigation()->viewControllers().front(), before);
    EXPECT_EQ(main->home()->desktopToolbar()->leadingInset(), 52);
    EXPECT_TRUE(told.empty());

    // Another folder while a folder shows: a new root, the new section told.
    main->choose(MainSection::folder(kZermatt));
    auto* zermatt = main->navigation()->viewControllers().front();
    main->choose(MainSection::folder(kAlps));
    EXPECT_NE(main->navigation()->viewControllers().front(), zermatt);
    EXPECT_EQ(told.back(), MainSection::folder(kAlps));

    // A video while the library shows: home at the root, the page above it, not animated
    // (no window).
    main->choose(MainSection::library());
    EXPECT_TRUE(dynamic_cast<LibraryViewController*>(main->navigation()->viewControllers().front()))
        << "the library section shows the library screen";
    told.clear();
    main->open(PelloraPushDestination::video(kVideo));
    EXPECT_EQ(told, std::vector<MainSection>{MainSection::yourVideos()});
    ASSERT_EQ(main->navigation()->viewControllers().size(), 2u);
    EXPECT_EQ(main->navigation()->viewControllers().front(), main->home());
    EXPECT_EQ(dynamic_cast<PageStub*>(main->navigation()->topViewController())->projectId(), kVideo);
    EXPECT_FALSE(main->navigation()->isInTransition());

    // An edit while a folder shows: your videos first, then the editor window.
    main->choose(MainSection::folder(kZermatt));
    told.clear();
    editors->opened.clear();
    main->onSectionChange = [&](const MainSection& section) {
        told.push_back(section);
        EXPECT_TRUE(editors->opened.isEmpty());
    };
    main->open(PelloraPushDestination::edit(QStringLiteral("e1")));
    EXPECT_EQ(told, std::vector<MainSection>{MainSection::yourVideos()});
    EXPECT_EQ(editors->opened, QStringList{"e1"});

    // nearestMainController: through a parent, through a presenter, and none outside.
    auto* page = new PageStub(kVideo);
    main->navigation()->pushViewController(page, false);
    EXPECT_EQ(MainController::nearestMainController(page), main);
    EXPECT_EQ(MainController::nearestMainController(shell), shell->mainContainer());
    ui::ViewController outside;
    EXPECT_EQ(MainController::nearestMainController(&outside), nullptr);
    delete main;
}

TEST_F(MacShellWindowTest, RenamingASelectionNeedsExactlyOnePickedVideo)
{
    auto model = home()->viewModel();
    EXPECT_FALSE(shell->canRenameSelection());
    model->setPicking(true);
    EXPECT_FALSE(shell->canRenameSelection());
    model->clickVideo(kVideo, HomeViewModel::Click::toggle);
    settle();
    EXPECT_TRUE(shell->canRenameSelection());
    shell->renameSelection();
    settle();
    EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("prompt.name")));
    // While a prompt is up over the home screen, the shell's own commands still go; a
    // sheet over the shell stops them.
    auto* sheet = new ui::ViewController;
    shell->present(sheet, false);
    EXPECT_FALSE(shell->canRenameSelection());
    EXPECT_FALSE(shell->canUploadFiles());
    shell->dismiss(false);
    ui::test::drainEvents();
}

TEST_F(MacShellWindowTest, TheSafeAreaLineIsLoggedOncePerShell)
{
    EXPECT_EQ(shownLines, 1);
    runtime::test::LogCapture again;
    window->hide();
    ui::test::drainEvents();
    window->show();
    ui::test::drainEvents();
    EXPECT_EQ(again.count(QStringLiteral("window safe area insets top")), 0);
}

TEST_F(MacShellWindowTest, AFolderScreenGoneFromTheLibraryLeavesOnlyItself)
{
    HomeFactory factory{{.library = services->library,
                         .clips = services->clips,
                         .overlays = SignedInReads::quiet().overlays,
                         .edits = SignedInReads::quiet().edits,
                         .posters = services->posters,
                         .defaults = services->sessionDefaults->defaults,
                         .theme = *services->theme,
                         .screens = {}}};
    auto* top = factory.make(std::nullopt, HomeLayout::sidebar);
    auto* navigation = new ui::NavigationController(top);
    navigation->view()->resize(900, 700);

    // A folder opened from home comes above it, with the same layout.
    top->viewModel()->openFolder(kZermatt);
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    auto* zermatt = dynamic_cast<HomeViewController*>(navigation->topViewController());
    ASSERT_TRUE(zermatt);
    EXPECT_EQ(zermatt->viewModel()->layout(), HomeLayout::sidebar);
    auto* page = new PageStub(kVideo);
    navigation->pushViewController(page, false);

    // The folder deleted through sync: its screen goes, the page above it stays, in order.
    service.library.putRow(R"({"domain":"video_folder","id":")" + kZermatt.toStdString() + R"(","version":2,"deleted":true})");
    runtime::test::runTask([&] { return services->librarySync->refresh(); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return navigation->viewControllers().size() == 2; }));
    EXPECT_EQ(navigation->viewControllers(), (std::vector<ui::ViewController*>{top, page}));
    EXPECT_FALSE(navigation->isInTransition());

    // A folder screen at the root of a stack never leaves it.
    auto* rootFolder = factory.make(kAlps, HomeLayout::sidebar);
    auto* alone = new ui::NavigationController(rootFolder);
    service.library.putRow(R"({"domain":"video_folder","id":")" + kAlps.toStdString() + R"(","version":2,"deleted":true})");
    runtime::test::runTask([&] { return services->librarySync->refresh(); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return !services->library->state().folder(kAlps); }));
    ui::test::drainEvents();
    EXPECT_EQ(alone->viewControllers(), std::vector<ui::ViewController*>{rootFolder});
    delete alone;
    delete navigation;
}

TEST_F(MacShellWindowTest, MakeAVideoFromHomeOpensTheWindowsMoviePanelForTheShownFolder)
{
    shell->mainContainer()->choose(MainSection::folder(kZermatt));
    auto* folderHome = dynamic_cast<HomeViewController*>(shell->mainContainer()->navigation()->topViewController());
    ASSERT_TRUE(folderHome);
    folderHome->viewModel()->makeVideo();
    ASSERT_TRUE(shell->panels() && shell->panels()->waiting());
    EXPECT_EQ(shell->panels()->waiting()->kind, UploadPanels::Kind::files);
    EXPECT_EQ(shell->panels()->waiting()->target, DropTarget::library(kZermatt));
    // The sidebar's button does the same.
    shell->mainContainer()->choose(MainSection::yourVideos());
    ui::test::tap(shell->sidebar()->makeVideoButton(), QPointF(shell->sidebar()->makeVideoButton()->rect().center()));
    EXPECT_EQ(shell->panels()->waiting()->target, DropTarget::library(std::nullopt));
    if (auto* panel = qobject_cast<QFileDialog*>(shell->openPanel()))
        panel->reject();
    ui::test::drainEvents();
}

TEST_F(MacShellWindowTest, HomesMoveToFolderOpensTheSheetThatMovesTheVideo)
{
    home()->viewModel()->moveVideoToFolder(kVideo);
    settle();
    auto* sheet = dynamic_cast<ui::NavigationController*>(home()->presentedViewController());
    ASSERT_TRUE(sheet) << "the move sheet over home";
    auto* screen = dynamic_cast<MoveToFolderViewController*>(sheet->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->navigationItem().title, QStringLiteral("Move “Morning run”"));
    auto* place = sheet->view()->findChild<QWidget*>(QStringLiteral("moveToFolder.place.") + kZermatt);
    ASSERT_TRUE(place);
    ui::test::tap(place, QRectF(place->rect()).center());
    settle();
    auto* move = sheet->view()->findChild<QWidget*>(QStringLiteral("moveToFolder.move"));
    ASSERT_TRUE(move);
    ui::test::tap(move, QRectF(move->rect()).center());
    ASSERT_TRUE(runtime::test::runUntil([&] {
        const auto state = services->library->state();
        return std::any_of(state.projects.begin(), state.projects.end(),
                           [&](const auto& video) { return video.id == kVideo && video.folderId == kZermatt; });
    }));
    ASSERT_TRUE(runtime::test::runUntil([&] { return !home()->presentedViewController(); }));
}


// The main window holds at every text size, switched while it shows: at the default
// size (light and dark), the largest standard size and the largest accessibility size,
// nothing of the sidebar, Your Videos with a folder open, a folder, Earnings or a video's
// page is cut, runs out of its parent or lies over its neighbour. Each is kept as a
// picture under TOVO_SCREENSHOT_DIR.
TEST_F(MacShellWindowTest, EveryScreenOfTheWindowHoldsAtEachTextSize)
{
    auto* main = shell->mainContainer();
    shell->setExpanded(kAlps, true);
    shell->setExpanded(kBern, true);
    const auto walk = [&](const char* screen, const ui::test::WalkedLook& shot) {
        settle();
        const QStringList faults = PelloraUI::testing::kitLayoutFaults(
            window, {.isOverlay = [](const QWidget* view) {
                // The script tiles reach past their section's sides, over its foot.
                return view->objectName() == QStringLiteral("earnings.scripts.tiles");
            }});
        EXPECT_TRUE(faults.isEmpty()) << screen << " at " << shot.name << ":\n"
                                      << faults.join(QLatin1Char('\n')).toStdString();
        ui::test::saveScreenshot(ui::test::render(window), QStringLiteral("main-window-%1-%2").arg(screen, shot.name));
    };
    for (const auto& shot : ui::test::walkedLooks()) {
        // The desktop's dark look, as the application follows it (its theme is the system's).
        ui::test::useLook(shot);
        main->choose(MainSection::yourVideos());
        walk("your-videos", shot);
        main->choose(MainSection::folder(kChur));
        auto* folder = dynamic_cast<HomeViewController*>(main->navigation()->topViewController());
        ASSERT_TRUE(folder) << "Chur's home on screen";
        const std::vector<QString>& texts = folder->status()->shown();
        EXPECT_NE(std::find(texts.begin(), texts.end(), QStringLiteral("Nothing here yet")), texts.end())
            << "Chur's home shows its empty state";
        walk("folder", shot);
        // Until the user answers, a visit asks about the cha-ching first (a moment after
        // the screen shows): waited for whenever the permission says it asks.
        const bool asks = runtime::test::runTask([&] { return services->notificationPermission->shouldAsk(); });
        main->choose(MainSection::earnings());
        ASSERT_TRUE(runtime::test::runUntil([&] { return !main->isReadingEarnings(); }));
        if (asks) {
            QWidget* notNow = nullptr;
            ASSERT_TRUE(runtime::test::runUntil([&] {
                notNow = window->findChild<QWidget*>(QStringLiteral("notificationAsk.notNow"));
                return notNow != nullptr;
            })) << "the cha-ching was not asked about";
            walk("earnings-notification-ask", shot);
            ui::test::tap(notNow, QPointF(notNow->rect().center()));
            ASSERT_TRUE(runtime::test::runUntil(
                [&] { return !window->findChild<QWidget*>(QStringLiteral("notificationAsk.notNow")); }));
        }
        walk("earnings", shot);
        main->choose(MainSection::yourVideos());
        settle();
        ui::test::tap(tile(), QPointF(tile()->rect().center()));
        MacVideoPageController* page = nullptr;
        ASSERT_TRUE(runtime::test::runUntil([&] {
            page = dynamic_cast<MacVideoPageController*>(main->navigation()->topViewController());
            return page != nullptr;
        }));
        // Its versions list reads "Reading your versions…" until the edits' read ends.
        ASSERT_TRUE(runtime::test::runUntil(
            [&] {
                settle();
                return page->list()->viewModel()->state().edits.load.kind
                    == YDAutoEdits::EditsState::Load::Kind::loaded;
            },
            runtime::test::defaultWait, {}, "the video page's versions to be read"));
        walk("video-page", shot);
    }
}

// The application's toaster follows the window in front: a notice that belongs to no one
// screen (a library problem, a waiting edit's failure) shows over the Settings window or
// an editor window while it is the active one, and over the main window again once the
// user comes back to it.
TEST_F(MacShellWindowTest, WindowToastsShowOverTheWindowThatIsActive)
{
    auto windows = services->windows.lock();
    ASSERT_TRUE(windows);
    auto* registry = dynamic_cast<LiveSceneRequests*>(&windows->scenes());
    ASSERT_TRUE(registry);
    const auto windowOf = [&](WindowSceneDelegate::Kind kind) -> ui::Window* {
        for (SceneSession* session : registry->sessions())
            if (session->connected && session->delegate && session->delegate->kind() == kind && session->window)
                return session->window;
        return nullptr;
    };
    const auto activeIs = [](QWidget* shown) {
        return runtime::test::runUntil([shown] { return shown && QGuiApplication::focusWindow() == shown->windowHandle(); });
    };
    // Where a window toast shows: the toaster's layer, over its window, holding the card.
    const auto toastOver = [&](QWidget* expected, const char* text) {
        services->toaster->showInWindow(PelloraUI::PelloraToast::error(QString::fromLatin1(text)));
        ui::test::drainEvents();
        auto* layer = services->toaster->window();
        auto* card = services->toaster->showing();
        EXPECT_TRUE(layer && layer->appWindow() == expected) << text;
        EXPECT_TRUE(card && layer && layer->isAncestorOf(card) && card->isVisible()) << text;
        EXPECT_TRUE(card && card->window() == expected) << text;
    };

    window->activateWindow();
    ASSERT_TRUE(activeIs(window));
    toastOver(window, "The main window's");

    windows->showSettings(window);
    ASSERT_TRUE(runtime::test::runUntil([&] { return windowOf(WindowSceneDelegate::Kind::settings) != nullptr; }));
    ui::Window* settings = windowOf(WindowSceneDelegate::Kind::settings);
    ASSERT_TRUE(activeIs(settings));
    toastOver(settings, "Settings'");

    windows->presentEditor(QStringLiteral("4e2a9c1d-7b3f-4c8e-9a5d-2f1e0b6c7d8a"), shell);
    ASSERT_TRUE(runtime::test::runUntil([&] { return windowOf(WindowSceneDelegate::Kind::editor) != nullptr; }));
    ui::Window* editor = windowOf(WindowSceneDelegate::Kind::editor);
    ASSERT_TRUE(activeIs(editor));
    toastOver(editor, "The editor's");

    window->activateWindow();
    ASSERT_TRUE(activeIs(window));
    toastOver(window, "The main window's again");
    settings->activateWindow();
    ASSERT_TRUE(activeIs(settings));
    toastOver(settings, "Settings' again");
}

} // namespace mac_shell_window

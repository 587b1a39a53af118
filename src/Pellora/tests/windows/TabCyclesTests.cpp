// Tab both ways on every screen a new user walks on the first and the second day: Home
// with its videos (and then with "Continue editing" above them), a video's page with a
// version and Settings' tabs. A cycle of Tab visits every stop once, whatever had the focus
// last, Shift+Tab visits the same stops in the reverse order, and the parts the keys could
// once not reach are stops: the videos' grid, the video's Footage after a version had the
// focus, a version's own Open in Editor and menu.

#include "Pellora/desktop/windows/MacSettingsTab.h"
#include "Pellora/desktop/windows/MacWindows.h"
#include "Pellora/home/HomeRouting.h"
#include "Pellora/home/HomeViewController.h"
#include "Pellora/shell/AppEditorWindows.h"
#include "Pellora/shell/AppRoot.h"
#include "Pellora/testing/SampleVideo.h"
#include "Pellora/tests/hub/AppServicesFixture.h"
#include "Pellora/windows/MacShellController.h"
#include "Pellora/windows/MacVideoPageController.h"
#include "Pellora/windows/MacWelcomeViewController.h"
#include "platform/json/Json.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/collections/CollectionView.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QApplication>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;

// Named: these test files share unity batches.
namespace tab_cycles {

namespace {

const QString kEdit = QStringLiteral("5d0c9e8b-1a2b-4c3d-8e9f-0a1b2c3d4e5f");

// The stop the focus is on: the focused view's name (else what it reads as) and, on a
// list, its focused item.
QString stopOf(QWidget* window)
{
    QWidget* focus = window->focusWidget();
    if (!focus)
        return QStringLiteral("(nothing)");
    QString name = focus->objectName();
    if (const auto* view = dynamic_cast<const ui::View*>(focus); name.isEmpty() && view)
        name = QStringLiteral("\"") + view->accessibilityLabel() + QStringLiteral("\"");
    if (auto* list = dynamic_cast<ui::CollectionView*>(focus))
        name += QStringLiteral(" @ ") + list->focusedItem();
    return name;
}

// One cycle of Tab (Shift+Tab when `back`) from the focus: the stops until the first one
// comes round again, at most `most` presses.
QStringList cycleOf(QWidget* window, bool back, int most = 60)
{
    const QString start = stopOf(window);
    QStringList walked{start};
    for (int press = 0; press < most; ++press) {
        ui::test::typeKey(window, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        runtime::test::drainEvents(2);
        const QString now = stopOf(window);
        if (now == start)
            return walked;
        walked << now;
    }
    walked << QStringLiteral("(no way round)");
    return walked;
}

// Both cycles from the focus: each stop once, and Shift+Tab's the reverse of Tab's.
QStringList bothWays(QWidget* window)
{
    const QStringList forward = cycleOf(window, false);
    const QStringList backward = cycleOf(window, true);
    EXPECT_EQ(QSet<QString>(forward.begin(), forward.end()).size(), forward.size()) << forward.join(QStringLiteral(" | ")).toStdString();
    QStringList reversed{forward.front()};
    for (qsizetype at = forward.size() - 1; at > 0; --at)
        reversed << forward[at];
    EXPECT_EQ(backward, reversed) << backward.join(QStringLiteral(" | ")).toStdString();
    return forward;
}

bool holds(const QStringList& stops, const QString& stop) { return stops.contains(stop); }

class TabCyclesTest : public AppServicesFixture {
protected:
    TabCyclesTest() : AppServicesFixture(AppStandIn::Options{.seed = SampleVideo::addTo}) {}

    void SetUp() override
    {
        make(std::nullopt, AppEditorWindows::makingInto(editors));
        window = new ui::Window;
        window->resize(1440, 900);
        root = std::make_unique<AppRoot>(window, services, nullptr, RootScreenMakers::standard(services, editors));
        root->start();
        services->start();
        ASSERT_TRUE(runtime::test::runUntil([&] { return root->shown() == RootScreen::signIn(); }));
        static_cast<MacWelcomeViewController*>(window->rootViewController())->viewModel().signIn();
        ASSERT_TRUE(runtime::test::runUntil([&] { return root->shown() && root->shown()->kind == RootScreen::Kind::main; }));
        shell = dynamic_cast<MacShellController*>(window->rootViewController());
        ASSERT_TRUE(shell);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(runtime::test::runUntil([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }));
        ASSERT_TRUE(syncUntil([&] { return home()->collection()->indexPath(videoItem()).has_value(); }));
        settle();
    }
    void TearDown() override
    {
        root.reset();
        editors.reset();
        delete window;
    }

    HomeViewController* home() { return shell->mainContainer()->home(); }
    static QString videoItem() { return HomeViewController::itemId(HomeItem::video(SampleVideo::videoId)); }
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            runtime::test::drainEvents();
            if (auto* list = home()->collection())
                list->layoutCellsNow();
        }
    }
    // A ready version of the sample video, as the service holds one cut the day before.
    void putVersion()
    {
        json::Json clipIds = json::Json::array();
        for (const QString& id : SampleVideo::clipIds)
            clipIds.push_back(id.toStdString());
        service.library.putEdit(json::dump(json::Json{{"id", kEdit.toStdString()},
                                                      {"name", "Beach day"},
                                                      {"state", "ready"},
                                                      {"clipIds", clipIds},
                                                      {"projectId", SampleVideo::videoId.toStdString()},
                                                      {"options", {{"auto", true}, {"overlapAudio", false}, {"removeFillers", true},
                                                                   {"reorder", false}, {"captions", false}}},
                                                      {"progress", {{"clipsReady", 2}, {"clipsTotal", 2}}},
                                                      {"version", 1},
                                                      {"createdAt", "2025-01-02T03:04:05Z"},
                                                      {"updatedAt", "2025-01-02T03:04:05Z"}}));
    }

    ui::Window* window = nullptr;
    std::shared_ptr<AppEditorWindows> editors;
    std::unique_ptr<AppRoot> root;
    MacShellController* shell = nullptr;
};

} // namespace

TEST_F(TabCyclesTest, HomeOnTheFirstAndSecondDayAndAVideosPageGoRoundEveryStopBothWays)
{
    ui::test::typeKey(window, Qt::Key_F5); // the user works by keyboard
    auto* grid = home()->collection();
    grid->setFocus(Qt::TabFocusReason);
    const QString videos = QStringLiteral("home.collection @ ") + videoItem();
    const QStringList firstDay = bothWays(window);
    EXPECT_TRUE(holds(firstDay, videos)) << firstDay.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(holds(firstDay, QStringLiteral("home.findVideo")));

    // The second day: "Continue editing" above the videos, each a stop of its own.
    putVersion();
    ASSERT_TRUE(syncUntil([&] { return grid->indexPath(HomeSections::toRaw(HomeSection::continueEditing)).has_value(); }));
    settle();
    grid->setFocus(Qt::OtherFocusReason);
    grid->setFocusedItem(videoItem()); // the arrows were on the grid last
    const QStringList secondDay = bothWays(window);
    EXPECT_TRUE(holds(secondDay, QStringLiteral("home.collection @ ") + HomeSections::toRaw(HomeSection::continueEditing)))
        << secondDay.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(holds(secondDay, videos)) << secondDay.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(secondDay.size(), firstDay.size() + 1);

    // The video's page, a version in it: after the version had the focus, Footage is
    // still a stop, and so are the version's own Open in Editor and menu.
    grid->setFocus(Qt::TabFocusReason);
    grid->setFocusedItem(videoItem());
    ui::test::typeKey(window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    auto* stack = shell->mainContainer()->navigation();
    ASSERT_TRUE(runtime::test::runUntil([&] { return dynamic_cast<MacVideoPageController*>(stack->topViewController()); }));
    ui::CollectionView* parts = nullptr;
    const QString version = QStringLiteral("edits.version.") + kEdit;
    ASSERT_TRUE(runtime::test::runUntil([&] {
        settle();
        parts = window->findChild<ui::CollectionView*>(QStringLiteral("edits.list"));
        return parts && window->findChild<QWidget*>(version);
    }));
    parts->setFocus(Qt::TabFocusReason);
    parts->setFocusedItem(QStringLiteral("edit:") + kEdit); // the version had the focus last
    ASSERT_EQ(parts->focusedItem(), QStringLiteral("edit:") + kEdit);
    const QStringList page = bothWays(window);
    const QString joined = page.join(QStringLiteral(" | "));
    EXPECT_TRUE(holds(page, QStringLiteral("edits.list @ footage"))) << joined.toStdString();
    // The version's row, then its own controls.
    const qsizetype row = page.indexOf(QStringLiteral("edits.list @ edit:") + kEdit);
    ASSERT_GE(row, 0) << joined.toStdString();
    ASSERT_LT(row + 2, page.size());
    EXPECT_EQ(page[row + 1], QStringLiteral("edits.openInEditor")) << joined.toStdString();
    EXPECT_EQ(page[row + 2], QStringLiteral("\"More\"")) << joined.toStdString();
    EXPECT_EQ(page.filter(QStringLiteral("edits.list")).size(), 2) << "the video's parts and the versions";
}

// Settings' tabs, each walked both ways once it shows.
TEST_F(AppServicesFixture, SettingsTabsGoRoundEveryStopBothWays)
{
    std::shared_ptr<AppEditorWindows> editors;
    make(std::nullopt, AppEditorWindows::makingInto(editors));
    services->session->keep(signedIn(accountA));
    runtime::test::drainEvents(3);
    editors->windows()->showSettings(nullptr);
    runtime::test::drainEvents(3);
    MacSettingsShowing* settings = editors->windows()->settings();
    ASSERT_TRUE(settings);
    ui::Window* window = nullptr;
    for (SceneSession* session : editors->scenes()->sessions())
        if (session->connected && session->delegate && session->delegate->kind() == WindowSceneDelegate::Kind::settings)
            window = session->window;
    ASSERT_TRUE(window);
    window->activateWindow();
    ASSERT_TRUE(runtime::test::runUntil([&] { return QApplication::activeWindow() == window; }));
    ui::test::typeKey(window, Qt::Key_F5); // the user works by keyboard
    for (const MacSettingsTab tab : MacSettingsTabInfo::allCases()) {
        if (!settings->shows(tab))
            continue;
        SCOPED_TRACE(MacSettingsTabInfo::toRaw(tab).toStdString());
        settings->show(tab);
        runtime::test::drainEvents(5);
        if (!window->focusWidget())
            ui::test::typeKey(window, Qt::Key_Tab);
        const QStringList stops = bothWays(window);
        // Every shown tab's button is a stop of each tab's cycle.
        for (const MacSettingsTab each : MacSettingsTabInfo::allCases())
            if (settings->shows(each))
                EXPECT_TRUE(holds(stops, QStringLiteral("com.yarrowdune.vovuzu.settings.") + MacSettingsTabInfo::toRaw(each)))
                    << stops.join(QStringLiteral(" | ")).toStdString();
    }
}

} // namespace tab_cycles

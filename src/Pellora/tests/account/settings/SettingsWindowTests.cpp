// The Settings window's tabs and way in, and the update-required floor: the tabs shown
// for the Search & Editor setting, the window opening on the tab shown last, the item
// inserted and removed in place with the window resized, a click on the selected tab
// doing nothing, pages kept, the origin kept across tabs; a second request raising the
// open window; covers over every window, one check for a required ask published twice,
// presses reaching only the covers, nothing for an offered ask.
#include "Pellora/desktop/windows/MacUpdateFloor.h"
#include "Pellora/desktop/windows/MacWindows.h"
#include "Pellora/account/settings/MacSettingsFactory.h"
#include "Pellora/desktop/windows/MacSettingsTab.h"
#include "Pellora/account/settings/SettingsTabsController.h"
#include "Pellora/account/settings/UpdatesTabViewController.h"
#include "Pellora/tests/account/SettingsFakes.h"

#include "PelloraCore/testing/FakeSessionClient.h"
#include "PelloraUI/lists/PelloraGroupView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/LogCapture.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QAction>
#include <QLineEdit>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace Pellora;
using Tab = MacSettingsTab;

namespace {

// A new theme that follows the system's look, for tests that do not compare colours.
YDDesignSystem::ComponentTheme theme()
{
    return YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::system));
}

// Stands in for the application's scenes: it opens nothing and writes each request as one line,
// such as "activate s1", so a test can compare what was asked for. closeEditor() is not recorded.
class Scenes final : public SceneRequesting {
public:
    std::vector<EditorWindow> editorWindows() const override { return {}; }
    std::optional<QString> mainSessionId() const override { return std::nullopt; }
    std::optional<QString> settingsSessionId() const override { return settings; }
    void activate(const QString& sessionId, ui::Window*) override { calls << "activate " + sessionId; }
    void request(std::optional<UserActivity> activity, ui::Window*) override { calls << "request " + activity.value_or(UserActivity{}).type; }
    void close(const QString& sessionId) override { calls << "close " + sessionId; }
    void closeEditor(const QString&) override {}
    // Set by a test to say that a Settings window is open under this id. While it is empty,
    // showSettings() has to request a new one.
    std::optional<QString> settings;
    QStringList calls;
};

TEST(SettingsTabs, TheShownListFollowsTheSettingAndEveryIdentifierIsPrefixed)
{
    EXPECT_EQ(MacSettingsTabs::shownTabs(false), (std::vector<Tab>{Tab::account, Tab::updates, Tab::help}));
    EXPECT_EQ(MacSettingsTabs::shownTabs(true), (std::vector<Tab>{Tab::account, Tab::searchAndEditor, Tab::updates, Tab::help}));
    // The round trip through fromToolbarIdentifier() keeps the two directions in step for all
    // tabs, so a new tab known to just one of them fails here.
    for (Tab tab : MacSettingsTabInfo::allCases()) {
        EXPECT_EQ(MacSettingsTabInfo::toolbarIdentifier(tab), "com.yarrowdune.vovuzu.settings." + MacSettingsTabInfo::toRaw(tab));
        EXPECT_EQ(MacSettingsTabInfo::fromToolbarIdentifier(MacSettingsTabInfo::toolbarIdentifier(tab)), tab);
    }
    EXPECT_EQ(MacSettingsFactory::versionText("2.3", "418"), QStringLiteral("Version 2.3 (418)"));
    // An empty build number keeps its brackets; the text is not shortened.
    EXPECT_EQ(MacSettingsFactory::versionText("2.3", ""), QStringLiteral("Version 2.3 ()"));
}

// Opens a bare Settings window whose pages are empty controllers, so the tests see the tabs, sizes
// and selection and none of the pages' content.
class SettingsWindowTest : public ::testing::Test {
protected:
    std::shared_ptr<Scenes> scenes = std::make_shared<Scenes>();
    std::shared_ptr<MacWindows> windows = std::make_shared<MacWindows>(
        scenes,
        std::make_shared<PelloraCore::testing::FakeSessionClient>(PelloraCore::SessionState::signedIn(QStringLiteral("a"))));
    // The switch for the Search & Editor tab. A test sends to it before open() to choose the
    // starting tabs, or afterwards to change them in the open window.
    runtime::CurrentValueSubject<bool> hasRows{true};
    // Counts how often each page was built, which shows whether a page is kept or made again.
    std::map<Tab, int> made;
    std::unique_ptr<ui::Window> window;
    // A QPointer, so it turns null if the controller is deleted together with its window and does
    // not dangle between two calls of open().
    QPointer<SettingsTabsController> tabs;

    void open(Tab first, std::optional<YDDesignSystem::ComponentTheme> theme = std::nullopt)
    {
        SettingsTabsController::Dependencies deps{
            .makeTab = [this](Tab tab) {
                ++made[tab];
                return new ui::ViewController();
            },
            .searchAndEditorHasRows = {[subject = hasRows] { return subject.value(); }, hasRows.publisher()},
            .windows = windows,
            .theme = std::move(theme)};
        // Assigning here destroys the window of an earlier open(), so a test may call open() in a
        // loop and have just one window at a time.
        window = std::make_unique<ui::Window>();
        tabs = new SettingsTabsController(deps, first);
        window->setRootViewController(tabs);
        tabs->attach(window.get());
        window->show();
        runtime::test::drainEvents();
    }

    // Reads the toolbar's actions from left to right, so comparing the result checks the order as
    // well as the set.
    std::vector<QString> itemIds() const
    {
        std::vector<QString> ids;
        for (QAction* action : tabs->toolbar()->actions())
            ids.push_back(action->data().toString());
        return ids;
    }
};

TEST_F(SettingsWindowTest, OpensOnTheTabShownLastUnlessItIsNoLongerShown)
{
    struct Case {
        bool hasRows;
        Tab last;
        Tab opens;
    };
    // The middle case is the fallback: Search & Editor was shown last but has no rows now, so the
    // window opens on Account. Help is unaffected by the same setting.
    for (const Case& c : {Case{true, Tab::searchAndEditor, Tab::searchAndEditor}, Case{false, Tab::searchAndEditor, Tab::account},
                          Case{false, Tab::help, Tab::help}}) {
        hasRows.send(c.hasRows);
        open(c.last);
        EXPECT_EQ(tabs->selectedTab(), c.opens);
        // The tab really opened is written back to windows, so after a fallback the remembered tab
        // is one that the window can show.
        EXPECT_EQ(windows->settingsTab, c.opens);
        EXPECT_EQ(window->size(), tabs->windowSize(c.opens));
        EXPECT_TRUE(tabs->item(c.opens)->isChecked());
    }
}

TEST_F(SettingsWindowTest, TheSearchItemFollowsTheSettingInPlaceAndTheWindowResizes)
{
    open(Tab::searchAndEditor);
    // Takes away the very tab that is shown: the selection has to fall back to Account and the
    // window must take that tab's size.
    hasRows.send(false);
    runtime::test::drainEvents();
    EXPECT_EQ(itemIds().size(), 3u);
    EXPECT_EQ(tabs->selectedTab(), Tab::account);
    const int bar = tabs->toolbar()->sizeHint().height();
    EXPECT_EQ(window->size(), QSize(680, 378 + bar));

    // The other direction, with a different tab selected: the item returns to its second place,
    // not to the end, and Help stays selected.
    tabs->show(Tab::help);
    hasRows.send(true);
    runtime::test::drainEvents();
    EXPECT_EQ(itemIds(), (std::vector<QString>{MacSettingsTabInfo::toolbarIdentifier(Tab::account),
                                                 MacSettingsTabInfo::toolbarIdentifier(Tab::searchAndEditor),
                                                 MacSettingsTabInfo::toolbarIdentifier(Tab::updates),
                                                 MacSettingsTabInfo::toolbarIdentifier(Tab::help)}));
    EXPECT_EQ(tabs->selectedTab(), Tab::help);
}

// The tab shown is marked in the toolbar, in the light look and the dark: its button sits
// on a fill the others lack, and the mark follows the tab the user picks.
TEST_F(SettingsWindowTest, TheSelectedTabIsMarked)
{
    for (const auto look : {YDDesignSystem::AppTheme::light, YDDesignSystem::AppTheme::dark}) {
        SCOPED_TRACE(int(look));
        open(Tab::account, YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::provider(look)));
        // Draws the toolbar anew at each call and reads one pixel, 6 in from the button's left
        // edge and halfway down, where the marking fill shows and nothing else is drawn.
        const auto corner = [this](Tab tab) {
            QWidget* button = tabs->toolbar()->widgetForAction(tabs->item(tab));
            const QImage image = ui::test::render(tabs->toolbar());
            // Inside the rounded corner's reach, clear of the symbol and the label.
            return image.pixelColor(button->geometry().topLeft() + QPoint(6, button->height() / 2));
        };
        EXPECT_NE(corner(Tab::account), corner(Tab::updates));
        // Kept from before the click, so that afterwards both halves can be checked: Updates no
        // longer has this colour, and Account now has exactly it.
        const QColor unmarked = corner(Tab::updates);
        ui::test::saveScreenshot(ui::test::render(tabs->toolbar()),
                                 QStringLiteral("settings-tabs-%1").arg(look == YDDesignSystem::AppTheme::dark ? "dark" : "light"));
        tabs->pick(tabs->item(Tab::updates));
        runtime::test::drainEvents();
        EXPECT_NE(corner(Tab::updates), unmarked);
        EXPECT_EQ(corner(Tab::account), unmarked);
    }
}

TEST_F(SettingsWindowTest, TheSelectedTabsClickDoesNothingAndPagesAreKept)
{
    open(Tab::help);
    const QPoint origin = window->pos();
    // Set up before the first pick, as the counts below rest on what is logged from here on. The
    // first pick must add no "shows" line.
    runtime::test::LogCapture log;
    tabs->pick(tabs->item(Tab::help));
    EXPECT_EQ(runtime::test::LogCapture::count(QStringLiteral("settings: shows")), 0);

    ui::ViewController* help = tabs->page(Tab::help);
    tabs->pick(tabs->item(Tab::updates));
    EXPECT_EQ(runtime::test::LogCapture::count(QStringLiteral("settings: shows updates")), 1);
    // The Updates page is 190 high, and the toolbar comes on top of that.
    EXPECT_EQ(window->size().height(), 190 + tabs->toolbar()->sizeHint().height());
    EXPECT_EQ(window->pos(), origin);
    tabs->pick(tabs->item(Tab::help));
    EXPECT_EQ(tabs->page(Tab::help), help);
    // The same pointer and a count of 1 together show that Help was kept while Updates was shown,
    // and not built again on the way back.
    EXPECT_EQ(made[Tab::help], 1);
    // Kept pages are not all children at once: only the page shown is, though the Updates page was
    // built as well.
    EXPECT_EQ(tabs->childViewControllers(), std::vector<ui::ViewController*>{help});
}

TEST_F(SettingsWindowTest, ASecondRequestRaisesTheOpenWindowOnTheTabShownLast)
{
    // No Settings session exists yet, so the call must ask for a new scene and has nothing to
    // activate.
    windows->showSettings(nullptr);
    EXPECT_EQ(scenes->calls, QStringList{"request " + settingsActivityType});

    scenes->settings = QStringLiteral("s1");
    open(Tab::account);
    windows->setSettings(tabs, tabs);
    // Set after open(), because opening writes its own tab here and would replace the value.
    windows->settingsTab = Tab::updates;
    windows->showSettings(nullptr);
    EXPECT_EQ(tabs->selectedTab(), Tab::updates);
    EXPECT_EQ(scenes->calls.last(), QStringLiteral("activate s1"));

    // A tab the window does not show leaves it where it is.
    hasRows.send(false);
    runtime::test::drainEvents();
    // With its rows gone the Search & Editor tab is not in the window, so the remembered tab
    // cannot be shown and the selection must stay on Updates.
    windows->settingsTab = Tab::searchAndEditor;
    windows->showSettings(nullptr);
    EXPECT_EQ(tabs->selectedTab(), Tab::updates);
}


// Gives the floor three shown windows, each with a text field, and drives it through apply()
// directly, as no gate is passed in.
class UpdateFloorTest : public ::testing::Test {
protected:
    std::shared_ptr<Pellora::testing::FakeUpdates> updates = std::make_shared<Pellora::testing::FakeUpdates>();
    std::vector<std::unique_ptr<ui::Window>> windows;
    std::shared_ptr<MacUpdateFloor> floor;

    void SetUp() override
    {
        for (int n = 0; n < 3; ++n) {
            auto window = std::make_unique<ui::Window>();
            window->resize(640, 480);
            auto* field = new QLineEdit(window.get());
            field->setObjectName(QStringLiteral("typing"));
            window->show();
            windows.push_back(std::move(window));
        }
        // The windows callback reads the fixture's list at each call, so a window added later is
        // seen the next time the floor asks.
        floor = std::make_shared<MacUpdateFloor>(MacUpdateFloor::Dependencies{
            .gate = nullptr, .theme = theme(), .lifecycle = nullptr, .updates = updates, .openURL = {},
            .webDomain = QStringLiteral("tovo.example"), .windows = [this] {
                std::vector<QWidget*> shown;
                for (const auto& window : windows)
                    shown.push_back(window.get());
                return shown;
            }});
        runtime::test::drainEvents();
    }
};

TEST_F(UpdateFloorTest, ARequiredAskTwiceCoversEachWindowOnceAndChecksOnce)
{
    windows[0]->activateWindow();
    // The focus is placed in a field first, since the check that no field has it would otherwise
    // prove nothing.
    windows[0]->findChild<QLineEdit*>()->setFocus();
    floor->apply(PelloraCore::UpdateAsk::required({}));
    floor->apply(PelloraCore::UpdateAsk::required({}));
    // Two asks and three windows give three covers, not six, and one check for updates, not two.
    EXPECT_EQ(floor->covers().size(), 3u);
    EXPECT_EQ(updates->checks, 1);
    for (const auto& window : windows) {
        // childAt() returns the innermost child at the point, which may be the cover or something
        // inside it, so both count. Any other widget there would mean that a press gets past the
        // cover.
        QWidget* hit = window->childAt(window->rect().center());
        ASSERT_NE(hit, nullptr);
        const auto covers = floor->covers();
        EXPECT_TRUE(std::any_of(covers.begin(), covers.end(), [hit](QWidget* cover) { return cover == hit || cover->isAncestorOf(hit); }));
        EXPECT_FALSE(window->findChild<QLineEdit*>()->hasFocus());
    }

    // An offered update is no longer required, so the covers go; repeating it brings none back and
    // starts no further check.
    floor->apply(PelloraCore::UpdateAsk::offered(QStringLiteral("2.4"), {}));
    EXPECT_TRUE(floor->covers().empty());
    floor->apply(PelloraCore::UpdateAsk::offered(QStringLiteral("2.4"), {}));
    EXPECT_TRUE(floor->covers().empty());
    EXPECT_EQ(updates->checks, 1);
}

TEST_F(UpdateFloorTest, AWindowThatComesWhileRequiredIsCoveredToo)
{
    floor->apply(PelloraCore::UpdateAsk::required({}));
    auto later = std::make_unique<ui::Window>();
    later->show();
    windows.push_back(std::move(later));
    // Called again for four windows, three of them already covered. The count of 4 shows that only
    // the new one gets a cover.
    floor->coverWindows();
    EXPECT_EQ(floor->covers().size(), 4u);
    EXPECT_EQ(floor->downloadPage(), QUrl(QStringLiteral("https://tovo.example/mac/")));
}

TEST_F(UpdateFloorTest, ASecondRequiredAskShowsEachWindowsKeptCoverWithItsActionsAndFocusTakenAgain)
{
    auto* action = new QAction(QStringLiteral("Save"), windows[0].get());
    windows[0]->activateWindow();
    QLineEdit* typing = windows[0]->findChild<QLineEdit*>();
    // The first round makes the covers and the second finds those kept from it. Both must meet the
    // same checks, so a cover that is merely shown again without taking focus and actions fails
    // under "kept".
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "made" : "kept");
        typing->setFocus();
        runtime::test::drainEvents();
        floor->apply(PelloraCore::UpdateAsk::required({}));
        const auto covers = floor->covers();
        ASSERT_EQ(covers.size(), 3u);
        for (QWidget* cover : covers) {
            EXPECT_TRUE(cover->isVisible());
            // In the second round windows[1] has been resized to 700 by 500, so its kept cover has
            // to be fitted again and not only shown.
            EXPECT_EQ(cover->size(), cover->window()->size());
        }
        EXPECT_FALSE(action->isEnabled());
        EXPECT_FALSE(typing->hasFocus());

        // With no ask left the covers are withdrawn: hidden but still alive, which is why the
        // pointers taken above can be read afterwards, and the action and the focus are given
        // back.
        floor->apply(std::nullopt);
        runtime::test::drainEvents();
        EXPECT_TRUE(floor->covers().empty());
        for (QWidget* cover : covers)
            EXPECT_FALSE(cover->isVisible());
        EXPECT_TRUE(action->isEnabled());
        EXPECT_TRUE(typing->hasFocus()) << "the focus goes back where it was";
        // A window resized while uncovered gets a cover of its new size next time.
        windows[1]->resize(700, 500);
        runtime::test::drainEvents();
    }
}

TEST(UpdatesTab, WithoutAnUpdaterTheTabShowsTheVersionAlone)
{
    auto updates = std::make_shared<Pellora::testing::FakeUpdates>();
    updates->running = false;
    UpdatesTabViewController tab(updates, MacSettingsFactory::versionText("2.3", "418"), theme());
    // view() is called for its effect alone: the tab is in no window, so nothing else has asked
    // for its view before the rows are read.
    tab.view();
    ASSERT_EQ(tab.group()->rows().size(), 1u);
    EXPECT_EQ(tab.group()->rows()[0].title, QStringLiteral("Version 2.3 (418)"));
    updates->running = true;
    // running is a plain field of the fake and announces nothing, so the tab has to be told to
    // read it again. It then has a switch row besides the version.
    tab.refreshRows();
    ASSERT_EQ(tab.group()->rows().size(), 2u);
    // Works the switch through its row's own callback: the choice must reach the updater, and the
    // rows, read afresh afterwards, must show it as off.
    tab.group()->rows()[0].trailing.changed(false);
    EXPECT_FALSE(updates->automatic);
    EXPECT_FALSE(tab.group()->rows()[0].trailing.isOn);
}

} // namespace

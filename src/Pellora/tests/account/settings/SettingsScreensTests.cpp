// The settings screens drawn offscreen in both looks at the default and the largest text
// size, saved under TOVO_SCREENSHOT_DIR for a person to
// look at: every tab of the Settings window, the deletion sheet with and without the
// earnings card, the support sheet's form, unconfirmed send and confirmation, the cover.
// Each shot also checks what it shows.
#include "Pellora/account/AccountViewController.h"
#include "Pellora/account/DeleteAccountViewController.h"
#include "Pellora/account/SearchAndEditorViewController.h"
#include "Pellora/account/SettingsViewController.h"
#include "Pellora/facts/EarningsEntryWording.h"
#include "Pellora/account/SupportViewController.h"
#include "Pellora/desktop/windows/MacUpdateRequiredViewController.h"
#include "Pellora/account/settings/HelpTabViewController.h"
#include "Pellora/account/settings/MacSettingsFactory.h"
#include "Pellora/account/settings/SettingsTabsController.h"
#include "Pellora/account/settings/UpdatesTabViewController.h"
#include "Pellora/tests/account/SettingsFakes.h"
#include "PelloraCore/testing/FakeAffiliateClient.h"
#include "PelloraCore/testing/FakeSupportClient.h"
#include "PelloraUI/forms/ScriptsTextView.h"

#include "PelloraUI/rows/PelloraCardView.h"
#include "PelloraUI/controls/PelloraFootnote.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/testing/KitLayout.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/Traits.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/LayoutFaults.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "platform/ui/testing/input/SyntheticInput.h"
#include "PelloraUI/lists/PelloraGroupView.h"
#include "PelloraUI/lists/PelloraRowView.h"
#include "PelloraUI/lists/PelloraRowContentView.h"

#include <QClipboard>
#include <QGuiApplication>

#include <QDir>

#include <QApplication>

#include <gtest/gtest.h>

using namespace Pellora;
using Pellora::testing::heldAccount;
using PelloraCore::testing::FakeAccountAPI;
using PelloraCore::testing::FakeAffiliateClient;
using Pellora::testing::HeldApple;
using Pellora::testing::Journal;
using Pellora::testing::RecordingDeleteRouter;
using Pellora::testing::RecordingForgetting;
using Pellora::testing::journaledSession;
using Pellora::testing::RecordingSettingsRouter;

namespace {


// One appearance a screen is drawn in. The flag standard has an effect only while largest is set:
// with largest false, both textSize() and name() ignore it.
struct Look {
    YDDesignSystem::AppTheme theme;
    bool largest;
    // The largest of the standard sizes, in place of the largest accessibility size.
    bool standard = false;
    ui::ContentSizeCategory textSize() const
    {
        // The three sizes in use: {light, false} gives large, {light, true} gives the largest
        // accessibility size, and {light, true, true} gives extraExtraExtraLarge.
        if (!largest)
            return ui::ContentSizeCategory::large;
        return standard ? ui::ContentSizeCategory::extraExtraExtraLarge : ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge;
    }
    QString name() const
    {
        // The name ends each screenshot's file name, so two looks in one list must not share it,
        // or the later picture takes the earlier one's name. {dark, true} gives "dark-largest" and
        // {light, true, true} gives "light-largest-standard".
        return QString(theme == YDDesignSystem::AppTheme::dark ? "dark" : "light") +
               (largest ? (standard ? "-largest-standard" : "-largest") : "-default");
    }
};

// The fixture keeps the fakes a screen talks to, the theme in use and the windows made by show().
// A test calls use() before it builds anything, since the screens are built from *theme, which is
// null until then.
class SettingsScreensTest : public ::testing::Test {
protected:
    // Routers, the session and the forgetting step are all given this one journal, so a test can
    // compare the whole list of what was said and catch an extra call as well as a missing one.
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    // Its reads wait until a test answers them, so a test decides when the account arrives, or
    // that it stays unanswered.
    std::shared_ptr<FakeAccountAPI> account = heldAccount();
    std::shared_ptr<FakeAffiliateClient> affiliates = std::make_shared<FakeAffiliateClient>();
    std::shared_ptr<HeldApple> apple = std::make_shared<HeldApple>();
    std::shared_ptr<defaults::InMemoryStore> store = std::make_shared<defaults::InMemoryStore>();
    std::unique_ptr<YDDesignSystem::ComponentTheme> theme;
    // Owns what show() makes. The raw pointers handed out by show() end with windows.clear(), so a
    // test must not use them after that.
    std::vector<std::unique_ptr<ui::Window>> windows;

    void TearDown() override
    {
        // The held fakes are released while the windows still exist, and the windows go before the
        // settings are put back, so no open screen has to follow that last change of look.
        account->release();
        affiliates->release();
        apple->answers.release();
        windows.clear();
        // use() changes settings that live outside the fixture. Without this reset, a test that
        // ran last in dark or at the largest size would pass that look on to the next one.
        ui::updateSystemSettings([](ui::SystemSettings& s) {
            s.darkAppearance = false;
            s.textSize = ui::ContentSizeCategory::large;
        });
        ui::test::drainAndDelete();
    }

    // Sets the system's look and the kit's theme together: screens take text size from the first
    // and colours from the second, so changing just one would picture a mixture. The old theme
    // object is destroyed here, so a screen that is to outlast the call needs its own copy.
    void use(const Look& look)
    {
        ui::updateSystemSettings([&look](ui::SystemSettings& s) {
            s.darkAppearance = look.theme == YDDesignSystem::AppTheme::dark;
            s.textSize = look.textSize();
        });
        theme = std::make_unique<YDDesignSystem::ComponentTheme>(PelloraUI::PelloraPalette::provider(look.theme));
    }

    // Builds a started model for a signed-in account with the earnings program off and the
    // visual-search row shown. Starting it leaves one account read waiting: a test either answers
    // it, as settingsWindow() does, or declares it left waiting.
    std::shared_ptr<SettingsViewModel> settingsModel()
    {
        // The kept choice is written before the model exists, so the model finds it on from its
        // first state while the account's own answer is still out.
        store->set(KeptVisualSearch::key, true);
        // The first group is the state the model begins with, the second what it talks to. The two
        // must agree: showsVisualSearch is true and so are the visualSearch getter and publisher,
        // while showsEarnings and the affiliate program are both false. The subjects behind the
        // publishers are temporaries, so no later value can be sent through them.
        auto model = SettingsViewModel::create(
            {.accountId = QStringLiteral("3f2a9c1e-77b4-4d0a-9e1f-2c3b4a5d6e7f"),
             .version = QStringLiteral("Tovo AI 2.3 (418)"),
             .showsEarnings = false,
             .affiliate = std::nullopt,
             .isSigningOut = false,
             .showsVisualSearch = true,
             .visualSearchOnUpload = std::nullopt,
             .showsReplaceClips = false,
             .replacesClips = true,
             .notifications = std::nullopt},
            {.account = account,
             .affiliateClient = affiliates,
             .affiliateProgram = {[] { return false; }, runtime::CurrentValueSubject<bool>(false).publisher()},
             .visualSearch = {[] { return true; }, runtime::CurrentValueSubject<bool>(true).publisher()},
             .replaceClips = std::make_shared<ReplaceClipsSetting>(store),
             .keptVisualSearch = std::make_shared<KeptVisualSearch>(store),
             .accountSignOut = {},
             .notifications = nullptr,
             .lifecycle = nullptr,
             .router = std::make_shared<RecordingSettingsRouter>(journal)});
        model->start();
        return model;
    }

    // Puts root in a new window of the given size and hands the window to the fixture. The
    // returned pointer stays good when more windows are added, because the vector moves its
    // unique_ptrs and not the windows they own.
    ui::Window* show(ui::ViewController* root, QSize size)
    {
        auto window = std::make_unique<ui::Window>();
        window->setRootViewController(root);
        ui::test::showWindow(window.get(), size);
        windows.push_back(std::move(window));
        return windows.back().get();
    }

    // Settles the window, checks it and saves its picture. Both checks are EXPECTs, so a screen
    // with a fault is still saved and can be looked at beside the message.
    void shoot(QWidget* window, const QString& name)
    {
        // Handling one round of events can post further ones, such as a layout that follows a
        // change of text size, so a single drain could picture a screen that has not settled.
        for (int turn = 0; turn < 4; ++turn)
            runtime::test::drainEvents();
        // Every control of a pictured screen can be named by a screen reader.
        const QStringList unnamed = ui::test::unnamedControls(window);
        EXPECT_TRUE(unnamed.isEmpty()) << name.toStdString() << ":\n" << unnamed.join(QLatin1Char('\n')).toStdString();
        // Nothing of it is cut, runs out of its parent or lies over its neighbour.
        const QStringList faults = PelloraUI::testing::kitLayoutFaults(window);
        EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
        ui::test::saveScreenshot(window->grab().toImage(), name);
    }

    // The Settings window as the application makes it, its account answered.
    std::pair<SettingsTabsController*, std::unique_ptr<ui::Window>> settingsWindow(std::shared_ptr<SettingsViewModel> model,
                                                                                   MacSettingsTab first = MacSettingsTab::account)
    {
        // A copy, because makeTab keeps it for as long as the controller may ask for pages, while
        // the next use() replaces the object behind theme.
        const YDDesignSystem::ComponentTheme pages = *theme;
        // With running false the Updates tab has no updater and shows its version row alone, so
        // its picture does not depend on update state.
        auto stopped = std::make_shared<Pellora::testing::FakeUpdates>();
        stopped->running = false;
        SettingsTabsController::Dependencies deps{
            .makeTab = [model, pages, stopped](MacSettingsTab tab) -> ui::ViewController* {
                // Account and Search & Editor are placed in a navigation controller with its bar
                // hidden; Updates and Help are returned bare. A page reached through tabs->page()
                // is therefore the wrapper for the first two and the page itself for the others.
                const auto wrapped = [&pages](ui::ViewController* page) {
                    auto* navigation = new PelloraUI::PelloraNavigationController(pages, page, false, true);
                    navigation->setNavigationBarHidden(true);
                    return navigation;
                };
                switch (tab) {
                case MacSettingsTab::account: return wrapped(new AccountViewController(model, pages));
                case MacSettingsTab::searchAndEditor: return wrapped(new SearchAndEditorViewController(model, pages));
                case MacSettingsTab::updates:
                    return new UpdatesTabViewController(stopped, MacSettingsFactory::versionText("2.3", "418"), pages);
                case MacSettingsTab::help: return new HelpTabViewController({}, pages);
                }
                // Each listed tab returns from the switch, so this is reached just for a value
                // outside the four cases.
                return nullptr;
            },
            .searchAndEditorHasRows = {[] { return true; }, runtime::CurrentValueSubject<bool>(true).publisher()},
            .windows = nullptr,
            .theme = pages};
        auto* tabs = new SettingsTabsController(deps, first);
        // The controller becomes the window's root, is then attached to it, and only then is the
        // window shown, so its first size and place are settled by the tab in first.
        auto window = std::make_unique<ui::Window>();
        window->setRootViewController(tabs);
        tabs->attach(window.get());
        window->show();
        runtime::test::drainEvents();
        // Exactly one read may be waiting, the one made when the model started. Inside a loop this
        // also proves that the previous round left none behind; a second one would mean that
        // building the window asked for the account again.
        EXPECT_EQ(account->reads.pending(), 1u);
        account->reads.answer(Pellora::testing::accountWith(true));
        // The caller owns the window. The controller is its root, so the plain pointer beside it
        // must not be used once the window is reset.
        return {tabs, std::move(window)};
    }

    // The loops run through all five. Tests that need a single look take looks[0], so the plain
    // light look at the default size has to stay first.
    const std::vector<Look> looks{{YDDesignSystem::AppTheme::light, false}, {YDDesignSystem::AppTheme::dark, false},
                                  {YDDesignSystem::AppTheme::light, true}, {YDDesignSystem::AppTheme::dark, true},
                                  {YDDesignSystem::AppTheme::light, true, true}};
};

TEST_F(SettingsScreensTest, EveryTabOfTheSettingsWindow)
{
    for (const Look& look : looks) {
        use(look);
        // A new model and window for each look: the pages were built with that look's theme copy
        // and are not carried over to the next.
        auto [tabs, window] = settingsWindow(settingsModel());
        for (MacSettingsTab tab : MacSettingsTabInfo::allCases()) {
            tabs->show(tab);
            // windowSize() is asked again for each tab, because the height differs from tab to tab
            // and follows the text size.
            EXPECT_EQ(window->size(), tabs->windowSize(tab));
            shoot(window.get(), "settings-" + MacSettingsTabInfo::toRaw(tab) + "-" + look.name());
        }
        tabs->show(MacSettingsTab::account);
        // The window goes and its pending deletions run before the next round's use(), so no page
        // of the old look is alive when the settings change.
        window.reset();
        ui::test::drainAndDelete();
    }
}

// A page whose rows are taller than its tab (a larger text size) grows the window to
// them, as far as the screen allows, so that no row is cut off at its foot; at the
// default size the window keeps the tab's own height.
TEST_F(SettingsScreensTest, AtLargerTextSizesTheWindowGrowsSoNoRowIsCutOffAtThePagesFoot)
{
    using Size = ui::ContentSizeCategory;
    // The default size is the control case that must keep the tab's own height. The others climb
    // to the largest accessibility size, where a page may need more than the screen has.
    const struct {
        Size size;
        MacSettingsTab tab;
    } cases[] = {
        {Size::large, MacSettingsTab::account},
        {Size::extraLarge, MacSettingsTab::account},
        {Size::accessibilityLarge, MacSettingsTab::account},
        {Size::accessibilityExtraExtraLarge, MacSettingsTab::account},
        {Size::accessibilityExtraExtraExtraLarge, MacSettingsTab::account},
        {Size::accessibilityLarge, MacSettingsTab::searchAndEditor},
        {Size::accessibilityExtraLarge, MacSettingsTab::help},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(MacSettingsTabInfo::toRaw(c.tab).toStdString() + " at text size " + std::to_string(int(c.size)));
        use(looks[0]);
        // Only the text size is replaced; the light look and the theme from use() stay. The order
        // matters, since use() would set the size back to large.
        ui::updateSystemSettings([&c](ui::SystemSettings& s) { s.textSize = c.size; });
        auto [tabs, window] = settingsWindow(settingsModel());
        tabs->show(c.tab);
        for (int turn = 0; turn < 4; ++turn)
            runtime::test::drainEvents();
        // The page's own scroll view: the tallest in it.
        ui::ScrollView* scroll = nullptr;
        // A page can hold smaller scroll views of its own, so the greatest height decides. The
        // search goes by C++ type, and of two equally tall ones the first found is kept.
        for (QWidget* child : tabs->page(c.tab)->view()->findChildren<QWidget*>())
            if (auto* found = dynamic_cast<ui::ScrollView*>(child); found && (!scroll || found->height() > scroll->height()))
                scroll = found;
        ASSERT_NE(scroll, nullptr);
        const int bar = tabs->toolbar()->height();
        // The tab's own height is its page height plus the toolbar. For Account, whose page height
        // is 378, a toolbar of 60 would make it 438.
        const int own = int(MacSettingsTabInfo::pageHeight(c.tab)) + bar;
        const int screen = window->screen()->availableGeometry().height();
        EXPECT_EQ(window->size(), tabs->windowSize(c.tab));
        if (c.size == Size::large)
            EXPECT_EQ(window->height(), own) << "the default size keeps the tab's height";
        // Two outcomes are right. On a screen 900 high with a toolbar of 60, content of 800 needs
        // 860, so the window must hold all of it and leave nothing to scroll. Content of 870 needs
        // 930, so the window must be exactly 900 high and the rest is reached by scrolling.
        if (scroll->contentSize().height() + bar <= screen)
            EXPECT_LE(scroll->maximumContentOffset().y(), 0) << "rows lie below the page's foot";
        else
            EXPECT_EQ(window->height(), screen) << "no taller than the screen; the rest scrolls";
        window.reset();
        ui::test::drainAndDelete();
    }
}

// A tab whose rows need more height than the tab placed first grows the window at its
// foot: where that would pass the screen's foot the window goes up as far as it must,
// so its last rows stay on the screen; a window that fits keeps its place.
TEST_F(SettingsScreensTest, AWindowGrownForATallerTabStaysWholeOnTheScreen)
{
    using Size = ui::ContentSizeCategory;
    // moves says whether the second tab pushes the window's foot past the screen. At the default
    // size the growth fits below the first place; at the largest size it does not, and the window
    // has to rise.
    const struct {
        Size size;
        MacSettingsTab first;
        MacSettingsTab then;
        bool moves;
    } cases[] = {
        {Size::large, MacSettingsTab::searchAndEditor, MacSettingsTab::account, false},
        {Size::large, MacSettingsTab::updates, MacSettingsTab::help, false},
        {Size::accessibilityExtraExtraExtraLarge, MacSettingsTab::updates, MacSettingsTab::searchAndEditor, true},
        {Size::accessibilityExtraExtraExtraLarge, MacSettingsTab::updates, MacSettingsTab::help, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(MacSettingsTabInfo::toRaw(c.first).toStdString() + " then " + MacSettingsTabInfo::toRaw(c.then).toStdString()
                     + " at text size " + std::to_string(int(c.size)));
        use(looks[0]);
        ui::updateSystemSettings([&c](ui::SystemSettings& s) { s.textSize = c.size; });
        // The window opens on the shorter tab, so its place is chosen for that height and the
        // later growth is what puts it to the test.
        auto [tabs, window] = settingsWindow(settingsModel(), c.first);
        for (int turn = 0; turn < 4; ++turn)
            runtime::test::drainEvents();
        const QRect available = window->screen()->availableGeometry();
        const QPoint placed = window->frameGeometry().topLeft();
        // The starting condition for all that follows: if the window did not begin whole on the
        // screen, the check after the switch would say nothing about the growth.
        ASSERT_TRUE(available.contains(window->frameGeometry())) << "placed whole on the screen";
        tabs->show(c.then);
        for (int turn = 0; turn < 4; ++turn)
            runtime::test::drainEvents();
        EXPECT_EQ(window->size(), tabs->windowSize(c.then));
        // Guards the table itself. If a change of layout made the second tab the shorter one, the
        // remaining checks could pass without the window ever growing.
        EXPECT_GT(window->height(), tabs->windowSize(c.first).height()) << "the second tab is the taller";
        // bottom() of a QRect is its last row inside, top + height - 1, so a screen 900 high from
        // 0 prints as 899.
        EXPECT_TRUE(available.contains(window->frameGeometry()))
            << "the window runs to " << window->frameGeometry().bottom() << ", the screen to " << available.bottom();
        // The correction is upward alone: switching tabs must not shift the window sideways,
        // whether or not it had to rise.
        EXPECT_EQ(window->frameGeometry().x(), placed.x());
        if (c.moves)
            EXPECT_LT(window->frameGeometry().y(), placed.y());
        else
            EXPECT_EQ(window->frameGeometry().topLeft(), placed) << "a window that fits keeps its place";
        window.reset();
        ui::test::drainAndDelete();
    }
}

// The window manager's title bar and borders come only once the window shows, after it
// was sized and placed: the window is then fitted again so that all of it, the title bar
// too, lies on the screen at every text size, and a window that already lies whole on
// the screen with its frame keeps its place.
TEST_F(SettingsScreensTest, AFramedWindowLiesWholeOnTheScreenTitleBarIncluded)
{
    using Size = ui::ContentSizeCategory;
    // A stand-alone frame in the order left, top, right, bottom: 2 more across and 21 more down.
    // It is handed to windowFramed() directly, so the test does not depend on a window manager
    // drawing one. A window at (380, 29) of 680 by 813 has the outer rectangle (379, 9) of 682 by
    // 834.
    const QMargins frame(1, 20, 1, 1);
    const struct {
        Size size;
        MacSettingsTab tab;
    } cases[] = {
        {Size::large, MacSettingsTab::account},
        {Size::large, MacSettingsTab::help},
        {Size::accessibilityExtraExtraExtraLarge, MacSettingsTab::account},
        {Size::accessibilityExtraExtraExtraLarge, MacSettingsTab::searchAndEditor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(MacSettingsTabInfo::toRaw(c.tab).toStdString() + " at text size " + std::to_string(int(c.size)));
        use(looks[0]);
        ui::updateSystemSettings([&c](ui::SystemSettings& s) { s.textSize = c.size; });
        auto [tabs, window] = settingsWindow(settingsModel(), c.tab);
        for (int turn = 0; turn < 4; ++turn)
            runtime::test::drainEvents();
        const QRect available = window->screen()->availableGeometry();
        const QRect before = window->geometry();
        // Taken before windowFramed(), which may move the window. It decides which of the two
        // results below is the right one.
        const bool fitted = available.contains(before.marginsAdded(frame));
        tabs->windowFramed(frame);
        for (int turn = 0; turn < 4; ++turn)
            runtime::test::drainEvents();
        const QRect outer = window->geometry().marginsAdded(frame);
        EXPECT_TRUE(available.contains(outer)) << "the frame runs from " << outer.top() << " to " << outer.bottom()
                                               << ", the screen from " << available.top() << " to " << available.bottom();
        EXPECT_EQ(window->size(), tabs->windowSize(c.tab));
        // A window that already fits with its frame must not move by a pixel. Otherwise the result
        // has to be the very rectangle of a first placement with the frame counted, not merely
        // some place on the screen.
        if (fitted)
            EXPECT_EQ(window->geometry(), before) << "a window whose frame fits keeps its place";
        else
            EXPECT_EQ(window->geometry(), SettingsTabsController::placedWindow(available, window->size(), frame));
        // At the default size the frame lies outside the page and toolbar and takes nothing from
        // their height.
        if (c.size == Size::large)
            EXPECT_EQ(window->height(), int(MacSettingsTabInfo::pageHeight(c.tab)) + tabs->toolbar()->height());
        // A taller tab after it still grows the window at its foot within the screen.
        tabs->show(MacSettingsTab::searchAndEditor == c.tab ? MacSettingsTab::help : MacSettingsTab::searchAndEditor);
        for (int turn = 0; turn < 4; ++turn)
            runtime::test::drainEvents();
        EXPECT_TRUE(available.contains(window->geometry().marginsAdded(frame)));
        window.reset();
        ui::test::drainAndDelete();
    }
}

// The first place: centred across, a third of the way down, the frame counted; never
// above or left of the area's corner.
TEST(SettingsWindowPlace, TheFrameIsCountedInTheFirstPlace)
{
    // The placed rectangle is the window without its frame. Second row: the outer size is 682 by
    // 834, so x is (1440 - 682) / 2 + 1 = 380 and y is (900 - 834) / 3 + 20 = 42. In the fourth
    // the outer height of 880 exceeds 873, so the spare height counts as 0 and y is 27 + 24 = 51.
    // The last is too large both ways and starts at (1, 20) with its size unchanged.
    const struct {
        QRect available;
        QSize size;
        QMargins frame;
        QRect placed;
    } rows[] = {
        {QRect(0, 0, 1440, 900), QSize(680, 813), QMargins(), QRect(380, 29, 680, 813)},
        {QRect(0, 0, 1440, 900), QSize(680, 813), QMargins(1, 20, 1, 1), QRect(380, 42, 680, 813)},
        {QRect(0, 0, 1440, 900), QSize(680, 879), QMargins(1, 20, 1, 1), QRect(380, 20, 680, 879)},
        {QRect(0, 27, 1440, 873), QSize(680, 852), QMargins(4, 24, 4, 4), QRect(380, 51, 680, 852)},
        {QRect(0, 0, 640, 480), QSize(680, 600), QMargins(1, 20, 1, 1), QRect(1, 20, 680, 600)},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SettingsTabsController::placedWindow(row.available, row.size, row.frame), row.placed)
            << row.available.y() << " " << row.size.height() << " " << row.frame.top();
}

TEST_F(SettingsScreensTest, TheDeletionSheetWithAndWithoutTheEarningsCard)
{
    for (const Look& look : looks) {
        use(look);
        // Both sheets of a look are made in turn, and their windows stay open together until the
        // look is done.
        for (const bool earns : {false, true}) {
            // The getter and the publisher of showsAffiliateProgram must tell the same story, so
            // both are fed from earns.
            runtime::CurrentValueSubject<bool> gate(earns);
            auto session = journaledSession(journal);
            auto model = DeleteAccountViewModel::create({.apple = apple,
                                                         .account = account,
                                                         .affiliateClient = affiliates,
                                                         .showsAffiliateProgram = {[earns] { return earns; }, gate.publisher()},
                                                         .session = session,
                                                         .forgetting = std::make_shared<RecordingForgetting>(journal),
                                                         .router = std::make_shared<RecordingDeleteRouter>()});
            model->start();
            runtime::test::drainEvents();
            // The unpaid sum is answered in the earning pass alone, and before the screen is
            // built, so the card has its amount from the first layout.
            if (earns)
                affiliates->unpaid.answer(std::int64_t(1250));
            auto* screen = new DeleteAccountViewController(model, *theme, DeleteAccountViewController::Device::mac);
            ui::Window* window = show(new PelloraUI::PelloraNavigationController(*theme, screen, false, true), QSize(520, 700));
            shoot(window, QString("delete-account-") + (earns ? "earnings-" : "") + look.name());
            // isVisible() needs every ancestor shown as well, so this holds only because the sheet
            // stands in a shown window whose events shoot() has already run.
            EXPECT_EQ(screen->earningsWarning()->isVisible(), earns);
            // The amount arrives in hundredths: 1250 must be read as 12.50.
            if (earns)
                EXPECT_TRUE(screen->earningsLost()->text().contains(QStringLiteral("12.50")));
        }
        windows.clear();
        ui::test::drainAndDelete();
    }
}

TEST_F(SettingsScreensTest, TheSupportSheetsThreeFacesAndTheCover)
{
    for (const Look& look : looks) {
        use(look);
        // The first client keeps its default state, which gives the empty form. The second one
        // below is a separate client, so nothing from the first picture reaches the other two.
        auto client = std::make_shared<PelloraCore::testing::FakeSupportClient>();
        auto model = std::make_shared<SupportViewModel>(client, nullptr);
        model->start();
        auto* screen = new SupportViewController(model, *theme, PelloraUI::PelloraHaptics::shared());
        ui::Window* window = show(new PelloraUI::PelloraNavigationController(*theme, screen, false, false), QSize(520, 720));
        shoot(window, "support-form-" + look.name());

        // A draft that was attempted and has a submissionId, together with the unconfirmed notice:
        // the send went out and no answer settled it.
        PelloraCore::SupportState unconfirmed;
        unconfirmed.draft.submissionId = QStringLiteral("s1");
        unconfirmed.draft.message = QStringLiteral("The export stops at 80% on my longest video.");
        unconfirmed.draft.replyEmail = QStringLiteral("maya@example.com");
        unconfirmed.draft.attempted = true;
        unconfirmed.notice = PelloraCore::SupportNotice::unconfirmed();
        // A sheet opened on a send whose answer was lost: the saved draft, locked.
        auto doubtful = std::make_shared<PelloraCore::testing::FakeSupportClient>();
        // The state is sent before the model is made and started, so the sheet opens on the
        // unconfirmed send and does not change to it while shown.
        doubtful->subject.send(unconfirmed);
        auto reopened = std::make_shared<SupportViewModel>(doubtful, nullptr);
        reopened->start();
        // screen and window now point to the reopened sheet. The first sheet is still alive, held
        // by windows, until the end of the round.
        screen = new SupportViewController(reopened, *theme, PelloraUI::PelloraHaptics::shared());
        window = show(new PelloraUI::PelloraNavigationController(*theme, screen, false, false), QSize(520, 720));
        shoot(window, "support-unconfirmed-" + look.name());
        EXPECT_EQ(screen->message()->text(), unconfirmed.draft.message);
        EXPECT_FALSE(screen->notice()->isHidden());

        // A whole new state, not an edit of the last: the draft and the notice are back at their
        // defaults and just sentTo is set. It is sent to the sheet already open, so the same
        // screen has to change from the locked form to the confirmation.
        PelloraCore::SupportState sent;
        sent.sentTo = QStringLiteral("maya@example.com");
        doubtful->subject.send(sent);
        shoot(window, "support-sent-" + look.name());
        // Read after shoot(), which drains the events the new state may have posted. isHidden()
        // tells whether the form itself was hidden, whatever its ancestors do.
        EXPECT_TRUE(screen->form()->isHidden());
        EXPECT_EQ(screen->defaultButton(), screen->doneButton()) << "Return is Done's once Send is gone";

        // The cover is given no action for its button, since the test draws it and does not press
        // it.
        ui::Window* covered = show(new MacUpdateRequiredViewController(*theme, QStringLiteral("Download from tovo.example"), {}),
                                   QSize(760, 540));
        shoot(covered, "update-required-" + look.name());
        windows.clear();
        ui::test::drainAndDelete();
    }
}

TEST_F(SettingsScreensTest, TheAccountPageCopiesTheWholeIdAndAsksBeforeSigningOut)
{
    use(looks[0]);
    auto model = settingsModel();
    account->reads.expectLeftWaiting(); // the start's read for the visual-search choice
    auto* page = new AccountViewController(model, *theme);
    show(new PelloraUI::PelloraNavigationController(*theme, page, false, true), QSize(680, 420));
    runtime::test::drainEvents();
    // The Settings list's Notifications row has its one way in here on the desktop.
    ASSERT_EQ(page->notificationsGroup()->rowViews().size(), 1u);
    EXPECT_EQ(page->notificationsGroup()->rowViews().front()->accessibilityIdentifier(), QStringLiteral("account.notifications"));
    const auto rows = page->accountGroup()->rowViews();
    // An ASSERT, because rows[1] is read directly below and a shorter list would be read past its
    // end.
    ASSERT_EQ(rows.size(), 2u);
    // The row shows just the first eight characters of the id in capitals, while the copy must
    // give the whole id in its own lower case. Copying the label's text would fail the clipboard
    // check.
    EXPECT_EQ(rows[1]->trailingLabel()->text(), QStringLiteral("3F2A9C1E"));
    QWidget* copy = rows[1]->content()->symbolButton();
    ASSERT_NE(copy, nullptr);
    ui::test::tap(copy, QRectF(copy->rect()).center());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("3f2a9c1e-77b4-4d0a-9e1f-2c3b4a5d6e7f"));

    QWidget* signOut = page->signOutGroup()->rowViews().front();
    ui::test::tap(signOut, QRectF(signOut->rect()).center());
    // The tap may only ask: the journal holds the one request to confirm, and the model is not yet
    // signing out. A page that began signing out on the tap would fail here.
    EXPECT_EQ(journal->said, QStringList{"confirmSignOut"});
    EXPECT_FALSE(model->state().isSigningOut);
}

// By keyboard: the Settings window's Tab reads its tab bar, then the Account page from
// the top, one stop a control (a row that only shows is none), the destructive row last.
TEST_F(SettingsScreensTest, TabReadsTheTabBarThenTheAccountPageWithDeleteLast)
{
    use(looks[0]);
    auto model = settingsModel();
    // The pair is kept whole for the test, as it owns the window that the two plain pointers below
    // rely on.
    auto made = settingsWindow(model);
    SettingsTabsController* tabs = made.first;
    ui::Window* window = made.second.get();
    window->activateWindow();
    // Keyboard focus belongs to the active window, and activation can arrive later than the call,
    // so the test waits for it and stops if it never comes.
    ASSERT_TRUE(runtime::test::runUntil([&] { return QApplication::activeWindow() == window; }));
    for (int turn = 0; turn < 4; ++turn)
        runtime::test::drainEvents();
    const std::vector<QWidget*> stops = ui::tabStops(window);
    ASSERT_FALSE(stops.empty());
    const auto inBar = [&](QWidget* stop) { return tabs->toolbar()->isAncestorOf(stop); };
    // Splits the stops at the first one outside the toolbar. Together with the none_of below this
    // proves that the order never goes back into the bar once it has entered the page.
    const auto firstPage = std::find_if(stops.begin(), stops.end(), [&](QWidget* stop) { return !inBar(stop); });
    EXPECT_TRUE(std::all_of(stops.begin(), firstPage, inBar)) << "the tab bar first";
    EXPECT_GE(firstPage - stops.begin(), 2) << ui::test::describeWalk(stops);
    EXPECT_TRUE(std::none_of(firstPage, stops.end(), inBar)) << ui::test::describeWalk(stops);
    // The last stop is checked by name, so a control added below the delete row fails here, and so
    // does a list that holds the toolbar's stops alone.
    EXPECT_EQ(stops.back()->objectName(), QStringLiteral("account.deleteAccount")) << ui::test::describeWalk(stops);
    // One stop a control: the Account ID row only shows (its copy button is the control).
    const auto named = [&](const char* name) {
        // Counting instead of searching also catches a control that appears twice in the order.
        return std::count_if(stops.begin(), stops.end(), [name](QWidget* stop) { return stop->objectName() == QLatin1String(name); });
    };
    EXPECT_EQ(named("account.id"), 0) << ui::test::describeWalk(stops);
    EXPECT_EQ(named("account.id.button"), 1);
    // Tab walks them in that order, one stop each.
    if (QWidget* focus = window->focusWidget())
        focus->clearFocus();
    // The walk returns one entry more than its steps: the first is where it started, before any
    // Tab, so it is removed. What remains must equal the computed stops one for one, which ties
    // ui::tabStops() to what the key really does.
    std::vector<QWidget*> walked = ui::test::tabWalk(window, int(stops.size()));
    walked.erase(walked.begin());
    EXPECT_EQ(walked, stops) << ui::test::describeWalk(walked);
}

TEST_F(SettingsScreensTest, TheSettingsListsRowsEachReachTheirPageWhenPressed)
{
    use(looks[0]);
    auto model = settingsModel();
    account->reads.expectLeftWaiting(); // the start's read for the visual-search choice
    auto* list = new SettingsViewController(model, *theme);
    ui::Window* window = show(new PelloraUI::PelloraNavigationController(*theme, list, false, true), QSize(420, 900));
    runtime::test::drainEvents();
    EXPECT_EQ(list->version()->label()->text(), QStringLiteral("Tovo AI 2.3 (418)"));

    // Keyed by the title a user reads. Two rows with the same title would leave only the later one
    // here.
    std::map<QString, PelloraUI::PelloraRowView*> rows;
    // The kit's views carry no meta-object of their own: found by their C++ type.
    for (QWidget* child : list->view()->findChildren<QWidget*>())
        if (auto* group = dynamic_cast<PelloraUI::PelloraGroupView*>(child))
            for (auto* row : group->rowViews())
                rows[row->row().title] = row;
    EXPECT_FALSE(rows.contains(EarningsWording::earnWithTitle())) << "no earnings entry while the program is off";
    // Pressed where a user presses: at the row's middle in the window, through its hit test.
    const std::vector<std::pair<QString, QString>> cases{
        {"Account", "account"},           {"Your Info", "yourInfo"},     {"Search & Editor", "searchAndEditor"},
        {"Notifications", "notificationSettings"}, {"Contact Support", "support"}, {"Privacy Policy", "privacy"},
        {"Terms of Use", "terms"},
    };
    // Each press must write exactly one word to the journal, which is emptied first, so a row that
    // opens the wrong page or two pages fails under its own title.
    for (const auto& [title, opens] : cases) {
        SCOPED_TRACE(title.toStdString());
        // Stops the test before rows[title], which would insert a null row for a title that is not
        // there.
        ASSERT_TRUE(rows.contains(title));
        journal->said.clear();
        QWidget* row = rows[title];
        // The press goes to the window at the row's middle in window coordinates, not to the row
        // itself. A row that lies under another view, or outside the window of 420 by 900, does
        // not get it.
        ui::test::tap(window, row->mapTo(window, row->rect().center()));
        runtime::test::drainEvents();
        EXPECT_EQ(journal->said, QStringList{opens});
    }
}

} // namespace

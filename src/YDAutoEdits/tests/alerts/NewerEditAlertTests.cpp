// The newer-version alert in a window, with and without an update action, light and
// dark; with TOVO_SCREENSHOT_DIR set the renders are saved.
#include "YDAutoEdits/alerts/AppUpdatePage.h"
#include "YDAutoEdits/alerts/NewerEditAlert.h"
#include "YDPresentationUI/pages/YDSystemDialogs.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

using namespace YDAutoEdits;
using namespace ui::test;
using YDPresentationUI::YDAlert;

namespace {

// Puts a root controller in an 800 by 600 window, over which a test presents a screen and then the
// alert about it. Buttons are looked up by identifier in the topmost controller and tapped, and
// events are drained before the outcome is read from what the root still presents.
class NewerEditAlertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setRootViewController(root);
        showWindow(&window, QSize(800, 600));
    }

    ui::Window window;
    ui::ViewController* root = new ui::ViewController();
    YDPresentationUI::YDSystemDialogs style;

    // A screen shown over the root, about which the alert is.
    ui::ViewController* showScreen()
    {
        auto* screen = new ui::ViewController();
        root->present(screen, false);
        // Drained so that the presentation has been worked through before the alert is put over
        // this screen.
        drainEvents();
        return screen;
    }

    // Follows the chain of presented controllers to its top, so with root, screen and alert it
    // takes two steps and searches the alert. The result is null when the topmost view has no such
    // child, which the tests use to show that a button is missing.
    QWidget* button(const char* identifier) const
    {
        ui::ViewController* top = root;
        while (top->presentedViewController())
            top = top->presentedViewController();
        return top->view()->findChild<QWidget*>(identifier);
    }
};

// Keeps the order of the actions, so a comparison checks their sequence as well as which ones
// there are.
std::vector<QString> identifiers(const YDAlert& alert)
{
    std::vector<QString> ids;
    for (const auto& action : alert.actions)
        ids.push_back(action.accessibilityIdentifier);
    return ids;
}

} // namespace

TEST(NewerEditAlert, OffersUpdateOnlyWithAnUpdateAction)
{
    // Built as a plain value, with no window: passing an update action is what makes the choice
    // between two buttons and one.
    const YDAlert with = NewerEditAlert::alert("Tovo AI", [] {}, [] {});
    EXPECT_EQ(with.title, "Update to open this edit");
    EXPECT_EQ(with.message, QStringLiteral("This edit was saved with a newer version of Tovo AI."));
    EXPECT_EQ(with.accessibilityIdentifier, "newerEdit");
    EXPECT_EQ(identifiers(with), (std::vector<QString>{"newerEdit.update", "newerEdit.notNow"}));
    EXPECT_EQ(with.actions[0].role, YDAlert::Role::primary);
    EXPECT_EQ(with.actions[1].role, YDAlert::Role::cancel);

    const YDAlert without = NewerEditAlert::alert("Tovo AI", nullptr, [] {});
    EXPECT_EQ(identifiers(without), std::vector<QString>{"newerEdit.ok"});
    EXPECT_EQ(without.actions[0].title, "OK");
}

TEST_F(NewerEditAlertTest, UpdateRunsBeforeTheScreenCloses)
{
    ui::ViewController* screen = showScreen();
    std::vector<QString> order;
    bool screenShownAtUpdate = false;
    // No closing handler is passed: present() itself has to close the screen once a button is
    // tapped.
    NewerEditAlert::present(
        screen, "Tovo AI",
        [&] {
            order.push_back("update");
            // Has to be read inside the action, since the screen is gone by the time the tap has
            // been handled.
            screenShownAtUpdate = root->presentedViewController() == screen;
        },
        style);
    drainEvents();
    // Stops the test here if the button is missing, so that tap() isn't given a null widget.
    ASSERT_TRUE(button("newerEdit.update"));
    tap(button("newerEdit.update"), QPointF(10, 10));
    drainEvents();
    EXPECT_EQ(order, std::vector<QString>{"update"});
    EXPECT_TRUE(screenShownAtUpdate);
    // Null means that both the alert and the screen went: had only the alert closed, the root
    // would still present the screen.
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(NewerEditAlertTest, OkClosesTheScreenAndNothingElse)
{
    ui::ViewController* screen = showScreen();
    NewerEditAlert::present(screen, "Tovo AI", nullptr, style);
    drainEvents();
    EXPECT_FALSE(button("newerEdit.update"));
    ASSERT_TRUE(button("newerEdit.ok"));
    tap(button("newerEdit.ok"), QPointF(10, 10));
    drainEvents();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// The parameter is true for the dark appearance.
class NewerEditAlertScreenshots : public NewerEditAlertTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NewerEditAlertScreenshots, WithAndWithoutUpdate)
{
    const bool dark = GetParam();
    // Set before anything is presented, so the screen and alert are created under the appearance
    // being rendered.
    ui::updateSystemSettings([dark](ui::SystemSettings& s) { s.darkAppearance = dark; });
    // Both variants share one window, so a pass must close its screen before the next one presents
    // another over the same root.
    for (const bool canUpdate : {true, false}) {
        ui::ViewController* screen = showScreen();
        // Naming std::function lets both branches have one type; nullptr turns into an empty
        // function, which means no update action.
        NewerEditAlert::present(screen, "Tovo AI", canUpdate ? std::function<void()>([] {}) : nullptr, style);
        drainEvents();
        const QImage image = render(&window);
        EXPECT_FALSE(isBlank(image));
        // Variant and appearance are both in the name, as in newer-edit-update-dark, so the four
        // renders don't overwrite each other.
        saveScreenshot(image, QString("newer-edit-%1-%2").arg(canUpdate ? "update" : "ok", dark ? "dark" : "light"));
        // Closes through the cancel button where an update is offered, a path the tap tests above
        // don't take.
        tap(button(canUpdate ? "newerEdit.notNow" : "newerEdit.ok"), QPointF(10, 10));
        drainEvents();
        EXPECT_EQ(root->presentedViewController(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Appearance, NewerEditAlertScreenshots, ::testing::Values(false, true));

TEST(AppUpdatePage, LinksToTheStoreOrTestFlight)
{
    EXPECT_FALSE(AppUpdatePage::url(std::nullopt));
    EXPECT_EQ(AppUpdatePage::url(QStringLiteral("1234567")), QUrl("itms-apps://apps.apple.com/app/id1234567"));
    // With true as the second argument the beta link wins, whether or not there is a store id.
    EXPECT_EQ(AppUpdatePage::urlForBuild(QStringLiteral("1234567"), true), QUrl("itms-beta://"));
    EXPECT_EQ(AppUpdatePage::urlForBuild(std::nullopt, true), QUrl("itms-beta://"));
    // An id with spaces, slashes, dots and a percent sign gives no link at all, rather than one
    // with those characters escaped.
    EXPECT_FALSE(AppUpdatePage::urlForBuild(QStringLiteral("12 34/../x y%"), false));

    EXPECT_TRUE(AppUpdatePage::isTestFlight(QUrl::fromLocalFile("/App/_MASReceipt/sandboxReceipt")));
    // The receipt's name is compared with case: a capital S is enough to make it not count.
    EXPECT_FALSE(AppUpdatePage::isTestFlight(QUrl::fromLocalFile("/App/_MASReceipt/SandboxReceipt")));
    EXPECT_FALSE(AppUpdatePage::isTestFlight(QUrl::fromLocalFile("/App/_MASReceipt/receipt")));
    EXPECT_FALSE(AppUpdatePage::isTestFlight(std::nullopt));
}

// The shell on screen, offscreen: the lifecycle the windows give, the root screens as the
// session moves, links kept until the signed-in home, and pictures of the first screens
// (saveScreenshot).

#include "Pellora/launch/AppLifecycle.h"
#include "Pellora/shell/AppRoot.h"
#include "Pellora/shell/LaunchViewController.h"
#include "Pellora/windows/MacWelcomeViewController.h"
#include "Pellora/tests/hub/AppServicesFixture.h"
#include "Pellora/tests/shell/RecordingHome.h"

#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/testing/EventLoop.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using PelloraCore::SessionState;
using Event = YDLifecycle::AppLifecycleEvent;

// Named: these test files share unity batches.
namespace shell_window {

namespace {

void shoot(QWidget* widget, const QString& name)
{
    ui::test::saveScreenshot(widget->grab().toImage(), name);
}

} // namespace

TEST(AppLifecycleTest, WindowsAwayPublishBackgroundAndTheirReturnTheForeground)
{
    auto lifecycle = std::make_shared<AppLifecycle>();
    std::vector<Event> events;
    auto recording = lifecycle->eventPublisher().sink([&](const Event& event) { events.push_back(event); });
    EXPECT_EQ(lifecycle->currentEvent(), Event::initial);

    QWidget first;
    QWidget second;
    first.show();
    second.show();
    lifecycle->start();
    runtime::test::drainEvents();
    ASSERT_EQ(events.front(), Event::initial);
    // What the platform said while the windows came up is not this test's business.
    events.clear();

    lifecycle->applicationStateChanged(Qt::ApplicationActive);
    lifecycle->applicationStateChanged(Qt::ApplicationActive);
    runtime::test::drainEvents();
    first.showMinimized();
    runtime::test::drainEvents();
    EXPECT_EQ(lifecycle->currentEvent(), Event::active); // one window is still there
    second.hide();
    runtime::test::drainEvents();
    EXPECT_EQ(lifecycle->currentEvent(), Event::background);
    first.showNormal();
    runtime::test::drainEvents();
    lifecycle->applicationStateChanged(Qt::ApplicationInactive);
    runtime::test::drainEvents();
    EXPECT_EQ(events, (std::vector<Event>{Event::active, Event::active, Event::background,
                                          Event::willEnterForeground, Event::active, Event::inactive}));

    // Once the publisher is gone, nothing in flight lands.
    lifecycle->applicationStateChanged(Qt::ApplicationActive);
    lifecycle.reset();
    runtime::test::drainEvents();
    EXPECT_EQ(events.back(), Event::inactive);
}

using AppRootTest = AppServicesFixture;

TEST_F(AppRootTest, TheRootFollowsTheSessionAndALinkWaitsForTheSignedInHome)
{
    make(); // started below, once the launch screen is up
    auto* window = new ui::Window;
    window->resize(1000, 700);
    QPointer<RecordingHome> home;
    auto makers = RootScreenMakers::standard(services, nullptr);
    makers.home = [&home](QString) -> SignedInHome* {
        home = new RecordingHome;
        return home.data();
    };
    AppRoot root(window, services, nullptr, makers);
    EXPECT_EQ(AppRoot::chooseScreen(services->session->state(), services->onboarding->status()), RootScreen::launch());
    root.start();
    EXPECT_EQ(root.shown(), RootScreen::launch());
    runtime::test::drainEvents();
    shoot(window, QStringLiteral("launch"));
    // A notification tapped while launching waits...
    const auto video = PelloraPushDestination::video(QStringLiteral("p1"));
    services->notifications->deliver(video);
    EXPECT_EQ(services->notifications->tapped(), video);
    services->start();

    ASSERT_TRUE(runtime::test::runUntil([&] { return root.shown() == RootScreen::signIn(); }));
    // ...but the sign-in screen drops it: it is for nobody now.
    EXPECT_FALSE(services->notifications->tapped());
    EXPECT_EQ(window->rootViewController()->view()->objectName(), QStringLiteral("macWelcome.screen"));
    runtime::test::drainEvents(10);
    shoot(window, QStringLiteral("welcome-light"));

    // A link that comes while signed out waits.
    const auto edit = PelloraPushDestination::edit(QStringLiteral("3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b"));
    services->pendingLink->keep(edit);

    // Signing in through the welcome: the stand-in redeems its ticket; the account is
    // onboarded, so the home comes and takes the link.
    static_cast<MacWelcomeViewController*>(window->rootViewController())->viewModel().signIn();
    ASSERT_TRUE(runtime::test::runUntil([&] { return root.shown() && root.shown()->kind == RootScreen::Kind::main; }));
    EXPECT_EQ(root.shown(), RootScreen::main(accountText(service.options.accountId)));
    ASSERT_TRUE(home);
    EXPECT_EQ(home->opened, std::vector<PelloraPushDestination>{edit});
    EXPECT_FALSE(services->pendingLink->kept());
    // Signed in, a tapped notification opens at once in the home.
    services->notifications->deliver(PelloraPushDestination::earnings());
    EXPECT_EQ(home->opened.back(), PelloraPushDestination::earnings());
    EXPECT_FALSE(services->notifications->tapped());

    // Signed out again: the receiver is gone, so the next link waits.
    services->session->forget();
    ASSERT_TRUE(runtime::test::runUntil([&] { return root.shown() == RootScreen::signIn(); }));
    services->pendingLink->keep(PelloraPushDestination::earnings());
    EXPECT_TRUE(services->pendingLink->kept());
    services->notifications->deliver(video);
    EXPECT_FALSE(services->notifications->tapped()) << "a tap on the sign-in screen is dropped";
    delete window;
}

// The standard makers, but for a recording home in place of the shell, counted, each
// with a child controller as the shell has.
struct CountedHomes {
    int made = 0;
    QPointer<RecordingHome> last;
    QPointer<ui::ViewController> lastChild;

    RootScreenMakers makers(const std::shared_ptr<AppServices>& services)
    {
        auto makers = RootScreenMakers::standard(services, nullptr);
        makers.home = [this](QString) -> SignedInHome* {
            ++made;
            last = new RecordingHome;
            lastChild = new ui::ViewController;
            last->addChildViewController(lastChild);
            return last.data();
        };
        return makers;
    }
};

// A shown window whose root shows the sign-in welcome, over counted homes.
struct SignedOut {
    explicit SignedOut(const std::shared_ptr<AppServices>& services) : root(&window, services, nullptr, homes.makers(services))
    {
        window.resize(1000, 700);
        window.show();
        root.show(RootScreen::signIn());
    }

    ui::Window window;
    CountedHomes homes;
    AppRoot root;
};

TEST_F(AppRootTest, TheSignedInShellIsMadeOnTheNextTurnAndANewerScreenDropsItOnItsWay)
{
    make();
    SignedOut s(services);
    ui::ViewController* welcome = s.window.rootViewController();
    ASSERT_TRUE(welcome);

    // Asked twice in one turn, the shell is made once, on the next turn; until then the
    // welcome is the root.
    s.root.show(RootScreen::main(QStringLiteral("a")));
    s.root.show(RootScreen::main(QStringLiteral("a")));
    EXPECT_EQ(s.homes.made, 0);
    EXPECT_EQ(s.root.shown(), RootScreen::signIn());
    EXPECT_EQ(s.window.rootViewController(), welcome);
    runtime::test::drainEvents(1);
    EXPECT_EQ(s.homes.made, 1);
    // It goes in on its fourth turn.
    runtime::test::drainEvents(3);
    EXPECT_EQ(s.homes.made, 1);
    EXPECT_EQ(s.root.shown(), RootScreen::main(QStringLiteral("a")));
    EXPECT_EQ(s.window.rootViewController(), s.homes.last.data());

    // A screen asked for after the shell, in the same turn, wins: the shell on its way is
    // never made.
    s.root.show(RootScreen::signIn());
    s.root.show(RootScreen::main(QStringLiteral("b")));
    s.root.show(RootScreen::onboarding(QStringLiteral("Sam")));
    runtime::test::drainEvents(10);
    EXPECT_EQ(s.homes.made, 1);
    EXPECT_EQ(s.root.shown(), RootScreen::onboarding(QStringLiteral("Sam")));
    EXPECT_EQ(s.window.rootViewController()->view()->objectName(), QStringLiteral("onboarding.root"));
}

TEST_F(AppRootTest, TheShellsViewsAreMadeOutOfTheWindowATurnEachBeforeItGoesInAndANewerScreenDeletesThem)
{
    make();
    SignedOut s(services);
    ui::ViewController* welcome = s.window.rootViewController();

    // A turn each: made; its children's views; its own view, all out of the window; then in.
    s.root.show(RootScreen::main(QStringLiteral("a")));
    runtime::test::drainEvents(1);
    ASSERT_EQ(s.homes.made, 1);
    ASSERT_TRUE(s.homes.last);
    ASSERT_TRUE(s.homes.lastChild);
    EXPECT_FALSE(s.homes.lastChild->isViewLoaded());
    EXPECT_FALSE(s.homes.last->isViewLoaded());
    runtime::test::drainEvents(1);
    EXPECT_TRUE(s.homes.lastChild->isViewLoaded());
    EXPECT_FALSE(s.homes.last->isViewLoaded());
    runtime::test::drainEvents(1);
    EXPECT_TRUE(s.homes.last->isViewLoaded());
    EXPECT_FALSE(s.homes.last->view()->isVisible());
    EXPECT_EQ(s.window.rootViewController(), welcome);
    EXPECT_EQ(s.root.shown(), RootScreen::signIn());
    runtime::test::drainEvents(1);
    EXPECT_EQ(s.window.rootViewController(), s.homes.last.data());
    EXPECT_EQ(s.root.shown(), RootScreen::main(QStringLiteral("a")));

    // Made for an account whose screen a newer one replaced before it went in: it goes
    // with it, and the newer screen is what the window shows.
    s.root.show(RootScreen::signIn());
    s.root.show(RootScreen::main(QStringLiteral("b")));
    runtime::test::drainEvents(3);
    ASSERT_EQ(s.homes.made, 2);
    QPointer<RecordingHome> dropped = s.homes.last;
    ASSERT_TRUE(dropped);
    ASSERT_TRUE(dropped->isViewLoaded());
    s.root.show(RootScreen::onboarding(QStringLiteral("Sam")));
    runtime::test::drainEvents(10);
    EXPECT_FALSE(dropped) << "the shell made for the replaced screen is deleted";
    EXPECT_EQ(s.homes.made, 2);
    EXPECT_EQ(s.root.shown(), RootScreen::onboarding(QStringLiteral("Sam")));
    EXPECT_EQ(s.window.rootViewController()->view()->objectName(), QStringLiteral("onboarding.root"));
}

TEST_F(AppRootTest, ThePictureThatCoversTheWindowIsWhatItShowed)
{
    make();
    SignedOut s(services);
    runtime::test::drainEvents(10);
    const QImage shown = s.window.grab().toImage();
    shoot(&s.window, QStringLiteral("before-cover"));

    // The picture lies over the welcome at once; the shell is not made yet.
    s.root.show(RootScreen::main(QStringLiteral("a")));
    ASSERT_EQ(s.homes.made, 0);
    shoot(&s.window, QStringLiteral("covered"));
    EXPECT_EQ(s.window.grab().toImage(), shown);
    // Repainted over a region of several rectangles, as a frame of the dissolve is, each
    // of them shows the picture.
    const QRegion parts = QRegion(10, 10, 200, 120) + QRegion(400, 300, 150, 90) + QRegion(0, 500, 60, 40);
    QImage partly(shown.size(), shown.format());
    partly.setDevicePixelRatio(shown.devicePixelRatio());
    partly.fill(Qt::black);
    // (render() puts the region's top left corner at the offset it is given.)
    s.window.render(&partly, parts.boundingRect().topLeft(), parts, QWidget::DrawChildren);
    for (const QRect& rect : parts)
        EXPECT_EQ(partly.copy(rect), shown.copy(rect)) << rect.x() << "," << rect.y();
    EXPECT_EQ(partly.pixel(300, 200), QColor(Qt::black).rgb()) << "outside the region nothing is painted";
    // A second swap before anything was painted again lays the same picture.
    s.root.show(RootScreen::signIn());
    s.root.show(RootScreen::main(QStringLiteral("b")));
    EXPECT_EQ(s.window.grab().toImage(), shown);
}

TEST_F(AppRootTest, PicturesOfTheWelcomeInDarkAndTheOnboarding)
{
    make();
    auto dark = YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::darkProvider());
    ui::Window window;
    window.resize(1000, 700);
    window.setRootViewController(
        MacWelcomeFactory{{services->apple, services->account, services->onboarding, services->session, dark}}.make());
    window.show();
    runtime::test::drainEvents(10);
    shoot(&window, QStringLiteral("welcome-dark"));

    window.setRootViewController(RootScreenMakers::standard(services, nullptr).onboarding(QStringLiteral("Sam")));
    runtime::test::drainEvents(10);
    EXPECT_EQ(window.rootViewController()->view()->objectName(), QStringLiteral("onboarding.root"));
    shoot(&window, QStringLiteral("onboarding-first-question"));
}

} // namespace shell_window

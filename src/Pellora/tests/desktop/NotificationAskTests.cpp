// The notification ask over a screen in a window: when it shows, what each answer counts
// and asks, and that `closed` runs once for a shown sheet and never without one; with
// pictures of both moments in the light and dark looks.
#include "Pellora/desktop/notifications/PelloraNotificationAsk.h"
#include "Pellora/desktop/notifications/PelloraNotificationAskSheet.h"
#include "YDNotifications/testing/FakeNotificationClient.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "platform/ui/testing/input/SyntheticInput.h"

#include <QDir>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Pellora;
using Moment = PelloraNotificationAsk::Moment;
using Status = YDNotifications::NotificationAuthorizationStatus;

namespace {

class NotificationAskTest : public ::testing::Test {
protected:
    void open(YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::light)
    {
        if (look == YDDesignSystem::AppTheme::dark)
            ui::updateSystemSettings([](ui::SystemSettings& s) { s.darkAppearance = true; });
        theme = std::make_unique<YDDesignSystem::ComponentTheme>(PelloraUI::PelloraPalette::provider(look));
        permission = std::make_shared<PelloraNotificationPermission>(service, true, defaults, [this]() -> runtime::Task<Status> {
            co_return status;
        });
        ask = std::make_unique<PelloraNotificationAsk>(permission, *theme);
        window = std::make_unique<ui::Window>();
        host = new ui::ViewController();
        window->setRootViewController(host);
        ui::test::showWindow(window.get(), QSize(700, 800));
    }
    void TearDown() override
    {
        window.reset();
        ui::test::drainAndDelete();
        ui::updateSystemSettings([](ui::SystemSettings& s) { s = ui::SystemSettings{}; });
    }

    // Suggests; the sheet shown, if any.
    PelloraNotificationAskSheet* suggest(Moment moment = Moment::editStarted)
    {
        runtime::test::runTask([&] { return ask->ask(moment, host, [this] { ++closes; }); });
        ui::test::drainEvents();
        return dynamic_cast<PelloraNotificationAskSheet*>(host->presentedViewController());
    }
    qint64 declines() const { return defaults->value<qint64>(PelloraNotificationPermission::declinesKey).value_or(0); }
    void settle()
    {
        for (int i = 0; i < 4; ++i)
            ui::test::drainEvents();
    }
    void shoot(const QString& name)
    {
        settle();
        ui::test::saveScreenshot(window->grab().toImage(), name);
    }

    std::shared_ptr<YDNotifications::testing::FakeNotificationClient> client =
        std::make_shared<YDNotifications::testing::FakeNotificationClient>();
    // What the permission asks: `client` unless a test holds the answers.
    std::shared_ptr<YDNotifications::NotificationClientProtocol> service = client;
    std::shared_ptr<defaults::InMemoryStore> defaults = std::make_shared<defaults::InMemoryStore>();
    Status status = Status::notDetermined;
    std::unique_ptr<YDDesignSystem::ComponentTheme> theme;
    std::shared_ptr<PelloraNotificationPermission> permission;
    std::unique_ptr<PelloraNotificationAsk> ask;
    std::unique_ptr<ui::Window> window;
    ui::ViewController* host = nullptr;
    int closes = 0;
};

TEST_F(NotificationAskTest, TwoNotNowsAndOneCloseAreThreeDeclinesAndThenNothingShows)
{
    open();
    for (int n = 0; n < 2; ++n) {
        PelloraNotificationAskSheet* sheet = suggest();
        ASSERT_TRUE(sheet) << n;
        ui::test::tap(sheet->notNowButton(), QRectF(sheet->notNowButton()->rect()).center());
        settle();
        EXPECT_EQ(host->presentedViewController(), nullptr);
        EXPECT_EQ(closes, n + 1) << "closed once the sheet has gone";
    }
    // Escape closes it the way a swipe does.
    PelloraNotificationAskSheet* third = suggest(Moment::earnings);
    ASSERT_TRUE(third);
    third->notifyButton()->setFocus();
    ui::test::keyClick(third->notifyButton(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(host->presentedViewController(), nullptr);
    EXPECT_EQ(declines(), 3);
    EXPECT_EQ(closes, 3);

    EXPECT_FALSE(suggest()) << "three declines";
    EXPECT_EQ(closes, 3) << "nothing shown, nothing closed";
    EXPECT_EQ(client->authorizations, 0);
}

// The window system gives keys to the focused widget: the sheet takes the keyboard from
// the screen underneath when it shows, so Escape from the keyboard reaches it.
TEST_F(NotificationAskTest, EscapeFromTheKeyboardClosesTheSheet)
{
    open();
    auto* field = new QLineEdit(host->view());
    field->setGeometry(10, 10, 200, 30);
    field->show();
    field->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(suggest());
    settle();
    ASSERT_TRUE(window->focusWidget());
    ui::test::keyClick(window->focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(host->presentedViewController(), nullptr);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(field->text().isEmpty());
}

TEST_F(NotificationAskTest, NotifyMeAsksTheSystemAfterTheSheetAndCountsNoDecline)
{
    open();
    PelloraNotificationAskSheet* sheet = suggest();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->view()->findChild<QWidget*>(QStringLiteral("notificationAsk.notify")), sheet->notifyButton());
    ui::test::tap(sheet->notifyButton(), QRectF(sheet->notifyButton()->rect()).center());
    settle();
    EXPECT_EQ(host->presentedViewController(), nullptr);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(runtime::test::runUntil([&] { return client->authorizations == 1; }));
    EXPECT_EQ(declines(), 0);
    EXPECT_EQ(defaults->value<QString>(PelloraNotificationPermission::decisionKey), QStringLiteral("authorized"));
}

// Return where the focus rests on the sheet itself is its Notify me, the button that
// shows it is the default.
TEST_F(NotificationAskTest, ReturnIsNotifyMe)
{
    open();
    PelloraNotificationAskSheet* sheet = suggest();
    ASSERT_TRUE(sheet);
    settle();
    EXPECT_EQ(sheet->defaultButton(), sheet->notifyButton());
    ui::test::typeKey(window.get(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    settle();
    EXPECT_EQ(host->presentedViewController(), nullptr);
    EXPECT_TRUE(runtime::test::runUntil([&] { return client->authorizations == 1; }));
    EXPECT_EQ(declines(), 0);
}

// The bell's square keeps its side at every text size: at the default size the bell is
// drawn at its own size in the middle; at the largest it is drawn smaller, whole, inside
// the square (it was cut by the square's edges).
TEST_F(NotificationAskTest, TheBellStaysWholeInsideItsSquareAtEveryTextSize)
{
    open();
    for (const auto size : {ui::ContentSizeCategory::large, ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge}) {
        ui::updateSystemSettings([size](ui::SystemSettings& s) { s.textSize = size; });
        PelloraNotificationAskSheet* sheet = suggest();
        ASSERT_TRUE(sheet);
        settle();
        PelloraUI::PelloraSymbolView* bell = nullptr;
        // Found by its own type: it has no meta-object of its own to be found by.
        for (auto* widget : sheet->view()->findChildren<QWidget*>())
            if (auto* each = dynamic_cast<PelloraUI::PelloraSymbolView*>(widget);
                each && each->symbol() == PelloraUI::PelloraSymbol::notifications)
                bell = each;
        ASSERT_TRUE(bell);
        const QRectF square = QRectF(bell->parentWidget()->rect());
        EXPECT_EQ(square.size(), QSizeF(56, 56));
        const QSizeF own = QSizeF(bell->sizeHint());
        const QSizeF drawn = bell->drawnSize();
        const QRectF drawnRect(QRectF(bell->geometry()).center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
        EXPECT_TRUE(square.contains(drawnRect)) << int(size);
        EXPECT_NEAR(drawnRect.center().x(), square.center().x(), 0.5);
        EXPECT_NEAR(drawnRect.center().y(), square.center().y(), 0.5);
        if (own.width() <= square.width())
            EXPECT_EQ(drawn, own) << "a bell that fits is drawn at its own size";
        else
            EXPECT_GE(drawn.width(), square.width() - 1) << "a larger bell fills the square";
        sheet->notNow();
        settle();
    }
    EXPECT_GT(PelloraUI::PelloraSymbols::pointSize(PelloraUI::PelloraSymbolSize::large,
                                                   ui::traitCollection(window.get())),
              56)
        << "the largest size asks for a bell bigger than its square";
}

// From the press of Notify me until the desktop's answer is kept, the decision is on its
// way: another screen's ask (Earnings opened at once, in another window here) shows
// nothing, neither while the first sheet leaves nor while the request waits. Once the
// answer is in, the status alone decides again.
TEST_F(NotificationAskTest, NoOtherAskWhileAYesIsOnItsWay)
{
    auto held = std::make_shared<YDNotifications::testing::FakeNotificationClient>();
    held->holdsRequests = true;
    service = held;
    open();
    ui::Window other;
    auto* elsewhere = new ui::ViewController();
    other.setRootViewController(elsewhere);
    ui::test::showWindow(&other, QSize(700, 800));
    const auto suggestElsewhere = [&] {
        runtime::test::runTask([&] { return ask->ask(Moment::earnings, elsewhere, [] {}); });
        ui::test::drainEvents();
        return dynamic_cast<PelloraNotificationAskSheet*>(elsewhere->presentedViewController());
    };

    PelloraNotificationAskSheet* sheet = suggest();
    ASSERT_TRUE(sheet);
    ui::test::tap(sheet->notifyButton(), QRectF(sheet->notifyButton()->rect()).center());
    EXPECT_FALSE(suggestElsewhere()) << "while the first sheet leaves";
    settle();
    ASSERT_EQ(held->waiting.size(), 1u) << "the request waits for the desktop";
    EXPECT_FALSE(suggestElsewhere()) << "while the request waits";

    // The service answered, but this status reader still says undecided.
    held->waiting.front().resume(YDNotifications::NotificationAuthorizationResult::denied);
    settle();
    EXPECT_EQ(defaults->value<QString>(PelloraNotificationPermission::decisionKey), QStringLiteral("denied"));
    PelloraNotificationAskSheet* again = suggestElsewhere();
    ASSERT_TRUE(again) << "no hold outlives its request";
    again->notNow();
    settle();
}

TEST_F(NotificationAskTest, NothingShowsOnceDecidedOrOverABusyPresenter)
{
    open();
    for (const Status decided : {Status::authorized, Status::denied, Status::provisional}) {
        status = decided;
        EXPECT_FALSE(suggest()) << int(decided);
    }
    status = Status::notDetermined;
    host->present(new ui::ViewController(), false);
    settle();
    EXPECT_FALSE(suggest());
    EXPECT_EQ(closes, 0);

    PelloraNotificationAsk mute;
    runtime::test::runTask([&] { return mute.ask(Moment::earnings, host, [this] { ++closes; }); });
    EXPECT_EQ(closes, 0) << "an ask without a permission shows nothing and closes nothing";
}

TEST_F(NotificationAskTest, EachMomentSaysWhyInBothLooks)
{
    for (const auto look : {YDDesignSystem::AppTheme::light, YDDesignSystem::AppTheme::dark}) {
        open(look);
        const QString suffix = look == YDDesignSystem::AppTheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
        PelloraNotificationAskSheet* edit = suggest(Moment::editStarted);
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->titleLabel()->text(), QStringLiteral("Want a ping when it’s ready?"));
        shoot(QStringLiteral("ask-edit-") + suffix);
        edit->notNow();
        settle();
        PelloraNotificationAskSheet* earnings = suggest(Moment::earnings);
        ASSERT_TRUE(earnings);
        EXPECT_EQ(earnings->titleLabel()->text(), QStringLiteral("Hear a cha-ching when you earn?"));
        shoot(QStringLiteral("ask-earnings-") + suffix);
        earnings->notNow();
        settle();
        TearDown();
        defaults = std::make_shared<defaults::InMemoryStore>();
    }
}

} // namespace

namespace {

// A caller's own condition, looked at once the permission has been read: the edit the
// ping was for may have failed meanwhile.
TEST_F(NotificationAskTest, NothingShowsOnceTheCallerNoLongerWantsIt)
{
    open();
    bool wanted = false;
    int looked = 0;
    runtime::test::runTask([&] {
        return ask->ask(Moment::editStarted, host, [this] { ++closes; }, [&] {
            ++looked;
            return wanted;
        });
    });
    ui::test::drainEvents();
    EXPECT_EQ(looked, 1);
    EXPECT_EQ(host->presentedViewController(), nullptr);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(declines(), 0) << "not shown, not declined";
    wanted = true;
    runtime::test::runTask([&] { return ask->ask(Moment::editStarted, host, {}, [&] { return wanted; }); });
    ui::test::drainEvents();
    EXPECT_TRUE(dynamic_cast<PelloraNotificationAskSheet*>(host->presentedViewController()));
}

} // namespace

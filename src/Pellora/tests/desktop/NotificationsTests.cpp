// Notifications: where a tapped one leads, whether the app may still ask, the delegate
// that holds, drops or opens a tapped destination, and the push token's registration
// per signed-in session.
#include "Pellora/desktop/notifications/PelloraNotificationDelegate.h"
#include "Pellora/desktop/notifications/PelloraNotificationPermission.h"
#include "Pellora/desktop/windows/PelloraPushRegistration.h"
#include "Pellora/testing/AppStandIn.h"
#include "PelloraCore/testing/FakeAccountAPI.h"
#include "YDNotifications/testing/FakeNotificationClient.h"
#include "app-sync/testing/LoopbackAPI.h"

#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/LogCapture.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

using namespace Pellora;
using PelloraCore::testing::FakeAccountAPI;
using YDNotifications::testing::FakeNotificationClient;
using YDNotifications::APNsEnvironment;
using YDNotifications::NotificationAuthorizationStatus;
using Status = NotificationAuthorizationStatus;

namespace {

// Follows a notification from its payload to the screen it opens, and a device token from the
// system to the account service. A payload is parsed into an optional destination, which the
// delegate opens, holds or drops according to the receiver set at that moment. The permission
// tests use an in-memory store and mostly pass in their own status reader, so decline counts and
// decisions can be set up and read back directly. Push registration runs in order: a session
// starts, the client is asked to register, the token arrives and a send completes. Fakes stand at
// the edges until the last test, which repeats that path over a loopback service.
QVariantMap payload(const QVariant& vovuzu) { return {{QStringLiteral("vovuzu"), vovuzu}}; }
// Each value converts to QVariant by itself, so one route can mix text with a number, as the row
// with the id 7 does.
QVariantMap route(std::initializer_list<std::pair<const QString, QVariant>> members) { return QVariantMap(members); }

// A route needs a map under vovuzu, a name in exact case and, for video and edit, an id that is
// text and a plain UUID without braces. Anything else gives no destination rather than a partial
// one. Earnings needs no id, so its videoId "p1", which is no UUID, does no harm.
TEST(PushDestinationTest, PayloadsLeadWhereTheirRouteSays)
{
    const QString videoId = QStringLiteral("5a0e4c1d-2b3f-4a6e-8d9c-1f2e3d4c5b6a");
    const QString editId = QStringLiteral("9c8b7a6d-5e4f-4a3b-9c2d-1e0f9a8b7c6d");
    const struct {
        const char* name;
        QVariantMap userInfo;
        std::optional<PelloraPushDestination> expected;
    } cases[] = {
        {"video", payload(route({{"route", "video"}, {"videoId", videoId}})), PelloraPushDestination::video(videoId)},
        {"edit", payload(route({{"route", "edit"}, {"editId", editId}})), PelloraPushDestination::edit(editId)},
        {"an upper-case id is kept in lower case", payload(route({{"route", "edit"}, {"editId", editId.toUpper()}})),
         PelloraPushDestination::edit(editId)},
        {"earnings with extra keys", payload(route({{"route", "earnings"}, {"videoId", "p1"}})),
         PelloraPushDestination::earnings()},
        {"vovuzu is a string", payload(QStringLiteral("video")), std::nullopt},
        {"video without its id", payload(route({{"route", "video"}})), std::nullopt},
        {"an id that is not text", payload(route({{"route", "edit"}, {"editId", 7}})), std::nullopt},
        {"an id that is no UUID", payload(route({{"route", "edit"}, {"editId", "../drafts/e1"}})), std::nullopt},
        {"a UUID in braces", payload(route({{"route", "video"}, {"videoId", "{" + videoId + "}"}})), std::nullopt},
        {"route in another case", payload(route({{"route", "Video"}, {"videoId", videoId}})), std::nullopt},
        {"an unknown route", payload(route({{"route", "settings"}})), std::nullopt},
        {"no vovuzu", QVariantMap{{QStringLiteral("aps"), QVariantMap{}}}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PelloraPushDestination::fromPayload(c.userInfo), c.expected) << c.name;
}

// The decline limit falls between 2 and 3: two stored declines still allow an ask, three end it. A
// missing count behaves as zero.
TEST(NotificationPermissionTest, AsksOnlyWhileUndecidedAndDeclinedAtMostTwice)
{
    const struct {
        bool asks;
        std::optional<qint64> declines;
        Status status;
        bool shouldAsk;
        // Whether the status reader runs at all. With asks false or three declines the answer is
        // already no, so the status is never read.
        bool readsStatus;
    } cases[] = {
        {true, std::nullopt, Status::notDetermined, true, true},
        {true, 2, Status::notDetermined, true, true},
        {true, 3, Status::notDetermined, false, false},
        {true, 0, Status::denied, false, true},
        {true, 0, Status::authorized, false, true},
        {true, 0, Status::provisional, false, true},
        {true, 0, Status::ephemeral, false, true},
        {false, 0, Status::notDetermined, false, false},
    };
    for (const auto& c : cases) {
        auto defaults = std::make_shared<defaults::InMemoryStore>();
        // Leaves the key unset for the first row, which is a different state from a stored 0.
        if (c.declines)
            defaults->set(PelloraNotificationPermission::declinesKey, *c.declines);
        int reads = 0;
        auto client = std::make_shared<FakeNotificationClient>();
        // The reader counts into a local of this loop pass by reference, so it must not run after
        // the pass ends; the status is copied in.
        PelloraNotificationPermission permission(client, c.asks, defaults, [&reads, status = c.status]() -> runtime::Task<Status> {
            ++reads;
            co_return status;
        });
        EXPECT_EQ(runtime::test::runTask([&] { return permission.shouldAsk(); }), c.shouldAsk)
            << "asks " << c.asks << " declines " << c.declines.value_or(-1) << " status " << int(c.status);
        EXPECT_EQ(reads > 0, c.readsStatus) << int(c.status);
        runtime::test::runTask([&] { return permission.requestPermission(); });
        // A direct request looks at neither the declines nor the status: the rows with three
        // declines or a denied status still reach the client once. Only asks set to false stops
        // it.
        EXPECT_EQ(client->authorizations, c.asks ? 1 : 0);
    }
}

TEST(NotificationPermissionTest, TheDecisionIsKeptAndReadWithTheService)
{
    using Result = YDNotifications::NotificationAuthorizationResult;
    // A request keeps what the service made of it.
    for (const auto& [result, kept] : {std::pair{Result::authorized, "authorized"}, std::pair{Result::denied, "denied"},
                                       std::pair{Result::deferred, "denied"}}) {
        auto defaults = std::make_shared<defaults::InMemoryStore>();
        auto client = std::make_shared<FakeNotificationClient>();
        client->result = result;
        // The status reader gets the same store that the request writes its decision to; that
        // shared store is what links the two.
        PelloraNotificationPermission permission(client, true, defaults, PelloraNotificationPermission::systemStatus(defaults));
        runtime::test::runTask([&] { return permission.requestPermission(); });
        // The kept text has fewer values than the result: deferred is stored as "denied", just
        // like a refusal.
        EXPECT_EQ(defaults->value<QString>(PelloraNotificationPermission::decisionKey), QString::fromLatin1(kept));
    }
    // Nobody asked yet: not determined, so the ask may show; authorized only while the
    // service answers.
    const struct {
        // The kept text is judged together with whether the service answers. No text means not
        // determined even when the service is silent, "authorized" without an answer drops to
        // denied, and unknown text counts as denied, so a damaged value never reads as permission.
        std::optional<QString> decision;
        bool answers;
        Status status;
    } cases[] = {
        {std::nullopt, true, Status::notDetermined}, {std::nullopt, false, Status::notDetermined},
        {"authorized", true, Status::authorized},    {"authorized", false, Status::denied},
        {"denied", true, Status::denied},            {"something else", true, Status::denied},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PelloraNotificationPermission::decidedStatus(c.decision, c.answers), c.status)
            << c.decision.value_or("absent").toStdString() << " " << c.answers;

    auto defaults = std::make_shared<defaults::InMemoryStore>();
    PelloraNotificationPermission fresh(std::make_shared<FakeNotificationClient>(), true, defaults,
                                        PelloraNotificationPermission::systemStatus(defaults));
    EXPECT_EQ(runtime::test::runTask([&] { return fresh.status(); }), Status::notDetermined);
    // With an empty store both conditions hold: no decision is kept and no declines are counted.
    EXPECT_TRUE(runtime::test::runTask([&] { return fresh.shouldAsk(); }));
}

TEST(NotificationPermissionTest, AnswersForEachStatus)
{
    using Answer = PelloraNotificationPermission::Answer;
    EXPECT_EQ(PelloraNotificationPermission::answer(Status::notDetermined), Answer::undecided);
    EXPECT_EQ(PelloraNotificationPermission::answer(Status::denied), Answer::off);
    for (auto on : {Status::authorized, Status::provisional, Status::ephemeral})
        EXPECT_EQ(PelloraNotificationPermission::answer(on), Answer::on);
    // A status that none of the named cases match falls to off, not to undecided.
    EXPECT_EQ(PelloraNotificationPermission::answer(static_cast<Status>(9)), Answer::off);
}

class NotificationDelegateTest : public ::testing::Test {
protected:
    // Declared before the delegate, which is built from it. Both share the object, so ids a test
    // adds later are seen by the delegate.
    std::shared_ptr<OpenRecuts> recuts = std::make_shared<OpenRecuts>();
    PelloraNotificationDelegate delegate{recuts};
    std::vector<PelloraPushDestination> opened;

    // Records the destination before answering, so `opened` lists what was offered, including what
    // a receiver with takes set to false turned down.
    PelloraNotificationDelegate::Receiver opening(bool takes = true)
    {
        return PelloraNotificationDelegate::Receiver::opening([this, takes](const PelloraPushDestination& d) {
            opened.push_back(d);
            return takes;
        });
    }
};

// The identifier is a kind and an id joined by a colon. Only edit_ready with an id among the open
// re-cuts is silenced; "ABC-1" matches the stored "abc-1" because letter case is ignored. The same
// id under earnings, or an empty identifier, keeps the full presentation.
TEST_F(NotificationDelegateTest, AReadyReCutWhoseEditorIsOpenDoesNotShow)
{
    using P = YDNotifications::UserNotificationCenterDelegate::Presentation;
    const unsigned all = P::banner | P::list | P::sound;
    recuts->add(QStringList{QStringLiteral("abc-1")});
    EXPECT_EQ(delegate.willPresent(QStringLiteral("edit_ready:ABC-1")), 0u);
    EXPECT_EQ(delegate.willPresent(QStringLiteral("edit_ready:other")), all);
    EXPECT_EQ(delegate.willPresent(QStringLiteral("earnings:abc-1")), all);
    EXPECT_EQ(delegate.willPresent(QString()), all);
}

// One delegate goes through all the stages in turn, so each step starts from the receiver and the
// held tap that the step before left behind. Moving a step changes what the later ones prove.
TEST_F(NotificationDelegateTest, TapsAreHeldDroppedOrOpenedAsTheReceiverSays)
{
    const QString videoId = QStringLiteral("5a0e4c1d-2b3f-4a6e-8d9c-1f2e3d4c5b6a");
    const QString editId = QStringLiteral("9c8b7a6d-5e4f-4a3b-9c2d-1e0f9a8b7c6d");
    const auto video = PelloraPushDestination::video(videoId);
    const auto edit = PelloraPushDestination::edit(editId);

    // Launching or onboarding: two taps keep only the second, opened once the window is there.
    delegate.didReceive(payload(route({{"route", "video"}, {"videoId", videoId}})));
    delegate.didReceive(payload(route({{"route", "edit"}, {"editId", editId.toUpper()}})));
    // There is room for one held tap: the edit has replaced the video, with its id already in
    // lower case.
    EXPECT_EQ(delegate.tapped(), edit);
    // Setting a receiver offers it the held tap at once; the slot empties because this opener
    // returned true.
    delegate.setReceiver(opening());
    EXPECT_EQ(opened, (std::vector{edit}));
    EXPECT_FALSE(delegate.tapped());

    // Signed in: a tap opens at once.
    delegate.deliver(video);
    EXPECT_EQ(opened.back(), video);
    EXPECT_FALSE(delegate.tapped());

    // An opener that does not take it leaves it held.
    delegate.setReceiver(opening(false));
    delegate.deliver(video);
    EXPECT_EQ(delegate.tapped(), video);

    // Signing out forgets what is held; a tap on the sign-in screen is never opened.
    delegate.setReceiver(PelloraNotificationDelegate::Receiver::dropping());
    // The video left from the refusal above is forgotten when the dropping receiver is set, before
    // any new tap comes.
    EXPECT_FALSE(delegate.tapped());
    delegate.deliver(edit);
    EXPECT_FALSE(delegate.tapped());
    // The refused video was recorded as well, so the list must be emptied for the next check to
    // show only what the new receiver gets.
    opened.clear();
    delegate.setReceiver(opening());
    EXPECT_TRUE(opened.empty());

    // A payload with no destination opens nothing.
    delegate.didReceive(payload(QStringLiteral("video")));
    EXPECT_TRUE(opened.empty());
}

// A failure's words as the push registration logs them.
QString describe(std::exception_ptr) { return QStringLiteral("failed"); }

// The push device is taken at once unless a test holds or fails it.
class PushRegistrationTest : public ::testing::Test {
protected:
    // While `otherwise` holds a value, each send without a queued answer succeeds with it. Tests
    // reset it to leave a send waiting.
    PushRegistrationTest() { account->pushDevices.otherwise = std::monostate{}; }

    std::shared_ptr<FakeNotificationClient> client = std::make_shared<FakeNotificationClient>();
    std::shared_ptr<FakeAccountAPI> account = std::make_shared<FakeAccountAPI>();
    std::shared_ptr<PelloraPushRegistration> push = PelloraPushRegistration::create(client, account, describe);
    const QByteArray token = QByteArray::fromHex("0a0b");

    // A send finishes over later turns of the event loop, so call this after didRegister and
    // before looking at what was sent.
    void settle() { runtime::test::drainEvents(4); }

    // Each token sent, with the environment it was sent for.
    QStringList sent() const
    {
        QStringList made;
        // Counts attempts, not successes: a send that was held or failed is listed too. The token
        // appears as lower-case hex, so the bytes 0a 0b read "0a0b".
        for (const auto& device : account->pushDevices.asked)
            made << device.token + (device.sandbox ? QStringLiteral(" sandbox") : QStringLiteral(" production"));
        return made;
    }
};

TEST_F(PushRegistrationTest, ATokenIsSentOncePerSessionAndAgainWhenItChanges)
{
    // Before any sign-in the token is not sent; the sign-in's own registration brings it.
    push->didRegister(token);
    settle();
    EXPECT_TRUE(sent().isEmpty());
    push->sessionStarted();
    // Starting a session asks the client to register; the token itself still has to arrive through
    // didRegister.
    EXPECT_EQ(client->registrations, 1);
    EXPECT_EQ(push->session(), 1);

    push->didRegister(token);
    settle();
    push->didRegister(token);
    settle();
    // Three didRegister calls made one send: the first had no session and the third repeated a
    // token already accepted.
    EXPECT_EQ(sent(), QStringList{QStringLiteral("0a0b sandbox")});

    // The same bytes from a production build are another token.
    client->environment = APNsEnvironment::production;
    push->didRegister(token);
    settle();
    EXPECT_EQ(sent().back(), QStringLiteral("0a0b production"));

    // A new session sends again.
    push->sessionStarted();
    push->didRegister(token);
    settle();
    // Sandbox, production, then production again: bytes and environment are unchanged the third
    // time, so the new session alone causes that send.
    EXPECT_EQ(sent().size(), 3);
    EXPECT_EQ(push->session(), 2);
}

TEST_F(PushRegistrationTest, ASignOutDuringASendKeepsNothingAndAFailedSendIsRetriedInTheForeground)
{
    push->sessionStarted();
    // With no default answer the send stays pending, which leaves room to sign out while it is
    // under way.
    account->pushDevices.otherwise.reset();
    push->didRegister(token);
    settle();
    ASSERT_EQ(account->pushDevices.pending(), 1u);
    push->endSession();
    account->pushDevices.answer();
    settle();
    // The send succeeded, but its session had ended before the answer came, so the token isn't
    // recorded as registered.
    EXPECT_FALSE(push->registered());
    push->registerAgain();
    EXPECT_EQ(client->registrations, 1) << "signed out: no registration";

    // Signed in again: the token goes again; a failed send leaves it unregistered, and the
    // foreground's registration brings it once more.
    account->pushDevices.otherwise = std::monostate{};
    // Queued answers are used before the default: the next send fails as offline and the one after
    // it succeeds.
    account->pushDevices.answers = {RUZadedaDUR::APIFailure::offline()};
    push->sessionStarted();
    {
        runtime::test::LogCapture log;
        push->didRegister(token);
        settle();
        EXPECT_EQ(runtime::test::LogCapture::count(QStringLiteral("push_send_failed")), 1);
    }
    EXPECT_FALSE(push->registered());
    push->registerAgain();
    // One registration for each of the two session starts and one for registerAgain, which works
    // now that a session is open.
    EXPECT_EQ(client->registrations, 3);
    push->didRegister(token);
    settle();
    EXPECT_TRUE(push->registered());
    // One send held across the sign-out, one failed and one accepted. A failed send isn't
    // remembered as done, so the same token may go again.
    EXPECT_EQ(sent().size(), 3);
}

TEST_F(PushRegistrationTest, UnreadableTokensAndFailedRegistrationsAreLogged)
{
    runtime::test::LogCapture log;
    // A session is open here, so the missing send below is due to the empty token and not to being
    // signed out.
    push->sessionStarted();
    push->didRegister(QByteArray());
    push->didFailToRegister(QStringLiteral("no push service"));
    settle();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(runtime::test::LogCapture::count(QStringLiteral("push_token_invalid APNs returned an empty device token.")), 1);
    EXPECT_EQ(runtime::test::LogCapture::count(QStringLiteral("push_register_failed no push service")), 1);
}

TEST(PushRegistrationOnStandInTest, TheTokenGoesUpByPutAndIsKeptOnceAccepted)
{
    Pellora::testing::AppStandIn service;
    auto client = std::make_shared<FakeNotificationClient>();
    // The real account client takes the place of the fake, so method, path and body are checked as
    // they arrive at the service.
    auto account = std::make_shared<PelloraCore::LiveAccountAPI>(AppSync::testing::loopbackAPI(service.origin()));
    auto push = PelloraPushRegistration::create(client, account, describe);
    push->sessionStarted();
    push->didRegister(QByteArray::fromHex("0a0bff"));
    // The token counts as registered only once the reply is back, and that takes a real round
    // trip, so this waits for the state instead of a fixed number of turns.
    ASSERT_TRUE(runtime::test::runUntil([&] { return push->registered().has_value(); }));
    const auto sent = service.service.requests("setPushDevice");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().method, "PUT");
    EXPECT_EQ(sent.front().path, "/v1/push-device");
    // Compared as exact text, so key order and spacing count too. The token is lower-case hex, and
    // sandbox is true because the fake client's environment was left as it starts.
    EXPECT_EQ(sent.front().body, R"({"token":"0a0bff","sandbox":true})");
    push->didRegister(QByteArray::fromHex("0a0bff"));
    // Gives a repeated send the chance to go out before the count is read.
    runtime::test::drainEvents(4);
    EXPECT_EQ(service.service.requests("setPushDevice").size(), 1u) << "the same token again is not sent";
}

} // namespace

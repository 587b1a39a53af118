// The settings model over held service calls: the gates turned on later, the one write
// loop and its newest value, the service's answer winning, a failed write falling back
// to the kept choice, a refresh answered after the user chose, the earnings entry's one
// read, and sign-out confirmed once.
#include "Pellora/account/SettingsViewModel.h"
#include "Pellora/account/SettingsRouter.h"
#include "Pellora/tests/account/SettingsFakes.h"
#include "PelloraCore/testing/FakeAffiliateClient.h"
#include "YDNotifications/testing/FakeNotificationClient.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/Sources.h"
#include "platform/runtime/testing/RunTask.h"

#include "platform/defaults/Defaults.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using PelloraCore::testing::FakeAccountAPI;
using PelloraCore::testing::FakeAffiliateClient;

namespace {

// Drives the settings model through held account and affiliate calls, two gates a test can turn,
// and one store and one journal shared with the doubles. A test sets the gates and the kept value,
// calls make(), acts on the model, answers a held call and drains the event loop, then checks the
// state, the store and the journal. The drain after an answer gives the model its chance to take
// the answer up before the checks.
class SettingsModelTest : public ::testing::Test {
protected:
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<FakeAccountAPI> account = heldAccount();
    std::shared_ptr<FakeAffiliateClient> affiliates = std::make_shared<FakeAffiliateClient>();
    std::shared_ptr<defaults::InMemoryStore> store = std::make_shared<defaults::InMemoryStore>();
    std::shared_ptr<RecordingSettingsRouter> router = std::make_shared<RecordingSettingsRouter>(journal);
    std::shared_ptr<PelloraCore::testing::FakeSessionClient> session = journaledSession(journal);
    // With these starting values, earnings off and visual search on, start() reads the account
    // once and asks for no affiliate summary. A test that wants another start sends to a gate
    // before make().
    runtime::CurrentValueSubject<bool> affiliateGate{false};
    runtime::CurrentValueSubject<bool> visualGate{true};

    // Hands the model the account and store the fixture holds at this moment, so a test that
    // replaces either must do it before calling. The gates' current values also decide which rows
    // the first state shows.
    std::shared_ptr<SettingsViewModel> make()
    {
        // Pairs a reader of the current value with a publisher of its changes, both from one
        // subject. The reader captures the subject by copy, so a value sent after make() reaches
        // it through state the copies share.
        auto gate = [](runtime::CurrentValueSubject<bool>& subject) {
            return RemoteSetting<bool>{[subject] { return subject.value(); }, subject.publisher()};
        };
        // The kept choice is deliberately absent: visualSearchOnUpload starts empty even when the
        // store holds a value, so a value seen there later was put there by the model.
        SettingsViewModel::State state{.accountId = QStringLiteral("acct-1"),
                                       .version = QStringLiteral("Tovo AI 2.3 (418)"),
                                       .showsEarnings = affiliateGate.value(),
                                       .affiliate = std::nullopt,
                                       .isSigningOut = false,
                                       .showsVisualSearch = visualGate.value(),
                                       .visualSearchOnUpload = std::nullopt,
                                       .showsReplaceClips = false,
                                       .replacesClips = true,
                                       .notifications = std::nullopt};
        // Sign-out gets the same account double as the reads and writes, and the settings share
        // one store. Notifications and lifecycle are null because the tests using make() touch
        // neither; the notifications test builds its own model.
        auto model = SettingsViewModel::create(
            state, {.account = account,
                    .affiliateClient = affiliates,
                    .affiliateProgram = gate(affiliateGate),
                    .visualSearch = gate(visualGate),
                    .replaceClips = std::make_shared<YDAutoEdits::ReplaceClipsSetting>(store),
                    .keptVisualSearch = std::make_shared<KeptVisualSearch>(store),
                    .accountSignOut = {.account = account, .session = session},
                    .notifications = nullptr,
                    .lifecycle = nullptr,
                    .router = router});
        // Draining before returning lets the calls made by start() reach their doubles, so a test
        // can answer or count them straight away.
        model->start();
        runtime::test::drainEvents();
        return model;
    }

    // Runs while the fixture's members still exist, so work resumed by the releases can finish in
    // the drain before the doubles and the store are destroyed.
    void TearDown() override
    {
        account->release();
        affiliates->release();
        runtime::test::drainEvents();
    }

    // Reads through a new KeptVisualSearch over the shared store, so it shows what was really
    // stored and not what the model's own object may remember. Empty means no usable value.
    std::optional<bool> kept() const { return KeptVisualSearch(store).value(); }
};

// Traced: true is kept, the choice of false made behind the closed gate is dropped, opening the
// gate shows true, and the service's false then replaces it on screen and in the store.
TEST_F(SettingsModelTest, AGateTurnedOnLaterShowsTheKeptChoiceThenTheServicesOne)
{
    // Must come before make(), which copies the gate's value into the first state; otherwise
    // start() would already have read the account.
    visualGate.send(false);
    store->set(KeptVisualSearch::key, true);
    auto model = make();
    model->setVisualSearchOnUpload(false);
    EXPECT_EQ(model->state().visualSearchOnUpload, std::nullopt);
    EXPECT_EQ(account->reads.pending(), 0u);

    visualGate.send(true);
    runtime::test::drainEvents();
    EXPECT_TRUE(model->state().showsVisualSearch);
    // Checked before the read is answered: the kept value fills the gap while the service is still
    // being asked.
    EXPECT_EQ(model->state().visualSearchOnUpload, true);
    ASSERT_EQ(account->reads.pending(), 1u);
    account->reads.answer(accountWith(false));
    runtime::test::drainEvents();
    EXPECT_EQ(model->state().visualSearchOnUpload, false);
    EXPECT_EQ(kept(), false);
}

TEST_F(SettingsModelTest, AnotherTypeUnderTheKeyReadsAsNoneAndHidesTheChoiceUntilTheServiceAnswers)
{
    // Text where a boolean belongs. It must count as nothing kept rather than as true or false,
    // and the failed read below brings no value either, so the choice stays hidden.
    store->set(KeptVisualSearch::key, QStringLiteral("yes"));
    auto model = make();
    EXPECT_EQ(model->state().visualSearchOnUpload, std::nullopt);
    account->reads.fail(APIFailure::offline());
    runtime::test::drainEvents();
    EXPECT_EQ(model->state().visualSearchOnUpload, std::nullopt);
}

// Choices made while the first write runs: what goes to the service after it.
TEST_F(SettingsModelTest, TheWriteLoopSendsOnlyTheNewestChoiceAfterEachAnswer)
{
    struct Case {
        const char* name;
        // Choices made in this order while the first write, of true, is still unanswered.
        std::vector<bool> whileWriting;
        // The complete list of values sent, the first write included.
        std::vector<bool> sent;
    };
    // In the first case the newest choice, true, equals what the first write already sent, so the
    // false in between never reaches the service. In the second the newest is false, which differs
    // from true, so one more write follows.
    const Case cases[] = {
        {"on, then off and on again: nothing more", {false, true}, {true}},
        {"on, then off: one more for off", {false}, {true, false}},
        {"nothing else", {}, {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Frees calls left over from the previous pass before its double is replaced; TearDown
        // reaches only the last one.
        account->release();
        account = heldAccount();
        store = std::make_shared<defaults::InMemoryStore>();
        auto model = make();
        // Settles the start's read at false first, so that choosing true is a real change and no
        // late refresh mixes into the count of writes.
        account->reads.answer(accountWith(false));
        runtime::test::drainEvents();
        model->setVisualSearchOnUpload(true);
        // Lets the first write reach the double. Without this drain the choices below would not be
        // made during a running write.
        runtime::test::drainEvents();
        for (bool on : c.whileWriting)
            model->setVisualSearchOnUpload(on);
        std::size_t answered = 0;
        // Confirms each write with the value it sent: asked[0] for the first answer, asked[1] for
        // the second. The drain comes before pending() is looked at again because an answer may
        // set off the next write.
        while (account->visualSearches.pending() > 0) {
            account->visualSearches.answer(accountWith(account->visualSearches.asked[answered++]));
            runtime::test::drainEvents();
        }
        EXPECT_EQ(account->visualSearches.asked, c.sent);
        EXPECT_EQ(kept(), c.sent.back());
        EXPECT_EQ(model->state().visualSearchOnUpload, c.sent.back());
    }
}

TEST_F(SettingsModelTest, TheServicesAnswerWinsAndAFailureFallsBackToTheKeptChoice)
{
    struct Case {
        const char* name;
        // Empty removes the stored value before the write. Otherwise the false stored by the
        // start's read stays in place.
        std::optional<bool> keptBefore;
        bool fails;
        std::optional<bool> shown;
        int notices;
    };
    // The value sent is true in each case, so a shown false can come only from the service's
    // answer or from the kept choice, and an empty one only from having nothing to fall back to.
    const Case cases[] = {
        {"an answer other than the value sent is shown and kept", false, false, false, 0},
        {"a failure shows the kept value again", false, true, false, 1},
        {"a failure with nothing kept hides the choice", std::nullopt, true, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        account->release();
        account = heldAccount();
        store = std::make_shared<defaults::InMemoryStore>();
        auto model = make();
        account->reads.answer(accountWith(false));
        runtime::test::drainEvents();
        // Done after the read was answered, since that answer itself stores false and would undo
        // an earlier removal.
        if (!c.keptBefore)
            store->remove(KeptVisualSearch::key);
        int notices = 0;
        // Subscribed before the choice is made, so a notice raised by the failing write is
        // counted.
        auto counting = model->notices().sink([&notices](const QString&) { ++notices; });
        model->setVisualSearchOnUpload(true);
        runtime::test::drainEvents();
        ASSERT_EQ(account->visualSearches.pending(), 1u);
        if (c.fails)
            account->visualSearches.fail(APIFailure::offline());
        else
            account->visualSearches.answer(accountWith(false));
        runtime::test::drainEvents();
        EXPECT_EQ(model->state().visualSearchOnUpload, c.shown);
        EXPECT_EQ(notices, c.notices);
        // Neither a failure nor an answer of false to a sent true may start another write; the
        // model must not argue with the service over the difference.
        EXPECT_EQ(account->visualSearches.pending(), 0u);
    }
}

// Two calls are open at once: the start's read and the write of true. The read's false was asked
// for before the choice, so showing it would undo what the user just picked.
TEST_F(SettingsModelTest, ARefreshAnsweredAfterTheUserChoseIsIgnored)
{
    store->set(KeptVisualSearch::key, false);
    auto model = make();
    model->setVisualSearchOnUpload(true);
    runtime::test::drainEvents();
    account->reads.answer(accountWith(false));
    runtime::test::drainEvents();
    EXPECT_EQ(model->state().visualSearchOnUpload, true);
    // Confirming the write is what must end in true being kept, over the false stored at the
    // beginning.
    account->visualSearches.answer(accountWith(true));
    runtime::test::drainEvents();
    EXPECT_EQ(kept(), true);
}

TEST_F(SettingsModelTest, TwoPressesOnTheEarningsEntryReadOnceThenOpenWhatTheyFound)
{
    // Sent before make(), so start() itself asks for the summary. That is the first of the three
    // reads counted in this test.
    affiliateGate.send(true);
    auto model = make();
    account->reads.expectLeftWaiting(); // the start's read for the visual-search choice
    // The background load.
    affiliates->summaries.answer(std::nullopt);
    runtime::test::drainEvents();

    model->openEarnings();
    model->openEarnings();
    runtime::test::drainEvents();
    // One background read plus one shared by both presses: the second press joins the read already
    // running.
    EXPECT_EQ(affiliates->summaries.count(), 2u);
    affiliates->summaries.answer(std::nullopt);
    runtime::test::drainEvents();
    EXPECT_EQ(journal->said, QStringList{"earningsCode"});

    // Finding no affiliate is not remembered as final. This press reads a third time, which lets
    // someone who has joined since reach their earnings.
    model->openEarnings();
    runtime::test::drainEvents();
    affiliates->summaries.answer(FakeAffiliateClient::affiliate());
    runtime::test::drainEvents();
    // The affiliate is known now, so this press opens the page at once: there is no drain before
    // the checks and the count stays at three.
    model->openEarnings();
    EXPECT_EQ(affiliates->summaries.count(), 3u);
    EXPECT_EQ(journal->said, (QStringList{"earningsCode", "earnings MAYA", "earnings MAYA"}));
}

TEST_F(SettingsModelTest, TheEarningsGateTurnedOnLaterLoadsTheAffiliateOnceAndAFailedPressSaysWhy)
{
    auto model = make();
    account->reads.expectLeftWaiting(); // the start's read for the visual-search choice
    // With the gate closed a press must neither read nor navigate.
    model->openEarnings();
    EXPECT_EQ(affiliates->summaries.count(), 0u);
    affiliateGate.send(true);
    runtime::test::drainEvents();
    EXPECT_TRUE(model->state().showsEarnings);
    EXPECT_EQ(affiliates->summaries.count(), 1u);
    affiliates->summaries.fail(APIFailure::offline());
    runtime::test::drainEvents();

    // Collected from here on, after the background load has failed, so the one notice counted
    // below belongs to the press.
    QStringList notices;
    auto said = model->notices().sink([&notices](const QString& text) { notices << text; });
    // The failed background load does not block the entry: the press reads again, and when that
    // fails too the user gets a notice and the router is asked for nothing.
    model->openEarnings();
    runtime::test::drainEvents();
    affiliates->summaries.fail(APIFailure::offline());
    runtime::test::drainEvents();
    EXPECT_EQ(notices.size(), 1);
    EXPECT_TRUE(journal->said.isEmpty());
}

TEST_F(SettingsModelTest, ASecondSignOutConfirmationIsNotShownWhileSigningOut)
{
    auto model = make();
    account->reads.expectLeftWaiting(); // the start's read for the visual-search choice
    model->confirmSignOut();
    // The recording router shows no dialog but keeps the callback, and the test plays the user's
    // confirmation by calling it.
    ASSERT_TRUE(router->confirm);
    router->confirm();
    // Checked without a drain: the flag must be up as soon as the callback returns, because it is
    // what holds back the second confirmation.
    EXPECT_TRUE(model->state().isSigningOut);
    model->confirmSignOut();
    EXPECT_EQ(journal->said.count("confirmSignOut"), 1);
}

} // namespace

// The Notifications row on this desktop, through the real router: notifications are the
// application's own decision, which the row turns off and on again; the row follows every
// change of that decision, the ask's too, and the ask follows the row's.
namespace {

TEST_F(SettingsModelTest, TheNotificationsRowTurnsTheApplicationsOwnDecision)
{
    auto client = std::make_shared<YDNotifications::testing::FakeNotificationClient>();
    // The status is computed afresh from the store under the same key where the permission keeps
    // its decision, so a change of decision shows in the next status asked for.
    auto permission = std::make_shared<PelloraNotificationPermission>(
        client, true, store, [this]() -> runtime::Task<YDNotifications::NotificationAuthorizationStatus> {
            co_return PelloraNotificationPermission::decidedStatus(store->value<QString>(PelloraNotificationPermission::decisionKey),
                                                                   true);
        });
    auto real = std::make_shared<SettingsRouter>(
        nullptr, nullptr, YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light)),
        SettingsRouter::Screens{.notifications = permission});
    SettingsViewModel::State state{.accountId = QStringLiteral("acct-1")};
    // Both gates are fixed at false, so start() leaves no account or affiliate call waiting. The
    // model and the real router must share one permission object, or the row would not follow what
    // the router changes.
    auto model = SettingsViewModel::create(state, {.account = account,
                                                   .affiliateClient = affiliates,
                                                   .affiliateProgram = {[] { return false; }, runtime::just(false)},
                                                   .visualSearch = {[] { return false; }, runtime::just(false)},
                                                   .replaceClips = std::make_shared<YDAutoEdits::ReplaceClipsSetting>(store),
                                                   .keptVisualSearch = std::make_shared<KeptVisualSearch>(store),
                                                   .accountSignOut = {.account = account, .session = session},
                                                   .notifications = permission,
                                                   .lifecycle = nullptr,
                                                   .router = real});
    model->start();
    using Answer = PelloraNotificationPermission::Answer;
    // Waits for the row instead of reading it once, since a changed decision reaches the model's
    // state through the event loop.
    const auto shows = [&](Answer answer) {
        return runtime::test::runUntil([&] { return model->state().notifications == answer; });
    };
    const auto asks = [&] { return runtime::test::runTask([&] { return permission->shouldAsk(); }); };
    ASSERT_TRUE(shows(Answer::undecided));
    EXPECT_TRUE(asks());

    model->openNotifications();
    ASSERT_TRUE(shows(Answer::on)) << "undecided: asked, and the desktop's service answered";
    // The presses go undecided, on, off, on. Turning off asks the desktop's service for nothing,
    // so the count is one here and two after the third press.
    EXPECT_EQ(client->authorizations, 1);
    model->openNotifications();
    ASSERT_TRUE(shows(Answer::off)) << "on: turned off";
    EXPECT_EQ(store->value<QString>(PelloraNotificationPermission::decisionKey), QStringLiteral("denied"));
    EXPECT_FALSE(asks()) << "the ask does not come back over the user's no";
    model->openNotifications();
    ASSERT_TRUE(shows(Answer::on)) << "off: asked again";
    EXPECT_EQ(client->authorizations, 2);

    // Someone else deciding (the ask's "Notify me", another window's row): the row follows.
    permission->turnOff();
    ASSERT_TRUE(shows(Answer::off));
    runtime::test::runTask([&] { return permission->requestPermission(); });
    EXPECT_TRUE(shows(Answer::on));
}

} // namespace

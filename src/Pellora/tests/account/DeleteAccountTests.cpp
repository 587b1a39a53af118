// The deletion model over held calls: one deletion for two presses, a signed-out session
// quietly idle, what the service gets for each kind of proof, a sheet proof without a
// code refused here, a refusal then a new Apple prompt, the clean-up order, and the
// unpaid-earnings read following its gate; the sheet's card and Cancel.
#include "Pellora/account/DeleteAccountViewController.h"
#include "Pellora/account/DeleteAccountViewModel.h"
#include "Pellora/tests/account/SettingsFakes.h"
#include "PelloraCore/testing/FakeAffiliateClient.h"

#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/rows/PelloraCardView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using PelloraCore::testing::FakeAccountAPI;
using PelloraCore::testing::FakeAffiliateClient;
using Phase = DeleteAccountViewModel::Phase;

namespace {

PelloraCore::AppleCredential webTicket()
{
    return {.proof = PelloraCore::AppleProof::webTicket({.ticket = QStringLiteral("t1"),
                                                          .verifier = QStringLiteral("v1"),
                                                          .nonce = {QStringLiteral("n1")}}),
            .givenName = std::nullopt};
}

PelloraCore::AppleCredential sheet(std::optional<QString> code)
{
    PelloraCore::AppleProof::Sheet proof{.identityToken = QStringLiteral("id"), .nonce = {QStringLiteral("n2")}, .authorizationCode = std::nullopt};
    if (code)
        proof.authorizationCode = PelloraCore::AppleAuthorizationCode::make(*code);
    return {.proof = PelloraCore::AppleProof::sheet(proof), .givenName = std::nullopt};
}

class DeleteAccountTest : public ::testing::Test {
protected:
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<HeldApple> apple = std::make_shared<HeldApple>();
    std::shared_ptr<FakeAccountAPI> account = heldAccount();
    std::shared_ptr<FakeAffiliateClient> affiliates = std::make_shared<FakeAffiliateClient>();
    std::shared_ptr<PelloraCore::testing::FakeSessionClient> session = journaledSession(journal);
    std::shared_ptr<RecordingDeleteRouter> router = std::make_shared<RecordingDeleteRouter>();
    runtime::CurrentValueSubject<bool> gate{false};

    void TearDown() override
    {
        apple->answers.release();
        account->release();
        affiliates->release();
        runtime::test::drainEvents();
    }

    std::shared_ptr<DeleteAccountViewModel> make()
    {
        auto model = DeleteAccountViewModel::create(
            {.apple = apple,
             .account = account,
             .affiliateClient = affiliates,
             .showsAffiliateProgram = {[subject = gate] { return subject.value(); }, gate.publisher()},
             .session = session,
             .forgetting = std::make_shared<RecordingForgetting>(journal),
             .router = router,
             .asked = AskedDeletion::create(defaults, account)});
        model->start();
        return model;
    }

    std::shared_ptr<defaults::InMemoryStore> defaults = std::make_shared<defaults::InMemoryStore>();
};

TEST_F(DeleteAccountTest, TwoPressesStartOneDeletionAndTheCleanUpRunsInOrder)
{
    auto model = make();
    model->delete_();
    model->delete_();
    runtime::test::drainEvents();
    EXPECT_EQ(apple->prompts, 1);
    EXPECT_EQ(model->state().phase, Phase::authorizing);
    apple->answers.answer(webTicket());
    runtime::test::drainEvents();
    EXPECT_EQ(model->state().phase, Phase::deleting);
    model->delete_();
    account->deletions.answer();
    runtime::test::drainEvents();
    EXPECT_EQ(account->deletions.asked.size(), 1u);
    EXPECT_EQ(journal->said, (QStringList{"forget acct-1", "clear session"}));
    EXPECT_EQ(model->state().phase, Phase::deleting);
}

// What each way through Sign in with Apple ends in.
TEST_F(DeleteAccountTest, EachAppleOutcomeEndsInItsPhaseAndText)
{
    struct Case {
        const char* name;
        std::function<void(HeldApple&)> outcome;
        Phase phase;
        std::optional<QString> error;
        bool sends;
    };
    const Case cases[] = {
        {"a web ticket goes with its verifier and nonce", [](HeldApple& a) { a.answers.answer(webTicket()); }, Phase::deleting, std::nullopt, true},
        {"a sheet's code goes", [](HeldApple& a) { a.answers.answer(sheet(QStringLiteral("c1"))); }, Phase::deleting, std::nullopt, true},
        {"a sheet without a code is refused here", [](HeldApple& a) { a.answers.answer(sheet(std::nullopt)); }, Phase::idle,
         DeleteAccountViewModel::failedText(), false},
        {"a cancel is quiet", [](HeldApple& a) { a.answers.answer(std::nullopt); }, Phase::idle, std::nullopt, false},
        {"unfinished", [](HeldApple& a) { a.answers.failWith(PelloraCore::AppleSignInFailure::unfinished()); }, Phase::idle,
         DeleteAccountViewModel::unfinishedText(), false},
        {"failed", [](HeldApple& a) { a.answers.failWith(PelloraCore::AppleSignInFailure::failed()); }, Phase::idle,
         DeleteAccountViewModel::failedText(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apple->answers.release();
        account->release();
        apple = std::make_shared<HeldApple>();
        account = heldAccount();
        auto model = make();
        model->delete_();
        runtime::test::drainEvents();
        c.outcome(*apple);
        runtime::test::drainEvents();
        EXPECT_EQ(model->state().phase, c.phase);
        EXPECT_EQ(model->state().error, c.error);
        ASSERT_EQ(account->deletions.asked.size(), c.sends ? 1u : 0u);
        if (std::holds_alternative<PelloraCore::AppleWebTicket>(account->deletions.asked.empty() ? PelloraCore::AppleDeletionProof{PelloraCore::AppleAuthorizationCode{QStringLiteral("-")}}.value : account->deletions.asked[0].value)) {
            const auto* ticket = std::get_if<PelloraCore::AppleWebTicket>(&account->deletions.asked[0].value);
            ASSERT_NE(ticket, nullptr);
            EXPECT_EQ(ticket->verifier, QStringLiteral("v1"));
            EXPECT_EQ(ticket->nonce.raw, QStringLiteral("n1"));
        }
        // A deletion whose answer is lost has the asked deletion read the account.
        if (c.sends)
            account->reads.expectLeftWaiting();
        while (account->deletions.pending())
            account->deletions.fail(APIFailure::offline());
        runtime::test::drainEvents();
    }
}

TEST_F(DeleteAccountTest, SignedOutIsQuietlyIdleAndARefusalAsksAppleAgainOnTheNextPress)
{
    session->set(PelloraCore::SessionState::signedOut());
    auto model = make();
    model->delete_();
    runtime::test::drainEvents();
    EXPECT_EQ(model->state(), DeleteAccountViewModel::State{});
    EXPECT_EQ(apple->prompts, 0);

    session->set(PelloraCore::SessionState::signedIn(QStringLiteral("acct-1")));
    model->delete_();
    runtime::test::drainEvents();
    apple->answers.answer(webTicket());
    runtime::test::drainEvents();
    account->deletions.fail(APIFailure::server(500));
    runtime::test::drainEvents();
    EXPECT_EQ(model->state().phase, Phase::idle);
    ASSERT_TRUE(model->state().error);
    model->delete_();
    EXPECT_EQ(model->state().error, std::nullopt);
    runtime::test::drainEvents();
    EXPECT_EQ(apple->prompts, 2);
    apple->answers.expectLeftWaiting();
    EXPECT_TRUE(journal->said.isEmpty());
}

// The deletion asked is marked from before the call until its end is known, and a
// failed one erases nothing. An answer that never came keeps the mark and asks the
// service about the account at once; an answer that deleted nothing (a refusal, the
// service failing, the session refused, a request that never left) puts back what was
// there before the call.
TEST_F(DeleteAccountTest, TheAskedDeletionIsMarkedUntilItsEndIsKnownAndAFailureErasesNothing)
{
    const struct {
        const char* name;
        bool markedBefore; // an earlier deletion's answer never came
        std::optional<APIFailure> failure;
        bool marked;
        bool checks;
    } cases[] = {
        {"deleted and erased", false, std::nullopt, false, false},
        {"the proof refused", false, APIFailure::server(400, QStringLiteral("invalid_request")), false, false},
        {"the service failing", false, APIFailure::server(503), false, false},
        {"the session refused", false, APIFailure::signedOut(), false, false},
        {"the connection lost", false, APIFailure::offline(), true, true},
        {"the request never left", false, APIFailure::notSent(), false, false},
        {"the request never left after an answer lost", true, APIFailure::notSent(), true, false},
        {"the answer unreadable", false, APIFailure::invalidResponse(), true, true},
        {"the service failing after an answer lost", true, APIFailure::server(503), true, false},
        {"the session refused after an answer lost", true, APIFailure::signedOut(), true, false},
        {"deleted after an answer lost", true, std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        apple->answers.release();
        account->release();
        apple = std::make_shared<HeldApple>();
        account = heldAccount();
        journal->said.clear();
        if (c.markedBefore)
            defaults->set(AskedDeletion::key, QStringLiteral("acct-1"));
        else
            defaults->remove(AskedDeletion::key);
        session->set(PelloraCore::SessionState::signedIn(QStringLiteral("acct-1")));
        auto model = make();
        model->delete_();
        runtime::test::drainEvents();
        apple->answers.answer(webTicket());
        runtime::test::drainEvents();
        EXPECT_EQ(defaults->value<QString>(AskedDeletion::key), QStringLiteral("acct-1")) << "marked before the call";
        if (c.failure)
            account->deletions.fail(*c.failure);
        else
            account->deletions.answer();
        runtime::test::drainEvents();
        EXPECT_EQ(defaults->value<QString>(AskedDeletion::key).has_value(), c.marked);
        EXPECT_EQ(account->reads.pending() > 0, c.checks);
        if (c.checks)
            account->reads.expectLeftWaiting();
        if (c.failure) {
            EXPECT_TRUE(journal->said.isEmpty()) << journal->said.join(u", ").toStdString();
            EXPECT_EQ(model->state().phase, Phase::idle);
        } else {
            EXPECT_EQ(journal->said, (QStringList{"forget acct-1", "clear session"}));
        }
    }
}

TEST_F(DeleteAccountTest, TheUnpaidAmountIsReadOnceWhenTheGateTurnsOn)
{
    auto model = make();
    EXPECT_EQ(affiliates->unpaid.count(), 0u);
    gate.send(true);
    gate.send(false);
    gate.send(true);
    runtime::test::drainEvents();
    EXPECT_EQ(affiliates->unpaid.count(), 1u);
    affiliates->unpaid.answer(std::int64_t(1));
    runtime::test::drainEvents();
    EXPECT_EQ(model->state().unpaidEarningsCents, 1);
}

TEST(DeleteAccountWords, TheCardShowsFromOneCentInDollars)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(DeleteAccountViewController::lostText(1, us), QStringLiteral("You’ll lose $0.01 of unpaid earnings."));
    EXPECT_EQ(DeleteAccountViewController::lostText(4000, us), QStringLiteral("You’ll lose $40 of unpaid earnings."));
    EXPECT_EQ(DeleteAccountViewController::lostText(0, us), std::nullopt);
    EXPECT_EQ(DeleteAccountViewController::lostText(std::nullopt, us), std::nullopt);
}

TEST_F(DeleteAccountTest, WhileDeletingCancelIsOffAndTheSheetCannotBeSwipedAway)
{
    auto model = make();
    DeleteAccountViewController screen(model, YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::system)),
                                       DeleteAccountViewController::Device::mac);
    screen.view()->resize(480, 640);
    screen.view()->show();
    runtime::test::drainEvents();
    model->delete_();
    runtime::test::drainEvents();
    EXPECT_TRUE(screen.cancelItem()->isEnabled);
    EXPECT_FALSE(screen.deleteButton()->isEnabled());
    apple->answers.answer(webTicket());
    runtime::test::drainEvents();
    EXPECT_FALSE(screen.cancelItem()->isEnabled);
    EXPECT_TRUE(screen.isModalInPresentation());
    account->deletions.fail(APIFailure::offline());
    runtime::test::drainEvents();
    account->reads.expectLeftWaiting(); // the lost answer's check of the account
    EXPECT_TRUE(screen.cancelItem()->isEnabled);
    EXPECT_FALSE(screen.error()->isHidden());
}

} // namespace

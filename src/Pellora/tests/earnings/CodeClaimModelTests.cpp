// The code claim's model: the one normal form of a typed code, which claims go out, and
// how each answer of the service ends the claim (a problem, a notice or the earnings
// screen), against an affiliate client the test answers by hand.
#include "Pellora/earnings/EarningsCodeViewModel.h"
#include "Pellora/tests/earnings/EarningsWaitingFakes.h"

#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

using namespace Pellora;
using PelloraCore::testing::FakeAffiliateClient;
using PelloraAPIContract::Components::Schemas::APIErrorCode;
using Problem = EarningsCodeViewModel::Problem;
using RUZadedaDUR::APIFailure;

namespace {

// The expected values pin an order of steps: upper-case first, then drop what is not A-Z or 0-9,
// then cut to twenty. "straße" gives STRASSE only because ß turns into SS before the filter could
// drop it. In the last row nineteen letters plus ß grow to 21 characters, and the cut leaves a
// single S of the pair.
TEST(CodeNormalForm, KeepsOnlyUpperCaseLettersAndDigitsUpToTwenty)
{
    const struct {
        QString typed;
        QString normal;
    } cases[] = {
        {QStringLiteral("ab-c d!"), QStringLiteral("ABCD")},
        {QStringLiteral("straße"), QStringLiteral("STRASSE")},
        // Precomposed é is dropped; e and a combining acute keep the E.
        {QString::fromUtf8("caf\u00e9"), QStringLiteral("CAF")},
        {QString::fromUtf8("cafe\u0301"), QStringLiteral("CAFE")},
        // Full-width digits and letters, other scripts and emoji are not A-Z or 0-9.
        {QString::fromUtf8("\uff11\uff12\uff21x"), QStringLiteral("X")},
        {QString::fromUtf8("\u043c\u0430\u0439\u044f7"), QStringLiteral("7")},
        {QString::fromUtf8("go\U0001F600go"), QStringLiteral("GOGO")},
        {QString(), QString()},
        {QStringLiteral("abcdefghij0123456789KLMNO"), QStringLiteral("ABCDEFGHIJ0123456789")},
        // Upper-casing that lengthens the text still keeps only twenty.
        {QStringLiteral("abcdefghijklmnopqrsß"), QStringLiteral("ABCDEFGHIJKLMNOPQRSS")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EarningsCodeViewModel::normalized(c.typed), c.normal) << c.typed.toStdString();
}

// Keeps a copy of each affiliate it is handed, in order, so a test can check both that the
// earnings screen was asked for and with which code.
class RecordingCodeRouter final : public EarningsCodeRouting {
public:
    std::vector<PelloraCore::Affiliate> shown;
    void showEarnings(const PelloraCore::Affiliate& affiliate) override { shown.push_back(affiliate); }
};

// Members are initialised in the order they are declared, so client and router must stay above the
// model that takes them, and notices above the sink that fills it. Destruction runs the other way,
// so the sink goes before the vector it writes to.
class CodeClaimModelTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeAffiliateClient> client = std::make_shared<FakeAffiliateClient>();
    std::shared_ptr<RecordingCodeRouter> router = std::make_shared<RecordingCodeRouter>();
    std::shared_ptr<EarningsCodeViewModel> model = EarningsCodeViewModel::create(client, router);
    std::vector<QString> notices;
    runtime::AnyCancellable noticeSink = model->notices().sink([this](const QString& text) { notices.push_back(text); });

    void TearDown() override
    {
        // Release comes before the drain, so whatever it queues runs while the fixture's members
        // still exist.
        client->release();
        runtime::test::drainEvents();
    }

    // Claims `code` and waits for the call to reach the client.
    void claimUntilAsked(const QString& code)
    {
        model->update(code);
        model->claim();
        // The call does not have to reach the client inside claim(), so the event loop runs until
        // it is seen waiting. Tests must clear the waiting list after answering, or the next claim
        // would find the old entry here and return at once.
        ASSERT_TRUE(runtime::test::runUntil([&] { return !client->creates.waiting.empty(); }));
    }
};

TEST_F(CodeClaimModelTest, ATooShortCodeOrASecondClaimMakesNoCall)
{
    // Two characters are refused and the three further down go out, which fixes the shortest
    // claimable code at three.
    model->update(QStringLiteral("ab"));
    model->claim();
    runtime::test::drainEvents();
    EXPECT_EQ(client->creates.count(), 0u);
    EXPECT_EQ(model->state(), (EarningsCodeViewModel::State{.code = "AB", .problem = {}, .isClaiming = false}));

    claimUntilAsked(QStringLiteral("abc"));
    EXPECT_EQ(client->creates.waiting.front().asked, "ABC");
    client->creates.expectLeftWaiting();
    // The first call is still unanswered, so the model is claiming and this second claim must
    // leave the count at one.
    model->claim();
    runtime::test::drainEvents();
    EXPECT_EQ(client->creates.count(), 1u);
    EXPECT_TRUE(model->state().isClaiming);
}

TEST_F(CodeClaimModelTest, RefusalsBecomeProblemsAndOnlyARealChangeClearsThem)
{
    const struct {
        APIErrorCode code;
        Problem problem;
    } cases[] = {
        {APIErrorCode::referralCodeTaken, Problem::taken(QStringLiteral("ABC"))},
        {APIErrorCode::invalidReferralCode, Problem::invalid()},
    };
    for (const auto& c : cases) {
        // A fresh model for each refusal, so no problem is carried over from the case before.
        model = EarningsCodeViewModel::create(client, router);
        claimUntilAsked(QStringLiteral("abc"));
        client->creates.waiting.front().fail(PelloraCore::serverFailure(c.code == APIErrorCode::referralCodeTaken ? 409 : 400, c.code));
        client->creates.waiting.clear();
        ASSERT_TRUE(runtime::test::runUntil([&] { return !model->state().isClaiming; }));
        EXPECT_EQ(model->state().problem, c.problem);
        EXPECT_EQ(model->state().code, "ABC");

        // "a-b-c" normalises to ABC, the code already held, so nothing has changed. "abcd" below
        // gives ABCD, which is a real change and clears the problem.
        model->update(QStringLiteral("a-b-c"));
        EXPECT_EQ(model->state().problem, c.problem) << "the same normal form keeps the problem";
        model->update(QStringLiteral("abcd"));
        EXPECT_FALSE(model->state().problem);
    }
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(router->shown.empty());
}

TEST_F(CodeClaimModelTest, ASuccessShowsTheEarningsAndStaysClaiming)
{
    claimUntilAsked(QStringLiteral("maya"));
    client->creates.waiting.front().succeed(Pellora::testing::affiliateWithCode("MAYA"));
    client->creates.waiting.clear();
    // Waits on the router because isClaiming stays true after a success and would never signal the
    // end.
    ASSERT_TRUE(runtime::test::runUntil([&] { return !router->shown.empty(); }));
    EXPECT_EQ(router->shown.front().code(), "MAYA");
    EXPECT_TRUE(model->state().isClaiming);
    EXPECT_FALSE(model->state().problem);
}

TEST_F(CodeClaimModelTest, AnAccountWithACodeReadsItsAffiliate)
{
    const APIFailure hasCode = PelloraCore::serverFailure(409, APIErrorCode::referralOwnerHasCode);
    // The affiliate read's answer: a code, no code, a failure of its own.
    const struct {
        // The outer optional is empty when the read itself fails. The inner one is empty when the
        // read succeeds but finds no affiliate.
        std::optional<std::optional<PelloraCore::Affiliate>> read;
        bool showsEarnings;
    } cases[] = {
        {std::optional<PelloraCore::Affiliate>(Pellora::testing::affiliateWithCode("OLD1")), true},
        {std::optional<PelloraCore::Affiliate>(), false},
        {std::nullopt, false},
    };
    for (const auto& c : cases) {
        notices.clear();
        router->shown.clear();
        model = EarningsCodeViewModel::create(client, router);
        // Notices belong to one model, so the sink has to be attached again to each new one.
        noticeSink = model->notices().sink([this](const QString& text) { notices.push_back(text); });
        claimUntilAsked(QStringLiteral("abc"));
        client->creates.waiting.front().fail(hasCode);
        client->creates.waiting.clear();
        // The refusal is not the end of the claim: it sets off a second call, the affiliate read,
        // which waits in its own list.
        ASSERT_TRUE(runtime::test::runUntil([&] { return !client->summaries.waiting.empty(); }));
        if (c.read)
            client->summaries.waiting.front().succeed(*c.read);
        else
            client->summaries.waiting.front().fail(APIFailure::offline());
        client->summaries.waiting.clear();
        // Either outcome ends the wait, since showing the earnings leaves isClaiming true and a
        // failed claim shows nothing. The result is not asserted here because the checks below
        // fail if neither happened.
        runtime::test::runUntil([&] { return !router->shown.empty() || !model->state().isClaiming; });
        if (c.showsEarnings) {
            ASSERT_EQ(router->shown.size(), 1u);
            EXPECT_EQ(router->shown.front().code(), "OLD1");
            EXPECT_TRUE(model->state().isClaiming);
            EXPECT_TRUE(notices.empty());
        } else {
            EXPECT_TRUE(router->shown.empty());
            EXPECT_FALSE(model->state().isClaiming);
            // The claim's own text, never the read's.
            EXPECT_EQ(notices, std::vector<QString>{PelloraCore::message(hasCode)});
            EXPECT_FALSE(model->state().problem);
        }
    }
}

// One model serves all four failures, so each round also shows that the same code can be claimed
// again after a failed claim.
TEST_F(CodeClaimModelTest, OtherFailuresAreOneNoticeAndEndTheClaim)
{
    const APIFailure failures[] = {APIFailure::offline(), APIFailure::signedOut(), APIFailure::invalidResponse(),
                                   PelloraCore::serverFailure(409, APIErrorCode::referralCodeDisabled)};
    for (const auto& failure : failures) {
        notices.clear();
        claimUntilAsked(QStringLiteral("abc"));
        client->creates.waiting.front().fail(failure);
        client->creates.waiting.clear();
        ASSERT_TRUE(runtime::test::runUntil([&] { return !model->state().isClaiming; }));
        // Comparing the whole list, emptied at the start of the round, proves there was exactly
        // one notice.
        EXPECT_EQ(notices, std::vector<QString>{PelloraCore::message(failure)});
        EXPECT_FALSE(model->state().problem);
        EXPECT_EQ(model->state().code, "ABC");
    }
}

TEST_F(CodeClaimModelTest, AnAnswerAfterTheModelWentIsDropped)
{
    claimUntilAsked(QStringLiteral("abc"));
    // Gives up the fixture's reference while the call is still waiting, so the answer below
    // arrives with the model gone.
    model.reset();
    noticeSink = {};
    client->creates.waiting.front().succeed(Pellora::testing::affiliateWithCode("ABC"));
    client->creates.waiting.clear();
    // A dropped answer leaves nothing to wait for, so the queued events are run out before
    // checking that no screen was shown.
    runtime::test::drainEvents();
    EXPECT_TRUE(router->shown.empty());
}

} // namespace

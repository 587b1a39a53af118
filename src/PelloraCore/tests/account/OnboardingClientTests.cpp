// The onboarding status across session changes, learned sign-in answers, reads that
// arrive late, and the referral code kept for a later sign-in.

#include "PelloraCore/account/OnboardingClient.h"
#include "PelloraCore/testing/FakeSessionClient.h"
#include "PelloraCore/tests/LoopbackAPI.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/testing/EventLoop.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

using namespace PelloraCore;
using PelloraCore::testing::FakeSessionClient;
using PelloraCore::testing::LoopbackAPI;
using RUZadedaDUR::APIFailure;
using PelloraAPIContract::Testing::CannedAnswer;
using PelloraAPIContract::Testing::ServiceStandIn;
namespace Schemas = PelloraAPIContract::Components::Schemas;

Schemas::Account accountRecord(QString id, bool onboarded, std::optional<QString> firstName = std::nullopt)
{
    Schemas::Account account;
    account.id = std::move(id);
    account.createdAt = "2024-01-01T00:00:00Z";
    account.onboarded = onboarded;
    account.firstName = std::move(firstName);
    return account;
}

std::string onboardingAccountJSON(const Schemas::Account& account)
{
    return json::dump(SchemaCoding::encode(account));
}

class OnboardingTest : public LoopbackAPI {
protected:
    // A session whose state the test sets.
    std::shared_ptr<FakeSessionClient> session =
        std::make_shared<FakeSessionClient>(SessionState::restoring());
    std::shared_ptr<defaults::InMemoryStore> defaults = std::make_shared<defaults::InMemoryStore>();
    std::shared_ptr<OnboardingClient> onboarding;
    std::vector<OnboardingStatus> published;
    runtime::AnyCancellable recording;

    void SetUp() override
    {
        onboarding = OnboardingClient::create(std::make_shared<LiveAccountAPI>(client()), session, defaults);
        recording = onboarding->statusPublisher().sink([this](const OnboardingStatus& status) { published.push_back(status); });
        onboarding->start();
    }

    void become(SessionState state)
    {
        session->set(std::move(state));
        runtime::test::drainEvents();
    }

    // Turns the loop until the status is this one.
    void expectStatus(const OnboardingStatus& status)
    {
        EXPECT_TRUE(runtime::test::runUntil([&] { return onboarding->status() == status; }))
            << "status stayed " << static_cast<int>(onboarding->status().kind());
    }
};

TEST_F(OnboardingTest, StatusFromTheFlagTheLearnedAnswerOrARead)
{
    // The flag answers without any service call.
    defaults->set(OnboardingClient::key("a1"), true);
    become(SessionState::signedIn("a1"));
    EXPECT_EQ(onboarding->status(), OnboardingStatus::done());
    EXPECT_TRUE(service.requests("getAccount").empty());

    // A learned answer for the account being signed in: no read, the learned name.
    become(SessionState::signedOut());
    EXPECT_EQ(onboarding->status(), OnboardingStatus::unknown());
    onboarding->learn(accountRecord("a2", false, QString("Maya")));
    become(SessionState::signedIn("a2"));
    EXPECT_EQ(onboarding->status(), OnboardingStatus::needed(QString("Maya")));
    EXPECT_TRUE(service.requests("getAccount").empty());

    // A learned onboarded record writes the flag at once.
    onboarding->learn(accountRecord("a3", true));
    EXPECT_EQ(defaults->value<bool>(OnboardingClient::key("a3")), true);

    // Learned for one account, another signs in: that one is read.
    onboarding->learn(accountRecord("a4", false, QString("Ann")));
    service.answer("getAccount", CannedAnswer{.body = onboardingAccountJSON(accountRecord("a5", true))});
    become(SessionState::signedIn("a5"));
    expectStatus(OnboardingStatus::done());
    EXPECT_EQ(service.requests("getAccount").size(), 1u);
    EXPECT_EQ(defaults->value<bool>(OnboardingClient::key("a5")), true);
    // ... and the first entry is still there for its own sign-in.
    become(SessionState::signedIn("a4"));
    EXPECT_EQ(onboarding->status(), OnboardingStatus::needed(QString("Ann")));

    // The same state twice is handled once.
    const auto reads = service.requests("getAccount").size();
    service.answer("getAccount", CannedAnswer{.body = onboardingAccountJSON(accountRecord("a6", false))});
    become(SessionState::signedIn("a6"));
    become(SessionState::signedIn("a6"));
    expectStatus(OnboardingStatus::needed(std::nullopt));
    EXPECT_EQ(service.requests("getAccount").size(), reads + 1);
}

TEST_F(OnboardingTest, AFailedReadAsksForOnboardingWithoutAName)
{
    service.answerError("getAccount", 500, "database_unavailable");
    become(SessionState::signedIn("a1"));
    expectStatus(OnboardingStatus::needed(std::nullopt));
    EXPECT_EQ(published.front(), OnboardingStatus::unknown());
}

TEST_F(OnboardingTest, AReadThatEndsAfterSignOutIsDropped)
{
    // The answer waits until the test releases it. Its state is shared with the server's
    // thread, which may still be leaving the wait when the test ends.
    struct Gate {
        std::mutex mutex;
        std::condition_variable released;
        bool release = false;
        std::atomic<bool> arrived = false;
    };
    auto gate = std::make_shared<Gate>();
    const std::string answer = onboardingAccountJSON(accountRecord("a1", false, QString("Maya")));
    service.answerWith("getAccount", [gate, answer](const PelloraAPIContract::Testing::RecordedRequest&) {
        gate->arrived = true;
        std::unique_lock lock(gate->mutex);
        gate->released.wait(lock, [&] { return gate->release; });
        return CannedAnswer{.body = answer};
    });
    become(SessionState::signedIn("a1"));
    // Not service.requests(): the stand-in holds its lock while the answer waits.
    ASSERT_TRUE(runtime::test::runUntil([&] { return gate->arrived.load(); }));
    become(SessionState::signedOut());
    {
        std::lock_guard lock(gate->mutex);
        gate->release = true;
    }
    gate->released.notify_all();
    runtime::test::drainEvents(20);
    EXPECT_EQ(onboarding->status(), OnboardingStatus::unknown());
    for (const auto& status : published)
        EXPECT_NE(status.kind(), OnboardingStatus::Kind::needed);
}

TEST_F(OnboardingTest, SaveCountsOnlyForTheSignedInAccount)
{
    become(SessionState::signedIn("a1"));
    defaults->set(OnboardingClient::key("a1"), false);
    // The sign-in's read of the status lands first, as it does before the onboarding shows:
    // an answer it got before a save must not come after it here either.
    ASSERT_TRUE(runtime::test::runUntil([&] { return onboarding->status().kind() != OnboardingStatus::Kind::unknown; }));
    service.answer("saveOnboarding", CannedAnswer{.body = onboardingAccountJSON(accountRecord("other", true))});
    run([&] { return onboarding->save(Schemas::Onboarding{}); });
    EXPECT_NE(onboarding->status(), OnboardingStatus::done());
    EXPECT_FALSE(defaults->value<bool>(OnboardingClient::key("other")));

    service.answer("saveOnboarding", CannedAnswer{.body = onboardingAccountJSON(accountRecord("a1", true))});
    run([&] { return onboarding->save(Schemas::Onboarding{}); });
    EXPECT_EQ(onboarding->status(), OnboardingStatus::done());
    EXPECT_EQ(defaults->value<bool>(OnboardingClient::key("a1")), true);

    service.answerError("saveOnboarding", 400, "invalid_body");
    EXPECT_EQ(failureOf([&] { return onboarding->save(Schemas::Onboarding{}); }),
              APIFailure::server(400, QString("invalid_body")));
}

TEST_F(OnboardingTest, ReferralCodesKeptOnlyForPassingFailures)
{
    const QString key = OnboardingClient::unsentReferralCodeKey("a1");
    EXPECT_EQ(failureOf([&] { return onboarding->refer("MAYA"); }), APIFailure::signedOut());
    EXPECT_TRUE(defaults->keys().isEmpty());

    defaults->set(OnboardingClient::key("a1"), true);
    become(SessionState::signedIn("a1"));
    struct Case {
        int status;
        bool kept;
    };
    for (const auto& c : {Case{429, true}, Case{503, true}, Case{404, false}, Case{400, false}, Case{500, true}}) {
        SCOPED_TRACE(c.status);
        defaults->set(key, QStringLiteral("OLD"));
        service.answerError("referAccount", c.status, "referral_code_unknown");
        EXPECT_EQ(failureOf([&] { return onboarding->refer("MAYA"); }).status(), c.status);
        EXPECT_EQ(defaults->value<QString>(key), c.kept ? std::optional<QString>("MAYA") : std::nullopt);
    }

    // Offline: kept. At the next sign-in of that account it goes once; success removes it.
    auto offline = OnboardingClient::create(std::make_shared<LiveAccountAPI>(offlineClient()), session, defaults);
    EXPECT_EQ(failureOf([&] { return offline->refer("LATER"); }), APIFailure::offline());
    EXPECT_EQ(defaults->value<QString>(key), QString("LATER"));

    service.answer("referAccount", CannedAnswer{.status = 204, .contentType = ""});
    const auto sent = service.requests("referAccount").size();
    become(SessionState::signedOut());
    become(SessionState::signedIn("a1"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return !defaults->value<QString>(key); }));
    EXPECT_EQ(service.requests("referAccount").size(), sent + 1);
    EXPECT_EQ(service.requests("referAccount").back().body, R"({"code":"LATER"})");
}

} // namespace

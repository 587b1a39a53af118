// The update gate over a scripted policy source, an in-memory defaults store and a
// recording link opener; and the live source against the stand-in of the service.
#include "PelloraCore/setup/UpdateGate.h"
#include "RUZadedaDUR/pipeline/URLSessionTransport.h"
#include "PelloraCore/session/APIOperationGroups.h"
#include "platform/json/Json.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/Recorder.h"
#include "platform/runtime/testing/RunTask.h"
#include "service-contract/PelloraAPIContract/client/Client.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using namespace PelloraCore;
using RUZadedaDUR::APIFailure;

// The link that the policy helper below fills in, so the asks expected in most tests carry it too.
const QUrl store("https://apps.example.com/tovo");
// Part of the key a policy is kept under, so each environment has a kept policy of its own.
const QString environment = QStringLiteral("https://api.example.com");

class ScriptedSource final : public UpdatePolicySource {
public:
    // None stands for a service that answers but has no policy, which is different from a failure.
    std::optional<UpdatePolicy> policy;
    // Goes before policy: while it is set, each fetch throws it.
    std::optional<APIFailure> failure;
    bool hold = false;
    int fetches = 0;
    std::optional<runtime::Continuation<void>> held;

    runtime::Task<std::optional<UpdatePolicy>> fetchPolicy() override
    {
        // Counted before the hold, so a suspended fetch is seen as well. Once resumed, it goes on
        // to failure and policy as they stand at that moment.
        ++fetches;
        if (hold)
            co_await runtime::withContinuation<void>([this](runtime::Continuation<void> c) { held = c; });
        if (failure)
            throw *failure;
        co_return policy;
    }
};

UpdatePolicy policy(std::optional<QString> minimum, std::optional<QString> latest, QUrl link = store)
{
    return {std::move(minimum), std::move(latest), std::move(link)};
}

// Gates made in one test share the source and the defaults, so a second make acts as a later start
// of the app that finds what the first one kept. The two callbacks write into the fixture, which
// outlives the gates.
class Gate : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedSource> source = std::make_shared<ScriptedSource>();
    std::shared_ptr<defaults::InMemoryStore> defaults = std::make_shared<defaults::InMemoryStore>();
    std::vector<QUrl> opened;
    // Read when the opener runs, so a test can change the answer between two openings of the same
    // gate.
    bool openAnswers = true;
    std::vector<APIFailure> reported;

    // The default version, 2.3, is what the policies in the tests are measured against: 2.4 is
    // newer and 2.3.1 just above it. None stands for an app whose version isn't known.
    std::shared_ptr<UpdateGate> make(std::optional<QString> currentVersion = QStringLiteral("2.3"))
    {
        return UpdateGate::create({source, defaults, environment, std::move(currentVersion),
                                   [this](QUrl url) -> runtime::Task<bool> {
                                       // Recorded before the answer, so opened counts attempts,
                                       // also those the system turned down.
                                       opened.push_back(url);
                                       co_return openAnswers;
                                   },
                                   [this](const APIFailure& failure) { reported.push_back(failure); }});
    }
    // Runs the refresh to its end, so the ask and the kept policy can be checked right after it.
    void refresh(const std::shared_ptr<UpdateGate>& gate)
    {
        runtime::test::runTask([gate] { return gate->refresh(); });
    }
    // Plants a policy the way a refresh would have left it, under the same key and in the same
    // form.
    void keep(const UpdatePolicy& kept) { defaults->set(UpdateGate::policyKey(environment), kept.toJSON()); }
};

TEST_F(Gate, NoAskUntilAPolicyAsksAndTheKeptOneAppliesAtStart)
{
    auto gate = make();
    gate->start();
    EXPECT_EQ(gate->state().ask, std::nullopt);

    keep(policy("2.3.1", std::nullopt));
    auto next = make();
    next->start();
    EXPECT_EQ(next->state().ask, UpdateAsk::required(store)) << "2.3 is below 2.3.1 (a missing patch is 0)";
    // The ask is there before any fetch, so a required update holds from the start, also without a
    // network.
    EXPECT_EQ(source->fetches, 0);

    // The failure is reported once and changes neither the ask nor what is kept. Otherwise going
    // offline would be a way past a required update.
    source->failure = APIFailure::offline();
    refresh(next);
    EXPECT_EQ(next->state().ask, UpdateAsk::required(store)) << "a failing refresh keeps it";
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], APIFailure::offline());
}

TEST_F(Gate, ARefreshKeepsThePolicyAndNoPolicyRemovesIt)
{
    auto gate = make();
    source->policy = policy(std::nullopt, "2.4");
    refresh(gate);
    EXPECT_EQ(gate->state().ask, UpdateAsk::offered("2.4", store));
    // Read back through fromJSON, so the test checks that the kept copy means the same policy, not
    // just that something was written.
    EXPECT_EQ(UpdatePolicy::fromJSON(*defaults->value<QByteArray>(UpdateGate::policyKey(environment))), source->policy);

    // The service now has no policy, so the kept copy goes. An offer already up stays until it is
    // dismissed, while a required ask is taken away at once, as the end of this test shows.
    source->policy.reset();
    refresh(gate);
    EXPECT_FALSE(defaults->object(UpdateGate::policyKey(environment)).has_value());
    EXPECT_EQ(gate->state().ask, UpdateAsk::offered("2.4", store)) << "an offer on screen stays";

    gate->dismiss();
    EXPECT_EQ(gate->state().ask, std::nullopt);
    source->policy = policy("3.0", std::nullopt);
    // 3.0 is above 2.3, so the minimum decides and the ask is required, although an offer was
    // dismissed just before.
    refresh(gate);
    EXPECT_EQ(gate->state().ask, UpdateAsk::required(store));
    source->policy.reset();
    refresh(gate);
    EXPECT_EQ(gate->state().ask, std::nullopt) << "a required update is cleared";
}

TEST_F(Gate, TheSameAskPublishesNothing)
{
    auto gate = make();
    runtime::test::Recorder<UpdateGate::State> states;
    auto subscription = states.attach(gate->statePublisher());
    source->policy = policy("9.0", std::nullopt);
    refresh(gate);
    refresh(gate);
    // Both versions change, but a required ask holds just the link, so it equals the one already
    // shown.
    source->policy = policy("9.1", "9.9");
    refresh(gate);
    // Three refreshes leave two values: the state when the recorder was attached and the change to
    // the required ask.
    EXPECT_EQ(states.values.size(), 2u);
}

TEST_F(Gate, AShownOfferComesBackOnlyForAnotherVersion)
{
    auto gate = make();
    source->policy = policy(std::nullopt, "2.4");
    refresh(gate);
    // This is what marks the version as shown. Getting an offer from a refresh isn't enough, since
    // it may never have reached the screen.
    gate->askDidAppear();
    EXPECT_EQ(defaults->value<QString>("upgrade.softUpgradeShownVersion"), QStringLiteral("2.4"));
    gate->dismiss();

    // A new gate over the same defaults. It knows about 2.4 from the kept version alone, so the
    // offer for 2.4 stays away and the one for 2.5 comes.
    auto later = make();
    source->policy = policy(std::nullopt, "2.4");
    refresh(later);
    EXPECT_EQ(later->state().ask, std::nullopt);
    source->policy = policy(std::nullopt, "2.5");
    refresh(later);
    EXPECT_EQ(later->state().ask, UpdateAsk::offered("2.5", store));

    // Static and given its store, so it works without a gate. It drops both the shown version and
    // the policy of this environment.
    UpdateGate::forget(*defaults, environment);
    EXPECT_FALSE(defaults->object("upgrade.softUpgradeShownVersion").has_value());
    EXPECT_FALSE(defaults->object(UpdateGate::policyKey(environment)).has_value());
}

TEST_F(Gate, WithoutAReadableVersionNothingIsAsked)
{
    // A missing version and one that isn't a number. Neither can be compared, so even a minimum of
    // 9.0 asks for nothing instead of shutting the user out.
    for (auto version : {std::optional<QString>(), std::optional<QString>("beta")}) {
        auto gate = make(version);
        source->policy = policy("9.0", "9.9");
        refresh(gate);
        EXPECT_EQ(gate->state().ask, std::nullopt);
    }
}

TEST_F(Gate, TwoRefreshesTogetherAskOnce)
{
    auto gate = make();
    source->hold = true;
    auto first = runtime::spawnOnMain([gate] { return gate->refresh(); });
    // The second refresh has to come while the first is inside its fetch, so wait until that one
    // has suspended.
    ASSERT_TRUE(runtime::test::runUntil([&] { return source->held.has_value(); }));
    // Returns while the first is still held, so it neither fetches nor waits for the other's
    // answer. A second fetch would be held too, and this call would not end.
    refresh(gate);
    EXPECT_EQ(source->fetches, 1);
    source->held->resume();
    ASSERT_TRUE(runtime::test::runUntil([&] { return first.isFinished(); }));
}

TEST_F(Gate, TheStoreOpensOnlyOverHttps)
{
    runtime::test::Recorder<std::monostate> failures;
    source->policy = policy("9.0", std::nullopt);
    auto gate = make();
    auto subscription = failures.attach(gate->storeFailures());
    // Without an ask there is no link, so this does nothing. It isn't a failure either: the
    // recorder is still empty further down.
    runtime::test::runTask([gate] { return gate->openStore(); });
    EXPECT_TRUE(opened.empty()) << "no ask, nothing to open";
    refresh(gate);
    runtime::test::runTask([gate] { return gate->openStore(); });
    EXPECT_EQ(opened, std::vector{store});
    EXPECT_TRUE(failures.values.empty());

    openAnswers = false;
    // chooseUpdate returns before the opening is done, so the events are drained before the
    // failure is looked for. The opener was called and said no, which makes the second entry in
    // opened.
    gate->chooseUpdate();
    runtime::test::drainEvents();
    EXPECT_EQ(failures.values.size(), 1u);

    // A new gate takes a policy whose link has another scheme. The link is refused when the store
    // is opened.
    source->policy = policy("9.0", std::nullopt, QUrl("itms-apps://apps.example.com/tovo"));
    auto other = make();
    auto otherFailures = failures.attach(other->storeFailures());
    refresh(other);
    // The opener would say yes now, so the second failure comes from the link itself. The size of
    // opened stays at the 2 attempts made before.
    openAnswers = true;
    runtime::test::runTask([other] { return other->openStore(); });
    EXPECT_EQ(opened.size(), 2u) << "a link that is not https is never opened";
    EXPECT_EQ(failures.values.size(), 2u);
}

TEST_F(Gate, KeptDataThatDoesNotReadIsNoPolicyAndStays)
{
    // Unreadable data counts as no policy, but it is neither removed nor reported. The next
    // refresh that succeeds settles the key.
    defaults->set(UpdateGate::policyKey(environment), QByteArray("{not json"));
    auto gate = make();
    gate->start();
    EXPECT_EQ(gate->state().ask, std::nullopt);
    EXPECT_TRUE(defaults->object(UpdateGate::policyKey(environment)).has_value());
    EXPECT_TRUE(reported.empty());
    // The minimum may be left out. In the other direction an absent version is omitted rather than
    // written as null, and slashes are written as "\/".
    EXPECT_EQ(UpdatePolicy::fromJSON(R"({"latestVersion":"2.4","appStoreURL":"https://a.example/x"})"),
              policy(std::nullopt, "2.4", QUrl("https://a.example/x")));
    EXPECT_EQ(policy(std::nullopt, "2.4").toJSON(), QByteArray(R"({"latestVersion":"2.4","appStoreURL":"https:\/\/apps.example.com\/tovo"})"));
}

// QUrl keeps a "#" inside a fragment as given but writes it as "%23": the link held must
// be the one its written form reads back as, or the kept copy is another policy.
TEST_F(Gate, AKeptLinkReadsBackAsTheSameLink)
{
    for (const char* link : {"https://example.test/a####pp/id1", "https://apps.example.com/app/id1?l=en#top#x",
                             "https://apps.example.com/app/id1?mt=8&l=en%20gb#top"}) {
        SCOPED_TRACE(link);
        // The policy is read from JSON, not built with the helper, so the link goes through the
        // same step as one from a kept copy.
        const auto kept = UpdatePolicy::fromJSON(
            json::dumpBytes(json::Json{{"minimumVersion", "9.0"}, {"appStoreURL", link}}));
        ASSERT_TRUE(kept.has_value());
        // Writes the policy and reads it again. If the two differed, the link in the ask could
        // change from one start to the next although the service sent the same policy.
        EXPECT_EQ(UpdatePolicy::fromJSON(kept->toJSON()), kept);

        // The ask a gate starts with from the kept copy is the one it had.
        defaults->set(UpdateGate::policyKey(environment), kept->toJSON());
        auto gate = make();
        gate->start();
        EXPECT_EQ(gate->state().ask, UpdateAsk::required(kept->appStoreURL));
    }
}

// Runs the real client and transport over loopback, so these tests cover the request sent and the
// decoding of the answer, which the scripted source skips.
class LiveSource : public ::testing::Test {
protected:
    PelloraAPIContract::Testing::ServiceStandIn service;
    std::shared_ptr<LiveUpdatePolicySource> source = std::make_shared<LiveUpdatePolicySource>(
        std::make_shared<PelloraAPIContract::Client>(
            service.origin(), RUZadedaDUR::URLSessionTransport::compact(),
            std::make_shared<RUZadedaDUR::URLSessionTransport>(
                std::make_shared<http::NetworkSession>(http::SessionConfiguration::loopbackTesting()),
                APIOperationGroups::bodyLimits())));

    // Index 0 is a policy or none, index 1 a failure. Asking for the wrong one throws, so a test
    // that expects a policy fails at once when the fetch did.
    std::variant<std::optional<UpdatePolicy>, APIFailure> fetch()
    {
        try {
            return runtime::test::runTask([this] { return source->fetchPolicy(); });
        } catch (const APIFailure& failure) {
            return failure;
        }
    }
};

TEST_F(LiveSource, ReadsTheBootstrapsPolicy)
{
    // The service spells the key "appStoreUrl", while the kept copy uses "appStoreURL". The two
    // forms are read separately and must not be swapped.
    service.answer("getBootstrap", {200, R"({"upgrade":{"latestVersion":"2.4","appStoreUrl":"https://apps.example.com/tovo"}})", "application/json", {}});
    EXPECT_EQ(std::get<0>(fetch()), policy(std::nullopt, "2.4"));
    EXPECT_EQ(service.requests("getBootstrap").back().header("Accept"), "application/json");
    // The policy is asked for without credentials, so an app that is signed out can still learn
    // that it must update.
    EXPECT_EQ(service.requests("getBootstrap").back().header("Authorization"), std::nullopt);

    // A link whose fragment holds another "#" is held as the copy kept of it reads.
    service.answer("getBootstrap", {200, R"({"upgrade":{"minimumVersion":"9.0","appStoreUrl":"https://example.test/a####pp/id1"}})", "application/json", {}});
    const auto fetched = std::get<0>(fetch());
    ASSERT_TRUE(fetched.has_value());
    EXPECT_EQ(UpdatePolicy::fromJSON(fetched->toJSON()), fetched);

    // A null upgrade is a valid answer meaning no policy, so the gate drops its kept copy instead
    // of reporting a failure.
    service.answer("getBootstrap", {200, R"({"upgrade":null})", "application/json", {}});
    EXPECT_EQ(std::get<0>(fetch()), std::nullopt);

    // An unusable link spoils the whole answer. As a failure it leaves the kept policy alone,
    // where an empty result would remove it.
    service.answer("getBootstrap", {200, R"({"upgrade":{"appStoreUrl":"not a url at all"}})", "application/json", {}});
    EXPECT_EQ(std::get<1>(fetch()), APIFailure::invalidResponse());

    // The status and the service's own code both survive into the failure, so what gets reported
    // tells this apart from other server errors.
    service.answerError("getBootstrap", 503, "bootstrap_not_configured");
    EXPECT_EQ(std::get<1>(fetch()), APIFailure::server(503, QStringLiteral("bootstrap_not_configured")));
}

} // namespace

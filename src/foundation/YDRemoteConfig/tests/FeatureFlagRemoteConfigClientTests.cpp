/*
 * Drives the remote-config client against a real local feature-flag service whose fetches are
 * answered by hand and whose clock moves only when a test advances it. A test builds its own
 * fixture, makes a client, starts it, answers the pending fetch and then checks state, reads,
 * streams, service overrides or recorded reports. An answer needs a request to be waiting, so the
 * start, user change, refresh or tier switch that causes the fetch comes first. The service's
 * values can be read as soon as the fetch is answered, but the event loop has to be drained before
 * the client's published state is checked for the outcome.
 */
#include "foundation/YDRemoteConfig/FeatureFlagRemoteConfigClient.h"
#include "platform/featureflags/testing/ManualValueFetcher.h"
#include "platform/net/URLError.h"
#include "platform/runtime/testing/EventLoop.h"

#include "platform/runtime/testing/Recorder.h"

#include <gtest/gtest.h>

using namespace YDRemoteConfig;
using featureflags::EvaluationSource;
using featureflags::FetchedValues;
using featureflags::testing::ManualValueFetcher;
using json::Json;
using runtime::test::Recorder;
using Source = RemoteConfigValueSource;
using Tier = RemoteConfigEnvironmentTier;
using namespace std::chrono_literals;

namespace {

// The second argument is the compiled default, so false, "compiled", 3 and 0.5 are what reads fall
// back to. Remote and override values are mostly chosen to differ from these, so that the value
// read also shows where it came from.
const RemoteConfigKey<bool> gate("gate", false);
const RemoteConfigKey<QString> title("title", "compiled");
const RemoteConfigKey<qint64> count("count", 3);
const RemoteConfigKey<double> ratio("ratio", 0.5);
const QUuid kDevice = QUuid::fromString(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));

// Changes are detected over these keys only. The checks of lastActivationChangedValues depend on
// the gate being listed here.
std::vector<AnyRemoteConfigKey> catalog()
{
    return {gate.eraseToAnyRemoteConfigKey(), title.eraseToAnyRemoteConfigKey(), count.eraseToAnyRemoteConfigKey(),
            ratio.eraseToAnyRemoteConfigKey()};
}

class RecordingObservability final : public YDAnalyticsInterface::ObservabilityClientProtocol {
public:
    void recordError(const std::exception& error, const QString& operation) override
    {
        // Operation and message are joined into one string, so a single vector comparison checks
        // the number, order, operation and text of the reports.
        reports.push_back(operation + ": " + QString::fromUtf8(error.what()));
    }
    std::vector<QString> reports;
};

// The entries go one level down, under the name of the dynamic configuration: Json{{"count", 9}}
// is served as entry "count" of "ios_remote_config". With the default argument the configuration
// is there but empty, which is a different case from one the service has not resolved.
FetchedValues remoteValues(std::map<QString, bool> gates, Json config = Json::object(),
                           EvaluationSource source = EvaluationSource::network)
{
    return {std::move(gates), {{"ios_remote_config", std::move(config)}}, source};
}

// One process's worth of feature-flag service, with a fetcher the test answers.
struct Fixture {
    // The declaration order matters: the service is created from the fetcher and the clock, and
    // the host from the service, so each must be initialised before the next.
    std::shared_ptr<ManualValueFetcher> fetcher = std::make_shared<ManualValueFetcher>();
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::shared_ptr<featureflags::LocalFeatureFlagService> service =
        featureflags::LocalFeatureFlagService::create(fetcher, clock);
    // A host of its own gives each fixture a fresh record of whether the service was initialised.
    // With the process-wide host, a later test would adopt the service started by an earlier one.
    std::shared_ptr<FeatureFlagServiceHost> host = std::make_shared<FeatureFlagServiceHost>(service);
    std::shared_ptr<RecordingObservability> observability = std::make_shared<RecordingObservability>();

    // The default key has white space around it, so tests that rely on it also pass through the
    // trimming in the configuration's constructor and still get a client that starts.
    std::shared_ptr<FeatureFlagRemoteConfigClient> make(const QString& key = " client-key\n", bool overrides = false,
                                                        Tier tier = Tier::production)
    {
        return std::make_shared<FeatureFlagRemoteConfigClient>(
            FeatureFlagRemoteConfigClientConfig(key, tier, catalog(), overrides), kDevice, observability, host);
    }

    // Starts a client and answers its first fetch with `values`.
    std::shared_ptr<FeatureFlagRemoteConfigClient> started(FetchedValues values, bool overrides = false)
    {
        auto client = make("client-key", overrides);
        client->start(QString("user-1"));
        // This answers the request made by start, so it cannot come earlier. Draining afterwards
        // lets the client handle the completion, and callers get a client whose first fetch is
        // already in its state.
        fetcher->succeed(std::move(values));
        runtime::test::drainEvents();
        return client;
    }
};

} // namespace

TEST(FeatureFlagRemoteConfigClient, WithoutAClientKeyItNeverStartsAndServesDefaults)
{
    // Two forms of a missing key: the first is empty once trimmed, the second still holds "$(".
    for (const QString key : {" \n\t", "$(FEATURE_FLAG_KEY)"}) {
        SCOPED_TRACE(key.toStdString());
        Fixture f;
        auto client = f.make(key);
        client->start(QString("user-1"));
        EXPECT_FALSE(client->state().hasStarted);
        EXPECT_EQ(client->state().lastFetchStatus, RemoteConfigFetchState::notStarted);
        EXPECT_FALSE(client->boolValue(gate));
        EXPECT_EQ(client->intValue(count), 3);
        EXPECT_EQ(client->valueSource(title), Source::defaultValue);

        Recorder<Void> refresh;
        auto token = refresh.attach(client->refreshAndActivatePublisher());
        // The event loop is not drained before this check, so the refresh must send its value and
        // complete during subscription. A caller waiting for it is not held up by a client that
        // cannot start.
        EXPECT_EQ(refresh.values.size(), 1u) << "sent at once";
        EXPECT_EQ(refresh.completions, 1);
        EXPECT_TRUE(f.fetcher->requests.empty()) << "no service call";
        EXPECT_FALSE(f.service->isInitialized());
    }
}

TEST(FeatureFlagRemoteConfigClient, StartInitialisesTheServiceOnceAndPublishesEachStep)
{
    Fixture f;
    auto client = f.make();
    EXPECT_EQ(client->projectID(), "Feature Flags (production)");
    std::vector<RemoteConfigClientState> states;
    auto token = client->statePublisher().sink([&](const RemoteConfigClientState& s) { states.push_back(s); });

    // The second call must change nothing: there is still one request, and it carries user-1
    // rather than user-2.
    client->start(QString("user-1"));
    client->start(QString("user-2"));
    ASSERT_EQ(f.fetcher->requests.size(), 1u);
    EXPECT_EQ(f.fetcher->requests[0].user.userID, QString("user-1"));
    EXPECT_EQ(f.fetcher->requests[0].environmentTier, "production");
    // Cached values count as activated as soon as start returns, before the fetch has been
    // answered.
    EXPECT_TRUE(client->state().hasActivatedCachedValues);
    EXPECT_EQ(client->state().featureFlagUserId, QString("user-1"));
    EXPECT_FALSE(client->boolValue(gate)) << "still loading: the default";

    f.fetcher->succeed(remoteValues({{"gate", true}}));
    runtime::test::drainEvents();
    const auto state = client->state();
    EXPECT_TRUE(state.hasActivatedFetchedValues);
    EXPECT_EQ(state.lastFetchStatus, RemoteConfigFetchState::success);
    EXPECT_TRUE(state.lastFetchTime.has_value());
    EXPECT_TRUE(state.lastActivationChangedValues);
    EXPECT_TRUE(client->boolValue(gate));
    EXPECT_EQ(client->valueSource(gate), Source::remote);

    // The outcome of the fetch arrives as a single publication, so a subscriber does not see the
    // success status without the fetch time and the change flag that belong to it.
    ASSERT_EQ(states.size(), 4u) << "initial, started, cached values, fetched values";
    EXPECT_TRUE(states[1].hasStarted);
    EXPECT_FALSE(states[1].hasActivatedCachedValues);
    EXPECT_TRUE(states[2].hasActivatedCachedValues);
    EXPECT_FALSE(states[2].hasActivatedFetchedValues);
}

TEST(FeatureFlagRemoteConfigClient, OnlyResolvedValuesReachTheCaller)
{
    // Each row serves the same values, gate true and count 9, so only the evaluation source
    // decides the result. Cached and bootstrap values are reported as remote; for the last two
    // sources the values are ignored although they are present.
    const struct {
        const char* name;
        EvaluationSource source;
        bool expected;
        Source expectedSource;
    } cases[] = {
        {"network", EvaluationSource::network, true, Source::remote},
        {"not modified", EvaluationSource::networkNotModified, true, Source::remote},
        {"cache", EvaluationSource::cache, true, Source::remote},
        {"bootstrap", EvaluationSource::bootstrap, true, Source::remote},
        {"invalid bootstrap", EvaluationSource::invalidBootstrap, false, Source::defaultValue},
        {"no values", EvaluationSource::noValues, false, Source::defaultValue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        auto client = f.started(remoteValues({{"gate", true}}, Json{{"count", 9}}, c.source));
        EXPECT_EQ(client->boolValue(gate), c.expected);
        EXPECT_EQ(client->valueSource(gate), c.expectedSource);
        EXPECT_EQ(client->valueSource(count), c.expectedSource);
    }
    // Here the source is the network, but the keys are absent. The fallback is therefore decided
    // key by key, not only for the evaluation as a whole.
    Fixture f;
    auto client = f.started(remoteValues({}));
    EXPECT_FALSE(client->boolValue(gate));
    EXPECT_EQ(client->valueSource(gate), Source::defaultValue) << "a gate the service does not know";
    EXPECT_EQ(client->valueSource(count), Source::defaultValue) << "an entry the configuration lacks";
}

TEST(FeatureFlagRemoteConfigClient, TextReadsSayWhyTheDefaultWasUsed)
{
    // The placeholder takes the type with its article, as in "a Number" or "an Array", while null
    // stands without one. The number 12 is not turned into the text "12"; it gives the default and
    // this message.
    const QString expected = "Expected 'title' to be a String, but Feature Flags returned %1. Store the JSON array as "
                             "an escaped string.";
    const struct {
        const char* name;
        Json entry;
        RemoteConfigStringRead read;
    } cases[] = {
        {"text", "remote", {"remote", Source::remote, std::nullopt}},
        {"number", 12, {"compiled", Source::defaultValue, expected.arg("a Number")}},
        {"Boolean", true, {"compiled", Source::defaultValue, expected.arg("a Bool")}},
        {"array", Json::array({1}), {"compiled", Source::defaultValue, expected.arg("an Array")}},
        {"object", Json::object(), {"compiled", Source::defaultValue, expected.arg("an Object")}},
        {"null", nullptr, {"compiled", Source::defaultValue, expected.arg("null")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        auto client = f.started(remoteValues({}, Json{{"title", c.entry}}));
        EXPECT_EQ(client->stringRead(title), c.read);
        EXPECT_EQ(client->string(title), c.read.value);
    }

    // One client is taken through three stages: started but unanswered, answered without the
    // entry, and overridden on the service. The first two both give the default, and only the
    // message tells them apart.
    Fixture f;
    auto client = f.make();
    client->start(std::nullopt);
    EXPECT_EQ(client->stringRead(title),
              (RemoteConfigStringRead{"compiled", Source::defaultValue,
                                      "Feature Flags did not resolve 'title'; using the compiled default."}));
    f.fetcher->succeed(remoteValues({}, Json{{"other", 1}}));
    // No drain is needed here, because the read asks the service directly and the service already
    // holds the answered values.
    EXPECT_EQ(client->stringRead(title),
              (RemoteConfigStringRead{"compiled", Source::defaultValue,
                                      "Feature Flags returned no value for 'title'; using the compiled default."}));
    // This client was made with debug overrides off, yet an override set on the service itself
    // still wins and is reported as static. The setting does not affect reads.
    f.service->overrideConfig("ios_remote_config", Json{{"title", "local"}});
    EXPECT_EQ(client->stringRead(title), (RemoteConfigStringRead{"local", Source::staticValue, std::nullopt}));
    EXPECT_EQ(client->valueSource(title), Source::staticValue);
}

TEST(FeatureFlagRemoteConfigClient, NumberReadsTakeEntriesOfTheirOwnType)
{
    Fixture f;
    // The whole number 2 is accepted for a double key and read as 2.0.
    auto client = f.started(remoteValues({}, Json{{"count", 7}, {"ratio", 2}}));
    EXPECT_EQ(client->intValue(count), 7);
    EXPECT_EQ(client->doubleValue(ratio), 2.0);
    // Text and Booleans are not converted: "seven" gives the default 3, and false gives 0.5 rather
    // than 0.0.
    f.service->overrideConfig("ios_remote_config", Json{{"count", "seven"}, {"ratio", false}});
    EXPECT_EQ(client->intValue(count), 3);
    EXPECT_EQ(client->doubleValue(ratio), 0.5);
}

TEST(FeatureFlagRemoteConfigClient, StreamsReadAgainOnEveryActivationAndDropRepeats)
{
    Fixture f;
    auto client = f.make();
    Recorder<bool> gates;
    Recorder<QString> titles;
    auto a = gates.attach(client->boolPublisher(gate));
    auto b = titles.attach(client->stringPublisher(title));
    // A stream sends the current value on subscription, even before the start, when that is the
    // compiled default.
    EXPECT_EQ(gates.values, std::vector<bool>{false});

    client->start(std::nullopt);
    f.fetcher->succeed(remoteValues({{"gate", true}}, Json{{"title", "t"}}));
    runtime::test::drainEvents();
    auto refresh = client->refreshAndActivatePublisher().sink([](Void) {});
    f.fetcher->succeed(remoteValues({{"gate", true}}, Json{{"title", "t"}}));
    runtime::test::drainEvents();

    // The gate reads false on subscription, false again at the start, true after the first fetch
    // and true after the refresh. With repeats dropped, false and true remain.
    EXPECT_EQ(gates.values, (std::vector<bool>{false, true}));
    EXPECT_EQ(titles.values, (std::vector<QString>{"compiled", "t"}));
    EXPECT_EQ(f.service->exposureCounts().at("gate"), 3)
        << "each read of the stream once started (start, first fetch, refresh) counts; snapshots do not";

    // The streams do not keep the client alive, and its end does not complete them; a subscriber
    // just hears nothing more.
    client.reset();
    EXPECT_EQ(gates.completions, 0);
}

TEST(FeatureFlagRemoteConfigClient, ReportsOnlyFailuresWorthReporting)
{
    const struct {
        const char* name;
        // Runs after start, while the first fetch is still unanswered.
        std::function<void(Fixture&)> fail;
        RemoteConfigFetchState status;
        std::vector<QString> reports;
    } cases[] = {
        {"initialisation time-out", [](Fixture& f) { f.clock->advance(3s); }, RemoteConfigFetchState::failed, {}},
        {"offline",
         [](Fixture& f) {
             f.fetcher->fail(std::make_exception_ptr(net::URLError(net::URLError::Code::notConnectedToInternet)));
         },
         RemoteConfigFetchState::failed,
         {}},
        {"broken file",
         [](Fixture& f) { f.fetcher->fail(std::make_exception_ptr(std::runtime_error("bad file"))); },
         RemoteConfigFetchState::failed,
         {"RemoteConfig.featureFlagInitialize: The feature-flag values could not be fetched. bad file"}},
    };
    // Each row ends in the failed state, but only the broken file is reported. Time-outs and lost
    // connections are left out of the reports.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        auto client = f.make();
        client->start(std::nullopt);
        c.fail(f);
        runtime::test::drainEvents();
        EXPECT_EQ(client->state().lastFetchStatus, c.status);
        EXPECT_FALSE(client->state().hasActivatedFetchedValues);
        EXPECT_EQ(f.observability->reports, c.reports);
    }

    Fixture f;
    auto client = f.started(remoteValues({}));
    // The client still counts itself as started, so the user change goes to a service that now
    // refuses it. The report carries the name of the user update, not that of the initialisation.
    f.service->shutdown();
    client->setUserId(QString("user-2"));
    runtime::test::drainEvents();
    EXPECT_EQ(f.observability->reports,
              std::vector<QString>{"RemoteConfig.featureFlagUpdateUser: The feature-flag service has not been started."});
}

TEST(FeatureFlagRemoteConfigClient, UserChangesPublishOnlyNewIdentifiersAndFetchOnceStarted)
{
    Fixture f;
    auto client = f.make();
    Recorder<RemoteConfigClientState> states;
    auto token = states.attach(client->statePublisher());
    client->setUserId(std::nullopt);
    EXPECT_EQ(states.values.size(), 1u) << "the same (absent) identifier publishes nothing";
    // Before the start an identifier is only recorded and published; no request is made for it.
    client->setUserId(QString("early"));
    EXPECT_EQ(client->state().featureFlagUserId, QString("early"));
    EXPECT_TRUE(f.fetcher->requests.empty());

    // The identifier given to start replaces the one set earlier, so the first request carries
    // "given" and not "early".
    client->start(QString("given"));
    EXPECT_EQ(f.fetcher->requests.at(0).user.userID, QString("given"));
    f.fetcher->succeed(remoteValues({}));
    // The event loop has not run since the first answer, and the new identifier still goes out at
    // once as a request of its own.
    client->setUserId(QString("next"));
    ASSERT_EQ(f.fetcher->requests.size(), 2u);
    EXPECT_EQ(f.fetcher->requests[1].user.userID, QString("next"));
    f.fetcher->succeed(remoteValues({{"gate", true}}));
    runtime::test::drainEvents();
    // The gate was absent for the first user and so read false; for the next user it is true,
    // which is the change recorded here.
    EXPECT_TRUE(client->state().lastActivationChangedValues);
    EXPECT_TRUE(client->boolValue(gate));
}

TEST(FeatureFlagRemoteConfigClient, SwitchingTiersBeforeAndAfterTheStart)
{
    Fixture f;
    auto client = f.make("key", false, Tier::development);
    Recorder<Void> same;
    // Switching to the tier already in use completes during subscription, with no fetch.
    auto a = same.attach(client->switchEnvironmentTier(Tier::development));
    EXPECT_EQ(same.completions, 1);
    // Before the start a switch only changes the tier, and start then uses it. The staging request
    // is the first one the fetcher sees.
    auto b = client->switchEnvironmentTier(Tier::staging).sink([](Void) {});
    EXPECT_EQ(client->projectID(), "Feature Flags (staging)");
    client->start(std::nullopt);
    EXPECT_EQ(f.fetcher->requests.at(0).environmentTier, "staging");
    f.fetcher->succeed(remoteValues({{"gate", true}}));
    runtime::test::drainEvents();

    auto switching = client->switchEnvironmentTier(Tier::production);
    EXPECT_EQ(f.fetcher->requests.size(), 1u) << "nothing happens until the stream is subscribed";
    Recorder<Void> done;
    auto c = done.attach(switching);
    EXPECT_EQ(client->state().environmentTier, Tier::production);
    // What was fetched for the old tier no longer counts, so the fetch state starts over. Cached
    // values are activated again straight away, as at a first start.
    EXPECT_EQ(client->state().lastFetchStatus, RemoteConfigFetchState::notStarted);
    EXPECT_FALSE(client->state().hasActivatedFetchedValues);
    EXPECT_TRUE(client->state().hasActivatedCachedValues);
    ASSERT_EQ(f.fetcher->requests.size(), 2u);
    EXPECT_EQ(f.fetcher->requests[1].environmentTier, "production");
    // The stream waits for the new tier's fetch to be answered, although the tier in the state has
    // already changed.
    EXPECT_TRUE(done.values.empty());

    f.fetcher->succeed(remoteValues({}));
    runtime::test::drainEvents();
    EXPECT_EQ(done.completions, 1);
    EXPECT_EQ(client->state().lastFetchStatus, RemoteConfigFetchState::success);
    // Staging had the gate true and production lacks it, so the comparison across the switch goes
    // from true to false.
    EXPECT_TRUE(client->state().lastActivationChangedValues) << "the gate went back to its default";
}

TEST(FeatureFlagRemoteConfigClient, WithOverridesOffNoneCanBeSetButClearingStillReachesTheService)
{
    Fixture f;
    auto client = f.started(remoteValues({{"gate", false}}));
    // The override is set on the service because this client would ignore it. The remote value is
    // false, so a true read can only come from the override.
    f.service->overrideGate("gate", true);
    Recorder<bool> values;
    auto token = values.attach(client->boolPublisher(gate));

    client->setDebugOverride(qint64(8), count);
    EXPECT_EQ(client->intValue(count), 3);
    EXPECT_FALSE(f.service->getAllOverrides()->configs.contains("ios_remote_config"));

    // Setting is ignored with overrides off, but clearing is passed on, so overrides left in the
    // service can still be removed through such a client.
    client->clearDebugOverride(gate);
    EXPECT_TRUE(f.service->getAllOverrides()->gates.empty());
    EXPECT_EQ(values.values, (std::vector<bool>{true, false})) << "clearing fired an activation";
    f.service->overrideGate("gate", true);
    client->clearAllDebugOverrides();
    EXPECT_TRUE(f.service->getAllOverrides()->gates.empty());
}

TEST(FeatureFlagRemoteConfigClient, DebugOverridesLiveInTheServiceAndSurviveATierSwitch)
{
    Fixture f;
    auto client = f.started(remoteValues({{"gate", false}}, Json{{"count", 1}}), true);
    client->setDebugOverride(true, gate);
    client->setDebugOverride(qint64(8), count);
    client->setDebugOverride(QString("mine"), title);
    EXPECT_TRUE(client->boolValue(gate));
    EXPECT_EQ(client->intValue(count), 8);
    EXPECT_EQ(client->stringRead(title), (RemoteConfigStringRead{"mine", Source::staticValue, std::nullopt}));
    EXPECT_EQ(client->valueSource(count), Source::staticValue);
    // Entries that are not gates share one override object, so each change has to write the others
    // again. Setting the title keeps the count of 8.
    EXPECT_EQ(f.service->getAllOverrides()->configs.at("ios_remote_config"), (Json{{"count", 8}, {"title", "mine"}}));

    auto switched = client->switchEnvironmentTier(Tier::staging).sink([](Void) {});
    // The staging fetch has not been answered yet, so the overrides are back in force before the
    // new tier's values arrive.
    EXPECT_TRUE(f.service->getAllOverrides()->gates.at("gate")) << "set again on the new service";
    EXPECT_EQ(f.service->getAllOverrides()->configs.at("ios_remote_config"), (Json{{"count", 8}, {"title", "mine"}}));

    client->clearDebugOverride(count);
    EXPECT_EQ(f.service->getAllOverrides()->configs.at("ios_remote_config"), (Json{{"title", "mine"}}));
    client->clearDebugOverride(title);
    // Clearing the last entry removes the configuration's override altogether instead of leaving
    // an empty object behind.
    EXPECT_FALSE(f.service->getAllOverrides()->configs.contains("ios_remote_config"));
    client->clearAllDebugOverrides();
    EXPECT_FALSE(client->boolValue(gate));

    // Overrides made on the service's side are mirrored into the copy at the next fetch.
    f.service->overrideGate("gate", true);
    // 2.0 is a double without a fraction, and the integer key reads it as 2.
    f.service->overrideConfig("ios_remote_config", Json{{"count", 2.0}});
    // Answers the fetch that the switch to staging left waiting.
    f.fetcher->succeed(remoteValues({}));
    runtime::test::drainEvents();
    EXPECT_EQ(client->valueSource(gate), Source::staticValue);
    EXPECT_EQ(client->intValue(count), 2);
}

TEST(FeatureFlagRemoteConfigClient, ASecondClientAdoptsTheRunningService)
{
    Fixture f;
    auto first = f.started(remoteValues({{"gate", true}}));
    auto second = f.make();
    // Both clients share the fixture's host, whose record says the service is already initialised.
    // Adoption finishes within start, so the state can be checked without draining.
    second->start(std::nullopt);
    EXPECT_EQ(f.fetcher->requests.size(), 1u) << "no second initialisation";
    const auto state = second->state();
    EXPECT_TRUE(state.hasActivatedFetchedValues);
    EXPECT_EQ(state.lastFetchStatus, RemoteConfigFetchState::success);
    // The second client compares the running values with what it served before, the compiled
    // defaults. The gate goes from false to true, so its first activation counts as a change.
    EXPECT_TRUE(state.lastActivationChangedValues);
    EXPECT_TRUE(second->boolValue(gate));
}

TEST(FeatureFlagRemoteConfigClient, ACompletionAfterTheClientIsGoneOnlyEndsItsStream)
{
    Fixture f;
    auto client = f.started(remoteValues({}));
    Recorder<Void> refresh;
    auto token = refresh.attach(client->refreshAndActivatePublisher());
    // Drops the last strong reference while the refresh is waiting. The completion must cope with
    // the missing client and still end the stream, or the subscriber would wait for ever.
    client.reset();
    f.fetcher->succeed(remoteValues({{"gate", true}}));
    runtime::test::drainEvents();
    EXPECT_EQ(refresh.values.size(), 1u);
    EXPECT_EQ(refresh.completions, 1);
    EXPECT_TRUE(f.observability->reports.empty());
}

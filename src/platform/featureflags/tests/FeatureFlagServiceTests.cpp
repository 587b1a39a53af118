#include "platform/featureflags/FeatureFlagService.h"
#include "platform/featureflags/testing/ManualValueFetcher.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace featureflags;
using featureflags::testing::ManualValueFetcher;
using json::Json;
using namespace std::chrono_literals;

namespace {

// Collects completions, which arrive on a later turn of the main loop.
struct Completions {
    std::vector<std::optional<ErrorKind>> kinds;
    Completion add()
    {
        return [this](const std::optional<ServiceError>& error) {
            kinds.push_back(error ? std::optional(error->kind()) : std::nullopt);
        };
    }
    std::vector<std::optional<ErrorKind>> settled()
    {
        runtime::test::drainEvents();
        return kinds;
    }
};

struct Fixture {
    std::shared_ptr<ManualValueFetcher> fetcher = std::make_shared<ManualValueFetcher>();
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::shared_ptr<LocalFeatureFlagService> service = LocalFeatureFlagService::create(fetcher, clock);
    Completions completions;

    void initialize() { service->initialize("key", User{QString("u1")}, Options{3.0, "staging", "stable"}, completions.add()); }
};

FetchedValues values(std::map<QString, bool> gates, std::map<QString, Json> configs = {},
                     EvaluationSource source = EvaluationSource::network)
{
    return FetchedValues{std::move(gates), std::move(configs), source};
}

const EvaluationDetails uninitialized{EvaluationSource::uninitialized, std::nullopt};

} // namespace

TEST(LocalFeatureFlagService, InitialisesOnceAndReportsWhereValuesCameFrom)
{
    Fixture f;
    EXPECT_EQ(f.service->getFeatureGate("a", false).details, uninitialized);
    f.initialize();
    EXPECT_FALSE(f.service->isInitialized());
    EXPECT_EQ(f.service->getFeatureGate("a", false).details, (EvaluationDetails{EvaluationSource::loading, std::nullopt}));
    ASSERT_EQ(f.fetcher->requests.size(), 1u);
    EXPECT_EQ(f.fetcher->requests[0].user.userID, QString("u1"));
    EXPECT_EQ(f.fetcher->requests[0].environmentTier, "staging");

    f.fetcher->succeed(values({{"a", true}}, {{"cfg", Json{{"n", 2}}}}));
    EXPECT_TRUE(f.completions.kinds.empty()) << "completions come on a later turn";
    EXPECT_EQ(f.completions.settled(), std::vector<std::optional<ErrorKind>>{std::nullopt});
    EXPECT_TRUE(f.service->isInitialized());

    const auto a = f.service->getFeatureGate("a", true);
    EXPECT_TRUE(a.value);
    EXPECT_EQ(a.details, (EvaluationDetails{EvaluationSource::network, EvaluationReason::recognized}));
    const auto b = f.service->getFeatureGate("b", false);
    EXPECT_FALSE(b.value);
    EXPECT_EQ(b.details, (EvaluationDetails{EvaluationSource::network, EvaluationReason::unrecognized}));
    EXPECT_EQ(f.service->getConfig("cfg", true).value, (Json{{"n", 2}}));
    EXPECT_EQ(f.service->getConfig("none", false).details.reason, EvaluationReason::unrecognized);
    EXPECT_EQ(f.service->exposureCounts(), (std::map<QString, int>{{"a", 1}, {"cfg", 1}}));

    f.initialize();
    EXPECT_EQ(f.completions.settled().back(), ErrorKind::alreadyStarted);
}

TEST(LocalFeatureFlagService, CallsThatNeedAStartedServiceFailWithoutOne)
{
    Fixture f;
    f.service->initialize("  ", {}, {}, f.completions.add());
    f.service->updateUser({}, f.completions.add());
    f.service->refreshCache(f.completions.add());
    f.service->overrideGate("a", true);
    EXPECT_EQ(f.completions.settled(), (std::vector<std::optional<ErrorKind>>{
                                           ErrorKind::invalidSDKKey, ErrorKind::notStarted, ErrorKind::notStarted}));
    EXPECT_EQ(f.service->getAllOverrides(), std::nullopt);
    EXPECT_EQ(f.service->getFeatureGate("a", true).details, uninitialized);
    EXPECT_TRUE(f.service->exposureCounts().empty());
}

TEST(LocalFeatureFlagService, TheTimeOutEndsTheWaitButLateValuesStillCount)
{
    Fixture f;
    f.initialize();
    f.clock->advance(2999ms);
    EXPECT_TRUE(f.completions.settled().empty());
    f.clock->advance(1ms);
    EXPECT_EQ(f.completions.settled(), std::vector<std::optional<ErrorKind>>{ErrorKind::initTimeout});
    EXPECT_TRUE(f.service->isInitialized());

    f.fetcher->succeed(values({{"a", true}}));
    EXPECT_EQ(f.completions.settled().size(), 1u) << "the completion ran once";
    EXPECT_TRUE(f.service->getFeatureGate("a", false).value);
}

TEST(LocalFeatureFlagService, AFailedFetchCarriesItsCauseAndKeepsEarlierValues)
{
    Fixture f;
    f.initialize();
    f.fetcher->fail(std::make_exception_ptr(std::runtime_error("disk")));
    EXPECT_EQ(f.service->getFeatureGate("a", false).details.source, EvaluationSource::noValues);

    f.service->refreshCache(f.completions.add());
    f.fetcher->succeed(values({{"a", true}}, {}, EvaluationSource::cache));
    std::optional<ServiceError> failure;
    f.service->updateUser(User{QString("u2")}, [&](const auto& error) { failure = error; });
    f.fetcher->fail(std::make_exception_ptr(std::runtime_error("disk")));
    runtime::test::drainEvents();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), ErrorKind::failedToFetchValues);
    EXPECT_TRUE(failure->underlying());
    EXPECT_STREQ(failure->what(), "The feature-flag values could not be fetched. disk");
    EXPECT_EQ(f.fetcher->requests.back().user.userID, QString("u2"));
    EXPECT_EQ(f.service->getFeatureGate("a", false).details,
              (EvaluationDetails{EvaluationSource::cache, EvaluationReason::recognized}));
}

TEST(LocalFeatureFlagService, OverridesTakeThePlaceOfValuesUntilShutDown)
{
    Fixture f;
    f.initialize();
    f.fetcher->succeed(values({{"a", false}}, {{"cfg", Json{{"n", 1}}}}));
    f.service->overrideGate("a", true);
    f.service->overrideConfig("cfg", Json{{"n", 5}});
    EXPECT_TRUE(f.service->getFeatureGate("a", false).value);
    EXPECT_EQ(f.service->getFeatureGate("a", false).details.reason, EvaluationReason::localOverride);
    EXPECT_EQ(f.service->getConfig("cfg", false).value, (Json{{"n", 5}}));
    auto overrides = f.service->getAllOverrides();
    ASSERT_TRUE(overrides);
    EXPECT_EQ(overrides->gates, (std::map<QString, bool>{{"a", true}}));

    f.service->removeOverride("a");
    EXPECT_FALSE(f.service->getFeatureGate("a", false).value);
    f.service->removeAllOverrides();
    EXPECT_EQ(f.service->getConfig("cfg", false).value, (Json{{"n", 1}}));

    f.service->overrideGate("a", true);
    f.service->refreshCache(f.completions.add());
    f.service->shutdown();
    f.fetcher->succeed(values({{"a", true}}));
    EXPECT_EQ(f.completions.settled().size(), 1u) << "only the first fetch completed; the shut-down one is silent";
    EXPECT_FALSE(f.service->isInitialized());
    EXPECT_EQ(f.service->getAllOverrides(), std::nullopt);

    f.initialize();
    f.fetcher->succeed(values({}));
    EXPECT_TRUE(f.service->getAllOverrides()->gates.empty()) << "overrides do not survive a restart";
}

TEST(DynamicConfig, EntriesAreTakenOnlyAsTheirOwnType)
{
    const DynamicConfig config{"c", Json{{"text", "t"}, {"int", 3}, {"whole", 2.0}, {"half", 2.5}, {"flag", true}}, {}};
    EXPECT_EQ(config.getValue<qint64>("int", 0), 3);
    EXPECT_EQ(config.getValue<qint64>("whole", 0), 2);
    EXPECT_EQ(config.getValue<qint64>("half", 0), 0);
    EXPECT_EQ(config.getValue<qint64>("flag", 0), 0);
    EXPECT_EQ(config.getValue<qint64>("text", 9), 9);
    EXPECT_EQ(config.getValue<double>("int", 0), 3.0);
    EXPECT_EQ(config.getValue<double>("flag", 1.5), 1.5);
    EXPECT_EQ(config.getValue<QString>("text", ""), "t");
    EXPECT_EQ(config.getValue<QString>("int", "d"), "d");
    EXPECT_EQ(config.getValue<bool>("flag", false), true);
    EXPECT_EQ(config.getValue<double>("missing", 4.5), 4.5);
}

TEST(JsonFileValueFetcher, ReadsGatesAndConfigsWithTheTiersOwnEntriesOnTop)
{
    const Json document = Json::parse(R"({
        "gates": {"a": true, "b": false},
        "configs": {"ios_remote_config": {"x": 1}},
        "environments": {"staging": {"gates": {"b": true}, "configs": {"ios_remote_config": {"x": 2}}}}
    })");
    const auto production = parseValues(document, "production");
    EXPECT_EQ(production.gates, (std::map<QString, bool>{{"a", true}, {"b", false}}));
    EXPECT_EQ(production.configs.at("ios_remote_config"), (Json{{"x", 1}}));
    const auto staging = parseValues(document, "staging");
    EXPECT_EQ(staging.gates, (std::map<QString, bool>{{"a", true}, {"b", true}}));
    EXPECT_EQ(staging.configs.at("ios_remote_config"), (Json{{"x", 2}}));

    for (const char* bad : {R"([])", R"({"gates": {"a": 1}})", R"({"configs": {"c": 3}})", R"({"environments": 1})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseValues(Json::parse(bad), "production"), json::DecodingError);
    }
}

TEST(JsonFileValueFetcher, AMissingOrBrokenFileFailsTheFetch)
{
    QTemporaryDir folder;
    const QString path = folder.path() + "/flags.json";
    JsonFileValueFetcher fetcher(path);
    std::vector<FetchResult> results;
    auto collect = [&](FetchResult r) { results.push_back(std::move(r)); };

    fetcher.fetch({}, "production", collect);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"gates\": ");
    file.close();
    fetcher.fetch({}, "production", collect);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"({"gates": {"a": true}})");
    file.close();
    fetcher.fetch({}, "production", collect);

    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<std::exception_ptr>(results[0]));
    EXPECT_TRUE(std::holds_alternative<std::exception_ptr>(results[1]));
    ASSERT_TRUE(std::holds_alternative<FetchedValues>(results[2]));
    EXPECT_EQ(std::get<FetchedValues>(results[2]).gates, (std::map<QString, bool>{{"a", true}}));
}

TEST(JsonFileValueFetcher, DeclinesAtOnceWhatIsNotAFlagsFile)
{
    // A FIFO with no writer would hold a plain open forever; a folder or an outsized file
    // must fail the fetch rather than be read.
    QTemporaryDir folder;
    const QString fifo = folder.path() + "/fifo.json";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = folder.path() + "/huge.json";
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray padding(JsonFileValueFetcher::maximumFileBytes, ' ');
        file.write(R"({"gates": {"a": true}})" + padding);
    }
    for (const QString& path : {fifo, folder.path(), huge}) {
        SCOPED_TRACE(path.toStdString());
        std::vector<FetchResult> results;
        JsonFileValueFetcher(path).fetch({}, "production", [&](FetchResult r) { results.push_back(std::move(r)); });
        ASSERT_EQ(results.size(), 1u);
        ASSERT_TRUE(std::holds_alternative<std::exception_ptr>(results[0]));
        try {
            std::rethrow_exception(std::get<std::exception_ptr>(results[0]));
        } catch (const std::runtime_error& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with("The feature-flag file cannot be read: ")) << error.what();
        }
    }
}

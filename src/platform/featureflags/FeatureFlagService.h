#pragma once
// The feature-flag and dynamic-config service client: feature gates and dynamic
// configurations with the details of where their values came from, and local
// overrides.
//
// There is one service client per process. Initialise it with a client key, a user and
// options; it fetches values for that user and environment tier, and reads answer from
// what it has. Completions run on the main thread, always later than the call.
//
// `LocalFeatureFlagService` is the implementation: values come from a `ValueFetcher`;
// the live fetcher reads a JSON file (see JsonFileValueFetcher).

#include "platform/json/Json.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ThreadSafety.h"

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include <QString>

namespace featureflags {

// The name the service goes by in messages.
QString serviceDisplayName(); // "Feature Flags"

enum class EvaluationSource {
    uninitialized, // the client was not initialised
    loading,       // values are being fetched
    noValues,      // the fetch gave nothing
    network,
    networkNotModified,
    cache,
    bootstrap,
    invalidBootstrap,
};

enum class EvaluationReason { recognized, unrecognized, sticky, localOverride, stableIDMismatch };

struct EvaluationDetails {
    EvaluationSource source = EvaluationSource::uninitialized;
    // Absent while the client has no values to judge the name by.
    std::optional<EvaluationReason> reason;

    friend bool operator==(const EvaluationDetails&, const EvaluationDetails&) = default;
};

struct FeatureGate {
    QString name;
    bool value = false;
    EvaluationDetails details;
};

struct DynamicConfig {
    QString name;
    // An object: the configuration's entries by name.
    json::Json value = json::Json::object();
    EvaluationDetails details;

    // The entry `key` when it can be taken as T (bool, qint64, double or QString; an
    // integer also from a whole floating number), else `defaultValue`.
    template <class T>
    T getValue(const QString& key, T defaultValue) const;
};

enum class ErrorKind { alreadyStarted, invalidSDKKey, notStarted, failedToFetchValues, initTimeout };

class ServiceError : public std::exception {
public:
    explicit ServiceError(ErrorKind kind, std::exception_ptr underlying = nullptr);
    ErrorKind kind() const { return kind_; }
    // The failure behind a failed fetch, if known.
    std::exception_ptr underlying() const { return underlying_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    ErrorKind kind_;
    std::exception_ptr underlying_;
    std::string message_;
};

struct User {
    std::optional<QString> userID;
};

struct Options {
    double initTimeout = 3.0; // seconds
    QString environmentTier;  // "development", "staging" or "production"
    QString stableID;
};

struct LocalOverrides {
    std::map<QString, bool> gates;
    std::map<QString, json::Json> configs;
};

using Completion = std::function<void(const std::optional<ServiceError>&)>;

class FeatureFlagService {
public:
    virtual ~FeatureFlagService() = default;

    // A second initialisation fails with alreadyStarted; an empty key with invalidSDKKey.
    virtual void initialize(const QString& sdkKey, const User& user, const Options& options, Completion completion) = 0;
    // Both fail with notStarted before initialisation.
    virtual void updateUser(const User& user, Completion completion) = 0;
    virtual void refreshCache(Completion completion) = 0;
    // Forgets the values, the user and the local overrides; initialise again to go on.
    virtual void shutdown() = 0;
    // Whether the first fetch after initialisation has ended (or timed out).
    virtual bool isInitialized() const = 0;

    // With exposure logging, a read counts as the user having seen the gate or config.
    virtual FeatureGate getFeatureGate(const QString& name, bool logExposure) = 0;
    virtual DynamicConfig getConfig(const QString& name, bool logExposure) = 0;

    // Local overrides take the place of fetched values; ignored before initialisation.
    virtual void overrideGate(const QString& name, bool value) = 0;
    virtual void overrideConfig(const QString& name, const json::Json& value) = 0;
    virtual void removeOverride(const QString& name) = 0;
    virtual void removeAllOverrides() = 0;
    // Nothing before initialisation.
    virtual std::optional<LocalOverrides> getAllOverrides() const = 0;
};

// MARK: Local implementation

struct FetchedValues {
    std::map<QString, bool> gates;
    std::map<QString, json::Json> configs;
    EvaluationSource source = EvaluationSource::network;
};

using FetchResult = std::variant<FetchedValues, std::exception_ptr>;

// Where a LocalFeatureFlagService gets its values.
class ValueFetcher {
public:
    virtual ~ValueFetcher() = default;
    // Calls `done` once, on any thread, with the values for `user` in `environmentTier`
    // or the failure.
    virtual void fetch(const User& user, const QString& environmentTier, std::function<void(FetchResult)> done) = 0;
};

class LocalFeatureFlagService final : public FeatureFlagService, public std::enable_shared_from_this<LocalFeatureFlagService> {
public:
    static std::shared_ptr<LocalFeatureFlagService> create(std::shared_ptr<ValueFetcher> fetcher,
                                                           std::shared_ptr<runtime::Clock> clock = runtime::suspendingClock());

    void initialize(const QString& sdkKey, const User& user, const Options& options, Completion completion) override;
    void updateUser(const User& user, Completion completion) override;
    void refreshCache(Completion completion) override;
    void shutdown() override;
    bool isInitialized() const override;
    FeatureGate getFeatureGate(const QString& name, bool logExposure) override;
    DynamicConfig getConfig(const QString& name, bool logExposure) override;
    void overrideGate(const QString& name, bool value) override;
    void overrideConfig(const QString& name, const json::Json& value) override;
    void removeOverride(const QString& name) override;
    void removeAllOverrides() override;
    std::optional<LocalOverrides> getAllOverrides() const override;

    // How often each gate or config was read with exposure logging in this run.
    std::map<QString, int> exposureCounts() const;

    struct Private {};
    LocalFeatureFlagService(Private, std::shared_ptr<ValueFetcher> fetcher, std::shared_ptr<runtime::Clock> clock);

private:
    struct Run;
    void startFetch(const std::shared_ptr<Run>& run, Completion completion);
    void finishFetch(const std::shared_ptr<Run>& run, FetchResult result, const Completion& completion);
    // Runs `completion` on a later turn of the main loop.
    static void complete(Completion completion, std::optional<ServiceError> error);
    EvaluationDetails details(bool known, bool overridden) const TOVO_REQUIRES(mutex_);

    const std::shared_ptr<ValueFetcher> fetcher_;
    const std::shared_ptr<runtime::Clock> clock_;
    mutable runtime::Mutex mutex_;
    // The current initialisation: null before initialize() and after shutdown(). Its
    // fields, too, are read and written with mutex_ held.
    std::shared_ptr<Run> run_ TOVO_GUARDED_BY(mutex_);
    std::map<QString, int> exposures_ TOVO_GUARDED_BY(mutex_);
};

// Reads the values from a JSON file at every fetch:
//
//   {"gates": {"name": true},
//    "configs": {"ios_remote_config": {"entry": "text"}},
//    "environments": {"staging": {"gates": {...}, "configs": {...}}}}
//
// Entries under "environments" replace those of the same name for that tier. A missing
// or malformed file fails the fetch, as does anything but a regular file or a file
// larger than maximumFileBytes.
class JsonFileValueFetcher final : public ValueFetcher {
public:
    static constexpr qsizetype maximumFileBytes = 256 * 1024;

    explicit JsonFileValueFetcher(QString path) : path_(std::move(path)) {}
    // The file named by the environment variable TOVO_FEATURE_FLAGS_FILE, else
    // "feature-flags.json" in the application's configuration folder.
    static QString configuredPath();

    void fetch(const User& user, const QString& environmentTier, std::function<void(FetchResult)> done) override;

private:
    QString path_;
};

// Reads the file form above for one tier; throws json::DecodingError.
FetchedValues parseValues(const json::Json& document, const QString& environmentTier);

template <class T>
T DynamicConfig::getValue(const QString& key, T defaultValue) const
{
    const auto found = value.find(key.toStdString());
    if (found == value.end())
        return defaultValue;
    try {
        if constexpr (std::is_same_v<T, QString>)
            return found->template get<QString>();
        else
            return json::read<T>(*found);
    } catch (const std::exception&) {
        return defaultValue;
    }
}

} // namespace featureflags

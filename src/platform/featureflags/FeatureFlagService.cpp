/*
 * Serves feature gates and dynamic configs from memory, with local overrides ranking above fetched
 * values. All state of one initialisation sits in a Run object behind mutex_; callbacks hold the
 * Run they began with and compare it with run_, so a late timer or fetch cannot touch a newer run.
 * initialize() starts a timer and a fetch that compete to report, while updateUser() and
 * refreshCache() only fetch again. Every fetch passes through startFetch() and finishFetch(), and
 * results reach callers through the main executor. The file fetcher reads a bounded JSON file and
 * lets the entries of one environment tier replace the general ones.
 */
#include "platform/featureflags/FeatureFlagService.h"

#include "platform/runtime/Executor.h"
#include "platform/runtime/RegularFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <system_error>

#include <QStandardPaths>

namespace featureflags {

namespace {

// Builds the text that ServiceError::what() returns. Only a failed fetch goes past the switch,
// since its text may gain the message of the underlying exception.
std::string describe(ErrorKind kind, const std::exception_ptr& underlying)
{
    switch (kind) {
    case ErrorKind::alreadyStarted:
        return "The feature-flag service has already been started.";
    case ErrorKind::invalidSDKKey:
        return "The feature-flag client key is not valid.";
    case ErrorKind::notStarted:
        return "The feature-flag service has not been started.";
    case ErrorKind::initTimeout:
        return "The feature-flag service did not initialise in time.";
    case ErrorKind::failedToFetchValues:
        break;
    }
    std::string text = "The feature-flag values could not be fetched.";
    if (underlying) {
        // An exception_ptr can't be inspected directly, so it is rethrown here to reach its
        // message. Something not derived from std::exception adds nothing to the text.
        try {
            std::rethrow_exception(underlying);
        } catch (const std::exception& error) {
            text += std::string(" ") + error.what();
        } catch (...) {
        }
    }
    return text;
}

// The completion of an initialisation runs once: after the first fetch, or at the
// time-out, whichever comes first.
class OnceCompletion {
public:
    explicit OnceCompletion(Completion completion) : completion_(std::move(completion)) {}
    void operator()(const std::optional<ServiceError>& error)
    {
        // exchange() returns the previous value, so of two racing calls just one sees false and
        // runs the completion. The atomic member makes this class non-copyable, which is why
        // initialize() shares it through a shared_ptr and small lambdas.
        if (!called_.exchange(true))
            completion_(error);
    }

private:
    Completion completion_;
    std::atomic<bool> called_{false};
};

} // namespace

QString serviceDisplayName()
{
    return QStringLiteral("Feature Flags");
}

// The message is built from the members, not the parameter, which has been moved from by then.
// This relies on message_ being declared after kind_ and underlying_.
ServiceError::ServiceError(ErrorKind kind, std::exception_ptr underlying)
    : kind_(kind), underlying_(std::move(underlying)), message_(describe(kind_, underlying_))
{
}

// MARK: LocalFeatureFlagService

struct LocalFeatureFlagService::Run {
    User user;
    Options options;
    // Set when a fetch ends, well or badly, or when the time-out passes. It does not tell whether
    // there are values.
    bool initialized = false;
    // Tells "loading" from "noValues" while no values have arrived.
    bool fetching = false;
    // Empty until a fetch succeeds; a later failure leaves it as it is.
    std::optional<FetchedValues> values;
    LocalOverrides overrides;
    // Null until initialize() stores the timer, and again once finishFetch() has taken it out.
    std::shared_ptr<runtime::ClockTimer> timeout;
};

std::shared_ptr<LocalFeatureFlagService> LocalFeatureFlagService::create(std::shared_ptr<ValueFetcher> fetcher,
                                                                         std::shared_ptr<runtime::Clock> clock)
{
    // The object must be owned by a shared_ptr: weak_from_this() would otherwise give an empty
    // pointer, and the timer and fetch callbacks would do nothing.
    return std::make_shared<LocalFeatureFlagService>(Private{}, std::move(fetcher), std::move(clock));
}

LocalFeatureFlagService::LocalFeatureFlagService(Private, std::shared_ptr<ValueFetcher> fetcher,
                                                 std::shared_ptr<runtime::Clock> clock)
    : fetcher_(std::move(fetcher)), clock_(std::move(clock))
{
}

// Immediate failures go through here too, so a caller never sees its completion run inside its own
// call. The queued lambda owns the completion and the error and needs nothing from the service.
void LocalFeatureFlagService::complete(Completion completion, std::optional<ServiceError> error)
{
    runtime::mainExecutor()->enqueue([completion = std::move(completion), error = std::move(error)] {
        completion(error);
    });
}

void LocalFeatureFlagService::initialize(const QString& sdkKey, const User& user, const Options& options,
                                         Completion completion)
{
    // The key is only checked for being blank; it is neither stored nor passed to the fetcher.
    if (sdkKey.trimmed().isEmpty()) {
        complete(std::move(completion), ServiceError(ErrorKind::invalidSDKKey));
        return;
    }
    auto run = std::make_shared<Run>();
    run->user = user;
    run->options = options;
    {
        runtime::MutexLock lock(mutex_);
        if (run_) {
            complete(std::move(completion), ServiceError(ErrorKind::alreadyStarted));
            return;
        }
        // Publishing the run under the same lock as the check lets just one of two simultaneous
        // calls win.
        run_ = run;
    }

    auto once = std::make_shared<OnceCompletion>(std::move(completion));
    // The option counts seconds as a double, so the default 3.0 sets the deadline three seconds
    // from now.
    const auto timeout = std::chrono::duration_cast<runtime::Clock::Duration>(std::chrono::duration<double>(options.initTimeout));
    // The weak pointer keeps a pending timer from prolonging the service's life. The captured run
    // is compared with run_, so a timer left from before a shutdown cannot mark a later run as
    // initialised.
    auto timer = clock_->schedule(clock_->now() + timeout, [weak = weak_from_this(), run, once] {
        auto self = weak.lock();
        if (!self)
            return;
        {
            runtime::MutexLock lock(self->mutex_);
            if (self->run_ != run || run->initialized)
                return;
            // Values that arrive later are still used; only the caller stops waiting.
            run->initialized = true;
        }
        complete([once](const auto& error) { (*once)(error); }, ServiceError(ErrorKind::initTimeout));
    });
    {
        // The timer is stored before the fetch starts, because a fetcher may finish inside fetch()
        // and finishFetch() must then find the timer to cancel it.
        runtime::MutexLock lock(mutex_);
        run->timeout = std::move(timer);
    }
    // If the time-out has reported first, the end of this fetch still stores its values, but its
    // call to the shared completion is swallowed.
    startFetch(run, [once](const auto& error) { (*once)(error); });
}

void LocalFeatureFlagService::updateUser(const User& user, Completion completion)
{
    std::shared_ptr<Run> run;
    {
        runtime::MutexLock lock(mutex_);
        run = run_;
        // The user is replaced before startFetch(), which copies it from the run for the fetcher.
        // Values fetched for the previous user keep answering reads until the new fetch succeeds.
        if (run)
            run->user = user;
    }
    if (!run) {
        complete(std::move(completion), ServiceError(ErrorKind::notStarted));
        return;
    }
    startFetch(run, std::move(completion));
}

void LocalFeatureFlagService::refreshCache(Completion completion)
{
    std::shared_ptr<Run> run;
    {
        runtime::MutexLock lock(mutex_);
        run = run_;
    }
    if (!run) {
        complete(std::move(completion), ServiceError(ErrorKind::notStarted));
        return;
    }
    startFetch(run, std::move(completion));
}

void LocalFeatureFlagService::startFetch(const std::shared_ptr<Run>& run, Completion completion)
{
    User user;
    QString tier;
    {
        // User and tier are copied so that the fetcher runs without the lock. JsonFileValueFetcher
        // calls back before fetch() returns, and finishFetch() locks mutex_ itself.
        runtime::MutexLock lock(mutex_);
        run->fetching = true;
        user = run->user;
        tier = run->options.environmentTier;
    }
    // If the service is gone when the result arrives, both the result and the completion are
    // dropped.
    fetcher_->fetch(user, tier, [weak = weak_from_this(), run, completion = std::move(completion)](FetchResult result) {
        if (auto self = weak.lock())
            self->finishFetch(run, std::move(result), completion);
    });
}

void LocalFeatureFlagService::finishFetch(const std::shared_ptr<Run>& run, FetchResult result,
                                          const Completion& completion)
{
    std::optional<ServiceError> error;
    std::shared_ptr<runtime::ClockTimer> timeout;
    {
        runtime::MutexLock lock(mutex_);
        // A fetch of a run that was shut down reports nothing.
        if (run_ != run)
            return;
        run->fetching = false;
        // A failed first fetch also counts as initialised; the caller learns of the failure from
        // the error.
        run->initialized = true;
        // Taking the timer out leaves null behind, so later refreshes have nothing to cancel.
        timeout = std::exchange(run->timeout, nullptr);
        // A successful result replaces the old values as a whole: a gate missing from the new set
        // becomes unrecognized.
        if (auto* values = std::get_if<FetchedValues>(&result))
            run->values = std::move(*values); // a failed refresh keeps the values it had
        else
            error = ServiceError(ErrorKind::failedToFetchValues, std::get<std::exception_ptr>(result));
    }
    if (timeout)
        timeout->cancel();
    // Queued after the state is updated, so a completion that reads gates finds the outcome of
    // this fetch.
    complete(completion, std::move(error));
}

void LocalFeatureFlagService::shutdown()
{
    std::shared_ptr<Run> run;
    {
        runtime::MutexLock lock(mutex_);
        // Clearing run_ is what retires the run: callbacks still holding it see that it is no
        // longer current and return without reporting.
        run = std::exchange(run_, nullptr);
    }
    if (run && run->timeout)
        run->timeout->cancel();
}

bool LocalFeatureFlagService::isInitialized() const
{
    runtime::MutexLock lock(mutex_);
    return run_ && run_->initialized;
}

// Source and reason are chosen separately. During a first fetch an overridden gate gives loading
// with localOverride, and any other gives loading with no reason. Once values exist, their own
// source is reported even while a refresh is under way.
EvaluationDetails LocalFeatureFlagService::details(bool known, bool overridden) const
{
    if (!run_)
        return {EvaluationSource::uninitialized, std::nullopt};
    EvaluationDetails details;
    if (run_->values)
        details.source = run_->values->source;
    else
        details.source = run_->fetching ? EvaluationSource::loading : EvaluationSource::noValues;
    if (overridden)
        details.reason = EvaluationReason::localOverride;
    else if (run_->values)
        details.reason = known ? EvaluationReason::recognized : EvaluationReason::unrecognized;
    return details;
}

FeatureGate LocalFeatureFlagService::getFeatureGate(const QString& name, bool logExposure)
{
    runtime::MutexLock lock(mutex_);
    // The answer when there is no run, or when there is neither an override nor any values: false,
    // with details saying why.
    FeatureGate gate{name, false, details(false, false)};
    if (!run_)
        return gate;
    // Counted before the lookup, so overridden and unknown names count too. Gates and configs
    // share one counter per name.
    if (logExposure)
        ++exposures_[name];
    if (auto overridden = run_->overrides.gates.find(name); overridden != run_->overrides.gates.end()) {
        gate.value = overridden->second;
        gate.details = details(true, true);
    } else if (run_->values) {
        const auto found = run_->values->gates.find(name);
        const bool known = found != run_->values->gates.end();
        // An unknown gate reads as false; the check of known also keeps the end iterator from
        // being dereferenced.
        gate.value = known && found->second;
        gate.details = details(known, false);
    }
    return gate;
}

DynamicConfig LocalFeatureFlagService::getConfig(const QString& name, bool logExposure)
{
    runtime::MutexLock lock(mutex_);
    DynamicConfig config{name, json::Json::object(), details(false, false)};
    if (!run_)
        return config;
    if (logExposure)
        ++exposures_[name];
    if (auto overridden = run_->overrides.configs.find(name); overridden != run_->overrides.configs.end()) {
        // An override stands in for the whole config; its entries are not merged with the fetched
        // ones.
        config.value = overridden->second;
        config.details = details(true, true);
    } else if (run_->values) {
        const auto found = run_->values->configs.find(name);
        const bool known = found != run_->values->configs.end();
        // An unknown config keeps the empty object, so getValue() on it returns the caller's
        // default.
        if (known)
            config.value = found->second;
        config.details = details(known, false);
    }
    return config;
}

void LocalFeatureFlagService::overrideGate(const QString& name, bool value)
{
    runtime::MutexLock lock(mutex_);
    if (run_)
        run_->overrides.gates.insert_or_assign(name, value);
}

void LocalFeatureFlagService::overrideConfig(const QString& name, const json::Json& value)
{
    runtime::MutexLock lock(mutex_);
    if (run_)
        run_->overrides.configs.insert_or_assign(name, value);
}

void LocalFeatureFlagService::removeOverride(const QString& name)
{
    runtime::MutexLock lock(mutex_);
    if (!run_)
        return;
    // Gates and configs have separate maps, so a name used in both loses both overrides. Erasing
    // an absent name does nothing.
    run_->overrides.gates.erase(name);
    run_->overrides.configs.erase(name);
}

void LocalFeatureFlagService::removeAllOverrides()
{
    runtime::MutexLock lock(mutex_);
    if (run_)
        run_->overrides = {};
}

std::optional<LocalOverrides> LocalFeatureFlagService::getAllOverrides() const
{
    runtime::MutexLock lock(mutex_);
    if (!run_)
        return std::nullopt;
    // A copy made under the lock: changing it does not change the overrides in force.
    return run_->overrides;
}

std::map<QString, int> LocalFeatureFlagService::exposureCounts() const
{
    runtime::MutexLock lock(mutex_);
    return exposures_;
}

// MARK: The JSON file

namespace {

// Adds one section's gates and configs to values, replacing entries already there. `where` is the
// path used in error messages, such as "$.environments.staging.gates.name".
void readSection(const json::Json& section, const std::string& where, FetchedValues& values)
{
    if (!section.is_object())
        throw json::DecodingError(where + " is not an object");
    if (const auto gates = json::optional<json::Json>(section, "gates")) {
        if (!gates->is_object())
            throw json::DecodingError(where + ".gates is not an object");
        for (const auto& [name, value] : gates->items()) {
            if (!value.is_boolean())
                throw json::DecodingError(where + ".gates." + name + " is not true or false");
            values.gates.insert_or_assign(QString::fromStdString(name), value.get<bool>());
        }
    }
    if (const auto configs = json::optional<json::Json>(section, "configs")) {
        if (!configs->is_object())
            throw json::DecodingError(where + ".configs is not an object");
        for (const auto& [name, value] : configs->items()) {
            if (!value.is_object())
                throw json::DecodingError(where + ".configs." + name + " is not an object");
            // The config is replaced whole: a general {"x": 1, "y": 2} followed by a tier's {"x":
            // 3} leaves only x.
            values.configs.insert_or_assign(QString::fromStdString(name), value);
        }
    }
}

} // namespace

FetchedValues parseValues(const json::Json& document, const QString& environmentTier)
{
    FetchedValues values;
    // The general section must be read first, since the later call wins: a gate true here and
    // false under the tier ends up false.
    readSection(document, "$", values);
    if (const auto environments = json::optional<json::Json>(document, "environments")) {
        const std::string tier = environmentTier.toStdString();
        if (!environments->is_object())
            throw json::DecodingError("$.environments is not an object");
        // A tier without an entry is no error and leaves the general values. Sections of other
        // tiers are not checked.
        if (environments->contains(tier))
            readSection(environments->at(tier), "$.environments." + tier, values);
    }
    return values;
}

QString JsonFileValueFetcher::configuredPath()
{
    const QString configured = qEnvironmentVariable("TOVO_FEATURE_FLAGS_FILE");
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/feature-flags.json");
}

void JsonFileValueFetcher::fetch(const User&, const QString& environmentTier, std::function<void(FetchResult)> done)
{
    // The path may come from the environment: a FIFO or a device there must not hold
    // the fetch, nor a huge file fill memory.
    QByteArray bytes;
    try {
        auto file = runtime::RegularFile::open(path_);
        // Asking for one byte beyond the limit reveals an oversized file without reading it all:
        // 262144 bytes pass, while 262145 bytes read means too large.
        bytes = file.read(maximumFileBytes + 1);
        // Thrown as a system_error so that the handler below reports it like any other read
        // failure.
        if (bytes.size() > maximumFileBytes)
            throw std::system_error(EFBIG, std::generic_category(), "the file is larger than a flags file can be");
    } catch (const std::system_error& error) {
        // The path may name the user's home folder: the message leaves it out.
        done(std::make_exception_ptr(
            std::runtime_error(std::string("The feature-flag file cannot be read: ") + error.what())));
        return;
    }
    FetchResult result;
    try {
        result = parseValues(json::parse(bytes), environmentTier);
    } catch (const json::DecodingError& error) {
        result = std::make_exception_ptr(std::runtime_error(std::string("The feature-flag file is not valid: ") + error.what()));
    }
    // Called outside the try block, so an exception from the callback is not taken for a malformed
    // file. It runs on the calling thread, before fetch() returns.
    done(std::move(result));
}

} // namespace featureflags

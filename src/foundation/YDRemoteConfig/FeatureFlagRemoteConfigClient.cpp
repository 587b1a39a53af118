/*
 * Serves typed configuration values from a feature-flag service, with debug overrides layered on
 * top. Booleans are feature gates under their own names, while strings, integers and doubles are
 * entries of one configuration object. Starting, changing the user, refreshing and switching tiers
 * send requests whose outcome arrives in finishFetch, which publishes the new state and then fires
 * an activation. The value streams read again on each activation and pass on only changes. Reads
 * try the local copy of the overrides first, then the service, then the compiled default.
 */
#include "foundation/YDRemoteConfig/FeatureFlagRemoteConfigClient.h"

#include "foundation/YDFoundation/YDFoundation.h"
#include "platform/runtime/Sources.h"

#include <cmath>

#include <QStringList>

namespace YDRemoteConfig {

using featureflags::ErrorKind;
using featureflags::EvaluationDetails;
using featureflags::EvaluationReason;
using featureflags::EvaluationSource;
using featureflags::ServiceError;

const QString FeatureFlagRemoteConfigClient::remoteConfigName = QStringLiteral("ios_remote_config");

namespace {

// These names go with a recorded error and tell which request failed.
const QString kInitialize = QStringLiteral("RemoteConfig.featureFlagInitialize");
const QString kUpdateUser = QStringLiteral("RemoteConfig.featureFlagUpdateUser");
const QString kRefreshCache = QStringLiteral("RemoteConfig.featureFlagRefreshCache");
const QString kSwitchEnvironment = QStringLiteral("RemoteConfig.featureFlagSwitchEnvironment");

// Values from the network (fresh or not modified), the cache or a bootstrap, for a name
// the service recognised.
bool fromTrustedSource(EvaluationSource source)
{
    switch (source) {
    case EvaluationSource::network:
    case EvaluationSource::networkNotModified:
    case EvaluationSource::cache:
    case EvaluationSource::bootstrap:
        return true;
    // A source added to the enum later counts as unresolved until it is listed above.
    default:
        return false;
    }
}

bool isResolved(const EvaluationDetails& details)
{
    // The source alone is not enough: it tells where the answer came from, and the reason tells
    // whether the service knew the name.
    return details.reason != EvaluationReason::unrecognized && fromTrustedSource(details.source);
}

// A configuration entry as a key's type. JSON Booleans count as numbers too, as they
// do for the service's own typed lookups.
std::optional<RemoteConfigValue> convert(const json::Json& entry, RemoteConfigValueType type)
{
    const bool isNumber = entry.is_number() || entry.is_boolean();
    switch (type) {
    case RemoteConfigValueType::Bool:
        // A number counts as true unless it is zero, so 0.5 reads as true.
        if (isNumber)
            return RemoteConfigValue(entry.is_boolean() ? entry.get<bool>() : entry.get<double>() != 0);
        break;
    case RemoteConfigValueType::String:
        if (entry.is_string())
            return RemoteConfigValue(entry.get<QString>());
        break;
    case RemoteConfigValueType::Int:
        if (entry.is_boolean())
            return RemoteConfigValue(qint64(entry.get<bool>()));
        // Integers are taken before the general number case, because a detour through double would
        // lose digits above 2^53.
        if (entry.is_number_integer())
            return RemoteConfigValue(qint64(entry.get<std::int64_t>()));
        if (entry.is_number()) {
            const double number = entry.get<double>();
            // Casting a double outside the range of qint64 is undefined, so the bounds are tested
            // first. The constant is 2^63: its negative is the smallest qint64 and is allowed,
            // while the positive value is one past the largest and is not. The cast drops the
            // fraction, so 2.9 becomes 2.
            if (std::isfinite(number) && number >= -9.2233720368547758e18 && number < 9.2233720368547758e18)
                return RemoteConfigValue(static_cast<qint64>(number));
        }
        break;
    case RemoteConfigValueType::Double:
        if (isNumber)
            return RemoteConfigValue(entry.is_boolean() ? double(entry.get<bool>()) : entry.get<double>());
        break;
    }
    // Reached when the JSON type does not fit. Callers then keep the default or skip the entry.
    return std::nullopt;
}

json::Json payload(const RemoteConfigValue& value)
{
    // as<T>() gives null for a type the value does not hold, so the tests run through the types in
    // turn. The last line takes a double as the one that remains and dereferences without a test.
    if (const bool* b = value.as<bool>())
        return *b;
    if (const QString* s = value.as<QString>())
        return *s;
    if (const qint64* i = value.as<qint64>())
        return static_cast<std::int64_t>(*i);
    return *value.as<double>();
}

// Wording for stringRead's reason text, article included. Strings do not get here, because
// stringRead returns them earlier.
QString kindOf(const json::Json& entry)
{
    if (entry.is_array())
        return QStringLiteral("an Array");
    if (entry.is_object())
        return QStringLiteral("an Object");
    if (entry.is_boolean())
        return QStringLiteral("a Bool");
    if (entry.is_number())
        return QStringLiteral("a Number");
    return QString::fromLatin1(entry.type_name());
}

} // namespace

// Trimming makes a key of white space alone count as empty, which start() refuses.
FeatureFlagRemoteConfigClientConfig::FeatureFlagRemoteConfigClientConfig(const QString& sdkKey,
                                                                         RemoteConfigEnvironmentTier environmentTier,
                                                                         std::vector<AnyRemoteConfigKey> keyCatalog,
                                                                         bool allowsDebugOverrides)
    : sdkKey(sdkKey.trimmed())
    , environmentTier(environmentTier)
    , keyCatalog(std::move(keyCatalog))
    , allowsDebugOverrides(allowsDebugOverrides)
{
}

// One host for the process, made on the first call. It carries the initialisedInProcess flag, by
// which clients sharing it learn that the service is already running.
std::shared_ptr<FeatureFlagServiceHost> FeatureFlagServiceHost::process()
{
    static const auto host = std::make_shared<FeatureFlagServiceHost>(featureflags::LocalFeatureFlagService::create(
        std::make_shared<featureflags::JsonFileValueFetcher>(featureflags::JsonFileValueFetcher::configuredPath())));
    return host;
}

// The tier is read through this->config because the parameter of the same name has been moved from
// by then. That relies on `config` being declared before activeEnvironmentTier.
FeatureFlagRemoteConfigClient::FeatureFlagRemoteConfigClient(
    FeatureFlagRemoteConfigClientConfig config, QUuid stableDeviceId,
    std::shared_ptr<YDAnalyticsInterface::ObservabilityClientProtocol> observability,
    std::shared_ptr<FeatureFlagServiceHost> host)
    : config(std::move(config))
    , stableDeviceId(stableDeviceId)
    , observabilityClient(std::move(observability))
    , host(std::move(host))
    , stateSubject(RemoteConfigClientState{})
    , activeEnvironmentTier(this->config.environmentTier)
{
    // The subject begins with a default state, so the configured tier is put in before anyone can
    // subscribe.
    publishState([&](RemoteConfigClientState& state) { state.environmentTier = activeEnvironmentTier; });
}

std::shared_ptr<RemoteConfigClientProtocol>
RemoteConfigClientFactory::make(FeatureFlagRemoteConfigClientConfig config, QUuid stableDeviceId,
                                std::shared_ptr<YDAnalyticsInterface::ObservabilityClientProtocol> observability)
{
    return std::make_shared<FeatureFlagRemoteConfigClient>(std::move(config), stableDeviceId, std::move(observability));
}

// MARK: State

QString FeatureFlagRemoteConfigClient::projectID() const
{
    return featureflags::serviceDisplayName() + QStringLiteral(" (") + toRaw(activeEnvironmentTier) + u')';
}

RemoteConfigClientState FeatureFlagRemoteConfigClient::state() const
{
    return stateSubject.value();
}

runtime::Publisher<RemoteConfigClientState> FeatureFlagRemoteConfigClient::statePublisher() const
{
    // publishState sends even when nothing changed, so repeats are dropped here.
    return stateSubject.publisher().removeDuplicates();
}

void FeatureFlagRemoteConfigClient::publishState(const std::function<void(RemoteConfigClientState&)>& change)
{
    // Changes a copy and sends it whole, so subscribers see the fields of one change, such as
    // status and time, together.
    auto state = stateSubject.value();
    change(state);
    stateSubject.send(std::move(state));
}

void FeatureFlagRemoteConfigClient::fireActivation()
{
    // The signal carries no value: the streams respond by reading their keys again.
    activatedValuesSubject.send(Void{});
}

// MARK: Starting, users, refreshes and tiers

void FeatureFlagRemoteConfigClient::start(std::optional<QString> initialUserId)
{
    // Takes effect once. A later call returns at once even with another user id, which has to go
    // through setUserId. A key that is empty or still contains "$(", as an unexpanded build
    // variable would, leaves the client unstarted.
    if (didStart || config.sdkKey.isEmpty() || config.sdkKey.contains(QStringLiteral("$(")))
        return;
    didStart = true;
    currentUserId = std::move(initialUserId);
    publishState([&](RemoteConfigClientState& state) {
        state.environmentTier = activeEnvironmentTier;
        state.hasStarted = true;
        state.featureFlagUserId = currentUserId;
    });
    // Taken without asking the service, so it holds overrides and compiled defaults. The first
    // outcome is compared with it to tell whether values changed.
    const QString previous = valueSnapshot(false);
    // exchange sets the flag and returns its old value in one step, so the first client to arrive
    // sees false and initialises the service, and later ones adopt it.
    const bool alreadyInitialised = host->initialisedInProcess.perform([](bool& flag) { return std::exchange(flag, true); });
    if (alreadyInitialised) {
        adoptRunningService(previous);
    } else {
        initialiseService(previous, kInitialize, {});
        syncDebugOverrides();
    }
    // Does not wait for the fetch: readers are told to look now, and finishFetch fires again when
    // the request ends.
    publishState([](RemoteConfigClientState& state) { state.hasActivatedCachedValues = true; });
    fireActivation();
}

void FeatureFlagRemoteConfigClient::initialiseService(const QString& previous, const QString& operation,
                                                      std::function<void()> then)
{
    featureflags::Options options;
    options.initTimeout = 3.0;
    options.environmentTier = toRaw(activeEnvironmentTier);
    options.stableID = stableDeviceId.toString(QUuid::WithoutBraces);
    // The callback holds the client weakly, so a pending request does not keep it alive. `then`
    // runs even if the client is gone, because the publisher of a tier switch finishes through it.
    service().initialize(config.sdkKey, featureflags::User{currentUserId}, options,
                         [weak = weak_from_this(), previous, operation, then](const std::optional<ServiceError>& error) {
                             if (auto self = weak.lock())
                                 self->finishFetch(error, previous, operation);
                             if (then)
                                 then();
                         });
}

void FeatureFlagRemoteConfigClient::setUserId(std::optional<QString> userId)
{
    // An unchanged id sends no request. Before start the new id is only stored:
    // refreshAndActivatePublisher() hands it to start(), while a direct start() replaces it with
    // its own argument.
    if (userId == currentUserId)
        return;
    currentUserId = std::move(userId);
    publishState([&](RemoteConfigClientState& state) { state.featureFlagUserId = currentUserId; });
    if (!didStart)
        return;
    // Must come before updateUser, since afterwards the service may already answer for the new
    // user and the change would go unnoticed.
    const QString previous = valueSnapshot(service().isInitialized());
    service().updateUser(featureflags::User{currentUserId},
                         [weak = weak_from_this(), previous](const std::optional<ServiceError>& error) {
                             if (auto self = weak.lock())
                                 self->finishFetch(error, previous, kUpdateUser);
                         });
}

runtime::Publisher<Void> FeatureFlagRemoteConfigClient::refreshAndActivatePublisher()
{
    // Before the first start this starts the client at once, not on subscription, and the
    // publisher completes without waiting for the fetch.
    if (!didStart) {
        start(currentUserId);
        return runtime::just(Void{});
    }
    // The request is sent on subscription. Errors do not travel downstream: they end up in the
    // state, and the subscriber gets one Void and the finish either way.
    return runtime::deferred<Void>([weak = weak_from_this()](runtime::Emitter<Void> out) {
        auto self = weak.lock();
        if (!self) {
            out.send(Void{});
            out.finish();
            return runtime::AnyCancellable();
        }
        const QString previous = self->valueSnapshot(self->service().isInitialized());
        self->service().refreshCache([weak, previous, out](const std::optional<ServiceError>& error) {
            if (auto self = weak.lock())
                self->finishFetch(error, previous, kRefreshCache);
            out.send(Void{});
            out.finish();
        });
        // Cancelling does not stop the request: finishFetch still records its outcome.
        return runtime::AnyCancellable();
    });
}

runtime::Publisher<Void> FeatureFlagRemoteConfigClient::switchEnvironmentTier(RemoteConfigEnvironmentTier tier)
{
    if (tier == activeEnvironmentTier) {
        publishState([&](RemoteConfigClientState& state) { state.environmentTier = tier; });
        return runtime::just(Void{});
    }
    // There is no service to restart yet. The tier is stored, and start() passes it on in its
    // options.
    if (!didStart) {
        activeEnvironmentTier = tier;
        publishState([&](RemoteConfigClientState& state) { state.environmentTier = tier; });
        fireActivation();
        return runtime::just(Void{});
    }
    return runtime::deferred<Void>([weak = weak_from_this(), tier](runtime::Emitter<Void> out) {
        auto done = [out] {
            out.send(Void{});
            out.finish();
        };
        // A vanished client still completes the publisher, so a subscriber is not left waiting.
        if (auto self = weak.lock())
            self->restartService(tier, done);
        else
            done();
        return runtime::AnyCancellable();
    });
}

void FeatureFlagRemoteConfigClient::restartService(RemoteConfigEnvironmentTier tier, std::function<void()> done)
{
    // Both steps come before shutdown: the snapshot needs the old tier's values, and the overrides
    // are copied while the running service still holds them.
    const QString previous = valueSnapshot(service().isInitialized());
    syncDebugOverrides();

    activeEnvironmentTier = tier;
    // Results of the old tier no longer count, so the activation flags and the fetch status start
    // over. lastFetchTime keeps its value.
    publishState([&](RemoteConfigClientState& state) {
        state.environmentTier = tier;
        state.hasActivatedCachedValues = false;
        state.hasActivatedFetchedValues = false;
        state.lastActivationChangedValues = false;
        state.lastFetchStatus = RemoteConfigFetchState::notStarted;
    });

    service().shutdown();
    // Cleared only after the shutdown, then claimed again with the same exchange as in start().
    host->initialisedInProcess.perform([](bool& flag) { flag = false; });
    // Another client may have initialised the service in between: then it is adopted.
    const bool initialisedMeanwhile =
        host->initialisedInProcess.perform([](bool& flag) { return std::exchange(flag, true); });
    if (initialisedMeanwhile) {
        adoptRunningService(previous);
        done();
    } else {
        initialiseService(previous, kSwitchEnvironment, std::move(done));
        // The new service instance starts without the overrides: they are set again.
        const auto copy = debugOverrideValues.content();
        // Gates are set one at a time, but the other values are gathered into one object, because
        // overrideConfig takes the configuration as a whole.
        json::Json configMap = json::Json::object();
        for (const auto& [name, value] : copy) {
            if (const bool* gate = value.as<bool>())
                service().overrideGate(name, *gate);
            else
                configMap[name.toStdString()] = payload(value);
        }
        if (!configMap.empty())
            service().overrideConfig(remoteConfigName, configMap);
    }
    publishState([](RemoteConfigClientState& state) { state.hasActivatedCachedValues = true; });
    fireActivation();
}

// MARK: Fetch outcomes

void FeatureFlagRemoteConfigClient::finishFetch(const std::optional<ServiceError>& error, const QString& previous,
                                                const QString& operation)
{
    // Comes before the snapshot below, which reads overrides from the local copy.
    syncDebugOverrides();
    // With an invalid key or a service not started, the snapshot uses overrides and defaults
    // alone. After other failures, such as a timeout, the service may still hold cached values, so
    // it is asked.
    const bool resolve = !error || (error->kind() != ErrorKind::invalidSDKKey && error->kind() != ErrorKind::notStarted);
    const bool changed = valueSnapshot(resolve) != previous;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!error) {
        publishState([&](RemoteConfigClientState& state) {
            state.hasActivatedFetchedValues = true;
            state.lastFetchStatus = RemoteConfigFetchState::success;
            state.lastFetchTime = now;
            state.lastActivationChangedValues = changed;
        });
    } else if (error->kind() == ErrorKind::alreadyStarted) {
        // The service was running already, which counts as success. Whether fetched values are
        // active depends on whether its initialisation has completed.
        const bool initialised = service().isInitialized();
        publishState([&](RemoteConfigClientState& state) {
            state.hasActivatedFetchedValues = initialised;
            state.lastFetchStatus = RemoteConfigFetchState::success;
            state.lastFetchTime = now;
            state.lastActivationChangedValues = changed;
        });
    } else {
        // hasActivatedFetchedValues is left alone, so values from an earlier fetch still count
        // after a failed refresh. The time recorded is that of the attempt.
        publishState([&](RemoteConfigClientState& state) {
            state.lastFetchStatus = RemoteConfigFetchState::failed;
            state.lastFetchTime = now;
            state.lastActivationChangedValues = changed;
        });
        if (shouldReport(*error))
            observabilityClient->recordError(*error, operation);
    }
    // Fired after failures too, and after the state is published, so that whoever reads values on
    // this signal finds the matching state.
    fireActivation();
}

bool FeatureFlagRemoteConfigClient::shouldReport(const ServiceError& error)
{
    switch (error.kind()) {
    case ErrorKind::alreadyStarted:
    case ErrorKind::initTimeout:
        return false;
    case ErrorKind::invalidSDKKey:
    case ErrorKind::notStarted:
        return true;
    // The one kind that depends on its cause: without an underlying error it is reported, with one
    // only if that is not a transient network failure.
    case ErrorKind::failedToFetchValues:
        break;
    }
    // An offline device is not worth a report; anything else is.
    return !error.underlying() || !YDFoundation::isTransientNetworkFailure(error.underlying());
}

void FeatureFlagRemoteConfigClient::adoptRunningService(const QString& previous)
{
    // No request is sent in this method: the state is filled in from what the running service
    // holds. While its initialisation is pending, the status is `unknown`. lastFetchTime is the
    // moment of adoption.
    syncDebugOverrides();
    const bool initialised = service().isInitialized();
    const bool changed = valueSnapshot(initialised) != previous;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    publishState([&](RemoteConfigClientState& state) {
        state.hasActivatedFetchedValues = initialised;
        state.lastFetchStatus = initialised ? RemoteConfigFetchState::success : RemoteConfigFetchState::unknown;
        state.lastFetchTime = now;
        state.lastActivationChangedValues = changed;
    });
}

QString FeatureFlagRemoteConfigClient::valueSnapshot(bool resolveRemoteValues)
{
    // Writes the catalog as "name=value" parts in catalog order, so comparing two snapshots shows
    // whether a value changed. Keys outside the catalog go unnoticed.
    QStringList parts;
    for (const auto& key : config.keyCatalog) {
        RemoteConfigValue value = key.defaultRemoteConfigValue;
        if (auto overridden = overrideFor(key.name)) {
            value = *overridden;
        } else if (resolveRemoteValues && key.valueType == RemoteConfigValueType::Bool) {
            const auto gate = service().getFeatureGate(key.name, false);
            if (isResolved(gate.details))
                value = RemoteConfigValue(gate.value);
        } else if (resolveRemoteValues) {
            // Kept in a local because `entry` points into it.
            const auto remoteConfig = service().getConfig(remoteConfigName, false);
            const auto entry = remoteConfig.value.find(key.name.toStdString());
            if (isResolved(remoteConfig.details) && entry != remoteConfig.value.end()) {
                // An entry of the wrong type leaves the default in place, just as a missing one
                // does.
                if (auto converted = convert(*entry, key.valueType))
                    value = *converted;
            }
        }
        parts << key.name + u'=' + value.displayValue();
    }
    return parts.join(u',');
}

// MARK: Reads

std::optional<RemoteConfigValue> FeatureFlagRemoteConfigClient::overrideFor(const QString& name) const
{
    // The value is copied out, so the result stays valid when the map is replaced later.
    return debugOverrideValues.perform([&](const std::map<QString, RemoteConfigValue>& copy) {
        const auto found = copy.find(name);
        return found == copy.end() ? std::nullopt : std::optional(found->second);
    });
}

bool FeatureFlagRemoteConfigClient::boolValue(const RemoteConfigKey<bool>& key)
{
    // An override of another type is passed over here, and the service is asked instead.
    if (auto overridden = overrideFor(key.name); overridden && overridden->as<bool>())
        return *overridden->as<bool>();
    const auto gate = service().getFeatureGate(key.name, true);
    return isResolved(gate.details) ? gate.value : key.defaultValue;
}

QString FeatureFlagRemoteConfigClient::string(const RemoteConfigKey<QString>& key)
{
    return stringRead(key).value;
}

RemoteConfigStringRead FeatureFlagRemoteConfigClient::stringRead(const RemoteConfigKey<QString>& key)
{
    using Source = RemoteConfigValueSource;
    if (auto overridden = overrideFor(key.name); overridden && overridden->as<QString>())
        return {*overridden->as<QString>(), Source::staticValue, std::nullopt};

    const QString name = featureflags::serviceDisplayName();
    const auto remoteConfig = service().getConfig(remoteConfigName, true);
    // Each fallback to the compiled default comes with a reason text, while a successful read has
    // none.
    if (!isResolved(remoteConfig.details))
        return {key.defaultValue, Source::defaultValue,
                name + QStringLiteral(" did not resolve '") + key.name + QStringLiteral("'; using the compiled default.")};

    // An override held by the service itself is reported as static, like one from the local copy.
    const Source source =
        remoteConfig.details.reason == EvaluationReason::localOverride ? Source::staticValue : Source::remote;
    const auto entry = remoteConfig.value.find(key.name.toStdString());
    if (entry == remoteConfig.value.end())
        return {key.defaultValue, Source::defaultValue,
                name + QStringLiteral(" returned no value for '") + key.name
                    + QStringLiteral("'; using the compiled default.")};
    if (entry->is_string())
        return {entry->get<QString>(), source, std::nullopt};
    // Nothing is converted: the number 5 under a string key gives the default, with "a Number" in
    // the reason.
    return {key.defaultValue, Source::defaultValue,
            QStringLiteral("Expected '") + key.name + QStringLiteral("' to be a String, but ") + name
                + QStringLiteral(" returned ") + kindOf(*entry)
                + QStringLiteral(". Store the JSON array as an escaped string.")};
}

qint64 FeatureFlagRemoteConfigClient::intValue(const RemoteConfigKey<qint64>& key)
{
    if (auto overridden = overrideFor(key.name); overridden && overridden->as<qint64>())
        return *overridden->as<qint64>();
    // The typed lookup is left to the service, which receives the compiled default to fall back
    // on.
    return service().getConfig(remoteConfigName, true).getValue(key.name, key.defaultValue);
}

double FeatureFlagRemoteConfigClient::doubleValue(const RemoteConfigKey<double>& key)
{
    if (auto overridden = overrideFor(key.name); overridden && overridden->as<double>())
        return *overridden->as<double>();
    return service().getConfig(remoteConfigName, true).getValue(key.name, key.defaultValue);
}

RemoteConfigValueSource FeatureFlagRemoteConfigClient::resolveValueSource(const QString& name,
                                                                         RemoteConfigValueType type)
{
    using Source = RemoteConfigValueSource;
    // Follows the order of the reads: local override, then service, then default.
    if (overrideFor(name))
        return Source::staticValue;
    EvaluationDetails details;
    if (type == RemoteConfigValueType::Bool) {
        details = service().getFeatureGate(name, false).details;
    } else {
        const auto remoteConfig = service().getConfig(remoteConfigName, false);
        // The details describe the configuration as a whole, so the presence of this entry is
        // tested separately.
        if (!remoteConfig.value.contains(name.toStdString()))
            return Source::defaultValue;
        details = remoteConfig.details;
    }
    if (details.reason == EvaluationReason::localOverride)
        return Source::staticValue;
    if (details.reason == EvaluationReason::unrecognized)
        return Source::defaultValue;
    return fromTrustedSource(details.source) ? Source::remote : Source::defaultValue;
}

// MARK: Streams

template <RemoteConfigDefaultValue V, class Read>
runtime::Publisher<V> FeatureFlagRemoteConfigClient::valueStream(const RemoteConfigKey<V>& key, Read read)
{
    // The prepended signal gives a new subscriber the current value at once, and later ones follow
    // activations. If the value is 3 before and after an activation, nothing is sent.
    return activatedValuesSubject.publisher()
        .prepend(Void{})
        .map([weak = weak_from_this(), key, read](Void) {
            // A stream does not keep the client alive. Once the client is gone, a read gives the
            // compiled default.
            auto self = weak.lock();
            return self ? read(*self, key) : key.defaultValue;
        })
        .removeDuplicates();
}

runtime::Publisher<bool> FeatureFlagRemoteConfigClient::boolPublisher(const RemoteConfigKey<bool>& key)
{
    return valueStream(key, [](auto& self, const auto& k) { return self.boolValue(k); });
}

runtime::Publisher<QString> FeatureFlagRemoteConfigClient::stringPublisher(const RemoteConfigKey<QString>& key)
{
    return valueStream(key, [](auto& self, const auto& k) { return self.string(k); });
}

runtime::Publisher<qint64> FeatureFlagRemoteConfigClient::intPublisher(const RemoteConfigKey<qint64>& key)
{
    return valueStream(key, [](auto& self, const auto& k) { return self.intValue(k); });
}

runtime::Publisher<double> FeatureFlagRemoteConfigClient::doublePublisher(const RemoteConfigKey<double>& key)
{
    return valueStream(key, [](auto& self, const auto& k) { return self.doubleValue(k); });
}

// MARK: Debug overrides

json::Json FeatureFlagRemoteConfigClient::configOverrideMap() const
{
    // Callers start from the current map so that changing one key keeps the others: with a=1 set,
    // overriding b to 2 sends both. Without a usable map they start from an empty object.
    if (auto overrides = service().getAllOverrides()) {
        const auto found = overrides->configs.find(remoteConfigName);
        if (found != overrides->configs.end() && found->second.is_object())
            return found->second;
    }
    return json::Json::object();
}

void FeatureFlagRemoteConfigClient::syncDebugOverrides()
{
    using Copy = std::map<QString, RemoteConfigValue>;
    if (!config.allowsDebugOverrides) {
        // Where overrides are not allowed, both sides are emptied, since one left in the service
        // could still reach the reads.
        debugOverrideValues.perform([](Copy& copy) { copy.clear(); });
        service().removeAllOverrides();
        return;
    }
    const auto overrides = service().getAllOverrides();
    // No answer is not the same as no overrides, so the local copy is kept.
    if (!overrides)
        return;
    const auto configMap = overrides->configs.find(remoteConfigName);
    // Built aside and put in place in one step, so readers meet the old set or the new one, not a
    // partly filled map. An override the service no longer lists drops out, as does one for a name
    // outside the catalog.
    Copy copy;
    for (const auto& key : config.keyCatalog) {
        if (key.valueType == RemoteConfigValueType::Bool) {
            if (const auto gate = overrides->gates.find(key.name); gate != overrides->gates.end())
                copy.insert_or_assign(key.name, RemoteConfigValue(gate->second));
        } else if (configMap != overrides->configs.end() && configMap->second.is_object()) {
            const auto entry = configMap->second.find(key.name.toStdString());
            if (entry == configMap->second.end())
                continue;
            if (auto converted = convert(*entry, key.valueType))
                copy.insert_or_assign(key.name, *converted);
        }
    }
    debugOverrideValues.perform([&](Copy& current) { current = std::move(copy); });
}

void FeatureFlagRemoteConfigClient::applyDebugOverride(const RemoteConfigValue& value, const QString& name)
{
    if (!config.allowsDebugOverrides)
        return;
    // The local copy comes first because the reads look there before asking the service. The
    // activation at the end makes the streams read again.
    debugOverrideValues.perform([&](auto& copy) { copy.insert_or_assign(name, value); });
    if (const bool* gate = value.as<bool>()) {
        service().overrideGate(name, *gate);
    } else {
        json::Json map = configOverrideMap();
        map[name.toStdString()] = payload(value);
        service().overrideConfig(remoteConfigName, map);
    }
    fireActivation();
}

void FeatureFlagRemoteConfigClient::removeDebugOverride(const QString& name, RemoteConfigValueType type)
{
    debugOverrideValues.perform([&](auto& copy) { copy.erase(name); });
    // `type` must be the one the override was set with: a Boolean sits in the service as a gate
    // under its own name, other types inside the shared configuration map.
    if (type == RemoteConfigValueType::Bool) {
        service().removeOverride(name);
    } else {
        json::Json map = configOverrideMap();
        map.erase(name.toStdString());
        // When the last entry goes, the override is removed altogether instead of being left as an
        // empty object.
        if (map.empty())
            service().removeOverride(remoteConfigName);
        else
            service().overrideConfig(remoteConfigName, map);
    }
    fireActivation();
}

void FeatureFlagRemoteConfigClient::clearAllDebugOverrides()
{
    debugOverrideValues.perform([](auto& copy) { copy.clear(); });
    // Gates are removed by catalog name, so a gate overridden outside the catalog stays set in the
    // service.
    for (const auto& key : config.keyCatalog) {
        if (key.valueType == RemoteConfigValueType::Bool)
            service().removeOverride(key.name);
    }
    // The other types share one configuration override, so a single removal clears them together.
    service().removeOverride(remoteConfigName);
    fireActivation();
}

} // namespace YDRemoteConfig

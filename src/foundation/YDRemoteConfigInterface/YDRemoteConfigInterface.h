#pragma once
// Typed remote-config keys and values, and the one interface through which feature
// gates and remote values are read, followed and overridden.
//
// A read never fails: when the remote side has no value of the key's type, the caller
// gets the key's compiled default, and valueSource tells which of the two it got.
//
//   const RemoteConfigKey<bool> footageSearch("vovuzu_mac_footage_search", false);
//   if (client->boolValue(footageSearch)) ...

#include "platform/runtime/Publisher.h"

#include <concepts>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace YDRemoteConfigInterface {

// The element of streams that only say "done".
using Void = std::monostate;

// MARK: Values

enum class RemoteConfigValueType { Bool, String, Int, Double };

QString toRaw(RemoteConfigValueType type); // "bool", "string", "int", "double"
std::optional<RemoteConfigValueType> remoteConfigValueTypeFromRaw(const QString& raw);
QString displayName(RemoteConfigValueType type); // "Bool", "String", "Int", "Double"
const std::vector<RemoteConfigValueType>& allRemoteConfigValueTypes();

// The four types a key's value can have.
template <class V>
concept RemoteConfigDefaultValue =
    std::same_as<V, bool> || std::same_as<V, QString> || std::same_as<V, qint64> || std::same_as<V, double>;

template <RemoteConfigDefaultValue V>
constexpr RemoteConfigValueType remoteConfigValueType()
{
    if constexpr (std::same_as<V, bool>)
        return RemoteConfigValueType::Bool;
    else if constexpr (std::same_as<V, QString>)
        return RemoteConfigValueType::String;
    else if constexpr (std::same_as<V, qint64>)
        return RemoteConfigValueType::Int;
    else
        return RemoteConfigValueType::Double;
}

// A value of exactly one of the four types. Values of different types are never equal:
// Int 1 and Double 1.0 differ.
class RemoteConfigValue {
public:
    template <RemoteConfigDefaultValue V>
    explicit RemoteConfigValue(V value) : payload_(std::move(value))
    {
    }

    // Reads a value of `valueType` from text: blanks and line breaks around it are
    // ignored (text values keep them); booleans are true/yes/1 and false/no/0 in any
    // case; integers an optional sign and decimal digits within 64 bits; doubles what
    // the C library reads in the C locale, wholly. Nothing when the text does not fit.
    static std::optional<RemoteConfigValue> fromInput(const QString& input, RemoteConfigValueType valueType);

    RemoteConfigValueType valueType() const;
    // "true"/"false", the text itself, decimal digits, or a double's shortest form
    // ("1.0", "0.1", "1e+16").
    QString displayValue() const;
    // The payload boxed for code that takes any value.
    QVariant remoteConfigDefaultValue() const;

    // The payload when it is of type V, otherwise null.
    template <RemoteConfigDefaultValue V>
    const V* as() const
    {
        return std::get_if<V>(&payload_);
    }

    friend bool operator==(const RemoteConfigValue&, const RemoteConfigValue&) = default;

private:
    std::variant<bool, QString, qint64, double> payload_;
};

template <RemoteConfigDefaultValue V>
QVariant remoteConfigDefaultValue(const V& value)
{
    return RemoteConfigValue(value).remoteConfigDefaultValue();
}

template <RemoteConfigDefaultValue V>
RemoteConfigValue remoteConfigValue(const V& value)
{
    return RemoteConfigValue(value);
}

enum class RemoteConfigValueSource {
    remote,       // the remote side supplied it
    defaultValue, // the compiled default was used
    staticValue,  // a local override supplied it
    unknown,
};

struct RemoteConfigStringRead {
    QString value;
    RemoteConfigValueSource source = RemoteConfigValueSource::unknown;
    // Why the compiled default was used, when the client can tell.
    std::optional<QString> errorDescription;

    friend bool operator==(const RemoteConfigStringRead&, const RemoteConfigStringRead&) = default;
};

// MARK: Client state

enum class RemoteConfigEnvironmentTier { development, staging, production };

QString toRaw(RemoteConfigEnvironmentTier tier); // also the tier's id
std::optional<RemoteConfigEnvironmentTier> environmentTierFromRaw(const QString& raw);
QString displayName(RemoteConfigEnvironmentTier tier); // "Development", ...
const std::vector<RemoteConfigEnvironmentTier>& allEnvironmentTiers();

enum class RemoteConfigFetchState { notStarted, success, throttled, failed, unknown };

struct RemoteConfigClientState {
    RemoteConfigEnvironmentTier environmentTier = RemoteConfigEnvironmentTier::development;
    bool hasStarted = false;
    bool hasActivatedCachedValues = false;
    bool hasActivatedFetchedValues = false;
    bool lastActivationChangedValues = false;
    RemoteConfigFetchState lastFetchStatus = RemoteConfigFetchState::notStarted;
    std::optional<QDateTime> lastFetchTime;
    std::optional<QString> featureFlagUserId;

    friend bool operator==(const RemoteConfigClientState&, const RemoteConfigClientState&) = default;
};

// MARK: Keys

class AnyRemoteConfigKey;

template <RemoteConfigDefaultValue V>
struct RemoteConfigKey {
    RemoteConfigKey(QString name, V defaultValue) : name(std::move(name)), defaultValue(std::move(defaultValue)) {}

    // A gate's name for Boolean keys, an entry of the dynamic configuration otherwise.
    QString name;
    // Returned whenever the remote side does not supply a value of type V.
    V defaultValue;

    AnyRemoteConfigKey eraseToAnyRemoteConfigKey() const;
};

// MARK: The client interface

class RemoteConfigClientProtocol {
public:
    virtual ~RemoteConfigClientProtocol() = default;

    // What the client is connected to.
    virtual QString projectID() const = 0;
    virtual RemoteConfigClientState state() const = 0;
    // The current state at once, then every change; equal states in a row are sent once.
    virtual runtime::Publisher<RemoteConfigClientState> statePublisher() const = 0;

    virtual void start(std::optional<QString> initialUserId) = 0;
    virtual void setUserId(std::optional<QString> userId) = 0;
    // Fetches the values again; one element when the fetch is over.
    virtual runtime::Publisher<Void> refreshAndActivatePublisher() = 0;
    // Serves `tier` from now on; one element when the switch is over.
    virtual runtime::Publisher<Void> switchEnvironmentTier(RemoteConfigEnvironmentTier tier) = 0;

    // The value, else the key's default.
    virtual bool boolValue(const RemoteConfigKey<bool>& key) = 0;
    virtual QString string(const RemoteConfigKey<QString>& key) = 0;
    virtual RemoteConfigStringRead stringRead(const RemoteConfigKey<QString>& key) = 0;
    virtual qint64 intValue(const RemoteConfigKey<qint64>& key) = 0;
    virtual double doubleValue(const RemoteConfigKey<double>& key) = 0;

    // The current value at once, then every change; equal values in a row sent once.
    virtual runtime::Publisher<bool> boolPublisher(const RemoteConfigKey<bool>& key) = 0;
    virtual runtime::Publisher<QString> stringPublisher(const RemoteConfigKey<QString>& key) = 0;
    virtual runtime::Publisher<qint64> intPublisher(const RemoteConfigKey<qint64>& key) = 0;
    virtual runtime::Publisher<double> doublePublisher(const RemoteConfigKey<double>& key) = 0;

    template <RemoteConfigDefaultValue V>
    RemoteConfigValueSource valueSource(const RemoteConfigKey<V>& key)
    {
        return resolveValueSource(key.name, remoteConfigValueType<V>());
    }
    // Makes `value` the key's value until cleared.
    template <RemoteConfigDefaultValue V>
    void setDebugOverride(const V& value, const RemoteConfigKey<V>& key)
    {
        applyDebugOverride(RemoteConfigValue(value), key.name);
    }
    template <RemoteConfigDefaultValue V>
    void clearDebugOverride(const RemoteConfigKey<V>& key)
    {
        removeDebugOverride(key.name, remoteConfigValueType<V>());
    }
    virtual void clearAllDebugOverrides() = 0;

protected:
    // The generic requirements above, with the key's type as a value.
    virtual RemoteConfigValueSource resolveValueSource(const QString& name, RemoteConfigValueType type) = 0;
    // `value`'s type is the key's.
    virtual void applyDebugOverride(const RemoteConfigValue& value, const QString& name) = 0;
    virtual void removeDebugOverride(const QString& name, RemoteConfigValueType type) = 0;
};

// A key with its type erased, so that one list can hold keys of all four types.
class AnyRemoteConfigKey {
public:
    using Client = RemoteConfigClientProtocol;

    QString name;
    RemoteConfigValueType valueType;
    QVariant defaultValue;
    RemoteConfigValue defaultRemoteConfigValue;
    std::function<RemoteConfigValue(Client&)> valueResolver;
    std::function<runtime::Publisher<RemoteConfigValue>(Client&)> valuePublisherResolver;
    std::function<RemoteConfigValueSource(Client&)> valueSourceResolver;
    std::function<void(Client&, const RemoteConfigValue&)> debugOverrideSetter;
    std::function<void(Client&)> debugOverrideClearer;

    RemoteConfigValue value(Client& client) const { return valueResolver(client); }
    runtime::Publisher<RemoteConfigValue> valuePublisher(Client& client) const { return valuePublisherResolver(client); }
    RemoteConfigValueSource valueSource(Client& client) const { return valueSourceResolver(client); }
    // A value of another type than the key's is ignored.
    void setDebugOverride(const RemoteConfigValue& value, Client& client) const { debugOverrideSetter(client, value); }
    void clearDebugOverride(Client& client) const { debugOverrideClearer(client); }
};

namespace detail {

template <RemoteConfigDefaultValue V>
V read(RemoteConfigClientProtocol& client, const RemoteConfigKey<V>& key)
{
    if constexpr (std::same_as<V, bool>)
        return client.boolValue(key);
    else if constexpr (std::same_as<V, QString>)
        return client.string(key);
    else if constexpr (std::same_as<V, qint64>)
        return client.intValue(key);
    else
        return client.doubleValue(key);
}

template <RemoteConfigDefaultValue V>
runtime::Publisher<V> publisher(RemoteConfigClientProtocol& client, const RemoteConfigKey<V>& key)
{
    if constexpr (std::same_as<V, bool>)
        return client.boolPublisher(key);
    else if constexpr (std::same_as<V, QString>)
        return client.stringPublisher(key);
    else if constexpr (std::same_as<V, qint64>)
        return client.intPublisher(key);
    else
        return client.doublePublisher(key);
}

} // namespace detail

template <RemoteConfigDefaultValue V>
AnyRemoteConfigKey RemoteConfigKey<V>::eraseToAnyRemoteConfigKey() const
{
    using Client = RemoteConfigClientProtocol;
    const RemoteConfigKey<V> key = *this;
    return AnyRemoteConfigKey{
        name,
        remoteConfigValueType<V>(),
        remoteConfigDefaultValue(defaultValue),
        remoteConfigValue(defaultValue),
        [key](Client& client) { return RemoteConfigValue(detail::read(client, key)); },
        [key](Client& client) {
            return detail::publisher(client, key).map([](const V& value) { return RemoteConfigValue(value); });
        },
        [key](Client& client) { return client.valueSource(key); },
        [key](Client& client, const RemoteConfigValue& value) {
            if (const V* payload = value.as<V>())
                client.setDebugOverride(*payload, key);
        },
        [key](Client& client) { client.clearDebugOverride(key); },
    };
}

// The application's feature gates. Each is off until the remote side says otherwise.
namespace ApplicationFeatureGates {
RemoteConfigKey<bool> affiliateStripeConnect(); // "vovuzu_mac_affiliate_stripe_connect"
RemoteConfigKey<bool> affiliateProgram();       // "vovuzu_mac_affiliate_program"
RemoteConfigKey<bool> footageSearch();          // "vovuzu_mac_footage_search"
RemoteConfigKey<bool> scriptWriting();          // "vovuzu_mac_script_writing"
RemoteConfigKey<bool> visualSearchSetting();    // "vovuzu_mac_visual_search_setting"
RemoteConfigKey<bool> referralStep();           // "vovuzu_mac_referral_step"
RemoteConfigKey<bool> editLikeAVideo();         // "vovuzu_mac_edit_like_a_video"
} // namespace ApplicationFeatureGates

// The application's key catalogue: the seven gates above in this order, built once.
const std::vector<AnyRemoteConfigKey>& applicationKeyCatalog();

} // namespace YDRemoteConfigInterface

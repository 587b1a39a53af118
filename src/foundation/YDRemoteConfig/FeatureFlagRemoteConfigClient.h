#pragma once
// The live remote-config client, over the feature-flag service.
//
// Boolean keys are the service's feature gates; the other keys are entries of its
// dynamic configuration "ios_remote_config". The client adds what the rest of the
// application relies on: compiled defaults whenever the service cannot vouch for a
// value, a published state, change streams, a change check over the key catalogue,
// optional debug overrides, and failure reports to an observability client.
//
// Made once at launch with make_shared (completions and streams hold it weakly) and
// used from the main thread.

#include "foundation/YDAnalyticsInterface/YDAnalyticsInterface.h"
#include "foundation/YDFoundation/Locked.h"
#include "foundation/YDRemoteConfigInterface/YDRemoteConfigInterface.h"
#include "platform/featureflags/FeatureFlagService.h"
#include "platform/runtime/Subject.h"

#include <map>
#include <memory>

#include <QUuid>

namespace YDRemoteConfig {

using namespace YDRemoteConfigInterface;

struct FeatureFlagRemoteConfigClientConfig {
    // Trims white space and line breaks around the key.
    FeatureFlagRemoteConfigClientConfig(const QString& sdkKey, RemoteConfigEnvironmentTier environmentTier,
                                        std::vector<AnyRemoteConfigKey> keyCatalog, bool allowsDebugOverrides);

    QString sdkKey;
    RemoteConfigEnvironmentTier environmentTier;
    // The keys compared to detect changes and mirrored as debug overrides.
    std::vector<AnyRemoteConfigKey> keyCatalog;
    bool allowsDebugOverrides;
};

// The feature-flag service client is one per process, and so is the record of whether
// it has been initialised: a second remote-config client adopts the running service.
class FeatureFlagServiceHost {
public:
    explicit FeatureFlagServiceHost(std::shared_ptr<featureflags::FeatureFlagService> service)
        : service(std::move(service))
    {
    }

    // The process's own: the local service reading the configured JSON file.
    static std::shared_ptr<FeatureFlagServiceHost> process();

    const std::shared_ptr<featureflags::FeatureFlagService> service;
    YDFoundation::Locked<bool> initialisedInProcess{false};
};

class FeatureFlagRemoteConfigClient final : public RemoteConfigClientProtocol,
                                            public std::enable_shared_from_this<FeatureFlagRemoteConfigClient> {
public:
    // The name of the dynamic configuration that holds every value that is not a gate.
    static const QString remoteConfigName; // "ios_remote_config"

    // Calls nothing on the service.
    FeatureFlagRemoteConfigClient(FeatureFlagRemoteConfigClientConfig config, QUuid stableDeviceId,
                                  std::shared_ptr<YDAnalyticsInterface::ObservabilityClientProtocol> observability,
                                  std::shared_ptr<FeatureFlagServiceHost> host = FeatureFlagServiceHost::process());

    // The service's display name and the tier, e.g. "Feature Flags (production)".
    QString projectID() const override;
    RemoteConfigClientState state() const override;
    runtime::Publisher<RemoteConfigClientState> statePublisher() const override;

    // Does nothing once started, or when the client key is empty or still holds "$(".
    void start(std::optional<QString> initialUserId) override;
    void setUserId(std::optional<QString> userId) override;
    runtime::Publisher<Void> refreshAndActivatePublisher() override;
    runtime::Publisher<Void> switchEnvironmentTier(RemoteConfigEnvironmentTier tier) override;

    bool boolValue(const RemoteConfigKey<bool>& key) override;
    QString string(const RemoteConfigKey<QString>& key) override;
    RemoteConfigStringRead stringRead(const RemoteConfigKey<QString>& key) override;
    qint64 intValue(const RemoteConfigKey<qint64>& key) override;
    double doubleValue(const RemoteConfigKey<double>& key) override;
    runtime::Publisher<bool> boolPublisher(const RemoteConfigKey<bool>& key) override;
    runtime::Publisher<QString> stringPublisher(const RemoteConfigKey<QString>& key) override;
    runtime::Publisher<qint64> intPublisher(const RemoteConfigKey<qint64>& key) override;
    runtime::Publisher<double> doublePublisher(const RemoteConfigKey<double>& key) override;
    void clearAllDebugOverrides() override;

protected:
    RemoteConfigValueSource resolveValueSource(const QString& name, RemoteConfigValueType type) override;
    void applyDebugOverride(const RemoteConfigValue& value, const QString& name) override;
    void removeDebugOverride(const QString& name, RemoteConfigValueType type) override;

private:
    featureflags::FeatureFlagService& service() const { return *host->service; }
    void publishState(const std::function<void(RemoteConfigClientState&)>& change);
    void fireActivation();
    std::optional<RemoteConfigValue> overrideFor(const QString& name) const;

    // Asks the service to initialise under the current key, user and tier; `then` runs
    // after the completion has been handled (also when this client is gone).
    void initialiseService(const QString& previous, const QString& operation, std::function<void()> then);
    QString valueSnapshot(bool resolveRemoteValues);
    void syncDebugOverrides();
    void finishFetch(const std::optional<featureflags::ServiceError>& error, const QString& previous,
                     const QString& operation);
    void adoptRunningService(const QString& previous);
    void restartService(RemoteConfigEnvironmentTier tier, std::function<void()> done);
    static bool shouldReport(const featureflags::ServiceError& error);
    json::Json configOverrideMap() const;

    template <RemoteConfigDefaultValue V, class Read>
    runtime::Publisher<V> valueStream(const RemoteConfigKey<V>& key, Read read);

    const FeatureFlagRemoteConfigClientConfig config;
    const QUuid stableDeviceId;
    const std::shared_ptr<YDAnalyticsInterface::ObservabilityClientProtocol> observabilityClient;
    const std::shared_ptr<FeatureFlagServiceHost> host;
    runtime::CurrentValueSubject<RemoteConfigClientState> stateSubject;
    runtime::PassthroughSubject<Void> activatedValuesSubject;
    // The client's copy of the debug overrides; the service keeps the overrides themselves.
    YDFoundation::Locked<std::map<QString, RemoteConfigValue>> debugOverrideValues{std::map<QString, RemoteConfigValue>{}};
    bool didStart = false;
    RemoteConfigEnvironmentTier activeEnvironmentTier;
    std::optional<QString> currentUserId;
};

struct RemoteConfigClientFactory {
    static std::shared_ptr<RemoteConfigClientProtocol>
    make(FeatureFlagRemoteConfigClientConfig config, QUuid stableDeviceId,
         std::shared_ptr<YDAnalyticsInterface::ObservabilityClientProtocol> observability);
};

} // namespace YDRemoteConfig

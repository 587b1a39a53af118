/*
 * Prepares the remote configuration client and keeps it informed of the signed-in account. Build
 * settings supply the key and tiers, the gate catalogue supplies the known keys, and the defaults
 * store supplies a device id that stays the same between launches. The factory combines these into
 * a client that is not yet started. RemoteConfigUser::start() then starts it with the current
 * account and forwards later session changes for as long as the object lives.
 */
#include "Pellora/facts/gates/RemoteConfigUse.h"

#include "foundation/YDAnalyticsInterface/YDAnalyticsInterface.h"
#include "foundation/YDRemoteConfig/FeatureFlagRemoteConfigClient.h"

namespace Pellora {

using PelloraCore::SessionState;

namespace {

// A setting stored as anything but a string counts as absent, so a number is not converted to
// text.
std::optional<QString> textSetting(const std::function<std::optional<QVariant>(const QString&)>& setting,
                                   const QString& key)
{
    const auto value = setting(key);
    if (!value || value->typeId() != QMetaType::QString)
        return std::nullopt;
    return value->toString();
}

std::optional<QString> userIdOf(const SessionState& state)
{
    // Every state other than signed in gives no user id, which is also how a sign-out reaches the
    // client.
    if (state.kind != SessionState::Kind::signedIn)
        return std::nullopt;
    return state.accountId.toLower();
}

} // namespace

std::vector<RemoteConfigKey<bool>> Gates::catalogue()
{
    std::vector<RemoteConfigKey<bool>> keys;
    // The order here is the order of the returned keys. A new gate constant must be added to this
    // list, or the client is not told about it.
    for (const QString& name : {affiliateStripeConnect, affiliateProgram, footageSearch, scriptWriting,
                                visualSearchSetting, referralStep, editLikeAVideo})
        keys.emplace_back(name, false);
    return keys;
}

RemoteConfigEnvironmentTier chooseEnvironmentTier(const std::optional<QString>& environmentTier,
                                                  const std::optional<QString>& sandboxTier,
                                                  const std::optional<QUrl>& receiptURL)
{
    // An absent optional equals no string, so it falls through, as does any unlisted or
    // differently cased value. With the tier entry "production", a receipt named sandboxReceipt
    // and no sandbox entry, the result is staging, because only "development" and "staging" are
    // decided before the receipt.
    if (environmentTier == QLatin1String("development"))
        return RemoteConfigEnvironmentTier::development;
    if (environmentTier == QLatin1String("staging"))
        return RemoteConfigEnvironmentTier::staging;
    if (receiptURL && receiptURL->fileName() == QLatin1String("sandboxReceipt")) {
        if (sandboxTier == QLatin1String("development"))
            return RemoteConfigEnvironmentTier::development;
        if (sandboxTier == QLatin1String("production"))
            return RemoteConfigEnvironmentTier::production;
        return RemoteConfigEnvironmentTier::staging;
    }
    return RemoteConfigEnvironmentTier::production;
}

QUuid readStableDeviceId(defaults::Store& defaults)
{
    QUuid id;
    // 36 characters is the hyphenated form without braces, the form written below. The length test
    // turns away the braced form, which fromString() would also accept; text of the right length
    // that is no UUID gives a null id and so a new one.
    if (const auto kept = defaults.value<QString>(kStableDeviceIdKey); kept && kept->size() == 36)
        id = QUuid::fromString(*kept);
    if (id.isNull())
        id = QUuid::createUuid();
    // Written on every call, even when the id was kept, which brings an older lower-case value to
    // upper case. A failed save must not stop the launch, so the id is returned regardless.
    try {
        defaults.set(kStableDeviceIdKey, defaults::Value(id.toString(QUuid::WithoutBraces).toUpper()));
    } catch (const defaults::SaveError&) {
        // Kept in memory; the next launch writes it again.
    }
    return id;
}

std::shared_ptr<RemoteConfigClientProtocol>
makeRemoteConfigClient(const std::function<std::optional<QVariant>(const QString&)>& setting,
                       std::shared_ptr<defaults::Store> defaults)
{
    const QString key = textSetting(setting, QStringLiteral("PelloraFlagKey")).value_or(QString());
    // No store receipt exists on this platform: only the tier entry can move off production.
    const auto tier = chooseEnvironmentTier(textSetting(setting, QStringLiteral("PelloraFlagTier")),
                                            textSetting(setting, QStringLiteral("PelloraFlagSandboxTier")),
                                            std::nullopt);
    // The gates are typed as Boolean keys; erasing the type lets the client hold them in one list.
    std::vector<YDRemoteConfigInterface::AnyRemoteConfigKey> keys;
    for (const auto& gate : Gates::catalogue())
        keys.push_back(gate.eraseToAnyRemoteConfigKey());
    YDRemoteConfig::FeatureFlagRemoteConfigClientConfig config(key, tier, std::move(keys), false);
    auto log = std::make_shared<YDAnalyticsInterface::LogObservabilityClient>(
        runtime::Logger(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("remote-config")));
    // The store is dereferenced here, so it must not be null.
    return YDRemoteConfig::RemoteConfigClientFactory::make(std::move(config), readStableDeviceId(*defaults), log);
}

RemoteConfigUser::RemoteConfigUser(std::shared_ptr<RemoteConfigClientProtocol> remoteConfig,
                                   std::shared_ptr<PelloraCore::SessionClientProtocol> session)
    : remoteConfig(std::move(remoteConfig)), session(std::move(session))
{
}

void RemoteConfigUser::start()
{
    // The client is started before the subscription is made, so no setUserId() call from here can
    // come ahead of start().
    remoteConfig->start(userIdOf(session->state()));
    // The subscription is stored in this object, so a strong pointer in its closure would form a
    // cycle and keep the object alive. The object must already be owned by a shared_ptr, or this
    // pointer is empty and later changes are ignored.
    std::weak_ptr<RemoteConfigUser> weak = weak_from_this();
    // The publisher gives the current state first; that one is already told.
    auto skipped = std::make_shared<bool>(false);
    subscriptions_.push_back(session->statePublisher().sink([weak, skipped](const SessionState& state) {
        if (!*skipped) {
            *skipped = true;
            return;
        }
        if (auto self = weak.lock())
            self->remoteConfig->setUserId(userIdOf(state));
    }));
}

} // namespace Pellora

#pragma once
// The application's side of remote configuration: the client built at launch from the
// build's key and tiers, the seven gates it knows (all false by default), the stable
// device id kept in the standard defaults, and RemoteConfigUser, which tells the client
// who is signed in. Gates reach screens only as RemoteSetting values.
//
//   auto client = Pellora::makeRemoteConfigClient(Pellora::buildSetting, defaults);
//   auto user = std::make_shared<Pellora::RemoteConfigUser>(client, session);
//   user->start();   // once, after the session has started
//
// Main thread only, except the client's error log, which any thread may write.

#include "PelloraCore/session/SessionClient.h"
#include "foundation/YDRemoteConfigInterface/YDRemoteConfigInterface.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/AnyCancellable.h"

#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Pellora {

using YDRemoteConfigInterface::RemoteConfigClientProtocol;
using YDRemoteConfigInterface::RemoteConfigEnvironmentTier;
using YDRemoteConfigInterface::RemoteConfigKey;

namespace Gates {
inline const QString affiliateStripeConnect = QStringLiteral("vovuzu_mac_affiliate_stripe_connect");
inline const QString affiliateProgram = QStringLiteral("vovuzu_mac_affiliate_program");
inline const QString footageSearch = QStringLiteral("vovuzu_mac_footage_search");
inline const QString scriptWriting = QStringLiteral("vovuzu_mac_script_writing");
inline const QString visualSearchSetting = QStringLiteral("vovuzu_mac_visual_search_setting");
inline const QString referralStep = QStringLiteral("vovuzu_mac_referral_step");
inline const QString editLikeAVideo = QStringLiteral("vovuzu_mac_edit_like_a_video");

// The seven keys in catalogue order, each defaulting to false.
std::vector<RemoteConfigKey<bool>> catalogue();
} // namespace Gates

// The defaults key of the stable device id.
inline const QString kStableDeviceIdKey = QStringLiteral("featureFlags.stableDeviceId");

// "development" or "staging" in the tier entry wins; otherwise a sandbox receipt takes
// the sandbox entry (staging when it names no tier); otherwise production.
RemoteConfigEnvironmentTier chooseEnvironmentTier(const std::optional<QString>& environmentTier,
                                                  const std::optional<QString>& sandboxTier,
                                                  const std::optional<QUrl>& receiptURL);

// The kept id when it parses as a UUID, else a new one; always written back upper-case.
QUuid readStableDeviceId(defaults::Store& defaults);

// Not started; an empty key leaves it unstarted for good, so every gate reads false.
std::shared_ptr<RemoteConfigClientProtocol>
makeRemoteConfigClient(const std::function<std::optional<QVariant>(const QString&)>& setting,
                       std::shared_ptr<defaults::Store> defaults);

class RemoteConfigUser : public std::enable_shared_from_this<RemoteConfigUser> {
public:
    RemoteConfigUser(std::shared_ptr<RemoteConfigClientProtocol> remoteConfig,
                     std::shared_ptr<PelloraCore::SessionClientProtocol> session);

    // Starts the client with the signed-in account (lower-cased) or none, then tells it
    // every later change. Call once.
    void start();

    const std::shared_ptr<RemoteConfigClientProtocol> remoteConfig;
    const std::shared_ptr<PelloraCore::SessionClientProtocol> session;

private:
    std::vector<runtime::AnyCancellable> subscriptions_;
};

} // namespace Pellora

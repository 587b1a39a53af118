#pragma once
// The composition root's platform parts as the tests make them against a stand-in
// service: the support and caches folders under one root, loopback HTTP, and the
// defaults, secrets, network and notifications the test holds, so that a later launch
// made over the same ones finds what the earlier one left. Used by the composition
// root's fixture and by the programs that crash tests kill.
//
//   auto services = AppServices::create(standInInfrastructure(origin, {.root = folder, ...}),
//                                       LaunchOptions{.standInOrigin = origin});

#include "Pellora/hub/AppServices.h"
#include "Pellora/launch/StandInAppleSignIn.h"
#include "Pellora/services/plain/FailureDescription.h"
#include "Pellora/tests/LibraryFixture.h"
#include "YDNotifications/testing/FakeNotificationClient.h"

#include "PelloraCore/session/APIOperationGroups.h"
#include "PelloraCore/setup/KeychainSessionStore.h"
#include "RUZadedaDUR/pipeline/URLSessionTransport.h"
#include "foundation/YDRemoteConfigInterface/testing/InMemoryRemoteConfigClient.h"
#include "platform/secrets/SecretStore.h"

#include <QDir>
#include <QUuid>

#include <memory>

namespace Pellora::testing {

// A sign-in answer for `account` with a token of its own ("token-<id>").
inline PelloraAPIContract::Components::Schemas::SignedIn signedIn(const QUuid& account)
{
    PelloraAPIContract::Components::Schemas::SignedIn answer;
    answer.session.token = QStringLiteral("token-") + account.toString(QUuid::WithoutBraces);
    answer.session.expiresAt = QStringLiteral("2099-01-01T00:00:00Z");
    answer.account.id = account.toString(QUuid::WithoutBraces);
    answer.account.onboarded = true;
    return answer;
}

struct StandInHome {
    QString root;
    std::shared_ptr<defaults::Store> defaults;
    // The suite "com.yarrowdune.vovuzu.sessionDefaults".
    std::shared_ptr<defaults::Store> sessionSuite;
    std::shared_ptr<secrets::SecretStore> secrets;
    std::shared_ptr<FakeSystemNetwork> network;
    std::shared_ptr<YDNotifications::testing::FakeNotificationClient> notifications;
};

inline AppInfrastructure standInInfrastructure(const QUrl& serverURL, const StandInHome& home)
{
    DAVuvuvoziz::AppDirectories folders(QStringLiteral("Pellora"));
    folders.support = QDir(home.root).filePath(QStringLiteral("support"));
    folders.caches = QDir(home.root).filePath(QStringLiteral("caches"));
    auto http = std::make_shared<http::NetworkSession>(http::SessionConfiguration::loopbackTesting());
    DAVuvuvoziz::BackgroundTransfers::Options transferOptions;
    transferOptions.allowsPlainHTTPToLoopback = true;
    return AppInfrastructure{
        .serverURL = serverURL,
        .http = http,
        .transport = std::make_shared<RUZadedaDUR::URLSessionTransport>(http, PelloraCore::APIOperationGroups::bodyLimits()),
        .sessionStore = std::make_shared<PelloraCore::KeychainSessionStore>(
            home.secrets, PelloraCore::KeychainSessionStore::serviceName, QStringLiteral("127.0.0.1"), home.defaults),
        .apple = std::make_shared<StandInAppleSignIn>(),
        .network = home.network,
        .transfers = DAVuvuvoziz::BackgroundTransfers::make(DAVuvuvoziz::TransferSessionKind::whileOpen(),
                                                            QDir(folders.caches).filePath(QStringLiteral("Transfers")),
                                                            describeFailure, transferOptions),
        .defaults = home.defaults,
        .sessionDefaults = std::make_shared<DAVuvuvoziz::SessionDefaults>(
            QStringLiteral("com.yarrowdune.vovuzu.sessionDefaults"), home.sessionSuite),
        .directories = folders,
        .remoteConfig = std::make_shared<YDRemoteConfigInterface::InMemoryRemoteConfigClient>(),
        .webDomain = QStringLiteral("tovo.example"),
        .exportsFolder = QDir(home.root).filePath(QStringLiteral("Videos/Tovo AI")),
        .notifications = home.notifications,
    };
}

} // namespace Pellora::testing

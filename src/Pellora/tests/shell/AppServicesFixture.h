/*
 * Builds a working AppServices for a test out of stores, folders and fakes that the fixture itself
 * owns. Because make() passes the same members each time, a second call meets the defaults,
 * secrets and files the first one left, as a later launch would. mark() and syncUntil() use
 * services, so make() has to run before them. Waiting is done by turning the event loop, for a
 * fixed number of rounds or until a condition holds. At the end the sync session is stopped and
 * waited for while everything it was given still exists.
 */
#pragma once
// The composition root over the in-process stand-in service, with its folders, defaults
// and secrets in temporary places and a network the test switches.

#include "Pellora/hub/AppServices.h"
#include "Pellora/services/StandInAppleSignIn.h"
#include "Pellora/tests/LibraryFixture.h"
#include "Pellora/tests/shell/RecordingNotificationClient.h"
#include "Pellora/testing/AppStandIn.h"

#include "PelloraCore/APIOperationGroups.h"
#include "PelloraCore/KeychainSessionStore.h"
#include "RUZadedaDUR/URLSessionTransport.h"
#include "foundation/YDRemoteConfigInterface/testing/InMemoryRemoteConfigClient.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/secrets/InMemorySecretStore.h"

#include "platform/json/Json.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace Pellora::testing {

// Makes the answer locally, without asking the service. The token is "token-" and the account's id
// without braces, so one account gives the same token each time and two accounts give different
// ones.
inline PelloraAPIContract::Components::Schemas::SignedIn signedIn(const QUuid& account)
{
    PelloraAPIContract::Components::Schemas::SignedIn answer;
    answer.session.token = QStringLiteral("token-") + account.toString(QUuid::WithoutBraces);
    // Far enough ahead that the session does not expire during a test.
    answer.session.expiresAt = QStringLiteral("2099-01-01T00:00:00Z");
    answer.account.id = account.toString(QUuid::WithoutBraces);
    answer.account.onboarded = true;
    return answer;
}

// A request to the stand-in as a client sends it, by method POST and path: the status
// and the body answered (null when empty).
inline std::pair<int, json::Json> postToStandIn(const AppStandIn& service, const char* path, const json::Json& body)
{
    // A manager of its own, so the request shares no connection or state with the session the
    // services use.
    QNetworkAccessManager network;
    // Resolved against the origin, so a path that starts with a slash replaces the origin's path.
    QNetworkRequest request(service.origin().resolved(QUrl(QString::fromLatin1(path))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // Declared after network, so the reply is deleted before the manager it belongs to.
    std::unique_ptr<QNetworkReply> reply(network.post(request, json::dumpBytes(body)));
    // Not fatal: if the reply does not finish in time the failure is recorded and the function
    // goes on, with a status of 0 when no HTTP status has arrived.
    EXPECT_TRUE(runtime::test::runUntil([&] { return reply->isFinished(); }));
    const QByteArray answered = reply->readAll();
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            answered.isEmpty() ? json::Json() : json::parse(answered)};
}

class AppServicesFixture : public ::testing::Test {
protected:
    explicit AppServicesFixture(AppStandIn::Options options = {}) : service(std::move(options)) {}

    // Against `service`, or a stand-in at `origin` (as a later launch meets the service).
    std::shared_ptr<AppServices> make(std::optional<QUrl> origin = std::nullopt)
    {
        const QUrl serverURL = origin.value_or(service.origin());
        DAVuvuvoziz::AppDirectories folders(QStringLiteral("Pellora"));
        // Both folders lie under root and go with it. They are set before folders is copied into
        // the infrastructure and before the transfers folder is derived from caches.
        folders.support = QDir(root.path()).filePath(QStringLiteral("support"));
        folders.caches = QDir(root.path()).filePath(QStringLiteral("caches"));
        // One session serves both as the infrastructure's http and beneath the transport.
        auto http = std::make_shared<http::NetworkSession>(http::SessionConfiguration::loopbackTesting());
        DAVuvuvoziz::BackgroundTransfers::Options transferOptions;
        transferOptions.allowsPlainHTTPToLoopback = true;
        // The stores, network and notification client are shared pointers to the fixture's own
        // members, so a test can change or inspect them while the services run.
        AppInfrastructure infrastructure{
            .serverURL = serverURL,
            .http = http,
            .transport = std::make_shared<RUZadedaDUR::URLSessionTransport>(http, PelloraCore::APIOperationGroups::bodyLimits()),
            .sessionStore = std::make_shared<PelloraCore::KeychainSessionStore>(
                secrets, PelloraCore::KeychainSessionStore::serviceName, QStringLiteral("127.0.0.1"), defaults),
            .apple = std::make_shared<StandInAppleSignIn>(),
            .network = network,
            .transfers = DAVuvuvoziz::BackgroundTransfers::make(DAVuvuvoziz::TransferSessionKind::whileOpen(),
                                                                QDir(folders.caches).filePath(QStringLiteral("Transfers")),
                                                                LaunchFacts::describe, transferOptions),
            .defaults = defaults,
            .sessionDefaults = std::make_shared<DAVuvuvoziz::SessionDefaults>(
                QStringLiteral("com.yarrowdune.vovuzu.sessionDefaults"), sessionSuite),
            .directories = folders,
            .remoteConfig = std::make_shared<YDRemoteConfigInterface::InMemoryRemoteConfigClient>(),
            .webDomain = QStringLiteral("tovo.example"),
            .exportsFolder = QDir(root.path()).filePath(QStringLiteral("Videos/Tovo AI")),
            .notifications = notifications,
        };
        // Launched as against any stand-in: its links to this machine are taken.
        services = AppServices::create(std::move(infrastructure), LaunchOptions{.standInOrigin = serverURL});
        // The caller and the fixture share ownership. A second call replaces the kept pointer, and
        // the destructor stops sync only for the one kept last.
        return services;
    }

    ~AppServicesFixture() override
    {
        // Null when a test never called make().
        if (services) {
            // The stop comes first, then the wait for it to finish. This body runs before the
            // members are destroyed, so sync work that is still ending finds the service, folders
            // and stores in place.
            services->librarySync->sync()->stop();
            runtime::test::runTask([session = services->librarySync->sync()] { return session->waitForTeardown(); });
        }
    }

    // A file in a per-account cache folder, to see whether a wipe happened.
    QString mark()
    {
        // Taken from the running services' directories, so the file lies where those services keep
        // their caches.
        const QString folder = QDir(services->directories.caches).filePath(QStringLiteral("CleanAudio"));
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(QStringLiteral("mark"));
        QFile file(path);
        // The file stays empty and is closed on return; a test only needs to see whether the path
        // still exists.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    // A fixed six rounds with no condition; use syncUntil when the outcome depends on a sync pass.
    void settle() { runtime::test::drainEvents(6); }

    // Asks for sync passes until `done` holds.
    bool syncUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(120))
    {
        return runtime::test::runUntil(
            [&] {
                // Checked before a pass is asked for, so nothing is requested when the condition
                // already holds. done can run twice in a round and should have no side effects.
                if (done())
                    return true;
                services->librarySync->requestPass();
                runtime::test::drainEvents(2);
                return done();
            },
            timeout);
    }

    // Members are destroyed in reverse order, so the service and root declared first outlast the
    // stores and the services below.
    AppStandIn service;
    QTemporaryDir root;
    std::shared_ptr<defaults::InMemoryStore> defaults = std::make_shared<defaults::InMemoryStore>();
    // The suite "com.yarrowdune.vovuzu.sessionDefaults".
    std::shared_ptr<defaults::InMemoryStore> sessionSuite = std::make_shared<defaults::InMemoryStore>();
    // Kept outside AppServices, so a session saved here is still present for the next make().
    std::shared_ptr<secrets::InMemorySecretStore> secrets = std::make_shared<secrets::InMemorySecretStore>();
    std::shared_ptr<FakeSystemNetwork> network = std::make_shared<FakeSystemNetwork>();
    std::shared_ptr<RecordingNotificationClient> notifications = std::make_shared<RecordingNotificationClient>();
    std::shared_ptr<AppServices> services;
    // New random ids for each fixture object, so tests do not share accounts.
    const QUuid accountA = QUuid::createUuid();
    const QUuid accountB = QUuid::createUuid();
};


} // namespace Pellora::testing

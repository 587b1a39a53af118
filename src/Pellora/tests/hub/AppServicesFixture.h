#pragma once
// The composition root over the in-process stand-in service, with its folders, defaults
// and secrets in temporary places and a network the test switches.

#include "Pellora/tests/hub/StandInInfrastructure.h"
#include "Pellora/testing/AppStandInWithAutoEdit.h"
#include "PelloraCore/footage/FramedUploadCenter.h"

#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"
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
#include <string>
#include <utility>
#include <vector>

namespace Pellora::testing {

// A request to the stand-in as a client sends it, by method POST and path: the status
// and the body answered (null when empty).
inline std::pair<int, json::Json> postToStandIn(const AppStandIn& service, const char* path, const json::Json& body)
{
    QNetworkAccessManager network;
    QNetworkRequest request(service.origin().resolved(QUrl(QString::fromLatin1(path))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    std::unique_ptr<QNetworkReply> reply(network.post(request, json::dumpBytes(body)));
    EXPECT_TRUE(runtime::test::runUntil([&] { return reply->isFinished(); }));
    const QByteArray answered = reply->readAll();
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            answered.isEmpty() ? json::Json() : json::parse(answered)};
}

class AppServicesFixture : public ::testing::Test {
protected:
    explicit AppServicesFixture(AppStandIn::Options options = {}) : service(std::move(options)) {}

    // Against `service`, or a stand-in at `origin` (as a later launch meets the service);
    // with windows where `makeWindows` makes them.
    std::shared_ptr<AppServices> make(std::optional<QUrl> origin = std::nullopt,
                                      AppServices::WindowsMaking makeWindows = {})
    {
        const QUrl serverURL = origin.value_or(service.origin());
        // Launched as against any stand-in: its links to this machine are taken.
        services = AppServices::create(standInInfrastructure(serverURL, {.root = root.path(),
                                                                         .defaults = defaults,
                                                                         .sessionSuite = sessionSuite,
                                                                         .secrets = secrets,
                                                                         .network = network,
                                                                         .notifications = notifications}),
                                       LaunchOptions{.standInOrigin = serverURL}, std::move(makeWindows));
        return services;
    }

    // The test's library is erased (its session stopped), then the services go as at a
    // quit, before the folders they write in. Services a test left held elsewhere (by a
    // window it left open) go with what holds them; their passes end here all the same.
    ~AppServicesFixture() override
    {
        if (!services)
            return;
        services->librarySync->sync()->stop();
        runtime::test::runTask([session = services->librarySync->sync()] { return session->waitForTeardown(); });
        if (services.use_count() == 1)
            quit();
    }

    // The application quits as its process ends, without a sign-out or a stop of the
    // library's session (either would erase the library): the services go, and what they
    // still had running ends before the next start opens the same folders, as a process's
    // work never outlives it. The library's passes end where they are, as the process's end
    // would end them (nothing is erased, no pass reports), and with them the waits on the
    // library (an upload waiting for its video to be sent, a read-back): each part is let go
    // as its last work ends, not at the end of a bound.
    void quit()
    {
        std::shared_ptr<const void> engine = services->uploads;
        if (auto framed = std::dynamic_pointer_cast<PelloraCore::FramedUploadCenter>(services->uploads))
            engine = framed->engine;
        const std::vector<std::pair<const char*, std::weak_ptr<const void>>> parts{
            {"the library", services->librarySync},    {"the upload queue", engine},
            {"the waiting edits", services->waitingEdits}, {"the frames", services->frames},
            {"the exports", services->exports}};
        engine.reset();
        std::shared_ptr<YDSync::SyncEngine> passes = services->librarySync->sync()->session->engine();
        services.reset();
        if (passes)
            runtime::test::runTask([&] { return passes->stop(); });
        passes.reset();
        const auto left = [&] {
            std::string names;
            for (const auto& [name, part] : parts)
                if (!part.expired())
                    names += std::string(names.empty() ? "" : ", ") + name;
            return names;
        };
        EXPECT_TRUE(runtime::test::runUntil([&] { return left().empty(); }, std::chrono::seconds(60)))
            << "outlived the application: " << left();
        runtime::test::drainEvents(10);
    }

    // A file in one of the account's cache folders, to see whether a wipe happened.
    QString mark(const QString& cacheFolder = QStringLiteral("CleanAudio"))
    {
        const QString folder = QDir(services->directories.caches).filePath(cacheFolder);
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(QStringLiteral("mark"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    void settle() { runtime::test::drainEvents(6); }

    // Keeps a sign-in for `account` and waits until the application has taken it (the
    // session's change reaches it on a later turn), then lets what that queued run.
    void signIn(const QUuid& account, runtime::test::CalledFrom where = {})
    {
        services->session->keep(signedIn(account));
        EXPECT_TRUE(runtime::test::runUntil([&] { return services->signedInAs == accountText(account); },
                                            runtime::test::defaultWait, where, "the account to be signed in"));
        settle();
    }

    void signOut(runtime::test::CalledFrom where = {})
    {
        services->session->forget();
        EXPECT_TRUE(runtime::test::runUntil([&] { return !services->signedInAs; }, runtime::test::defaultWait, where,
                                            "the account to be signed out"));
        settle();
    }

    // Asks for sync passes until `done` holds.
    bool syncUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(120),
                   runtime::test::CalledFrom where = {})
    {
        return runtime::test::runUntil(
            [&] {
                if (done())
                    return true;
                services->librarySync->requestPass();
                runtime::test::drainEvents(2);
                return done();
            },
            timeout, where, "the condition over sync passes");
    }

    AppStandInWithAutoEdit service;
    QTemporaryDir root;
    std::shared_ptr<defaults::InMemoryStore> defaults = std::make_shared<defaults::InMemoryStore>();
    // The suite "com.yarrowdune.vovuzu.sessionDefaults".
    std::shared_ptr<defaults::InMemoryStore> sessionSuite = std::make_shared<defaults::InMemoryStore>();
    std::shared_ptr<secrets::InMemorySecretStore> secrets = std::make_shared<secrets::InMemorySecretStore>();
    std::shared_ptr<FakeSystemNetwork> network = std::make_shared<FakeSystemNetwork>();
    std::shared_ptr<YDNotifications::testing::FakeNotificationClient> notifications = std::make_shared<YDNotifications::testing::FakeNotificationClient>();
    std::shared_ptr<AppServices> services;
    const QUuid accountA = QUuid::createUuid();
    const QUuid accountB = QUuid::createUuid();
};


} // namespace Pellora::testing

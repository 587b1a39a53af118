// A process that runs the composition root over "<folder>" against the stand-in that the
// test starting it hosts (its origin in "<folder>/origin"), signed in as the stand-in's
// account, and is killed there with SIGKILL by that test.
//
//   deletion_crash_helper <folder> <point> <fd>
//
// Points:
//   deleting  signs in, makes the video "Made here" (whose sync the test refuses, so it is
//             on this computer only), writes "made <id>", presses Delete Account (the
//             stand-in's Apple ticket), writes "asked" and runs on until it is killed
//   start     starts again on the folder with the session kept there, waits until the
//             deletion's mark has gone (at most a minute), writes "signed-in=<yes|no>
//             marked=<yes|no> library=<kept|gone> videos=<ids, or none>" (the account's
//             library folder, and the videos it holds and has synced in one pass) and
//             "done", and exits 0

#include "Pellora/account/DeleteAccountFactory.h"
#include "Pellora/account/DeleteAccountViewModel.h"
#include "Pellora/hub/ScreensHub.h"
#include "Pellora/tests/hub/StandInInfrastructure.h"
#include "Pellora/testing/AppStandIn.h"
#include "YDSync/SyncDatabaseFiles.h"
#include "platform/runtime/testing/CrashChild.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/secrets/InMemorySecretStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <cstdlib>

namespace {

using namespace Pellora;
using namespace Pellora::testing;
using namespace std::chrono_literals;

// The ids of the videos in the signed-in account's library, as it holds them now.
QStringList videos(const std::shared_ptr<AppServices>& services)
{
    QStringList ids;
    try {
        const auto projects = runtime::test::runTask(
            [&] {
                return services->librarySync->withLibrary(
                    [](const LibrarySync::Store& store) { return store.projects(); });
            },
            30s);
        for (const auto& project : projects)
            ids.push_back(project.id);
    } catch (const std::exception&) {
    }
    return ids;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString point = QString::fromLocal8Bit(argv[2]);
    runtime::test::setParentFd(std::atoi(argv[3]));

    QFile originFile(QDir(folder).filePath(QStringLiteral("origin")));
    if (!originFile.open(QIODevice::ReadOnly))
        return 3;
    const QUrl origin(QString::fromUtf8(originFile.readAll().trimmed()));
    const QUuid account = AppStandIn::Options{}.accountId;
    const auto signIn = signedIn(account);

    const QString stores = QDir(folder).filePath(QStringLiteral("defaults"));
    AppInfrastructure infrastructure = standInInfrastructure(
        origin, {.root = folder,
                 .defaults = defaults::FileStore::open(QStringLiteral("standard"), stores),
                 .sessionSuite = defaults::FileStore::open(QStringLiteral("com.yarrowdune.vovuzu.sessionDefaults"), stores),
                 // The keyring of a run goes with it: the session is kept again below.
                 .secrets = std::make_shared<secrets::InMemorySecretStore>(),
                 .network = std::make_shared<FakeSystemNetwork>(),
                 .notifications = std::make_shared<YDNotifications::testing::FakeNotificationClient>()});
    if (point == u"start")
        infrastructure.sessionStore->save({signIn.session.token, signIn.account.id});
    auto services = AppServices::create(std::move(infrastructure), LaunchOptions{.standInOrigin = origin});
    services->start();

    if (point == u"deleting") {
        services->session->keep(signIn);
        if (!runtime::test::runUntil([&] { return services->signedInAs.has_value(); }, 30s))
            return 4;
        const auto made = runtime::test::runTask([&] { return services->library->createProject(QStringLiteral("Made here")); }, 60s);
        runtime::test::tellParent(("made " + made.id.toStdString()).c_str());
        auto model = DeleteAccountFactory{AppScreens(services).deleteAccountDependencies()}.model(nullptr);
        model->delete_();
        runtime::test::tellParent("asked");
        return app.exec();
    }
    if (point != u"start")
        return 2;
    runtime::test::runUntil([&] { return !services->askedDeletion->account(); }, 60s);
    runtime::test::drainEvents(10);
    const bool signedInNow = services->signedInAs.has_value();
    // What the library holds goes out with one whole pass.
    if (signedInNow)
        runtime::test::runTask([&] { return services->librarySync->refresh(); }, 60s);
    const QStringList ids = signedInNow ? videos(services) : QStringList();
    const QString library = QDir(YDSync::SyncDatabaseFiles::directory(services->librarySync->environment,
                                                                      services->librarySync->root))
                                .filePath(QStringLiteral("accounts/") + account.toString(QUuid::WithoutBraces).toLower());
    const QString summary = QStringLiteral("signed-in=%1 marked=%2 library=%3 videos=%4")
                                .arg(signedInNow ? u"yes" : u"no", services->askedDeletion->account() ? u"yes" : u"no",
                                     QFileInfo::exists(library) ? u"kept" : u"gone",
                                     ids.isEmpty() ? QStringLiteral("none") : ids.join(u','));
    runtime::test::tellParent(summary.toStdString().c_str());
    services->librarySync->sync()->stop();
    runtime::test::runTask([session = services->librarySync->sync()] { return session->waitForTeardown(); });
    runtime::test::tellParent("done");
    return 0;
}

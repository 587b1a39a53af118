// A process that runs the composition root over "<folder>" against the stand-in that the
// test starting it hosts (its origin in "<folder>/origin"), signed in as the stand-in's
// account, and is killed there with SIGKILL by that test.
//
//   deletion_crash_helper <folder> <point> <fd>
//
// Points:
//   deleting  signs in and makes work that is on this computer only (the test refuses its
//             sync): the takes of "<folder>/Takes" dropped into a new video, each queued
//             with its original kept and its poster, and an edit of them waiting for
//             their upload; writes "made <video id> <clip ids>", presses Delete Account
//             (the stand-in's Apple ticket), writes "asked" and runs on until it is killed
//   deleted   the same, and waits until the deletion is through (signed out, the mark
//             gone, the library torn down), writes "deleted" and exits 0
//   start     starts again on the folder with the session kept there, waits until the
//             deletion's mark has gone (at most a minute), writes "signed-in=<yes|no>
//             marked=<yes|no> library=<kept|gone> videos=<ids, or none>" (the account's
//             library folder, and the videos it holds and has synced in one pass) and
//             "done", and exits 0

#include "Pellora/windows/intake/TakeIntake.h"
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

#include <QUuid>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// Drops the takes into a new video and waits until each is queued with its poster, then
// has an edit of them wait for their upload; the video's id, then the clips'.
QStringList makeWorkHere(const std::shared_ptr<AppServices>& services, const QString& takes)
{
    auto gate = makeIntakeGate(AppScreens(services).takeIntakeDependencies(services->uploads));
    runtime::test::runTask(
        [&] { return gate->intake({{.url = QUrl::fromLocalFile(takes), .kind = DroppedItem::Kind::folder}}, 0,
                                  DropTarget::library(std::nullopt)); },
        60s);
    const QStringList made = videos(services);
    if (made.size() != 1)
        return {};
    const auto queued = [&] {
        const auto jobs = services->uploads->state().jobs;
        return !jobs.empty() && std::all_of(jobs.begin(), jobs.end(), [](const auto& job) { return job.hasPoster; });
    };
    if (!runtime::test::runUntil(queued, 60s))
        return {};
    QStringList ids{made.front()};
    PelloraCore::NewEdit edit;
    edit.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    edit.name = QStringLiteral("Made here");
    edit.groupId = made.front();
    for (const auto& job : services->uploads->state().jobs) {
        ids.push_back(job.id);
        edit.clipIds.push_back(job.id);
    }
    services->waitingEdits->add({edit});
    runtime::test::drainEvents(10);
    return ids;
}

int run(int argc, char** argv)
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

    if (point == u"deleting" || point == u"deleted") {
        services->session->keep(signIn);
        if (!runtime::test::runUntil([&] { return services->signedInAs.has_value(); }, 30s))
            return 4;
        const QStringList made = makeWorkHere(services, QDir(folder).filePath(QStringLiteral("Takes")));
        if (made.isEmpty())
            return 5;
        runtime::test::tellParent(("made " + made.join(u' ').toStdString()).c_str());
        auto model = DeleteAccountFactory{AppScreens(services).deleteAccountDependencies()}.model(nullptr);
        model->delete_();
        runtime::test::tellParent("asked");
        if (point == u"deleting")
            return app.exec();
        if (!runtime::test::runUntil([&] { return !services->signedInAs && !services->askedDeletion->account(); }, 60s))
            return 6;
        runtime::test::runTask([session = services->librarySync->sync()] { return session->waitForTeardown(); });
        runtime::test::drainEvents(20);
        runtime::test::tellParent("deleted");
        return 0;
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

} // namespace

int main(int argc, char** argv)
{
    const int status = run(argc, argv);
    // As the application leaves: a pool thread may still be finishing a poster or a
    // checksum, and tearing down Qt's statics under it would crash on the way out.
    std::fflush(nullptr);
    std::_Exit(status);
}

// Delete Account killed with SIGKILL between its request and the answer, with work made
// on this computer that the service never got (its sync refused: a video of dropped
// takes, queued with their originals kept, and an edit waiting for them): the mark is on
// disk. The next start erases nothing while the service knows the account, which then
// gets the video; when the service had deleted the account, the start-up check hears that
// it does not know the account, and the profile keeps nothing of it. A deletion seen
// through in one run leaves nothing of the account either.

#include "Pellora/account/asked-deletion/AskedDeletion.h"
#include "Pellora/testing/AppStandInWithAutoEdit.h"
#include "platform/defaults/Defaults.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/CrashChild.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>

// Named: these test files share unity batches.
namespace deletion_crash {

namespace {

using Pellora::AskedDeletion;
using Pellora::testing::AppStandIn;
using Pellora::testing::AppStandInWithAutoEdit;
using namespace std::chrono_literals;

// Holds the stand-in's answer to a deletion it has done until the test lets it go.
struct HeldAnswer {
    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false;
    bool released = false;

    void hold()
    {
        std::unique_lock lock(mutex);
        reached = true;
        changed.wait(lock, [this] { return released; });
    }
    bool hasReached()
    {
        std::lock_guard lock(mutex);
        return reached;
    }
    void release()
    {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
    }
};

// The folder a helper runs in (the stand-in's origin, and two takes of the user's own),
// and the service refusing its sync, so that what the helper makes stays on this computer.
void prepare(const QTemporaryDir& dir, AppStandIn& service)
{
    service.service.failNext("sync",
                             {.status = 503,
                              .body = PelloraAPIContract::Testing::ServiceStandIn::errorEnvelope("database_unavailable")},
                             10'000);
    QFile origin(QDir(dir.path()).filePath(QStringLiteral("origin")));
    ASSERT_TRUE(origin.open(QIODevice::WriteOnly));
    origin.write(service.origin().toString().toUtf8());
    origin.close();
    const QString takes = QDir(dir.path()).filePath(QStringLiteral("Takes"));
    QDir().mkpath(takes);
    for (int take = 1; take <= 2; ++take)
        media::testing::writeTestMedia(takes + QStringLiteral("/take-%1.mp4").arg(take),
                                       {.width = 160, .height = 284, .frameCount = 8 + take, .audioSeconds = 0.3});
}

// The files of the profile (every one but the user's takes and the test's origin) whose
// name or bytes hold one of `traces`, compared without regard to case, as "<path>: <trace>".
std::vector<std::string> tracesIn(const QString& folder, const QStringList& traces)
{
    const QString takes = QDir(folder).filePath(QStringLiteral("Takes"));
    std::vector<std::string> found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.startsWith(takes + u'/') || path == QDir(folder).filePath(QStringLiteral("origin")))
            continue;
        QFile file(path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll().toLower() : QByteArray();
        const QString relative = QDir(folder).relativeFilePath(path);
        for (const QString& trace : traces)
            if (relative.contains(trace, Qt::CaseInsensitive) || bytes.contains(trace.toLower().toUtf8()))
                found.push_back(relative.toStdString() + ": " + trace.toStdString());
    }
    return found;
}

// What the account left: its id, the ids of the video and takes made here, and where the
// takes lie.
QStringList tracesOfTheAccount(const QTemporaryDir& dir, const AppStandIn& service, const std::string& made)
{
    QStringList traces = QString::fromStdString(made).split(u' ', Qt::SkipEmptyParts);
    traces.push_back(service.options.accountId.toString(QUuid::WithoutBraces));
    traces.push_back(QDir(dir.path()).filePath(QStringLiteral("Takes")));
    return traces;
}

TEST(DeletionCrash, KilledBetweenTheRequestAndItsAnswerTheNextStartAsksTheService)
{
    const struct {
        const char* name;
        bool deletes;      // the service deleted the account before its answer was lost
        const char* after; // what the next start reports, before its videos
    } cases[] = {
        {"the service kept the account", false, "signed-in=yes marked=no library=kept videos="},
        {"the service deleted the account", true, "signed-in=no marked=no library=gone videos=none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        HeldAnswer held;
        AppStandIn::Options options;
        if (c.deletes)
            options.afterAccountDeleted = [&held] { held.hold(); };
        AppStandInWithAutoEdit service(options);
        if (!c.deletes)
            service.service.stall("deleteAccount");
        prepare(dir, service);

        auto child = runtime::test::launchCrashHelper(DELETION_CRASH_HELPER, dir.path(), "deleting");
        ASSERT_GT(child.pid, 0);
        const std::string made = runtime::test::readChildLine(child);
        ASSERT_EQ(made.rfind("made ", 0), 0u) << made;
        const std::string video = made.substr(5, made.find(' ', 5) - 5);
        ASSERT_EQ(runtime::test::readChildLine(child), "asked");
        ASSERT_TRUE(runtime::test::runUntil(
            [&] { return !service.service.requests("deleteAccount").empty() && (!c.deletes || held.hasReached()); }, 60s));
        ::kill(child.pid, SIGKILL);
        const int status = runtime::test::reapChild(child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        EXPECT_EQ(defaults::FileStore::open(QStringLiteral("standard"), QDir(dir.path()).filePath(QStringLiteral("defaults")))
                      ->value<QString>(AskedDeletion::key),
                  service.options.accountId.toString(QUuid::WithoutBraces))
            << "the mark was not on disk when the process died";

        // The next start, the service's sync well again.
        service.service.stopFailing("sync");
        auto again = runtime::test::launchCrashHelper(DELETION_CRASH_HELPER, dir.path(), "start");
        ASSERT_GT(again.pid, 0);
        const std::string summary = runtime::test::readChildLine(again);
        EXPECT_EQ(runtime::test::readChildLine(again), "done");
        const int ended = runtime::test::reapChild(again);
        EXPECT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == 0) << "status " << ended;
        EXPECT_EQ(summary.rfind(c.after, 0), 0u) << summary;
        if (!c.deletes) {
            EXPECT_NE(summary.find(video), std::string::npos) << "the video made here is gone: " << summary;
            EXPECT_TRUE(service.library.rowJSON("project", video).has_value()) << "the service never got the video";
        } else {
            EXPECT_EQ(tracesIn(dir.path(), tracesOfTheAccount(dir, service, made.substr(5))), std::vector<std::string>{})
                << "what the deleted account left";
        }
        held.release();
    }
}

// Delete Account answered in the run that asked it: once it is through, the profile keeps
// nothing of the account (its originals' bookmarks, its upload queue with the working
// copies and posters, its waiting edit, its onboarding and ownership, its library).
TEST(DeletionCrash, ADeletionSeenThroughLeavesNothingOfTheAccount)
{
    QTemporaryDir dir;
    AppStandInWithAutoEdit service;
    prepare(dir, service);
    auto child = runtime::test::launchCrashHelper(DELETION_CRASH_HELPER, dir.path(), "deleted");
    ASSERT_GT(child.pid, 0);
    const std::string made = runtime::test::readChildLine(child);
    ASSERT_EQ(made.rfind("made ", 0), 0u) << made;
    EXPECT_EQ(runtime::test::readChildLine(child), "asked");
    EXPECT_EQ(runtime::test::readChildLine(child), "deleted");
    const int status = runtime::test::reapChild(child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(service.service.requests("deleteAccount").size(), 1u);
    EXPECT_EQ(tracesIn(dir.path(), tracesOfTheAccount(dir, service, made.substr(5))), std::vector<std::string>{})
        << "what the deleted account left";
}

} // namespace

} // namespace deletion_crash

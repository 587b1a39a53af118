// Delete Account killed with SIGKILL between its request and the answer, with a video
// made on this computer that the service never got (its sync refused): the mark is on
// disk. The next start erases nothing while the service knows the account, which then
// gets the video; when the service had deleted the account, its refusal of the kept
// session is what erases the account's library.

#include "Pellora/account/AskedDeletion.h"
#include "Pellora/testing/AppStandIn.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/testing/CrashChild.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include <signal.h>
#include <sys/wait.h>

// Named: these test files share unity batches.
namespace deletion_crash {

namespace {

using Pellora::AskedDeletion;
using Pellora::testing::AppStandIn;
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
        AppStandIn service(options);
        if (!c.deletes)
            service.service.stall("deleteAccount");
        service.service.failNext("sync",
                                 {.status = 503,
                                  .body = PelloraAPIContract::Testing::ServiceStandIn::errorEnvelope("database_unavailable")},
                                 10'000);
        QFile origin(QDir(dir.path()).filePath(QStringLiteral("origin")));
        ASSERT_TRUE(origin.open(QIODevice::WriteOnly));
        origin.write(service.origin().toString().toUtf8());
        origin.close();

        auto child = runtime::test::launchCrashHelper(DELETION_CRASH_HELPER, dir.path(), "deleting");
        ASSERT_GT(child.pid, 0);
        const std::string made = runtime::test::readChildLine(child);
        ASSERT_EQ(made.rfind("made ", 0), 0u) << made;
        const std::string video = made.substr(5);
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
        }
        held.release();
    }
}

} // namespace

} // namespace deletion_crash

// A new edit queued for its uploads, or sent from the sheet and still waiting for its
// answer, survives the process being killed, and the next launch sends it exactly once.

#include "platform/runtime/testing/CrashChild.h"
#include "platform/runtime/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <csignal>
#include <string>

using namespace runtime::test;

namespace {

// Starts an auto edit in a helper, kills it while the create waits for its answer and
// gives the edit's id.
std::string killWhileSending(const QString& file)
{
    auto child = launchCrashHelper(WAITING_EDITS_CRASH_HELPER, file, "sending");
    const std::string line = readChildLine(child);
    ::kill(child.pid, SIGKILL);
    const int status = reapChild(child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << line;
    EXPECT_EQ(line.rfind("sending ", 0), 0u) << line;
    return line.substr(std::string("sending ").size());
}

// A fresh helper over the file sends nothing, and says so.
void expectNothingLeft(const QString& file)
{
    auto again = launchCrashHelper(WAITING_EDITS_CRASH_HELPER, file, "complete");
    EXPECT_EQ(readChildLine(again), "done");
    EXPECT_EQ(reapChild(again), 0);
}

} // namespace

TEST(WaitingEditsCrash, AnEditQueuedBeforeAKillIsSentOnceAfterTheRestart)
{
    const QString file = scratchPath(QStringLiteral("waiting-edits.json"));
    QFile::remove(file);
    ASSERT_TRUE(killAtPoint(WAITING_EDITS_CRASH_HELPER, file, "queued"));

    auto restarted = launchCrashHelper(WAITING_EDITS_CRASH_HELPER, file, "complete");
    EXPECT_EQ(readChildLine(restarted), "sent 5f0c3a52-8d0e-4c43-9f4e-6a1d2b3c4d5e");
    EXPECT_EQ(readChildLine(restarted), "done");
    EXPECT_EQ(reapChild(restarted), 0);

    expectNothingLeft(file);
}

// The service never got the request (hung, or the connection was still opening): the
// next launch asks again with the same id.
TEST(WaitingEditsCrash, AStartKilledBeforeItsAnswerIsSentAgainOnceWithTheSameId)
{
    const QString file = scratchPath(QStringLiteral("waiting-edits.json"));
    QFile::remove(file);
    const std::string id = killWhileSending(file);
    ASSERT_EQ(id.size(), 36u);

    auto restarted = launchCrashHelper(WAITING_EDITS_CRASH_HELPER, file, "complete");
    EXPECT_EQ(readChildLine(restarted), "sent " + id);
    EXPECT_EQ(readChildLine(restarted), "done");
    EXPECT_EQ(reapChild(restarted), 0);

    expectNothingLeft(file);
}

// The service made the edit and only its answer was lost: the repeat is refused for the
// taken id, which counts as made, with no message and no second edit.
TEST(WaitingEditsCrash, AStartTheServiceAlreadyHasIsNotMadeTwiceNorToldAsAFailure)
{
    const QString file = scratchPath(QStringLiteral("waiting-edits.json"));
    QFile::remove(file);
    const std::string id = killWhileSending(file);

    auto restarted = launchCrashHelper(WAITING_EDITS_CRASH_HELPER, file, "taken");
    EXPECT_EQ(readChildLine(restarted), "sent " + id);
    EXPECT_EQ(readChildLine(restarted), "done"); // a message would come first
    EXPECT_EQ(reapChild(restarted), 0);

    expectNothingLeft(file);
}

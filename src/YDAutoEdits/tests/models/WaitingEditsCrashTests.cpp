// A new edit queued for its uploads survives the process being killed, and the next
// launch sends it exactly once.

#include "platform/runtime/testing/CrashChild.h"
#include "platform/runtime/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <csignal>

using namespace runtime::test;

TEST(WaitingEditsCrash, AnEditQueuedBeforeAKillIsSentOnceAfterTheRestart)
{
    const QString file = scratchPath(QStringLiteral("waiting-edits.json"));
    QFile::remove(file);
    ASSERT_TRUE(killAtPoint(WAITING_EDITS_CRASH_HELPER, file, "queued"));

    auto restarted = launchCrashHelper(WAITING_EDITS_CRASH_HELPER, file, "complete");
    EXPECT_EQ(readChildLine(restarted), "sent 5f0c3a52-8d0e-4c43-9f4e-6a1d2b3c4d5e");
    EXPECT_EQ(readChildLine(restarted), "done");
    EXPECT_EQ(reapChild(restarted), 0);

    auto again = launchCrashHelper(WAITING_EDITS_CRASH_HELPER, file, "complete");
    EXPECT_EQ(readChildLine(again), "done"); // nothing left to send
    EXPECT_EQ(reapChild(again), 0);
}

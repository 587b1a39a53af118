#pragma once
// Crash tests run a pass in a helper process and kill it at a chosen point. The helper
// tells the test through a pipe when it gets there (`tellParent`, `tellParentAndWait`);
// the test reads that line and kills it.
//
//   auto child = YDSync::testing::launchCrashHelper(HELPER, databasePath, "inside-write");
//   ASSERT_EQ(YDSync::testing::readChildLine(child), "reached");
//   ::kill(child.pid, SIGKILL);
//   const int status = YDSync::testing::reapChild(child);

#include <QString>

#include <string>
#include <sys/types.h>

namespace YDSync::testing {

struct CrashChild {
    pid_t pid = -1;
    int readFd = -1;
};

// Runs `helper <database> <point> <fd>`; pid -1 when the pipe cannot be made.
CrashChild launchCrashHelper(const char* helper, const QString& database, const char* point);
// The next line the child writes; empty when it exits or a minute passes first.
std::string readChildLine(const CrashChild& child);
// Waits for the child and returns its wait status.
int reapChild(CrashChild& child);

// In the helper: the pipe descriptor from its command line, then lines to the test.
void setParentFd(int fd);
void tellParent(const char* line);
[[noreturn]] void tellParentAndWait(const char* line);

} // namespace YDSync::testing

#pragma once
// Crash tests run work in a helper process and kill it at a chosen point. The helper
// tells the test through a pipe when it gets there (`tellParent`, `tellParentAndWait`);
// the test reads that line and kills it.
//
//   ASSERT_TRUE(runtime::test::killAtPoint(HELPER, databasePath, "inside-write"));
//   ... check what the killed process left ...
//   ASSERT_TRUE(runtime::test::runToCompletion(HELPER, databasePath));
//
// or, step by step:
//
//   auto child = runtime::test::launchCrashHelper(HELPER, databasePath, "inside-write");
//   ASSERT_EQ(runtime::test::readChildLine(child), "reached");
//   ::kill(child.pid, SIGKILL);
//   const int status = runtime::test::reapChild(child);

#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <sys/types.h>

namespace runtime::test {

struct CrashChild {
    pid_t pid = -1;
    int readFd = -1;
};

// Runs `helper <path> <point> <fd>`; pid -1 when the pipe cannot be made.
CrashChild launchCrashHelper(const char* helper, const QString& path, const char* point);
// The next line the child writes. When it exits first, or a minute passes (then it is
// killed), a text in parentheses that says so, with where a silent child was.
std::string readChildLine(const CrashChild& child);
// Waits for the child and returns its wait status.
int reapChild(CrashChild& child);

// Runs the helper until it writes "reached" at `point`, kills it there with SIGKILL
// and reaps it: succeeds when it died of that signal.
::testing::AssertionResult killAtPoint(const char* helper, const QString& path, const char* point);
// Runs the helper at the point "complete": succeeds when it writes "done" and exits 0.
::testing::AssertionResult runToCompletion(const char* helper, const QString& path);

// In the helper: the pipe descriptor from its command line, then lines to the test.
void setParentFd(int fd);
void tellParent(const char* line);
[[noreturn]] void tellParentAndWait(const char* line);

} // namespace runtime::test

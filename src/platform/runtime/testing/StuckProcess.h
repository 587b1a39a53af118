#pragma once
// Where a child process that stopped answering a test is: so that a test that times out
// on it says what it was doing, not only that it took too long. Its main thread's stack
// through `gdb -p` when gdb is on the PATH and can attach, else what the kernel tells of
// it: its state, its wait channel and, where this user may read it, its kernel stack.
// The child is stopped for a moment while gdb reads it and runs on after.
//
//   if (stillWaiting)
//       FAIL() << "no answer; its main thread:\n" << runtime::test::mainThreadPlace(child.processId());
//
// Any thread; blocks for as long as gdb takes (at most a minute, then it is killed).

#include <string>

#include <sys/types.h>

namespace runtime::test {

// What is known of where `pid`'s main thread is, a few lines of text; says so when the
// process has gone.
std::string mainThreadPlace(pid_t pid);

} // namespace runtime::test

#pragma once
// A test program that runs out of time says where it was, rather than being killed in
// silence: shortly before its limit it prints the running test's name and how long that
// test has run, every thread's stack, and the stacks of the processes it started (which
// are then killed), and aborts, so the run fails at once with that text.
//
// The limit is ctest's, which the test's stanza passes in TOVO_TEST_TIMEOUT (seconds;
// 900, ctest's own in this project, when unset; 0 turns the watchdog off, as for a run
// under a debugger). It fires a tenth of the limit early, at most a minute and at least a
// second, leaving room for the stacks. They come from gdb when it is on the PATH and can
// attach; otherwise each thread prints its own (symbol names only as the binary exports
// them, or as the sanitizers' runtime finds them).
//
//   ::testing::InitGoogleTest(&argc, argv);
//   runtime::test::startWatchdog();
//
// The watchdog is one sleeping thread that never keeps the program from exiting. Call
// once, from main(), after GoogleTest is initialised.

namespace runtime::test {

void startWatchdog();

} // namespace runtime::test

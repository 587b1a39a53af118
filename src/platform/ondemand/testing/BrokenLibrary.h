#pragma once
// A group's library cut short, for the tests of what a feature does when the group it
// binds on first use cannot be loaded: the first half of the file the loader would find
// for `soname`, written under that name into a folder of its own that is put first on
// LD_LIBRARY_PATH while `use` runs. The group's check then finds it "cut short", in a
// process that has checked no group yet: run it as the body of a death test of the
// "threadsafe" style, which runs the test afresh, and end that process by its result.
//
//   GTEST_FLAG_SET(death_test_style, "threadsafe");
//   EXPECT_EXIT({
//       bool refused = false;
//       ondemand::testing::withCutShortLibrary("libv4l2.so.0", [&] { refused = ...; });
//       std::_Exit(refused ? 3 : 0);
//   }, ::testing::ExitedWithCode(3), "");
//
// Not thread-safe: it sets the process's environment.

#include <functional>
#include <string>

namespace ondemand::testing {

// Runs `use` with the copy in place; false (and `use` not run) when the library cannot be
// found or the copy cannot be written. The folder is gone again when it returns.
bool withCutShortLibrary(const std::string& soname, const std::function<void()>& use);

} // namespace ondemand::testing

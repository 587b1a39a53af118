#pragma once
// Working copies made in a short-lived child process, `pellora-working-copy`, found beside
// the running executable: what the codecs leave mapped or never free (x265 leaks a little
// with every encoder) goes with the child, not into the application's resident memory for
// the rest of its session. `writeWorkingCopy` starts the child when it is there and copies
// in this process otherwise (unit tests, fuzzers and benches run from other folders).
//
// The child is started without a shell, its arguments as argv, with no descriptor of the
// application but its stdout (a pipe) and stderr, the parent's allowed cores and a
// SIGKILL for when the thread that started it ends. It answers on its stdout in lines of
// at most `kReportLineLimit` bytes:
//
//   progress <0..100>                  whole percents, each above the last
//   done
//   failed copy <errno> <reason>       a WorkingCopyFailure
//   failed take <reason>               a WorkingCopyFailure of a take that cannot be read
//   failed media <code> <reason>       a media::MediaError
//   failed other <reason>              any other failure
//
// and exits 0 after "done", 1 after a failure. The parent reads with a short poll so the
// stop flag is seen within 50 ms, kills and reaps the child on a stop, on any line it does
// not expect and on every exception, and fails a copy whose child ends without its last
// line or by a signal.

#include "platform/mediaexport/WorkingCopyTranscoder.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <QString>

namespace mediaexport {

// The copy made in this process: what the child runs.
void writeWorkingCopyHere(const WorkingCopyRequest& request, const std::function<void(double)>& progress,
                          const std::atomic<bool>* stop);

// The child's file name, beside the application's executable.
inline constexpr const char* kWorkingCopyProgramName = "pellora-working-copy";

// Names the child for tests; an empty path goes back to looking beside the executable.
void setWorkingCopyProgram(const QString& path);
// The child that copies, or empty when copies are made in this process.
QString workingCopyProgram();

// The child's entry, given its argv; returns the process's exit status.
int runWorkingCopyProgram(int argc, char** argv);

namespace detail {

inline constexpr std::size_t kReportLineLimit = 4096;

// One line of the child's report, read strictly: nullopt for anything else.
struct ChildReport {
    enum class Kind { progress, done, copyFailure, takeFailure, mediaFailure, otherFailure };
    Kind kind = Kind::done;
    int number = 0; // the percent, the errno or the media error's code
    std::string reason;
};
std::optional<ChildReport> parseChildReport(std::string_view line);
// The line (without its newline) that `parseChildReport` reads back as `report`.
std::string formatChildReport(const ChildReport& report);

} // namespace detail

} // namespace mediaexport

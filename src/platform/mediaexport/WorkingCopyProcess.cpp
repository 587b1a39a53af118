/*
 * Writes a working copy in a separate process when its program can be found, and in this process
 * otherwise. The parent spawns the child with the request as arguments and reads its stdout
 * through a pipe, one report a line: rising percentages, then a single final line saying done or
 * why it failed. The child's entry point checks its arguments, runs the copy and turns its
 * exceptions into such a line, which the parent turns back into an exception. The final line and
 * the exit status have to agree. Both sides share the line format at the end, so a change to one
 * half needs the other.
 */
#include "platform/mediaexport/WorkingCopyProcess.h"

#include "platform/media/MediaError.h"
#include "platform/runtime/Task.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to `posix_spawn`, so the child runs with this process's environment.
extern char** environ;

namespace mediaexport {

namespace {

// How long a read waits before the stop flag is looked at again.
constexpr int kStopPollMilliseconds = 50;
// The arguments after the program's name: the parent's pid, the reader, width, height,
// bit rate, frame rate, least gap between pictures, pictures kept a second at most (0:
// no bound), source, destination.
constexpr int kArgumentCount = 10;

// Parses the whole text or nothing: "30" gives 30, while "30x", " 30" and an empty text give null.
// `from_chars` ignores the locale, so a decimal comma cannot creep in.
template <typename Number>
std::optional<Number> numberOf(std::string_view text)
{
    Number value{};
    if (text.empty() || text.front() == '+' || text.front() == ' ')
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Without a precision `to_chars` writes the shortest text that reads back as the same value, so a
// gap of 0.015 travels as "0.015" and arrives unchanged.
template <typename Number>
std::string textOf(Number value)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::mutex& programLock()
{
    static std::mutex lock;
    return lock;
}

// Hands out a reference, so callers hold `programLock()` for as long as they use it.
QString& namedProgram()
{
    static QString path;
    return path;
}

// The child beside this process's executable, looked for once.
const QString& besideExecutable()
{
    // The initialiser runs once even with several threads arriving together. An empty answer is
    // remembered too: a program put there later is not noticed by this process.
    static const QString found = [] {
        const QFileInfo self(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
        const QString path = self.dir().filePath(QString::fromLatin1(kWorkingCopyProgramName));
        struct stat status {};
        const QByteArray name = QFile::encodeName(path);
        // The file name is empty when the link could not be read. A directory can pass the `X_OK`
        // test as well, hence the check for a regular file.
        if (self.fileName().isEmpty() || ::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode) ||
            ::access(name.constData(), X_OK) != 0)
            return QString();
        return path;
    }();
    return found;
}

// A started child: killed and reaped when left before it ended, so that no path leaves
// it running or a zombie.
class Child {
public:
    // Takes over both the process and the read end of its pipe.
    Child(pid_t pid, int report) : pid_(pid), report_(report) {}
    // A copy would kill and reap the same pid twice and close the descriptor twice.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            reap();
        }
        if (report_ >= 0)
            ::close(report_);
    }

    int report() const { return report_; }
    // Waits for the child's end and returns its wait status.
    int reap()
    {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        // A reaped pid may be given to another process, so it is forgotten here and neither `kill`
        // nor the destructor signals it again.
        pid_ = -1;
        return status;
    }
    // Waits for the end of a child that closed its report, the stop flag still read.
    int reap(const std::atomic<bool>* stop)
    {
        // The pauses grow 1, 2, 4, 8, 16, 32 and then stay at 50 ms: a child about to exit is
        // noticed quickly, and a slow one costs few wake-ups. The poll without descriptors is
        // merely a sleep.
        for (int pause = 1;; pause = std::min(pause * 2, kStopPollMilliseconds)) {
            int status = 0;
            const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
            if (ended == pid_) {
                pid_ = -1;
                return status;
            }
            if (ended < 0 && errno != EINTR)
                return reap();
            stopIfAsked(stop);
            ::poll(nullptr, 0, pause);
        }
    }
    // A stop kills the child before the copy throws.
    void stopIfAsked(const std::atomic<bool>* stop)
    {
        // Relaxed is enough, as no other data is read on the strength of the flag.
        if (stop && stop->load(std::memory_order_relaxed)) {
            kill();
            throw runtime::CancellationError();
        }
    }
    void kill()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        reap();
    }

private:
    pid_t pid_;
    int report_;
};

std::string errorText(int error)
{
    return std::strerror(error);
}

Child startChild(const QString& program, const WorkingCopyRequest& request)
{
    const QByteArray path = QFile::encodeName(program);
    // The order is the contract with `runWorkingCopyProgram`, which reads them by position from
    // argv[1] to argv[10]; a new one also raises `kArgumentCount`.
    std::vector<std::string> arguments{path.toStdString(),
                                       textOf(static_cast<long>(::getpid())),
                                       request.readBy == WorkingCopyReader::preview ? "preview" : "service",
                                       textOf(request.width),
                                       textOf(request.height),
                                       textOf(request.bitRate),
                                       textOf(request.frameRate),
                                       textOf(request.leastFrameGap),
                                       textOf(request.keptFrameRate),
                                       QFile::encodeName(request.source).toStdString(),
                                       QFile::encodeName(request.destination).toStdString()};
    // These pointers lead into the strings of `arguments`, which must stay untouched until the
    // spawn has returned.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipe[2];
    // Close-on-exec from the very start: a program launched by another thread meanwhile would
    // otherwise hold the write end, and the end of the report would not be seen when the child
    // exits.
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        throw WorkingCopyFailure("couldn't start: " + errorText(errno));
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // Its stdout is the report; nothing else of ours (sockets, the library's database)
    // goes with it.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The duplicate does not inherit close-on-exec, so stdout stays open in the new program while
    // the original descriptor goes.
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    // Actions run in the order added. Closing comes last because `pipe[1]` has to be open still
    // when it is duplicated; stderr stays shared with this process.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // The calling thread's blocked and ignored signals are not the child's.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // The error comes back as the return value and not in errno, which is why `spawned` is what
    // gets worded below.
    const int spawned = posix_spawn(&pid, path.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipe[1]);
    if (spawned != 0) {
        ::close(pipe[0]);
        throw WorkingCopyFailure("couldn't start: " + errorText(spawned));
    }
    return Child(pid, pipe[0]);
}

// Expects a final report other than done. The default branch takes `otherFailure`, whose text is
// all that is known about it.
[[noreturn]] void throwReported(const detail::ChildReport& report)
{
    switch (report.kind) {
    case detail::ChildReport::Kind::copyFailure:
        throw WorkingCopyFailure(report.reason, report.number);
    case detail::ChildReport::Kind::takeFailure:
        throw WorkingCopyFailure::unreadableTake(report.reason);
    case detail::ChildReport::Kind::mediaFailure:
        // The cast stays in range because `parseChildReport` refuses numbers below 0 or above
        // `cannotDecode`.
        throw media::MediaError(static_cast<media::MediaError::Code>(report.number), report.reason);
    default:
        throw WorkingCopyFailure("failed: " + report.reason);
    }
}

// Words a wait status: a child killed by signal 9 gives "killed by signal 9 (SIGKILL)", one that
// returned 2 gives "ended with status 2". The abbreviation is null for signals without a name.
std::string endOf(int status)
{
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const char* name = sigabbrev_np(signal);
        return "the copying process was killed by signal " + textOf(signal) + (name ? std::string(" (SIG") + name + ")" : "");
    }
    return "the copying process ended with status " + textOf(WEXITSTATUS(status));
}

// Runs one child from start to reaping. However this is left, including by an exception from
// `progress`, the destructor of `child` kills and reaps a child still running.
void copyInChild(const QString& program, const WorkingCopyRequest& request,
                 const std::function<void(double)>& progress, const std::atomic<bool>* stop)
{
    if (stop && stop->load(std::memory_order_relaxed))
        throw runtime::CancellationError();
    Child child = startChild(program, request);
    // Holds the unfinished line between reads, while `last` holds the final report once it has
    // come.
    std::string line;
    std::optional<detail::ChildReport> last;
    // Below zero so that a first report of 0 percent counts as a rise.
    int percent = -1;
    // Kills the child first and returns the exception for the caller to throw, so the compiler
    // sees at each use that control does not go on.
    const auto fault = [&](const std::string& what) {
        child.kill();
        return WorkingCopyFailure("failed: the copying process " + what);
    };
    char chunk[4096];
    for (;;) {
        child.stopIfAsked(stop);
        pollfd ready{child.report(), POLLIN, 0};
        const int polled = ::poll(&ready, 1, kStopPollMilliseconds);
        if (polled < 0 && errno != EINTR)
            throw fault("could not be heard: " + errorText(errno));
        // Nothing arrived within 50 ms or a signal interrupted the wait; either way the stop flag
        // is looked at again.
        if (polled <= 0)
            continue;
        const ssize_t count = ::read(child.report(), chunk, sizeof chunk);
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            throw fault("could not be heard: " + errorText(errno));
        }
        // End of the report: the child's write end is closed, and `startChild` closed this
        // process's own copy, without which this read would not return 0.
        if (count == 0)
            break;
        // A read may end anywhere in a line or span several. "progress 4" followed by "1\nprogress
        // 42\n" yields 41 and then 42.
        for (std::string_view rest(chunk, static_cast<std::size_t>(count)); !rest.empty();) {
            const std::size_t end = rest.find('\n');
            const std::string_view piece = rest.substr(0, end);
            // Checked before appending, so a child that sends no newline cannot make the line grow
            // without bound.
            if (line.size() + piece.size() > detail::kReportLineLimit)
                throw fault("sent a line too long");
            line.append(piece);
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 1);
            const auto report = detail::parseChildReport(line);
            line.clear();
            // Once the final report is in, any further line is a fault, even a well-formed one.
            if (!report || last)
                throw fault("sent a line it should not");
            if (report->kind != detail::ChildReport::Kind::progress) {
                last = report;
                continue;
            }
            // A repeated percentage is refused as well as a falling one, so the caller sees each
            // value once at most.
            if (report->number <= percent)
                throw fault("sent a progress that does not rise");
            percent = report->number;
            // One chunk can hold many lines; looking here keeps progress from being told after a
            // stop was seen.
            child.stopIfAsked(stop);
            progress(percent / 100.0);
        }
    }
    // A closed report does not mean the process has ended, so the stop flag still counts during
    // this wait.
    const int status = child.reap(stop);
    // Without a final report, or with half a line left over, the child died midway, and its wait
    // status is the best explanation there is.
    if (!last || !line.empty())
        throw WorkingCopyFailure("failed: " + endOf(status) + " before the copy was done");
    // Exit status 0 belongs to done and 1 to a reported failure, as `runWorkingCopyProgram`
    // returns them. A child that says done and then crashes has therefore failed.
    const bool done = last->kind == detail::ChildReport::Kind::done;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != (done ? 0 : 1))
        throw WorkingCopyFailure("failed: " + endOf(status));
    if (!done)
        throwReported(*last);
}

// Writes one whole line to the report, unless the parent has gone.
void sendReport(int report, const detail::ChildReport& message)
{
    const std::string line = detail::formatChildReport(message) + '\n';
    std::string_view rest = line;
    // A write may take just part of the line; the loop sends what remains.
    while (!rest.empty()) {
        const ssize_t written = ::write(report, rest.data(), rest.size());
        if (written < 0 && errno == EINTR)
            continue;
        // Ends the process on the spot, without unwinding through the copy. Status 3 differs from
        // the 0, 1 and 2 that `runWorkingCopyProgram` returns.
        if (written <= 0)
            std::_Exit(3);
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace

// An empty path undoes an earlier setting: the program beside the executable is used again.
void setWorkingCopyProgram(const QString& path)
{
    const std::lock_guard hold(programLock());
    namedProgram() = path;
}

QString workingCopyProgram()
{
    {
        // The return value is copied while the lock is held, so a concurrent
        // `setWorkingCopyProgram` cannot change it midway.
        const std::lock_guard hold(programLock());
        if (!namedProgram().isEmpty())
            return namedProgram();
    }
    return besideExecutable();
}

void writeWorkingCopy(const WorkingCopyRequest& request, const std::function<void(double)>& progress,
                      const std::atomic<bool>* stop)
{
    // The fallback is for a program that was not found. One that is found but cannot start throws,
    // and the copy is not tried again here.
    if (const QString program = workingCopyProgram(); !program.isEmpty())
        copyInChild(program, request, progress, stop);
    else
        writeWorkingCopyHere(request, progress, stop);
}

// Returns 0 after a done report, 1 after a failure report, and 2 when it refuses to start, in
// which case nothing is reported.
int runWorkingCopyProgram(int argc, char** argv)
{
    // Dies with the thread that started it, so a killed application leaves no encoder
    // running; one already gone before that was set is seen by the parent's pid.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc != kArgumentCount + 1) {
        std::fprintf(stderr, "%s: started with the wrong arguments\n", kWorkingCopyProgramName);
        return 2;
    }
    const auto parent = numberOf<long>(argv[1]);
    if (!parent || *parent != static_cast<long>(::getppid()))
        return 2;
    const std::string_view reader = argv[2];
    const auto width = numberOf<int>(argv[3]);
    const auto height = numberOf<int>(argv[4]);
    const auto bitRate = numberOf<std::int64_t>(argv[5]);
    const auto frameRate = numberOf<double>(argv[6]);
    const auto leastFrameGap = numberOf<double>(argv[7]);
    const auto keptFrameRate = numberOf<double>(argv[8]);
    // Every number is checked before the request below dereferences it.
    if ((reader != "service" && reader != "preview") || !width || !height || !bitRate || !frameRate
        || !leastFrameGap || !keptFrameRate) {
        std::fprintf(stderr, "%s: started with the wrong arguments\n", kWorkingCopyProgramName);
        return 2;
    }
    // The report keeps a descriptor of its own; what a library prints goes to stderr.
    const int report = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    // From here on stdout is stderr, so stray printing cannot land between report lines and be
    // taken for a fault.
    if (report < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 2;

    const WorkingCopyRequest request{.source = QFile::decodeName(argv[9]),
                                     .destination = QFile::decodeName(argv[10]),
                                     .width = *width,
                                     .height = *height,
                                     .bitRate = *bitRate,
                                     .frameRate = *frameRate,
                                     .readBy = reader == "preview" ? WorkingCopyReader::preview
                                                                   : WorkingCopyReader::service,
                                     .leastFrameGap = *leastFrameGap,
                                     .keptFrameRate = *keptFrameRate};
    using Kind = detail::ChildReport::Kind;
    try {
        // No stop flag is passed, because the parent stops this process by killing it.
        writeWorkingCopyHere(
            request,
            [report](double done) {
                // Adding 0.5 rounds to the nearest percent: 0.414 becomes 41 and 0.416 becomes 42.
                sendReport(report, {.kind = Kind::progress, .number = static_cast<int>(done * 100 + 0.5)});
            },
            nullptr);
    } catch (const WorkingCopyFailure& failure) {
        // An unreadable take gets a kind of its own, since the parent rebuilds it through
        // `unreadableTake`; other copy failures carry their write error as the number.
        if (failure.takeUnreadable())
            sendReport(report, {.kind = Kind::takeFailure, .reason = failure.what()});
        else
            sendReport(report, {.kind = Kind::copyFailure, .number = failure.writeError(), .reason = failure.what()});
        return 1;
    } catch (const media::MediaError& error) {
        sendReport(report, {.kind = Kind::mediaFailure, .number = static_cast<int>(error.code()), .reason = error.what()});
        return 1;
    } catch (const std::exception& error) {
        sendReport(report, {.kind = Kind::otherFailure, .reason = error.what()});
        return 1;
    }
    sendReport(report, {.kind = Kind::done});
    return 0;
}

namespace detail {

namespace {

// Used for both writing and parsing. The trailing space belongs to the head, so what follows it
// starts directly with the number or the reason.
constexpr std::string_view kProgress = "progress ";
constexpr std::string_view kDone = "done";
constexpr std::string_view kCopy = "failed copy ";
constexpr std::string_view kTake = "failed take ";
constexpr std::string_view kMedia = "failed media ";
constexpr std::string_view kOther = "failed other ";

// A reason as a line carries it: one line, no control bytes.
bool plainReason(std::string_view reason)
{
    // The cast matters where char is signed: bytes of non-ASCII UTF-8 text would be negative there
    // and count as control bytes.
    return !reason.empty() &&
           std::none_of(reason.begin(), reason.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// "<number> <reason>", the number within [0, highest].
std::optional<ChildReport> numbered(ChildReport::Kind kind, std::string_view rest, int highest)
{
    // For "28 no room" the space is at 2, giving number 28 and reason "no room". More than four
    // characters before the space are refused unparsed.
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos || space > 4)
        return std::nullopt;
    const auto number = numberOf<int>(rest.substr(0, space));
    const std::string_view reason = rest.substr(space + 1);
    if (!number || *number < 0 || *number > highest || !plainReason(reason))
        return std::nullopt;
    return ChildReport{kind, *number, std::string(reason)};
}

} // namespace

std::optional<ChildReport> parseChildReport(std::string_view line)
{
    if (line.size() > kReportLineLimit)
        return std::nullopt;
    if (line == kDone)
        return ChildReport{ChildReport::Kind::done, 0, {}};
    if (line.starts_with(kProgress)) {
        const std::string_view digits = line.substr(kProgress.size());
        const auto percent = digits.size() <= 3 ? numberOf<int>(digits) : std::nullopt;
        if (!percent || *percent < 0 || *percent > 100)
            return std::nullopt;
        return ChildReport{ChildReport::Kind::progress, *percent, {}};
    }
    if (line.starts_with(kCopy))
        return numbered(ChildReport::Kind::copyFailure, line.substr(kCopy.size()), 4095);
    // A media code numbered above `cannotDecode` is refused, so adding one means moving this
    // bound.
    if (line.starts_with(kMedia))
        return numbered(ChildReport::Kind::mediaFailure, line.substr(kMedia.size()),
                        static_cast<int>(media::MediaError::Code::cannotDecode));
    // These two kinds have no number; the whole rest of the line is the reason.
    for (const auto& [head, kind] : {std::pair{kTake, ChildReport::Kind::takeFailure},
                                     std::pair{kOther, ChildReport::Kind::otherFailure}}) {
        if (!line.starts_with(head))
            continue;
        const std::string_view reason = line.substr(head.size());
        if (!plainReason(reason))
            return std::nullopt;
        return ChildReport{kind, 0, std::string(reason)};
    }
    return std::nullopt;
}

std::string formatChildReport(const ChildReport& report)
{
    // A reason is kept to one line, cut to fit it.
    std::string reason = report.reason.empty() ? std::string("no reason given") : report.reason;
    // A newline inside a reason would otherwise split the report in two, and the parent would
    // reject the second half.
    std::replace_if(
        reason.begin(), reason.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    const auto line = [&](std::string_view head, bool numbered) {
        std::string text(head);
        if (numbered)
            text += textOf(report.number) + ' ';
        // The reason gets whatever the head and number leave of the limit. The `min` keeps the
        // unsigned subtraction from wrapping round.
        text += reason.substr(0, kReportLineLimit - std::min(kReportLineLimit, text.size()));
        return text;
    };
    switch (report.kind) {
    case ChildReport::Kind::progress:
        return std::string(kProgress) + textOf(report.number);
    case ChildReport::Kind::done:
        return std::string(kDone);
    case ChildReport::Kind::copyFailure:
        return line(kCopy, true);
    case ChildReport::Kind::takeFailure:
        return line(kTake, false);
    case ChildReport::Kind::mediaFailure:
        return line(kMedia, true);
    case ChildReport::Kind::otherFailure:
        return line(kOther, false);
    }
    return std::string(kDone);
}

} // namespace detail

} // namespace mediaexport

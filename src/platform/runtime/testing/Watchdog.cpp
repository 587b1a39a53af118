#include "platform/runtime/testing/Watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace runtime::test {

namespace {

// This project's ctest limit for a test program.
constexpr long kDefaultLimitSeconds = 900;
constexpr int kFramesPerThread = 48;
// Enough for a program and the few helpers it starts; a program that forks without end
// is not followed further.
constexpr std::size_t kMostDescendants = 16;
constexpr std::size_t kLongestCommandLine = 300;

std::int64_t nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// What the listener tells the watchdog of the run. Never destroyed: the watchdog may read
// it while the program's statics go at exit.
struct RunState {
    std::mutex lock;
    std::string test; // the running test's "Suite.Name", or the last one's
    bool inTest = false;
    bool ended = false; // every test has run: the program is on its way out
    std::int64_t testStartedNs = 0;
};

RunState& runState()
{
    static RunState* const state = new RunState;
    return *state;
}

class Listener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        const std::lock_guard guard(runState().lock);
        runState().test = std::string(info.test_suite_name()) + '.' + info.name();
        runState().inTest = true;
        runState().testStartedNs = nowNs();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        const std::lock_guard guard(runState().lock);
        runState().inTest = false;
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        const std::lock_guard guard(runState().lock);
        runState().ended = true;
    }
};

void say(const char* text, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        size -= std::size_t(written);
    }
}

void say(const std::string& text)
{
    say(text.data(), text.size());
}

std::string seconds(std::int64_t ns)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", double(ns) / 1e9);
    return text;
}

// A small file of the kernel's about a process or thread, or empty.
std::string procText(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string text;
    char buffer[1024];
    while (text.size() < 16 * 1024) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, std::size_t(got));
    }
    ::close(fd);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\0'))
        text.pop_back();
    return text;
}

std::string stateOf(const std::string& procFolder)
{
    const std::string stat = procText(procFolder + "/stat");
    const std::size_t close = stat.rfind(')');
    const std::string state = close == std::string::npos || close + 2 >= stat.size() ? "?" : stat.substr(close + 2, 1);
    const std::string wchan = procText(procFolder + "/wchan");
    return "state " + state + ", wait channel " + (wchan.empty() || wchan == "0" ? std::string("none") : wchan);
}

std::string commandLine(pid_t pid)
{
    std::string line = procText("/proc/" + std::to_string(pid) + "/cmdline");
    for (char& c : line)
        if (c == '\0')
            c = ' ';
    if (line.size() > kLongestCommandLine)
        line = line.substr(0, kLongestCommandLine) + "...";
    return line;
}

std::vector<pid_t> numberedEntries(const char* folder)
{
    std::vector<pid_t> numbers;
    DIR* dir = ::opendir(folder);
    if (!dir)
        return numbers;
    while (const dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        const long number = std::strtol(entry->d_name, &end, 10);
        if (number > 0 && end && *end == '\0')
            numbers.push_back(pid_t(number));
    }
    ::closedir(dir);
    return numbers;
}

// Gone, or a zombie that no one has reaped yet.
bool hasEnded(pid_t pid)
{
    const std::string stat = procText("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || (close + 2 < stat.size() && stat[close + 2] == 'Z');
}

// The processes under this one, children before grandchildren.
std::vector<pid_t> descendants()
{
    std::vector<std::pair<pid_t, pid_t>> parents; // pid, its parent
    for (const pid_t pid : numberedEntries("/proc")) {
        const std::string stat = procText("/proc/" + std::to_string(pid) + "/stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        // ") S <ppid> ..."
        const long parent = std::strtol(stat.c_str() + std::min(close + 4, stat.size()), nullptr, 10);
        parents.emplace_back(pid, pid_t(parent));
    }
    std::vector<pid_t> found{::getpid()};
    for (std::size_t at = 0; at < found.size() && found.size() <= kMostDescendants; ++at)
        for (const auto& [pid, parent] : parents)
            if (parent == found[at])
                found.push_back(pid);
    found.erase(found.begin());
    if (found.size() > kMostDescendants)
        found.resize(kMostDescendants);
    return found;
}

// Runs gdb on `pid` for at most `limitSeconds`, its output passed on without its notes
// of threads and libraries; whether it printed any frame.
bool gdbStacks(const std::string& gdb, pid_t pid, int limitSeconds)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    const std::string target = std::to_string(pid);
    const std::string backtrace = "thread apply all bt " + std::to_string(kFramesPerThread);
    const char* const argv[] = {gdb.c_str(), "--batch", "--nx", "-p", target.c_str(),
                                // Never a download of symbols, nor a question.
                                "-iex", "set debuginfod enabled off", "-ex", "set pagination off", "-ex",
                                backtrace.c_str(), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, gdb.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        return false;
    }
    bool frames = false;
    std::string line;
    const auto passOn = [&] {
        // Its notes ("[New LWP 123]", "Using host libthread_db library ...") and where it
        // stopped the process (the first thread's frame #0 again, and a source line).
        const bool note = line.empty() || line.front() == '[' || line.rfind("Using host libthread_db", 0) == 0 ||
                          line.rfind("0x", 0) == 0 || std::isdigit(static_cast<unsigned char>(line.front()));
        if (!note) {
            frames = frames || line.front() == '#';
            line += '\n';
            say(line);
        }
        line.clear();
    };
    const std::int64_t deadline = nowNs() + std::int64_t(limitSeconds) * 1'000'000'000;
    char buffer[4096];
    for (;;) {
        const std::int64_t left = (deadline - nowNs()) / 1'000'000;
        if (left <= 0) {
            ::kill(child, SIGKILL);
            say("(gdb took too long and was ended)\n");
            break;
        }
        pollfd readable{fds[0], POLLIN, 0};
        if (::poll(&readable, 1, int(std::min<std::int64_t>(left, 1000))) <= 0)
            continue;
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] == '\n')
                passOn();
            else
                line += buffer[i];
        }
    }
    passOn();
    ::close(fds[0]);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return frames;
}

std::atomic<bool> printedOwnStack{false};

void printOwnStack(int)
{
    const int savedErrno = errno;
    void* frames[kFramesPerThread];
    const int count = ::backtrace(frames, kFramesPerThread);
    ::backtrace_symbols_fd(frames, count, STDERR_FILENO);
    printedOwnStack.store(true);
    errno = savedErrno;
}

// Without gdb: each other thread prints its own stack from a signal handler, one at a time.
void ownThreadsPrintTheirStacks()
{
    const int signal = SIGRTMIN + 4;
    struct sigaction action{};
    action.sa_handler = printOwnStack;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
    const pid_t self = ::getpid();
    const pid_t watchdog = pid_t(::syscall(SYS_gettid));
    for (const pid_t thread : numberedEntries("/proc/self/task")) {
        if (thread == watchdog)
            continue;
        const std::string folder = "/proc/self/task/" + std::to_string(thread);
        say("\n--- thread " + std::to_string(thread) + (thread == self ? " (the main thread)" : "") + " \"" +
            procText(folder + "/comm") + "\", " + stateOf(folder) + " ---\n");
        printedOwnStack.store(false);
        if (::syscall(SYS_tgkill, self, thread, signal) != 0) {
            say("(it has ended)\n");
            continue;
        }
        const std::int64_t deadline = nowNs() + 3'000'000'000;
        while (!printedOwnStack.load() && nowNs() < deadline)
            ::usleep(10'000);
        if (!printedOwnStack.load())
            say("(it did not print its stack: it blocks the signal, or cannot run)\n");
    }
}

std::string whereTheRunIs(const char* program, long limitSeconds, std::int64_t ranNs)
{
    std::string where;
    {
        const std::lock_guard guard(runState().lock);
        const RunState& state = runState();
        if (state.ended)
            where = "after its last test (" + state.test + "), on its way out";
        else if (state.inTest)
            where = "in the test " + state.test + ", which has run " + seconds(nowNs() - state.testStartedNs);
        else if (state.test.empty())
            where = "before its first test";
        else
            where = "between tests, after " + state.test;
    }
    return std::string(program) + " ran out of time: " + seconds(ranNs) + " of its limit of " +
           std::to_string(limitSeconds) + " s (TOVO_TEST_TIMEOUT), " + where;
}

void fire(const std::string& gdb, long limitSeconds, std::int64_t startedNs)
{
    // What the tests printed so far comes first, unless a stuck thread holds the stream.
    if (::ftrylockfile(stdout) == 0) {
        std::fflush(stdout);
        ::funlockfile(stdout);
    }
    const char* program = program_invocation_short_name;
    const std::string where = whereTheRunIs(program, limitSeconds, nowNs() - startedNs);
    say("\n*** " + where + ". Its threads:\n");
    // Lets gdb attach where only a parent may trace (Yama's ptrace_scope 1).
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    const std::vector<pid_t> helpers = descendants();
    if (gdb.empty() || !gdbStacks(gdb, ::getpid(), 30)) {
        say(gdb.empty() ? "(gdb is not on the PATH; each thread prints its own stack)\n"
                        : "(gdb printed no stack; each thread prints its own)\n");
        ownThreadsPrintTheirStacks();
    }
    // Half a minute for them all, so that a tree of stuck helpers does not outlast the limit.
    const std::int64_t helpersUntilNs = nowNs() + 30'000'000'000;
    for (const pid_t helper : helpers) {
        const std::string folder = "/proc/" + std::to_string(helper);
        say("\n*** a process it started, " + std::to_string(helper) + " (" + commandLine(helper) + "), " +
            stateOf(folder) + ":\n");
        const int room = int((helpersUntilNs - nowNs()) / 1'000'000'000);
        if (gdb.empty() || room < 1 || !gdbStacks(gdb, helper, std::min(room, 15)))
            say("(no stack of it could be read)\n");
    }
    for (const pid_t helper : helpers)
        ::kill(helper, SIGKILL);
    // A kill takes effect a moment later: they are gone before this process is.
    for (const pid_t helper : helpers) {
        const std::int64_t until = nowNs() + 5'000'000'000;
        while (!hasEnded(helper) && nowNs() < until)
            ::usleep(10'000);
    }
    if (!helpers.empty())
        say("\n(the processes it started are ended)\n");
    say("\n*** " + where + " (its threads above); aborting.\n");
    std::abort();
}

// The first executable named `name` on the PATH, or empty.
std::string onPath(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    std::size_t from = 0;
    while (from <= folders.size()) {
        const std::size_t to = std::min(folders.find(':', from), folders.size());
        const std::string folder = folders.substr(from, to - from);
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + '/' + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        from = to + 1;
    }
    return {};
}

} // namespace

void startWatchdog()
{
    long limitSeconds = kDefaultLimitSeconds;
    if (const char* text = std::getenv("TOVO_TEST_TIMEOUT"); text && *text) {
        char* end = nullptr;
        const long asked = std::strtol(text, &end, 10);
        if (end && *end == '\0' && asked >= 0)
            limitSeconds = asked;
    }
    if (limitSeconds == 0)
        return;
    ::testing::UnitTest::GetInstance()->listeners().Append(new Listener);
    // Loads the unwinder now, while nothing is stuck: its first use allocates.
    void* frame = nullptr;
    ::backtrace(&frame, 1);
    const std::int64_t startedNs = nowNs();
    const std::int64_t leadNs = std::clamp<std::int64_t>(limitSeconds * 100'000'000, 1'000'000'000, 60'000'000'000);
    const std::int64_t fireNs = startedNs + std::max<std::int64_t>(limitSeconds * 1'000'000'000 - leadNs, 0);
    // Found now: the PATH may be changed by a test.
    std::thread([gdb = onPath("gdb"), limitSeconds, startedNs, fireNs] {
        timespec at{};
        at.tv_sec = time_t(fireNs / 1'000'000'000);
        at.tv_nsec = long(fireNs % 1'000'000'000);
        while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
        }
        fire(gdb, limitSeconds, startedNs);
    }).detach();
}

} // namespace runtime::test

#pragma once
// A bench's temporary folder that goes even when the bench does not end by itself: a
// QTemporaryDir that is also removed when the process is stopped by SIGINT or SIGTERM
// (Ctrl+C, a timeout, kill) or leaves through std::exit, where no local's destructor runs.
// A bench of many minutes writes gigabytes of footage and profiles into these folders.
//
// The signal handler only writes the signal's number to a pipe; a watcher thread made at
// the first folder reads it, ends the processes the bench started that still run (its
// ffmpeg makers, a driven pellora: SIGTERM, then SIGKILL after a grace), removes the
// folders still held and lets the signal end the process as it would have, so the exit
// status still names the signal; leaving through std::exit ends them the same way first.
// A second signal while the folders go ends the process at once. A signal the process
// was started with ignored (a shell's background job's SIGINT) stays ignored. Folders are
// held from any thread; the watcher removes them on its own thread, so a bench whose main
// thread hangs is cleaned up too.
//
//   bench::TemporaryFolder folder;                      // in place of QTemporaryDir
//   writeTake(folder.filePath("take.mp4"));
//   bench::TemporaryFolder named(QDir::temp().filePath("relink-XXXXXX"));

#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace bench {

namespace temporary_folders {

struct Held {
    std::mutex mutex;
    std::vector<std::string> paths;
    int pipe[2] = {-1, -1};
};

// Never destroyed: the watcher and the exit hook may reach it after statics are gone.
inline Held& held()
{
    static Held* folders = new Held;
    return *folders;
}

inline std::atomic<int> caughtSignal{0};
inline std::atomic<int> signalPipe{-1};

inline void removeHeld()
{
    std::vector<std::string> paths;
    {
        std::lock_guard lock(held().mutex);
        paths.swap(held().paths);
    }
    for (const std::string& path : paths) {
        std::error_code ignored;
        // Twice: a thread of the bench may still be writing a file into it the first time.
        if (std::filesystem::remove_all(path, ignored) == static_cast<std::uintmax_t>(-1))
            std::filesystem::remove_all(path, ignored);
    }
}

// The processes this one started that have not ended: those whose parent is this process
// and which are not zombies (an ended child not yet waited for keeps its pid, so one
// listed here is ours until it is signalled).
inline std::vector<pid_t> runningChildren()
{
    std::vector<pid_t> children;
    const pid_t self = ::getpid();
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); }))
            continue;
        std::ifstream stat(entry->path() / "stat");
        std::string line;
        std::getline(stat, line);
        // "pid (name) state parent ...": the name may hold spaces and parentheses.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        long parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &parent) != 2)
            continue;
        if (parent == self && state != 'Z' && state != 'X')
            children.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return children;
}

// How long a child has to end after SIGTERM before it is killed.
inline constexpr std::chrono::seconds childGrace{3};

// Ends the children still running, by their pids, and waits (bounded) until they have:
// one writing into a folder would otherwise write on while it is removed, and outlive
// the bench.
inline void endChildren()
{
    using namespace std::chrono_literals;
    std::vector<pid_t> children = runningChildren();
    const auto waitUntilEnded = [&children](std::chrono::steady_clock::duration bound) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!children.empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
            children = runningChildren();
        }
    };
    for (const pid_t child : children)
        ::kill(child, SIGTERM);
    waitUntilEnded(childGrace);
    for (const pid_t child : children)
        ::kill(child, SIGKILL);
    waitUntilEnded(2s);
}

// At std::exit: the children first, then the folders.
inline void endChildrenAndRemoveHeld()
{
    endChildren();
    removeHeld();
}

extern "C" inline void onStopSignal(int signalNumber)
{
    // Only async-signal-safe calls here.
    if (caughtSignal.exchange(signalNumber) != 0) {
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
        return;
    }
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe.load(), &number, 1);
}

inline void install()
{
    Held& folders = held();
    if (::pipe2(folders.pipe, O_CLOEXEC) != 0)
        return;
    signalPipe = folders.pipe[1];
    std::thread([readEnd = folders.pipe[0]] {
        unsigned char number = 0;
        ssize_t got = 0;
        while ((got = ::read(readEnd, &number, 1)) < 0 && errno == EINTR) {
        }
        if (got != 1)
            return;
        endChildren();
        removeHeld();
        std::signal(number, SIG_DFL);
        std::raise(number);
    }).detach();
    for (const int signalNumber : {SIGINT, SIGTERM}) {
        struct sigaction previous {};
        if (::sigaction(signalNumber, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signalNumber, &action, nullptr);
    }
    std::atexit(endChildrenAndRemoveHeld);
}

inline void hold(const QString& path)
{
    static std::once_flag installed;
    std::call_once(installed, install);
    std::lock_guard lock(held().mutex);
    held().paths.push_back(path.toStdString());
}

inline void release(const QString& path)
{
    const std::string name = path.toStdString();
    std::lock_guard lock(held().mutex);
    auto& paths = held().paths;
    if (const auto found = std::find(paths.begin(), paths.end(), name); found != paths.end())
        paths.erase(found);
}

} // namespace temporary_folders

class TemporaryFolder : public QTemporaryDir {
public:
    TemporaryFolder() { holdIfMade(); }
    explicit TemporaryFolder(const QString& templatePath) : QTemporaryDir(templatePath) { holdIfMade(); }
    ~TemporaryFolder()
    {
        if (!isValid())
            return;
        // Removed before it is let go, so a signal in between still finds it held.
        if (autoRemove())
            remove();
        temporary_folders::release(path());
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

private:
    void holdIfMade()
    {
        if (isValid())
            temporary_folders::hold(path());
    }
};

} // namespace bench

// A bench stopped from outside (Ctrl+C, a timeout's SIGTERM) or leaving through std::exit
// removes its temporary folders, and still ends as the signal says; the processes it
// started end first. Each case runs in a child of its own that holds a folder with a file
// in it and says where, then is stopped.

#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class Ending { signal, exit };

struct Case {
    const char* name;
    Ending ending;
    int signalNumber;
    bool ignoredAtStart;
    // Started by the child before it says its folder: one writing into the folder on and
    // on (an ffmpeg making a take) and one that ignores SIGTERM.
    bool startsProcesses = false;
};

const Case cases[] = {
    {"Ctrl+C", Ending::signal, SIGINT, false},
    {"a timeout's SIGTERM", Ending::signal, SIGTERM, false},
    {"std::exit past the locals' destructors", Ending::exit, 0, false},
    {"SIGINT ignored at the start", Ending::signal, SIGINT, true},
    {"SIGTERM, with processes of its own", Ending::signal, SIGTERM, false, true},
    {"std::exit, with processes of its own", Ending::exit, 0, false, true},
};
constexpr int stoppedCases = 3;
constexpr int firstWithProcesses = 4;

struct Child {
    pid_t pid = -1;
    std::string folder;
    std::vector<pid_t> started;
};

enum class Started { writer, deaf };

// A process of the child's: this program again, which says it is ready on `ready` once
// set up, then writes into `folder` or ignores SIGTERM, and waits a minute.
pid_t startProcess(Started kind, const std::string& folder)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(ready[1], STDOUT_FILENO);
        ::close(ready[0]);
        ::close(ready[1]);
        ::execl("/proc/self/exe", "temporary_folder_tests", kind == Started::writer ? "--writer" : "--deaf",
                folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    char byte = 0;
    const bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    return started ? pid : -1;
}

int runStarted(Started kind, const std::string& folder)
{
    if (kind == Started::deaf)
        std::signal(SIGTERM, SIG_IGN);
    std::printf("r");
    std::fflush(stdout);
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (int k = 0; std::chrono::steady_clock::now() < end; ++k) {
        if (kind == Started::writer) {
            QFile piece(QDir(QString::fromStdString(folder)).filePath(QStringLiteral("piece%1.ts").arg(k % 50)));
            if (piece.open(QIODevice::WriteOnly))
                piece.write(QByteArray(1024, 'p'));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

// Whether `pid` still runs: not gone and not a zombie.
bool stillRuns(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() && line[close + 2] != 'Z' && line[close + 2] != 'X';
}

// The child, this program again: ignores the signal first if asked, holds a folder (which
// installs the handler), writes a file into it, says its path and then waits to be stopped
// (or leaves by std::exit). Run as its own program so that no test's state is in it.
int runChild(const Case& shape)
{
    if (shape.ignoredAtStart)
        std::signal(shape.signalNumber, SIG_IGN);
    {
        bench::TemporaryFolder folder;
        QFile take(QDir(folder.path()).filePath("take.mp4"));
        if (!take.open(QIODevice::WriteOnly) || take.write(QByteArray(4096, 'x')) != 4096)
            return 3;
        take.close();
        std::printf("%s", qPrintable(folder.path()));
        if (shape.startsProcesses)
            for (const Started kind : {Started::writer, Started::deaf})
                std::printf(" %d", static_cast<int>(startProcess(kind, folder.path().toStdString())));
        std::printf("\n");
        std::fflush(stdout);
        if (shape.ending == Ending::exit)
            std::exit(1);
        // Stopped from outside; with the signal ignored it ends by itself and the folder goes
        // with its destructor.
        std::this_thread::sleep_for(std::chrono::seconds(shape.ignoredAtStart ? 2 : 60));
    }
    return 0;
}

Child startChild(int caseIndex)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(channel[1], STDOUT_FILENO);
        ::close(channel[0]);
        ::close(channel[1]);
        const std::string index = std::to_string(caseIndex);
        ::execl("/proc/self/exe", "temporary_folder_tests", "--child", index.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(channel[1]);
    std::string said;
    char byte = 0;
    while (::read(channel[0], &byte, 1) == 1 && byte != '\n')
        said.push_back(byte);
    ::close(channel[0]);
    // "<folder>[ <pid> <pid>]"
    Child child{pid, said.substr(0, said.find(' ')), {}};
    for (std::size_t at = said.find(' '); at != std::string::npos; at = said.find(' ', at + 1))
        child.started.push_back(static_cast<pid_t>(std::atoi(said.c_str() + at + 1)));
    return child;
}

// The child's wait status, or nullopt (the child killed) if it has not ended in 20 s.
std::optional<int> waitFor(pid_t pid)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return std::nullopt;
}

} // namespace

TEST(BenchTemporaryFolder, GoesWhenTheBenchIsStoppedOrLeavesByExit)
{
    for (int index = 0; index < stoppedCases; ++index) {
        const Case& shape = cases[index];
        SCOPED_TRACE(shape.name);
        const Child child = startChild(index);
        ASSERT_GT(child.pid, 0);
        ASSERT_FALSE(child.folder.empty()) << "the child never said which folder it holds";
        if (shape.ending == Ending::signal) {
            ASSERT_TRUE(QFileInfo(QString::fromStdString(child.folder)).isDir());
            ::kill(child.pid, shape.signalNumber);
        }
        const auto status = waitFor(child.pid);
        ASSERT_TRUE(status.has_value()) << "the child was still running 20 s after it was stopped: "
                                           "its watcher never ended it";
        if (shape.ending == Ending::signal) {
            ASSERT_TRUE(WIFSIGNALED(*status)) << "exit status " << WEXITSTATUS(*status);
            EXPECT_EQ(WTERMSIG(*status), shape.signalNumber);
        } else {
            ASSERT_TRUE(WIFEXITED(*status));
            EXPECT_EQ(WEXITSTATUS(*status), 1);
        }
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(child.folder)));
    }
}

TEST(BenchTemporaryFolder, TheProcessesItStartedEndBeforeItsFoldersGo)
{
    for (int index = firstWithProcesses; index < int(std::size(cases)); ++index) {
        const Case& shape = cases[index];
        SCOPED_TRACE(shape.name);
        const Child child = startChild(index);
        ASSERT_GT(child.pid, 0);
        ASSERT_FALSE(child.folder.empty()) << "the child never said which folder it holds";
        ASSERT_EQ(child.started.size(), 2u);
        for (const pid_t started : child.started)
            ASSERT_GT(started, 0) << "the child could not start its processes";
        if (shape.ending == Ending::signal)
            ::kill(child.pid, shape.signalNumber);
        const auto status = waitFor(child.pid);
        ASSERT_TRUE(status.has_value()) << "the child was still running 20 s after it was stopped: "
                                           "its watcher was still ending its processes";
        if (shape.ending == Ending::signal)
            EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == shape.signalNumber);
        else
            EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1);
        // Once the child has ended, a process it left is another's child and runs on.
        const char* const names[] = {"the one writing into the folder", "the one ignoring SIGTERM"};
        for (std::size_t k = 0; k < child.started.size(); ++k) {
            EXPECT_FALSE(stillRuns(child.started[k])) << names[k] << " outlived the bench";
            if (stillRuns(child.started[k]))
                ::kill(child.started[k], SIGKILL);
        }
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(child.folder)));
    }
}

TEST(BenchTemporaryFolder, ASignalIgnoredAtStartStaysIgnored)
{
    // A shell's background job starts with SIGINT ignored: Ctrl+C meant for the shell must
    // not end it, nor take its folder from under it.
    const Child child = startChild(stoppedCases);
    ASSERT_GT(child.pid, 0);
    ASSERT_FALSE(child.folder.empty());
    ::kill(child.pid, SIGINT);
    const auto status = waitFor(child.pid);
    ASSERT_TRUE(status.has_value()) << "the child never woke from its 2-s wait";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(child.folder)));
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return runChild(cases[std::atoi(argv[2])]);
    if (argc == 3 && std::strcmp(argv[1], "--writer") == 0)
        return runStarted(Started::writer, argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--deaf") == 0)
        return runStarted(Started::deaf, argv[2]);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

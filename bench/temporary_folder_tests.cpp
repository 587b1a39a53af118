// A bench stopped from outside (Ctrl+C, a timeout's SIGTERM) or leaving through std::exit
// removes its temporary folders, and still ends as the signal says. Each case runs in a
// child of its own that holds a folder with a file in it and says where, then is stopped.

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

#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class Ending { signal, exit };

struct Case {
    const char* name;
    Ending ending;
    int signalNumber;
    bool ignoredAtStart;
};

const Case cases[] = {
    {"Ctrl+C", Ending::signal, SIGINT, false},
    {"a timeout's SIGTERM", Ending::signal, SIGTERM, false},
    {"std::exit past the locals' destructors", Ending::exit, 0, false},
    {"SIGINT ignored at the start", Ending::signal, SIGINT, true},
};
constexpr int stoppedCases = 3;

struct Child {
    pid_t pid = -1;
    std::string folder;
};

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
        std::printf("%s\n", qPrintable(folder.path()));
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
    std::string path;
    char byte = 0;
    while (::read(channel[0], &byte, 1) == 1 && byte != '\n')
        path.push_back(byte);
    ::close(channel[0]);
    return {pid, path};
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
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

/*
 * Runs a helper program as a child process and checks that it dies by SIGKILL at a chosen point or
 * runs to its end. The parent forks, reads a line from the child over a pipe and then reaps it.
 * The child's side writes to parentFd, so setParentFd has to come before tellParent.
 */
#include "platform/runtime/testing/CrashChild.h"

#include "platform/runtime/testing/StuckProcess.h"

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace runtime::test {

namespace {

int parentFd = -1;

} // namespace

CrashChild launchCrashHelper(const char* helper, const QString& path, const char* point)
{
    // Everything the child needs is made before fork(): between fork() and exec() a
    // threaded process may only make async-signal-safe calls.
    constexpr int childFd = 100;
    const QByteArray file = QFile::encodeName(path);
    const std::string fd = std::to_string(childFd);
    int fds[2];
    // Both ends close on exec, which leaves the helper with only its copy at descriptor 100. When
    // that copy closes too, the parent's read sees end of file.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::dup2(fds[1], childFd) < 0) // the copy stays open across exec
            ::_exit(126);
        ::execl(helper, helper, file.constData(), point, fd.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(fds[1]);
    return CrashChild{pid, fds[0]};
}

// Reads one byte at a time, so nothing past the newline is taken from the pipe. The minute starts
// again with each byte. Failures come back as text, which callers notice because it differs from
// the word they expect.
std::string readChildLine(const CrashChild& child)
{
    std::string line;
    for (;;) {
        pollfd descriptor{child.readFd, POLLIN, 0};
        const int ready = ::poll(&descriptor, 1, 60'000);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            // Said and ended here, so that the test's reap that follows does not wait for ever.
            const std::string place = mainThreadPlace(child.pid);
            ::kill(child.pid, SIGKILL);
            return "(no line from the helper for a minute" + (line.empty() ? std::string() : " after \"" + line + "\"") +
                   "; it was killed. Where its main thread was: " + place + ")";
        }
        char c = 0;
        const ssize_t got = ::read(child.readFd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != 1)
            return "(the helper closed its pipe" + (line.empty() ? std::string() : " after \"" + line + "\"") +
                   " without ending a line)";
        if (c == '\n')
            return line;
        line += c;
    }
}

// Blocks until the child has ended, so a helper that waits for ever must be killed first.
int reapChild(CrashChild& child)
{
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    ::close(child.readFd);
    return status;
}

::testing::AssertionResult killAtPoint(const char* helper, const QString& path, const char* point)
{
    CrashChild child = launchCrashHelper(helper, path, point);
    // A helper that cannot be executed passes this check, because fork() succeeded; it shows up
    // below as a pipe closed without a line.
    if (child.pid <= 0)
        return ::testing::AssertionFailure() << "cannot start " << helper;
    const std::string line = readChildLine(child);
    if (line != "reached") {
        ::kill(child.pid, SIGKILL);
        reapChild(child);
        return ::testing::AssertionFailure() << "the helper wrote \"" << line << "\" instead of \"reached\" at " << point;
    }
    ::kill(child.pid, SIGKILL);
    const int status = reapChild(child);
    // Shows that the helper was still alive when the signal came; one that had already exited
    // reports an exit status instead.
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
        return ::testing::AssertionFailure() << "the helper was not killed at " << point << " (status " << status << ")";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult runToCompletion(const char* helper, const QString& path)
{
    CrashChild child = launchCrashHelper(helper, path, "complete");
    if (child.pid <= 0)
        return ::testing::AssertionFailure() << "cannot start " << helper;
    const std::string line = readChildLine(child);
    const int status = reapChild(child);
    if (line != "done")
        return ::testing::AssertionFailure() << "the helper wrote \"" << line << "\" instead of \"done\"";
    // The message prints the raw wait status: on Linux, exit code 4 appears as 1024.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ::testing::AssertionFailure() << "the helper ended with status " << status;
    return ::testing::AssertionSuccess();
}

void setParentFd(int fd)
{
    parentFd = fd;
}

void tellParent(const char* line)
{
    const std::string text = std::string(line) + "\n";
    if (::write(parentFd, text.data(), text.size()) < 0)
        std::_Exit(4);
}

void tellParentAndWait(const char* line)
{
    tellParent(line);
    // pause() returns after a handled signal, so it is called again until the process is killed.
    for (;;)
        ::pause();
}

} // namespace runtime::test

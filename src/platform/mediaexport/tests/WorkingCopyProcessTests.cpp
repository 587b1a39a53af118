// Working copies made in the child process: the same copy, progress and failures as in
// this process; a stop, a crash, a line out of place or without end each end the child
// and leave no child of this process behind, running or unreaped.

#include "platform/mediaexport/WorkingCopyProcess.h"

#include "platform/media/MediaError.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/Task.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace mediaexport::workingcopy {
namespace {

// Names the child for as long as it lives; copies go back to this process after.
class ChildNamed {
public:
    explicit ChildNamed(const QString& path) { setWorkingCopyProgram(path); }
    ~ChildNamed() { setWorkingCopyProgram({}); }
    ChildNamed(const ChildNamed&) = delete;
    ChildNamed& operator=(const ChildNamed&) = delete;
};

const QString kChild = QStringLiteral(TOVO_WORKING_COPY_PROGRAM);

// No child of this process is left, running or a zombie.
bool noChildLeft()
{
    siginfo_t info{};
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD;
}

// How a copy went: what it threw and what it wrote.
struct Outcome {
    std::string thrown; // empty when it copied
    std::string what;
    int number = 0; // the write's errno or the media error's code
    std::vector<double> progress;
    QByteArray written;
    bool unreadable = false; // the failure says the take cannot be read
};

Outcome copy(const WorkingCopyRequest& request, const std::atomic<bool>* stop = nullptr)
{
    Outcome outcome;
    try {
        writeWorkingCopy(request, [&](double done) { outcome.progress.push_back(done); }, stop);
    } catch (const WorkingCopyFailure& failure) {
        outcome = {"WorkingCopyFailure", failure.what(), failure.writeError(), outcome.progress, {},
                   failure.takeUnreadable()};
    } catch (const media::MediaError& error) {
        outcome = {"MediaError", error.what(), static_cast<int>(error.code()), outcome.progress, {}};
    } catch (const runtime::CancellationError&) {
        outcome.thrown = "CancellationError";
    }
    if (outcome.thrown.empty()) {
        QFile file(request.destination);
        if (file.open(QIODevice::ReadOnly))
            outcome.written = file.readAll();
    }
    return outcome;
}

// Where two copies part: their sizes and the first byte that differs.
std::string whereTheyDiffer(const QByteArray& one, const QByteArray& other)
{
    const auto end = one.begin() + std::min(one.size(), other.size());
    const auto at = std::mismatch(one.begin(), end, other.begin()).first - one.begin();
    return std::to_string(one.size()) + " and " + std::to_string(other.size()) + " bytes, the first difference at byte " +
           std::to_string(at);
}

// This thread on one of its cores while it lives, and so the child it starts. x265's
// threads share its rate control as they run: a copy made on several cores of a loaded
// machine now and then differs from one made the same way a moment before (from the
// header on, a few percent larger); on one core the copies come out the same every time.
class OneCore {
public:
    OneCore()
    {
        CPU_ZERO(&before_);
        if (sched_getaffinity(0, sizeof before_, &before_) != 0)
            return;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &before_)) {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
                return;
            }
        }
    }
    ~OneCore()
    {
        if (pinned_)
            sched_setaffinity(0, sizeof before_, &before_);
    }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;
    bool pinned() const { return pinned_; }

private:
    cpu_set_t before_;
    bool pinned_ = false;
};

TEST(WorkingCopyProcess, TheChildsCopyIsTheCopyOfThisProcess)
{
    const OneCore oneCore;
    ASSERT_TRUE(oneCore.pinned());
    QTemporaryDir dir;
    const QString good = dir.filePath("good.mp4");
    ASSERT_EQ(media::testing::writeTakeToDamage(good, 360, 640, 2), QString());
    const QString damaged = dir.filePath("damaged.mp4");
    media::testing::writeDamagedTake(good, damaged, media::testing::TakeDamage::descriptionSize);
    // Every other picture of it left out, as a preview proxy leaves them.
    const QString fast = dir.filePath("fast.mp4");
    media::testing::writeTestMedia(fast, {.width = 360, .height = 640, .frameCount = 60, .frameRate = 60,
                                          .h264 = true, .maxBFrames = 2, .gopSize = 60, .audioSeconds = 1});
    // 30 of each 50 pictures kept, those a 30 fps preview draws.
    const QString fifty = dir.filePath("fifty.mp4");
    media::testing::writeTestMedia(fifty, {.width = 360, .height = 640, .frameCount = 50, .frameRate = 50,
                                           .h264 = true, .maxBFrames = 2, .gopSize = 50, .audioSeconds = 1});
    const QString text = dir.filePath("notes.mp4");
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a movie\n");
    }
    struct Case {
        const char* name;
        QString source;
        QString destination;
        WorkingCopyReader reader;
        const char* thrown;
        double leastGap = WorkingCopyRequest{}.leastFrameGap;
        double keptRate = 0;
        bool unreadable = false;
    };
    const QString made = dir.filePath("copy.mp4");
    for (const Case& c : std::vector<Case>{
             {"the service's copy", good, made, WorkingCopyReader::service, ""},
             {"the preview's copy", good, made, WorkingCopyReader::preview, ""},
             {"the preview's copy of a 60 fps take", fast, made, WorkingCopyReader::preview, "", 0.94 / 30},
             {"the preview's copy of a 50 fps take", fifty, made, WorkingCopyReader::preview, "",
              WorkingCopyRequest{}.leastFrameGap, 30},
             {"a damaged take", damaged, made, WorkingCopyReader::service, "WorkingCopyFailure",
              WorkingCopyRequest{}.leastFrameGap, 0, true},
             {"a file that is no movie", text, made, WorkingCopyReader::service, "MediaError"},
             {"a full disk", good, "/dev/full", WorkingCopyReader::service, "WorkingCopyFailure"},
         }) {
        SCOPED_TRACE(c.name);
        const WorkingCopyRequest request{.source = c.source, .destination = c.destination, .width = 360,
                                         .height = 640, .bitRate = 1'000'000, .frameRate = 30, .readBy = c.reader,
                                         .leastFrameGap = c.leastGap, .keptFrameRate = c.keptRate};
        QFile::remove(made);
        const Outcome here = copy(request);
        QFile::remove(made);
        Outcome there;
        {
            const ChildNamed child(kChild);
            there = copy(request);
        }
        EXPECT_TRUE(noChildLeft());
        EXPECT_EQ(here.thrown, c.thrown) << here.what;
        EXPECT_EQ(there.thrown, here.thrown) << there.what;
        EXPECT_EQ(there.what, here.what);
        EXPECT_EQ(there.number, here.number);
        EXPECT_EQ(there.progress, here.progress);
        EXPECT_EQ(here.unreadable, c.unreadable);
        EXPECT_EQ(there.unreadable, here.unreadable);
        if (c.destination == "/dev/full")
            EXPECT_EQ(there.number, ENOSPC);
        if (!here.thrown.empty())
            continue;
        EXPECT_FALSE(here.written.isEmpty());
        EXPECT_TRUE(there.written == here.written) << "the copies differ: " << whereTheyDiffer(there.written, here.written)
                                                   << "; progress reports: " << there.progress.size() << " and "
                                                   << here.progress.size();
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        ASSERT_FALSE(there.progress.empty());
        EXPECT_GE(there.progress.back(), 0.9);
        EXPECT_TRUE(std::is_sorted(there.progress.begin(), there.progress.end()) &&
                    std::adjacent_find(there.progress.begin(), there.progress.end()) == there.progress.end());
    }
}

// A child made of a few lines of shell, in a folder that goes with the test.
class ScriptChild {
public:
    explicit ScriptChild(const QString& body)
    {
        path_ = dir_.filePath("child");
        QFile file(path_);
        if (file.open(QIODevice::WriteOnly))
            file.write("#!/bin/sh\n" + body.toUtf8() + "\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QString& path() const { return path_; }
    QString file(const char* name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QString path_;
};

WorkingCopyRequest requestInto(const ScriptChild& child)
{
    return {.source = child.file("take.mp4"), .destination = child.file("copy.mp4"), .width = 16, .height = 16,
            .bitRate = 100'000};
}

TEST(WorkingCopyProcess, AStopKillsTheChildAndReapsIt)
{
    // A child that says nothing more after its first percent: the stop set there is seen
    // while it sleeps, and its pid is gone once the copy has thrown.
    {
        const ScriptChild child("echo $$ > \"$(dirname \"$0\")/pid\"; echo progress 1; exec sleep 60");
        const ChildNamed named(child.path());
        std::atomic<bool> stop = false;
        const auto request = requestInto(child);
        EXPECT_THROW(writeWorkingCopy(request, [&](double) { stop = true; }, &stop), runtime::CancellationError);
        QFile pidFile(child.file("pid"));
        ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
        const pid_t pid = pidFile.readAll().trimmed().toInt();
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(::kill(pid, 0) != 0 && errno == ESRCH) << "the child is still there";
        EXPECT_TRUE(noChildLeft());
    }
    // The real child, stopped at its first percent of a take long enough to be mid-copy.
    QTemporaryDir dir;
    const QString take = dir.filePath("take.mp4");
    ASSERT_EQ(media::testing::writeTakeToDamage(take, 360, 640, 4), QString());
    const ChildNamed named(kChild);
    std::atomic<bool> stop = false;
    int calls = 0;
    EXPECT_THROW(writeWorkingCopy({.source = take, .destination = dir.filePath("copy.mp4"), .width = 360,
                                   .height = 640, .bitRate = 1'000'000},
                                  [&](double) {
                                      ++calls;
                                      stop = true;
                                  },
                                  &stop),
                 runtime::CancellationError);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(noChildLeft());
}

TEST(WorkingCopyProcess, AChildGoneWrongFailsTheCopyAndIsGone)
{
    struct Case {
        const char* script;
        const char* says; // in the failure's reason
    };
    // Those that would otherwise sleep on are killed, not waited for.
    for (const Case& c : std::vector<Case>{
             {"echo progress 5; kill -KILL $$", "killed by signal 9 (SIGKILL) before the copy was done"},
             {"echo progress 10; exit 0", "ended with status 0 before the copy was done"},
             {"echo hello; exec sleep 60", "sent a line it should not"},
             {"echo done; echo done", "sent a line it should not"},
             {"echo progress 10; echo progress 10; exec sleep 60", "sent a progress that does not rise"},
             {"echo progress 101; exec sleep 60", "sent a line it should not"},
             {"exec cat /dev/zero", "sent a line too long"},
             {"echo done; exit 1", "ended with status 1"},
             {"printf 'done'", "before the copy was done"},
             {"exec >&-; sleep 0.2", "before the copy was done"},
         }) {
        SCOPED_TRACE(c.script);
        const ScriptChild child(c.script);
        const ChildNamed named(child.path());
        const Outcome outcome = copy(requestInto(child));
        EXPECT_EQ(outcome.thrown, "WorkingCopyFailure");
        EXPECT_EQ(outcome.what.rfind("failed: the copying process ", 0), 0u) << outcome.what;
        EXPECT_NE(outcome.what.find(c.says), std::string::npos) << outcome.what;
        EXPECT_EQ(outcome.number, 0);
        EXPECT_TRUE(noChildLeft());
    }
}

// Each line is read back as it was said, a reason kept to one line and cut to fit; any
// other line is refused.
TEST(WorkingCopyProcess, ReportLinesAreReadStrictly)
{
    using Kind = detail::ChildReport::Kind;
    const std::string longReason(2 * detail::kReportLineLimit, 'x');
    for (const detail::ChildReport& report : std::vector<detail::ChildReport>{
             {Kind::progress, 0, {}},
             {Kind::progress, 100, {}},
             {Kind::done, 0, {}},
             {Kind::copyFailure, ENOSPC, "failed: No space left on device"},
             {Kind::takeFailure, 0, "failed: the sound could not be read"},
             {Kind::mediaFailure, 3, "cannot decode"},
             {Kind::otherFailure, 0, "std::bad_alloc"},
             {Kind::otherFailure, 0, "two\nlines"},
             {Kind::copyFailure, 0, longReason},
         }) {
        const std::string line = detail::formatChildReport(report);
        SCOPED_TRACE(line.substr(0, 40));
        EXPECT_LE(line.size(), detail::kReportLineLimit);
        const auto read = detail::parseChildReport(line);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->kind, report.kind);
        EXPECT_EQ(read->number, report.number);
        if (report.reason.find('\n') != std::string::npos)
            EXPECT_EQ(read->reason, "two lines");
        else if (report.reason.size() < detail::kReportLineLimit)
            EXPECT_EQ(read->reason, report.reason);
        else
            EXPECT_EQ(report.reason.rfind(read->reason, 0), 0u);
    }
    for (const char* line : {"", "done ", "Done", "progress", "progress -1", "progress 101", "progress +5",
                             "progress 5 ", "progress 1000", "failed copy 28", "failed copy 28 ", "failed copy x y",
                             "failed copy 4096 too big", "failed copy -1 negative", "failed media 4 no such code",
                             "failed other ", "failed other a\tb", "failed take ", "failed take a\tb", "failed something else"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(detail::parseChildReport(line).has_value());
    }
    EXPECT_FALSE(detail::parseChildReport(std::string(detail::kReportLineLimit + 1, 'x')).has_value());
}

} // namespace
} // namespace mediaexport::workingcopy

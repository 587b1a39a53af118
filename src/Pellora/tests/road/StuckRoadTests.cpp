// A road walked on an application that gets stuck (StuckPellora.cpp in place of `pellora`,
// a few seconds' patience): before its driver listens, and with a command taken and never
// answered. The failure carries what the application printed on both its outputs and
// where its main thread is held, by gdb's stack, or without gdb by the kernel's wait
// channel; and the application is ended. One that ends before its driver listens is told
// at once, with what it said.

#include "Pellora/tests/road/RoadWalk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Pellora::testing::RoadFailed;
using Pellora::testing::RoadWalk;

// Processes of the stand-in program still running (or not yet reaped).
int stuckOnesRunning()
{
    int running = 0;
    const QString program = QFileInfo(QStringLiteral(PELLORA_EXECUTABLE)).canonicalFilePath();
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        running += QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == program;
    return running;
}

// How the failure tells where the main thread was.
enum class Told { byGdb, byTheKernel, notAtAll };

struct StuckCase {
    const char* name;
    const char* mode;
    Told told;
    // What the failure says happened.
    const char* why;
    // What it printed after its first two lines, when anything.
    const char* printed;
};

void PrintTo(const StuckCase& stuck, std::ostream* out) { *out << stuck.name; }

class StuckRoad : public ::testing::TestWithParam<StuckCase> {
protected:
    void TearDown() override
    {
        if (!path.isNull())
            qputenv("PATH", path);
    }

    // The walk's failure, empty when there was none.
    std::string walkTheStuckOne(const StuckCase& stuck)
    {
        try {
            RoadWalk walk(artifacts.path(), {}, {}, 1, {}, {{QStringLiteral("STUCK_PELLORA"), QString::fromLatin1(stuck.mode)}});
            walk.tap("macWelcome.signIn");
        } catch (const RoadFailed& failure) {
            return failure.what();
        }
        return {};
    }

    QTemporaryDir artifacts;
    QByteArray path;
};

TEST_P(StuckRoad, FailsWithTheApplicationsOutputAndWhereItsMainThreadIsThenEndsIt)
{
    const StuckCase& stuck = GetParam();
    if (stuck.told == Told::byGdb && QStandardPaths::findExecutable(QStringLiteral("gdb")).isEmpty())
        GTEST_SKIP() << "gdb is not installed";
    if (stuck.told == Told::byTheKernel) {
        path = qgetenv("PATH");
        qputenv("PATH", "/nonexistent");
    }
    QElapsedTimer walked;
    walked.start();
    const std::string failure = walkTheStuckOne(stuck);
    ASSERT_FALSE(failure.empty()) << "the walk went on";
    EXPECT_NE(failure.find(stuck.why), std::string::npos) << failure;
    EXPECT_NE(failure.find(std::string("stuck pellora: starting (") + stuck.mode + ")"), std::string::npos) << failure;
    EXPECT_NE(failure.find("stuck pellora: the log's second line"), std::string::npos) << "its error output: " << failure;
    if (*stuck.printed)
        EXPECT_NE(failure.find(stuck.printed), std::string::npos) << failure;
    switch (stuck.told) {
    case Told::byGdb:
        EXPECT_NE(failure.find("holdTheMainThread"), std::string::npos) << "the function that holds it: " << failure;
        break;
    case Told::byTheKernel:
        EXPECT_EQ(failure.find("(gdb)"), std::string::npos) << failure;
        EXPECT_NE(failure.find("wait channel (wchan) "), std::string::npos) << failure;
        EXPECT_NE(failure.find("kernel stack"), std::string::npos) << failure;
        break;
    case Told::notAtAll:
        EXPECT_LT(walked.elapsed(), Pellora::testing::kRoadPatience.driver.count()) << "waited for a driver that had ended";
        break;
    }
    EXPECT_EQ(stuckOnesRunning(), 0) << "the stuck application was left running";
}

INSTANTIATE_TEST_SUITE_P(
    EachPlace, StuckRoad,
    ::testing::Values(
        StuckCase{"BeforeItsDriverListens", "before-listening", Told::byGdb, "the driver's socket did not answer", ""},
        StuckCase{"WithACommandUnanswered", "after-a-command", Told::byGdb, "the driver did not answer", "took a command"},
        StuckCase{"BeforeItsDriverListensWithoutGdb", "before-listening", Told::byTheKernel,
                  "the driver's socket did not answer", ""},
        StuckCase{"EndingBeforeItsDriverListens", "ends", Told::notAtAll, "pellora ended (exit code 3) before its driver answered",
                  ""}),
    [](const ::testing::TestParamInfo<StuckCase>& info) { return std::string(info.param.name); });

} // namespace

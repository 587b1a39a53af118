/*
 * Checks how one export session is run: the container picked from the file name, the fraction
 * passed on, and the ways a run ends, by success, error, cancellation or stall. A scripted session
 * stands for the encoder and a manual clock for time, so a minute's stall takes no real minute.
 * Each test starts the run, sets the session's state by hand, and moves the clock in small steps.
 * The event loop has to turn after each change, or the waiting tasks would not see it.
 */
#include "YDVideoEditorCore/render/renderer/VideoRenderer.h"

#include "YDVideoEditorCore/testing/ScriptedExportSession.h"

#include "platform/runtime/testing/LogCapture.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace YDVideoEditorCore;
using YDVideoEditorCore::testing::ScriptedExportSession;
using Status = mediaexport::ExportSession::Status;
using namespace std::chrono_literals;

namespace {

class ExportSessionRunTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Runs the session as a task on the main thread and turns the loop once before returning, so
    // the session has already been asked to export when a test sets its state. The session pointer
    // is copied into the task, which lets a test put a new session in the fixture afterwards.
    runtime::TaskHandle<void> start(QString name = QStringLiteral("out.mp4"),
                                    std::function<void(double)> mapped = nullptr)
    {
        if (!mapped)
            mapped = [this](double s) { reported.push_back(s); };
        url = QUrl::fromLocalFile(dir.filePath(name));
        auto handle = runtime::spawnOnMain([session = session, url = url, clock = clock, mapped]() {
            return VideoRenderer::runExportSession(session, url, 60s, mapped, clock);
        });
        runtime::test::drainEvents();
        return handle;
    }

    // Moves the manual clock in 100 ms steps, turning the loop after each.
    void advance(std::chrono::milliseconds by)
    {
        // A watcher that sleeps on the clock must run and sleep again between steps; one jump of
        // 65 s would not give it its separate checks. A remainder under 100 ms still moves the
        // clock a whole step.
        for (auto passed = 0ms; passed < by; passed += 100ms) {
            clock->advance(100ms);
            runtime::test::drainEvents();
        }
    }

    QTemporaryDir dir;
    QUrl url;
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::shared_ptr<ScriptedExportSession> session = ScriptedExportSession::make();
    std::vector<double> reported;
};

} // namespace

TEST_F(ExportSessionRunTest, TheExtensionChoosesTheContainer)
{
    // Upper and lower case count the same, and a name without an extension falls back to MPEG-4.
    const std::vector<std::pair<QString, mediaexport::OutputFileType>> cases = {
        {"a.MOV", mediaexport::OutputFileType::quickTimeMovie},
        {"a.mov", mediaexport::OutputFileType::quickTimeMovie},
        {"a.mp4", mediaexport::OutputFileType::mpeg4},
        {"a.m4v", mediaexport::OutputFileType::mpeg4},
        {"a", mediaexport::OutputFileType::mpeg4},
    };
    for (const auto& [name, type] : cases) {
        session = ScriptedExportSession::make();
        auto handle = start(name);
        EXPECT_EQ(session->fileType(), type) << name.toStdString();
        // The run has to end before the next case replaces the session.
        session->complete();
        runtime::test::runUntilDone(handle);
    }
}

TEST_F(ExportSessionRunTest, RelaysTheFractionWhileExportingAndReturnsWhenTheFileIsWritten)
{
    auto handle = start(QStringLiteral("out.mp4"), [this](double s) { reported.push_back(0.6 + 0.4 * s); });
    advance(300ms);
    session->setState(Status::exporting, 0.25);
    advance(100ms);
    session->setState(Status::exporting, 0.5);
    advance(100ms);
    session->complete();
    runtime::test::runUntilDone(handle);
    ASSERT_GE(reported.size(), 2u);
    EXPECT_DOUBLE_EQ(reported.front(), 0.6); // exporting from the start, at 0
    // The end adds no report of its own: the last one is 0.6 + 0.4 * 0.5 = 0.8, not 1.
    EXPECT_DOUBLE_EQ(reported.back(), 0.6 + 0.4 * 0.5);
    EXPECT_TRUE(QFile::exists(url.toLocalFile()));
    EXPECT_EQ(clock->pendingCount(), 0u); // both watchers ended
}

TEST_F(ExportSessionRunTest, AFractionThatStaysPutGivesUpAfterTenUnchangedChecks)
{
    runtime::test::LogCapture log;
    auto handle = start();
    session->setState(Status::exporting, 0.42);
    // Ten checks in 60 s are one each 6 s. The check at 6 s first sees 0.42, and the tenth
    // unchanged one after it comes at 66 s, between the two asserts.
    advance(65s);
    EXPECT_FALSE(handle.isFinished()); // first seen after the first check: ten more are needed
    advance(1s);
    ASSERT_TRUE(handle.isFinished());
    try {
        handle.get();
        FAIL() << "expected a stall";
    } catch (const VideoRendererError& error) {
        EXPECT_EQ(error, VideoRendererError::exportStalled());
        EXPECT_EQ(error.userText(), "The export stopped moving. Try again.");
    }
    EXPECT_TRUE(session->wasCancelled());
    EXPECT_EQ(log.count("Giving up an export: its progress stayed at 0.420000"), 1);
}

TEST_F(ExportSessionRunTest, ASessionThatNeverReportsGivesUpSixtySecondsAfterTheStart)
{
    runtime::test::LogCapture log;
    session->setState(Status::waiting, 0);
    auto handle = runtime::spawnOnMain([session = session, clock = clock, this]() {
        return VideoRenderer::runExportSession(session, QUrl::fromLocalFile(dir.filePath("x.mp4")), 60s, {}, clock);
    });
    runtime::test::drainEvents();
    // The scripted session turns to exporting when asked to export; keep it waiting.
    session->setState(Status::waiting, 0);
    // The fraction is 0 from the start, so the check at 6 s already counts as unchanged and the
    // tenth falls at 60 s, six seconds sooner than in the test above. The run is still going at
    // 59.9 s and over by 60.1 s.
    advance(59'900ms);
    EXPECT_FALSE(handle.isFinished());
    advance(200ms);
    ASSERT_TRUE(handle.isFinished());
    EXPECT_THROW(handle.get(), VideoRendererError);
    EXPECT_EQ(log.count("Giving up an export: its progress stayed at 0.000000"), 1);
}

TEST_F(ExportSessionRunTest, AFractionThatMovesEveryFiftySecondsKeepsTheExportAlive)
{
    auto handle = start();
    // The export lasts 300 s in all, five times the limit, which shows that the limit counts from
    // the last movement and not from the start.
    for (int step = 1; step <= 6; ++step) {
        session->setState(Status::exporting, 0.1 * step);
        advance(50s);
        ASSERT_FALSE(handle.isFinished()) << "after " << step * 50 << " s";
    }
    session->complete();
    runtime::test::runUntilDone(handle);
}

TEST_F(ExportSessionRunTest, CancellingTheCallerCancelsTheSessionPromptly)
{
    auto handle = start();
    session->setState(Status::exporting, 0.3);
    advance(1s);
    handle.cancel();
    runtime::test::drainEvents();
    ASSERT_TRUE(handle.isFinished());
    EXPECT_THROW(handle.get(), runtime::CancellationError);
    EXPECT_TRUE(session->wasCancelled());
    EXPECT_FALSE(QFile::exists(url.toLocalFile()));
}

TEST_F(ExportSessionRunTest, ACancelledCallerHearsTheEndOnlyOnceTheSessionHasStopped)
{
    // With this set, cancelling marks the session cancelled but its end comes only with
    // endCancelled().
    session->endsLate = true;
    auto handle = start();
    session->setState(Status::exporting, 0.3);
    advance(1s);
    handle.cancel();
    runtime::test::drainEvents();
    EXPECT_TRUE(session->wasCancelled());
    EXPECT_FALSE(handle.isFinished()); // the session's threads are still on their frame
    session->endCancelled();
    runtime::test::drainEvents();
    ASSERT_TRUE(handle.isFinished());
    EXPECT_THROW(handle.get(), runtime::CancellationError);
}

TEST_F(ExportSessionRunTest, AStalledSessionIsNotWaitedFor)
{
    session->endsLate = true;
    auto handle = start();
    session->setState(Status::exporting, 0.42);
    advance(70s);
    // Unlike a cancelled run, a stalled one ends while its session is still unfinished, since a
    // stuck session might never stop. The late end below then arrives after the run is over.
    ASSERT_TRUE(handle.isFinished());
    EXPECT_THROW(handle.get(), VideoRendererError);
    session->endCancelled();
    runtime::test::drainEvents();
}

TEST_F(ExportSessionRunTest, TheSessionsErrorPassesUnchangedAndALateCheckChangesNothing)
{
    auto handle = start();
    session->fail(std::make_exception_ptr(mediaexport::ExportError(mediaexport::ExportError::Code::cannotEncode, "x264")));
    runtime::test::drainEvents();
    ASSERT_TRUE(handle.isFinished());
    EXPECT_THROW(handle.get(), mediaexport::ExportError);

    session = ScriptedExportSession::make();
    auto succeeded = start();
    session->setState(Status::exporting, 0.9);
    session->complete();
    runtime::test::drainEvents();
    // Goes past the 66 s at which an unmoving 0.9 would count as a stall, so a watcher left over
    // from the finished run would show itself.
    advance(70s);
    EXPECT_NO_THROW(runtime::test::runUntilDone(succeeded));
}

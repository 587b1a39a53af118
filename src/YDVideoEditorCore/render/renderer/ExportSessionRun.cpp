// One run of an export session: progress relay, stall watch and cancellation.

#include "YDVideoEditorCore/audio/JobWaiters.h"
#include "YDVideoEditorCore/render/renderer/ExportLog.h"
#include "YDVideoEditorCore/render/renderer/VideoRenderer.h"

#include "platform/runtime/Logger.h"
#include "platform/runtime/Sleep.h"

namespace YDVideoEditorCore {

namespace {

using Relay = JobWaiters<double, void>;

// The session's state stream is sampled this often.
constexpr std::chrono::milliseconds stateInterval{100};
// The tenth unchanged check gives up.
constexpr int uncheckedLimit = 9;

runtime::Task<void> watchStates(std::shared_ptr<mediaexport::ExportSession> session, std::shared_ptr<Relay> relay,
                                std::shared_ptr<runtime::Clock> clock)
{
    for (;;) {
        try {
            co_await runtime::sleepFor(stateInterval, clock);
        } catch (const runtime::CancellationError&) {
            co_return;
        }
        const auto status = session->status();
        if (status == mediaexport::ExportSession::Status::exporting)
            relay->report(session->progress());
        else if (status == mediaexport::ExportSession::Status::completed ||
                 status == mediaexport::ExportSession::Status::failed ||
                 status == mediaexport::ExportSession::Status::cancelled)
            co_return;
    }
}

runtime::Task<void> exportAndFinish(std::shared_ptr<mediaexport::ExportSession> session, QUrl url,
                                    std::shared_ptr<Relay> relay, std::shared_ptr<runtime::Clock> clock)
{
    auto stateWatcher = runtime::spawn(runtime::requireCurrentTask().executor(),
                                       [session, relay, clock]() { return watchStates(session, relay, clock); });
    std::exception_ptr failure;
    try {
        co_await session->exportTo(url, mediaexport::ExportSession::fileTypeFor(url));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        relay->finishWithError(failure);
    else
        relay->finish();
    stateWatcher.cancel();
}

runtime::Task<void> watchForStall(std::shared_ptr<Relay> relay, runtime::Clock::Duration stallLimit,
                                  runtime::TaskHandle<void> exportTask, std::shared_ptr<runtime::Clock> clock)
{
    std::optional<double> lastSeen = relay->latestProgress();
    int unchanged = 0;
    const runtime::Clock::Duration interval = stallLimit / 10;
    for (;;) {
        try {
            co_await runtime::sleepUntil(clock->now() + interval, clock);
        } catch (const runtime::CancellationError&) {
            co_return;
        }
        const std::optional<double> latest = relay->latestProgress();
        if (latest != lastSeen) {
            unchanged = 0;
        } else if (unchanged >= uncheckedLimit) {
            exportLog().error("Giving up an export: its progress stayed at {}",
                              runtime::pub(QString::number(lastSeen.value_or(0), 'f', 6)));
            relay->finishWithError(std::make_exception_ptr(VideoRendererError::exportStalled()));
            exportTask.cancel();
            co_return;
        } else {
            ++unchanged;
        }
        lastSeen = latest;
    }
}

} // namespace

runtime::Task<void> VideoRenderer::runExportSession(std::shared_ptr<mediaexport::ExportSession> session, QUrl url,
                                                    runtime::Clock::Duration stallLimit, Progress progress,
                                                    std::shared_ptr<runtime::Clock> clock)
{
    auto relay = std::make_shared<Relay>();
    const QUuid waiter = QUuid::createUuid();
    relay->add(waiter, std::move(progress));

    const auto executor = runtime::requireCurrentTask().executor();
    auto exportTask =
        runtime::spawn(executor, [session, url, relay, clock]() { return exportAndFinish(session, url, relay, clock); });
    auto stallWatcher = runtime::spawn(executor, [relay, stallLimit, exportTask, clock]() {
        return watchForStall(relay, stallLimit, exportTask, clock);
    });

    std::exception_ptr failure;
    try {
        runtime::CancellationHandler onCancel([exportTask] { exportTask.cancel(); });
        co_await relay->wait(waiter);
    } catch (...) {
        failure = std::current_exception();
    }
    stallWatcher.cancel();
    if (!failure)
        co_return;
    // Cancelled by the caller: the session stops at its next frame, and its threads must
    // have ended before the caller hears the export is over. They draw with Qt, and an
    // application that quits next would tear Qt down under them. A stalled session may
    // never end, so a stall is not waited for.
    if (runtime::isCancelled() && !exportTask.isFinished()) {
        try {
            co_await exportTask.value();
        } catch (...) {
            // The caller's cancellation is what it hears.
        }
    }
    std::rethrow_exception(failure);
}

} // namespace YDVideoEditorCore

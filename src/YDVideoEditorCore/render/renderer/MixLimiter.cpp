/*
 * Pulls the mix chunk by chunk through the limiter into the file on the mix's own thread, while
 * the caller waits in a coroutine. The thread stamps the time of each written chunk, and a
 * watchdog task compares that stamp with the stall limit. Completion, errors, stalls and
 * cancellation all reach the caller through the shared waiters.
 */
#include "YDVideoEditorCore/render/renderer/MixLimiter.h"

#include "platform/runtime/Sleep.h"

#include <QUuid>

#include <algorithm>

namespace YDVideoEditorCore {

Mix::Mix(std::unique_ptr<AudioChunks> decoder, std::unique_ptr<CleanedFile> file, PeakLimiter limiter,
         std::shared_ptr<runtime::Clock> clock)
    : decoder(std::move(decoder)), file(std::move(file)), limiter(std::move(limiter)), clock(std::move(clock))
{
    // Starts the stall clock, so the first chunk also gets the full limit. The member is named
    // through this because the parameter has been moved from.
    setLastChunk(this->clock->now());
}

runtime::Clock::Instant Mix::lastChunk() const
{
    runtime::MutexLock lock(lastChunkMutex_);
    return lastChunk_;
}

void Mix::setLastChunk(runtime::Clock::Instant instant)
{
    runtime::MutexLock lock(lastChunkMutex_);
    lastChunk_ = instant;
}

runtime::Executor& Mix::thread()
{
    if (!thread_)
        thread_ = std::make_unique<runtime::ThreadExecutor>("MixLimiter");
    return *thread_;
}

void Mix::giveUp(std::exception_ptr error)
{
    // The waiters get the error before the flag is raised. In the other order the thread could see
    // the flag and report its own CancellationError first, hiding a stall.
    waiters->finishWithError(std::move(error));
    isGivenUp.store(true, std::memory_order_relaxed);
}

namespace MixLimiter {

void run(Mix& mix, std::int64_t totalFrames)
{
    const double total = static_cast<double>(std::max<std::int64_t>(totalFrames, 1));
    std::int64_t read = 0;
    auto chunk = mix.decoder->read(chunkFrames);
    while (chunk) {
        // Checked after each read and before the write, so a chunk that arrives after giving up is
        // dropped. The flag guards no other data, so relaxed order is enough.
        if (mix.isGivenUp.load(std::memory_order_relaxed))
            throw runtime::CancellationError();
        read += static_cast<std::int64_t>(frameCount(*chunk));
        mix.file->write(mix.limiter.process(*chunk));
        mix.setLastChunk(mix.clock->now());
        // With 120000 frames in total, a first chunk of 65536 reports about 0.55. The cap holds
        // progress at 1 if the decoder delivers more than expected.
        mix.waiters->report(std::min(static_cast<double>(read) / total, 1.0));
        chunk = mix.decoder->read(chunkFrames);
    }
    // Writes what the limiter still holds back; this must come before the file is closed.
    mix.file->write(mix.limiter.flush());
    mix.file->close();
}

namespace {

runtime::Task<void> watch(std::shared_ptr<Mix> mix, runtime::Clock::Duration stallLimit)
{
    // With a limit of 10 s the check runs about every second, so a stall is noticed roughly 10 to
    // 11 s after the last chunk.
    const runtime::Clock::Duration interval = stallLimit / 10;
    if (runtime::isCancelled())
        co_return;
    for (;;) {
        try {
            co_await runtime::sleepUntil(mix->clock->now() + interval, mix->clock);
        } catch (const runtime::CancellationError&) {
            // The check below still runs once.
        }
        if (mix->clock->now() - mix->lastChunk() > stallLimit) {
            mix->giveUp(std::make_exception_ptr(Stalled()));
            co_return;
        }
        if (runtime::isCancelled())
            co_return;
    }
}

} // namespace

runtime::Task<void> render(runtime::Clock::Duration stallLimit, std::shared_ptr<Mix> mix,
                           std::function<void(double)> progress, std::int64_t totalFrames)
{
    const QUuid id = QUuid::createUuid();
    // Registered before the job is queued, so no progress or outcome can come ahead of the waiter.
    mix->waiters->add(id, std::move(progress));

    mix->thread().enqueue([mix, totalFrames] {
        try {
            run(*mix, totalFrames);
            mix->waiters->finish();
        } catch (...) {
            // Errors are handed to the waiters here, so none escapes into the executor.
            mix->waiters->finishWithError(std::current_exception());
        }
    });

    auto watchdog = runtime::spawn(runtime::requireCurrentTask().executor(),
                                   [mix, stallLimit]() { return watch(mix, stallLimit); });
    try {
        runtime::CancellationHandler onCancel(
            [mix] { mix->giveUp(std::make_exception_ptr(runtime::CancellationError())); });
        co_await mix->waiters->wait(id);
    } catch (...) {
        // The watchdog holds the mix, so it is cancelled on both ways out.
        watchdog.cancel();
        throw;
    }
    watchdog.cancel();
}

} // namespace MixLimiter

} // namespace YDVideoEditorCore

#pragma once
// The export's pre-rendered mix: the composition's whole mixed audio pulled through the
// true-peak limiter into a cleaned-format file, on a dedicated thread "MixLimiter",
// with a watchdog that gives up when no chunk has been written for longer than the
// stall limit.
//
//   auto mix = std::make_shared<Mix>(std::move(decoder), std::move(file), PeakLimiter(2, 1));
//   co_await MixLimiter::render(10s, mix, [](double m) { ... }, totalFrames);
//
// Threads: the mix owns its thread, an executor that ends with the mix (never a thread
// of nobody's). The mix thread alone touches the decoder, the limiter and the file; it
// reports progress (called on that thread). The watchdog runs as a task on the caller's
// executor. `lastChunk` has its own lock, `isGivenUp` is an atomic flag; every outcome
// goes through the mix's JobWaiters, so the first of finished, stalled and cancelled
// wins and the others are dropped.
// Cancellation: cancelling the caller's task makes `render` throw CancellationError at
// once; the thread stops before its next chunk and leaves the file unfinished (the
// caller removes it). Failures: MixLimiter::Stalled, and the decoder's and the file's
// own errors, unchanged.

#include "YDVideoEditorCore/audio/AudioChunks.h"
#include "YDVideoEditorCore/audio/CleanedFile.h"
#include "YDVideoEditorCore/audio/JobWaiters.h"
#include "YDVideoEditorCore/audio/PeakLimiter.h"

#include "platform/media/AudioMix.h"
#include "platform/media/Composition.h"
#include "platform/media/MediaTime.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Task.h"
#include "platform/runtime/ThreadSafety.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace YDVideoEditorCore {

class Mix {
public:
    Mix(std::unique_ptr<AudioChunks> decoder, std::unique_ptr<CleanedFile> file, PeakLimiter limiter,
        std::shared_ptr<runtime::Clock> clock = runtime::continuousClock());

    std::unique_ptr<AudioChunks> decoder;
    std::unique_ptr<CleanedFile> file;
    PeakLimiter limiter;
    std::shared_ptr<runtime::Clock> clock;
    std::atomic<bool> isGivenUp{false};
    std::shared_ptr<JobWaiters<double, void>> waiters = std::make_shared<JobWaiters<double, void>>();

    runtime::Clock::Instant lastChunk() const;
    void setLastChunk(runtime::Clock::Instant instant);

    // Finishes every waiter with `error` and tells the thread to stop.
    void giveUp(std::exception_ptr error);

    // The mix's own thread "MixLimiter", made on first use. Its job holds the mix, so
    // a mix given up while its decoder is held up lives until the job ends, and the
    // thread then ends with it.
    runtime::Executor& thread();

private:
    std::unique_ptr<runtime::ThreadExecutor> thread_;
    mutable runtime::Mutex lastChunkMutex_;
    runtime::Clock::Instant lastChunk_ TOVO_GUARDED_BY(lastChunkMutex_);
};

namespace MixLimiter {

inline constexpr int chunkFrames = 65536;

// The mix wrote no chunk for longer than the stall limit.
class Stalled : public std::exception {
public:
    const char* what() const noexcept override { return "The mix stopped moving."; }
};

// Runs `mix` to its end on its own thread; returns when the file is complete and closed.
runtime::Task<void> render(runtime::Clock::Duration stallLimit, std::shared_ptr<Mix> mix,
                           std::function<void(double)> progress, std::int64_t totalFrames);

// The pulling loop of the mix thread (public so it can run without a thread in tests
// of its arithmetic).
void run(Mix& mix, std::int64_t totalFrames);

} // namespace MixLimiter

// The composition's audio tracks as `audioMix` plays them, from 0 for `duration`: 48 kHz
// float, two channels, pitch kept at other speeds. Throws AudioCleanerError::noAudio for a
// composition without audio tracks.
runtime::Task<std::unique_ptr<AudioChunks>> openMixDecoder(std::shared_ptr<const media::Composition> composition,
                                                           std::shared_ptr<const media::AudioMix> audioMix,
                                                           media::MediaTime duration);

} // namespace YDVideoEditorCore

/*
 * Passes capture buffers into the stream of the current run and measures how long that takes.
 * start puts a fresh Listening in place, consume feeds it under the lock, and stop takes it out
 * and reports its counts. Without a run, consume drops the buffer uncounted.
 */
#include "YDVideoCapture/voice/SpeechFeed.h"

#include <time.h>

namespace YDVideoCapture {

namespace {

double hostSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

} // namespace

SpeechFeed::Listening::Listening() : stream(kept) {}

void SpeechFeed::consume(const capture::AudioBuffer& buffer)
{
    // Taken before the lock, so a wait for the mutex counts in slowestConsume.
    const double arrival = hostSeconds();
    runtime::MutexLock lock(mutex_);
    if (!listening_)
        return;
    Listening& run = *listening_;
    if (!run.firstArrival)
        run.firstArrival = arrival;
    if (!buffer.samples || buffer.frames() == 0 || buffer.sampleRate <= 0) {
        ++run.dropped;
    } else if (run.stream.yield(buffer).droppedOlder) {
        ++run.dropped;
    }
    run.slowestConsume = std::max(run.slowestConsume, hostSeconds() - arrival);
}

runtime::AsyncChannel<capture::AudioBuffer> SpeechFeed::start()
{
    std::optional<Listening> previous;
    runtime::AsyncChannel<capture::AudioBuffer> stream{kept};
    {
        runtime::MutexLock lock(mutex_);
        previous = std::move(listening_);
        listening_.emplace();
        listening_->stream = stream;
    }
    // Finished after the lock is released, so consume does not wait for it.
    if (previous)
        previous->stream.finish();
    return stream;
}

SpeechFeed::RunReport SpeechFeed::stop()
{
    std::optional<Listening> run;
    {
        runtime::MutexLock lock(mutex_);
        run = std::move(listening_);
        // A moved-from optional still holds a value: without the reset isListening would stay
        // true.
        listening_.reset();
    }
    if (!run)
        return {};
    run->stream.finish();
    return {run->dropped, run->slowestConsume};
}

bool SpeechFeed::isListening() const
{
    runtime::MutexLock lock(mutex_);
    return listening_.has_value();
}

} // namespace YDVideoCapture

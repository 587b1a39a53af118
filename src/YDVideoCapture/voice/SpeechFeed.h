#pragma once
// The microphone sound that voice follow hears: the live session hands it every
// microphone buffer (on its output executor, after the takes had theirs) and, while a
// run listens, the feed passes them on in the capture's own format into a stream that
// keeps the newest 96 buffers, so a recognizer that falls behind never holds the
// capture up. Sound that arrives while nobody listens is ignored.
//
//   auto buffers = feed->start();            // ends any earlier run
//   while (auto buffer = co_await buffers.next()) recognize(*buffer);
//   feed->stop();
//
// Threads: `consume` on the capture's output executor, `start` and `stop` from any
// other thread; the run's state is locked only while it is touched.

#include "YDVideoCapture/session/CaptureFrameConsumer.h"
#include "platform/runtime/AsyncChannel.h"
#include "platform/runtime/ThreadSafety.h"

#include <cstdint>
#include <optional>

namespace YDVideoCapture {

class SpeechFeed final : public CaptureFrameConsumer {
public:
    static constexpr std::size_t kept = 96;

    struct Listening {
        Listening();
        runtime::AsyncChannel<capture::AudioBuffer> stream;
        // Buffers lost: not usable, or pushed out of the stream's buffer.
        std::int64_t dropped = 0;
        // The longest a buffer took from arrival to hand-over, seconds.
        double slowestConsume = 0;
        // When the run's first buffer arrived, host seconds.
        std::optional<double> firstArrival;
    };

    struct RunReport {
        std::int64_t dropped = 0;
        double slowestConsume = 0;
        bool operator==(const RunReport&) const = default;
    };

    void consume(const capture::AudioBuffer& buffer) override;
    // A new run, replacing (and ending) the one before.
    runtime::AsyncChannel<capture::AudioBuffer> start();
    // Ends the run; what it lost and its slowest hand-over (zeros without a run).
    RunReport stop();
    bool isListening() const;

private:
    mutable runtime::Mutex mutex_;
    std::optional<Listening> listening_ TOVO_GUARDED_BY(mutex_);
};

} // namespace YDVideoCapture

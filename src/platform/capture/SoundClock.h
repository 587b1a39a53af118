#pragma once
// SoundClock: the times of a device's sound buffers, handed over in order and without
// holes. A buffer's time measured as it is read wanders with the reader's waits (and
// the server's latency estimate), and a writer that places sound by its times fills a
// late buffer's gap with silence and drops an early one's overlap: on a busy computer
// the words came out chopped. So each buffer continues where the one before ended, by
// its count of frames, unless its measured time lies further than the tolerance from
// there (the stream stopped, a clock jump), or would put it later than it can have been
// heard (a device running ahead of this clock), when the line starts again from it.
//
//   SoundClock clock(48000);
//   const std::int64_t now = monotonicNanoseconds();
//   buffer.time = clock.place(now - latency, frames, now - duration);
//
// Not thread-safe: one stream's reader owns it.

#include <cstdint>
#include <limits>
#include <optional>

namespace capture {

class SoundClock {
public:
    static constexpr std::int64_t defaultTolerance = 50'000'000; // nanoseconds

    explicit SoundClock(int sampleRate, std::int64_t tolerance = defaultTolerance);

    // The time, in nanoseconds, of a buffer of `frames` frames measured at `measured`,
    // its first frame heard no later than `latest`.
    std::int64_t place(std::int64_t measured, std::int64_t frames,
                       std::int64_t latest = std::numeric_limits<std::int64_t>::max());

private:
    int rate_;
    std::int64_t tolerance_;
    std::optional<std::int64_t> start_;
    std::int64_t frames_ = 0; // since `start_`
};

} // namespace capture

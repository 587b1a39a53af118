/*
 * Carries a sound stream's times forward by counting frames from an anchor, and takes a new anchor
 * when count and measurement part too far.
 */
#include "platform/capture/SoundClock.h"

#include <algorithm>
#include <cstdlib>

namespace capture {

SoundClock::SoundClock(int sampleRate, std::int64_t tolerance) : rate_(std::max(sampleRate, 1)), tolerance_(tolerance) {}

std::int64_t SoundClock::place(std::int64_t measured, std::int64_t frames, std::int64_t latest)
{
    // 72000 frames at 48000 Hz give 1 s plus 24000 * 1e9 / 48000, so 1.5 s.
    if (start_) {
        // Whole seconds apart from the rest, so that hours of frames stay exact.
        const std::int64_t expected =
            *start_ + frames_ / rate_ * 1'000'000'000 + frames_ % rate_ * 1'000'000'000 / rate_;
        if (std::llabs(measured - expected) <= tolerance_ && expected <= latest) {
            frames_ += std::max<std::int64_t>(frames, 0);
            return expected;
        }
    }
    start_ = std::min(measured, latest);
    frames_ = std::max<std::int64_t>(frames, 0);
    return *start_;
}

} // namespace capture

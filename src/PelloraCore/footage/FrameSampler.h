#pragma once
// Still frames of a video as small JPEG images with their times, for the service's
// visual search: one frame every `spacingMs`, upright and fitting `longSide`, taken from
// within 250 ms of its time; a frame that looks almost like the last one kept (a 64-bit
// difference hash on a 9 × 8 grey picture, at most `nearDuplicateBits` bits apart) is
// skipped unless `keepAfterMs` have passed; each JPEG is made at quality 70, then 40,
// and dropped when still above `maximumJPEGBytes`; sampling stops at `limit` frames.
//
//   const auto frames = co_await FrameSampler(FrameSampler::Rules::standard()).sample(url);
//
// A plain value; `sample` runs off the main thread (several files at once are fine). It
// throws only when the video's duration cannot be read (media::MediaError) or when the
// awaiting task is cancelled (checked before every frame).

#include "platform/runtime/Task.h"

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QUrl>

namespace PelloraCore {

struct SampledFrame {
    std::int64_t atMs = 0; // the requested time
    QByteArray jpeg;

    bool operator==(const SampledFrame&) const = default;
};

class FrameSampler {
public:
    struct Rules {
        std::int64_t spacingMs = 2000; // above 0
        int longSide = 640;
        std::optional<int> nearDuplicateBits = 6; // none: no frame counts as a duplicate
        std::int64_t keepAfterMs = 10000;
        std::size_t limit = 300; // at least 1
        std::int64_t maximumJPEGBytes = 262144;

        static const Rules& standard();
        bool operator==(const Rules&) const = default;
    };

    explicit FrameSampler(Rules rules = Rules::standard()) : rules(rules) {}

    runtime::Task<std::vector<SampledFrame>> sample(QUrl video) const;

    // Bits of a 9 × 8 grey picture: 1 where a pixel is brighter than its right
    // neighbour, the top row's first comparison in the highest bit.
    static std::uint64_t differenceHash(const QImage& image);
    // JPEG at quality 70, else 40; none when both are above `maximumBytes`.
    static std::optional<QByteArray> encodeJPEG(const QImage& image, std::int64_t maximumBytes);

    Rules rules;

private:
    static runtime::Task<std::vector<SampledFrame>> sampleWith(Rules rules, QUrl video);
};

} // namespace PelloraCore

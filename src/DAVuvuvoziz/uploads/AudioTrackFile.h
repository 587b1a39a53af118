#pragma once
// The audio-track file of a take: its audio copied unchanged when it is already AAC and
// small enough, else encoded again as 48 kHz mono AAC at the highest ladder rate that
// fits the service's size limit; nothing when the take has no audio, is too long, or
// the result does not fit. A take's limits (`forTakes`) allow any length the ladder's
// lowest rate fits into the size, so a long take's sound goes too (45 minutes at
// 24 kbit/s in 10 MiB); a reference keeps the contract's 1800 s.
//
//   AudioTrackFile file = AudioTrackFile::forTakes(10485760);
//   std::optional<AudioTrackFile::Kind> kind = co_await file.make(movie, destination);
//
// make() runs on the thread pool and resumes the caller on its own executor; it never
// throws, and leaves the destination holding the returned kind's file or nothing.
// Cancelling the calling task stops an encode and gives none.

#include "platform/runtime/Task.h"

#include <cstdint>
#include <optional>

#include <QString>
#include <QUrl>

namespace DAVuvuvoziz {

struct AudioTrackFile {
    enum class Kind { copied, encoded };

    std::int64_t maxBytes = 0;
    std::int64_t maxSeconds = 0;

    runtime::Task<std::optional<Kind>> make(QUrl source, QUrl destination) const;

    // The ladder's lowest rate, in bit/s.
    static constexpr int lowestBitRate = 16000;

    // 64000, 56000, 48000, 40000, 32000, 24000 or 16000 bit/s: the first whose bytes fit
    // seven eighths of maxBytes, else the lowest.
    static int encoderBitRate(double durationSeconds, std::int64_t maxBytes);
    // `maxBytes`, and as `maxSeconds` one more than the longest whole length whose sound
    // fits seven eighths of it at the lowest rate.
    static AudioTrackFile forTakes(std::int64_t maxBytes);
    // AAC whose estimated size (duration × rate ÷ 8) fits maxBytes.
    static bool canCopy(bool isAAC, std::int64_t estimatedBitRate, double durationSeconds, std::int64_t maxBytes);

    friend bool operator==(const AudioTrackFile&, const AudioTrackFile&) = default;
};

QString toRaw(AudioTrackFile::Kind kind);
std::optional<AudioTrackFile::Kind> audioTrackKindFromRaw(const QString& raw);

} // namespace DAVuvuvoziz

#pragma once
// The coarse loudness outline of a source's audio (a fixed number of peak values per
// second, each 0...1), and the sampler that reads and keeps one per source.
//
//   auto sampler = WaveformSampler::create(50);
//   Waveform waveform = co_await sampler->cachedWaveform(sourceID, asset);
//   std::span<const float> visible = waveform.slice(12.0, 18.5);
//   Waveform take = co_await WaveformSampler::waveform(asset, 30);   // no cache
//
// Peak k stands for k / samplesPerSecond seconds of the source: the sound is laid out on
// its own timeline (a late start or a gap reads as silence, sound before zero is left
// out); a track whose timeline passes the longest take (`runtime::longestTakeSeconds`) is
// refused (cannotRead).
//
// The sampler is a serial worker: its maps are touched only on its own serial
// executor. Reading decodes the audio to 8 kHz mono 16-bit samples on the thread pool,
// in a task of its own that its callers' cancellation does not stop; concurrent calls
// for one source share one reading, and a finished waveform is kept for the sampler's
// life (a failed reading is not, so the next call retries).
// Failures: WaveformError (cannotRead), the asset's and the decoder's errors.

#include "platform/media/Asset.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Task.h"

#include <QHash>
#include <QUuid>

#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <vector>

namespace YDVideoEditorCore {

struct Waveform {
    int samplesPerSecond = 0;
    // Each the largest sample magnitude of its stretch divided by 32767.
    std::vector<float> peaks;

    // The peaks covering start ... end seconds (a view into `peaks`); empty for an end
    // before the start or times that are not finite numbers.
    std::span<const float> slice(double start, double end) const;

    bool operator==(const Waveform&) const = default;
};

class WaveformError : public std::exception {
public:
    enum class Code {
        // The audio cannot be set up for reading, or the reader failed without an error.
        cannotRead,
    };
    explicit WaveformError(Code code = Code::cannotRead) : code_(code) {}
    Code code() const { return code_; }
    const char* what() const noexcept override { return "cannotRead"; }

private:
    Code code_;
};

// The reduction of 16-bit samples to peaks: the largest magnitude of every
// `samplesPerPeak` samples (-32768 counts as 32767) over 32767, stretches running on
// across buffers; `finish` adds the peak of a last, shorter stretch.
class PeakReducer {
public:
    explicit PeakReducer(int samplesPerPeak) : samplesPerPeak_(samplesPerPeak > 0 ? samplesPerPeak : 1) {}
    // 8000 / samples per second (at least 1) up to 8000 per second; 1 above.
    static int samplesPerPeak(int samplesPerSecond);

    void add(std::span<const std::int16_t> samples, std::vector<float>& peaks);
    // `count` samples of silence, without making them.
    void addSilence(std::int64_t count, std::vector<float>& peaks);
    void finish(std::vector<float>& peaks);

private:
    int samplesPerPeak_;
    int peak_ = 0;
    int inStretch_ = 0;
};

class WaveformSampler : public std::enable_shared_from_this<WaveformSampler> {
    struct Private {};

public:
    static std::shared_ptr<WaveformSampler> create(int samplesPerSecond);
    WaveformSampler(Private, int samplesPerSecond);

    int samplesPerSecond() const { return samplesPerSecond_; }

    runtime::Task<Waveform> cachedWaveform(QUuid source, std::shared_ptr<media::Asset> asset);
    // The reading itself: no cache. A source without audio gives no peaks.
    static runtime::Task<Waveform> waveform(std::shared_ptr<media::Asset> asset, int samplesPerSecond);

private:
    int samplesPerSecond_;
    std::shared_ptr<runtime::SerialExecutor> worker_;
    QHash<QUuid, Waveform> cache_;
    QHash<QUuid, runtime::TaskHandle<Waveform>> running_;
};

} // namespace YDVideoEditorCore

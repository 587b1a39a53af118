#include "YDVideoEditorCore/cutout/Waveform.h"

#include "platform/audio/AudioTrackReader.h"
#include "platform/runtime/LongestTake.h"

#include <algorithm>
#include <cmath>

namespace YDVideoEditorCore {

namespace {

constexpr int kReadingRate = 8000;
// No take's sound runs longer than the longest take, in samples at the reading rate.
constexpr std::int64_t kLongestTimeline = runtime::longestTakeSeconds * kReadingRate;

// Times × rate as whole peak indexes, or none when they do not fit.
bool fitsIndex(double value) { return std::isfinite(value) && std::abs(value) < 9.0e18; }

} // namespace

std::span<const float> Waveform::slice(double start, double end) const
{
    const double firstValue = std::trunc(start * samplesPerSecond);
    const double lastValue = std::ceil(end * samplesPerSecond);
    if (!fitsIndex(firstValue) || !fitsIndex(lastValue))
        return {};
    const auto count = static_cast<std::int64_t>(peaks.size());
    const std::int64_t lower = std::clamp<std::int64_t>(static_cast<std::int64_t>(firstValue), 0, count);
    const std::int64_t upper = std::min<std::int64_t>(static_cast<std::int64_t>(lastValue), count);
    return std::span<const float>(peaks).subspan(static_cast<std::size_t>(lower),
                                                 static_cast<std::size_t>(std::max(lower, upper) - lower));
}

int PeakReducer::samplesPerPeak(int samplesPerSecond)
{
    return samplesPerSecond > 0 && samplesPerSecond <= kReadingRate ? std::max(kReadingRate / samplesPerSecond, 1) : 1;
}

void PeakReducer::add(std::span<const std::int16_t> samples, std::vector<float>& peaks)
{
    for (const std::int16_t sample : samples) {
        const int magnitude = sample == -32768 ? 32767 : std::abs(static_cast<int>(sample));
        peak_ = std::max(peak_, magnitude);
        if (++inStretch_ == samplesPerPeak_) {
            peaks.push_back(static_cast<float>(peak_ / 32767.0));
            peak_ = 0;
            inStretch_ = 0;
        }
    }
}

void PeakReducer::addSilence(std::int64_t count, std::vector<float>& peaks)
{
    while (count > 0) {
        const std::int64_t now = std::min<std::int64_t>(count, samplesPerPeak_ - inStretch_);
        inStretch_ += static_cast<int>(now);
        count -= now;
        if (inStretch_ == samplesPerPeak_) {
            peaks.push_back(static_cast<float>(peak_ / 32767.0));
            peak_ = 0;
            inStretch_ = 0;
        }
    }
}

void PeakReducer::finish(std::vector<float>& peaks)
{
    if (inStretch_ > 0)
        peaks.push_back(static_cast<float>(peak_ / 32767.0));
    peak_ = 0;
    inStretch_ = 0;
}

std::shared_ptr<WaveformSampler> WaveformSampler::create(int samplesPerSecond)
{
    return std::make_shared<WaveformSampler>(Private{}, samplesPerSecond);
}

WaveformSampler::WaveformSampler(Private, int samplesPerSecond)
    : samplesPerSecond_(samplesPerSecond), worker_(runtime::SerialExecutor::create("YDVideoEditorCore.WaveformSampler"))
{
}

runtime::Task<Waveform> WaveformSampler::cachedWaveform(QUuid source, std::shared_ptr<media::Asset> asset)
{
    auto self = shared_from_this();
    co_await runtime::resumeOn(worker_);
    if (const auto cached = cache_.constFind(source); cached != cache_.constEnd())
        co_return cached.value();
    if (const auto running = running_.constFind(source); running != running_.constEnd()) {
        const runtime::TaskHandle<Waveform> task = running.value();
        co_return co_await task.value();
    }
    const int rate = samplesPerSecond_;
    // Its own task: a caller's cancellation does not stop the reading.
    auto task = runtime::spawn(runtime::threadPoolExecutor(), [asset, rate]() { return waveform(asset, rate); });
    running_.insert(source, task);
    std::exception_ptr failed;
    Waveform result;
    try {
        result = co_await task.value();
    } catch (...) {
        failed = std::current_exception();
    }
    running_.remove(source);
    if (failed)
        std::rethrow_exception(failed);
    cache_.insert(source, result);
    co_return result;
}

runtime::Task<Waveform> WaveformSampler::waveform(std::shared_ptr<media::Asset> asset, int samplesPerSecond)
{
    Waveform result;
    result.samplesPerSecond = samplesPerSecond;
    const auto tracks = co_await asset->loadTracks(media::MediaType::audio);
    if (tracks.empty())
        co_return result;
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    audio::AudioTrackReader reader(*tracks.front());
    if (!reader.setOutput(1, kReadingRate))
        throw WaveformError();
    try {
        reader.startReading();
    } catch (...) {
        throw WaveformError();
    }
    PeakReducer reducer(PeakReducer::samplesPerPeak(samplesPerSecond));
    std::vector<std::int16_t> samples;
    std::int64_t laidOut = 0; // samples of the source's timeline so far
    for (;;) {
        runtime::checkCancellation();
        auto buffer = reader.copyNextSampleBuffer();
        if (!buffer)
            break;
        const auto placed = audio::placeBuffer(*buffer, 1, kReadingRate, laidOut);
        const auto kept = std::span<const float>(buffer->samples).subspan(placed.dropped);
        if (placed.silence > kLongestTimeline - laidOut - static_cast<std::int64_t>(kept.size())) {
            reader.cancelReading();
            throw WaveformError();
        }
        reducer.addSilence(placed.silence, result.peaks);
        // The decoder's float samples as the 16-bit samples they stand for.
        samples.resize(kept.size());
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<std::int16_t>(
                std::clamp(std::lrint(static_cast<double>(kept[i]) * 32768.0), -32768L, 32767L));
        reducer.add(samples, result.peaks);
        laidOut += placed.silence + static_cast<std::int64_t>(kept.size());
    }
    reducer.finish(result.peaks);
    if (reader.status() == audio::AudioTrackReader::Status::failed) {
        if (const auto error = reader.error())
            std::rethrow_exception(error);
        throw WaveformError();
    }
    if (reader.status() == audio::AudioTrackReader::Status::cancelled)
        throw runtime::CancellationError();
    co_return result;
}

} // namespace YDVideoEditorCore

#include "YDVideoEditorCore/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace YDVideoEditorCore {

namespace {

constexpr int taps = 12;

// Sliding maximum of width 12: out[i] = max(in[i ... i + 11]) for i < in.size() - 11.
std::vector<float> slidingMaximum12(const std::vector<float>& in)
{
    const std::size_t n = in.size() >= taps - 1 ? in.size() - (taps - 1) : 0;
    std::vector<float> w2(in.size()), w4(in.size()), w8(in.size());
    for (std::size_t i = 0; i + 1 < in.size(); ++i)
        w2[i] = std::max(in[i], in[i + 1]);
    for (std::size_t i = 0; i + 3 < in.size(); ++i)
        w4[i] = std::max(w2[i], w2[i + 2]);
    for (std::size_t i = 0; i + 7 < in.size(); ++i)
        w8[i] = std::max(w4[i], w4[i + 4]);
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = std::max(w8[i], w4[i + 8]);
    return out;
}

} // namespace

const PeakLimiter::Interpolator& PeakLimiter::interpolator()
{
    static const Interpolator table = [] {
        Interpolator built{};
        const auto h = [](double x) {
            if (x == 0)
                return 1.0;
            const double px = std::numbers::pi * x;
            return std::sin(px) / px * (0.5 + 0.5 * std::cos(px / 6.0));
        };
        built.worstCaseGain = 0;
        for (int j = 1; j <= 3; ++j) {
            std::array<double, taps> values{};
            double sum = 0;
            for (int k = 0; k < taps; ++k) {
                values[std::size_t(k)] = h(j / 4.0 + 5 - k);
                sum += values[std::size_t(k)];
            }
            float absolute = 0;
            for (int k = 0; k < taps; ++k) {
                const auto tap = float(values[std::size_t(k)] / sum);
                built.phases[std::size_t(j - 1)][std::size_t(k)] = tap;
                absolute += std::fabs(tap);
            }
            built.worstCaseGain = std::max(built.worstCaseGain, absolute);
        }
        return built;
    }();
    return table;
}

PeakLimiter::PeakLimiter(int channels, float gain)
    : channels_(std::max(channels, 1)), gain_(gain), ceiling_(float(std::pow(10.0, -1.5 / 20.0))),
      release_(float(1.0 - std::exp(-1.0 / 3840.0))),
      recent_(std::size_t(channels_), std::vector<float>(history, 0.0f)),
      recentStretches_(history, 0.0f), waiting_(std::size_t(channels_))
{
    safe_ = ceiling_ / (interpolator().worstCaseGain * gain_);
    queue_.fill(Entry{0, 1.0f});
    minimums_.fill(1.0f);
}

AudioChunk PeakLimiter::process(const AudioChunk& chunk)
{
    const std::size_t n = frameCount(chunk);
    if (chunk.empty() || n == 0 || chunk.size() < std::size_t(channels_))
        return AudioChunk(std::size_t(channels_));

    // Every channel with its 11-sample history in front, and their largest magnitudes.
    std::vector<std::vector<float>> extended(static_cast<std::size_t>(channels_));
    std::vector<float> peaks(n + history, 0.0f);
    for (std::size_t c = 0; c < extended.size(); ++c) {
        auto& ext = extended[c];
        ext.reserve(n + history);
        ext.insert(ext.end(), recent_[c].begin(), recent_[c].end());
        ext.insert(ext.end(), chunk[c].begin(), chunk[c].end());
        for (std::size_t p = 0; p < ext.size(); ++p)
            peaks[p] = std::max(peaks[p], std::fabs(ext[p]));
        recent_[c].assign(ext.end() - history, ext.end());
        waiting_[c].insert(waiting_[c].end(), chunk[c].begin(), chunk[c].end());
    }

    // A bound on the true peak at each new position; the true peak where the bound
    // could reach the ceiling.
    std::vector<float> estimates = slidingMaximum12(peaks);
    const auto& phases = interpolator().phases;
    for (std::size_t i = 0; i < n; ++i) {
        if (estimates[i] <= safe_)
            continue;
        float peak = 0;
        for (const auto& ext : extended) {
            const float* x = ext.data() + i;
            peak = std::max(peak, std::fabs(x[5]));
            for (const auto& phase : phases) {
                float sum = 0;
                for (int k = 0; k < taps; ++k)
                    sum += phase[std::size_t(k)] * x[k];
                peak = std::max(peak, std::fabs(sum));
            }
        }
        estimates[i] = peak;
    }

    std::vector<float> stretchInput;
    stretchInput.reserve(history + n);
    stretchInput.insert(stretchInput.end(), recentStretches_.begin(), recentStretches_.end());
    stretchInput.insert(stretchInput.end(), estimates.begin(), estimates.end());
    recentStretches_.assign(stretchInput.end() - history, stretchInput.end());
    const std::vector<float> stretches = slidingMaximum12(stretchInput);

    std::vector<float> gains;
    gains.reserve(n);
    for (const float peak : stretches) {
        ++received_;
        // The first 11 values belong to the zero history.
        if (received_ < history + 1)
            continue;
        const float level = peak * gain_;
        push(level > ceiling_ ? ceiling_ / level : 1.0f, gains);
    }
    return apply(gains);
}

void PeakLimiter::push(float needed, std::vector<float>& gains)
{
    while (tail_ != head_) {
        const int back = (tail_ + queueCapacity - 1) % queueCapacity;
        if (queue_[std::size_t(back)].value < needed)
            break;
        tail_ = back;
    }
    queue_[std::size_t(tail_)] = Entry{index_, needed};
    tail_ = (tail_ + 1) % queueCapacity;

    const std::int64_t windowStart = index_ - span + 1;
    ++index_;
    if (length_ && windowStart >= *length_)
        return;
    while (queue_[std::size_t(head_)].index < windowStart)
        head_ = (head_ + 1) % queueCapacity;
    const float minimum = queue_[std::size_t(head_)].value;

    // The minima of the windows that start before the stream are kept too, so that a
    // peak in the first 240 samples is ramped into like any other.
    float& slot = minimums_[std::size_t(((windowStart % span) + span) % span)];
    sum_ += double(minimum) - double(slot);
    slot = minimum;
    if (windowStart < 0)
        return;

    // The mean of the last 240 window minima: every one of those windows covers this
    // sample, so the mean never lets it exceed the ceiling, and it falls linearly over
    // the 240 samples before a peak. (Taking the smaller of the mean and the newest
    // minimum would drop the gain in one step 240 samples early instead.) The sum is
    // kept in double, where adding and removing these floats is exact.
    const auto limit = float(sum_ / span);
    if (limit < current_)
        current_ = limit;
    else
        current_ += release_ * (limit - current_);
    gains.push_back(current_ * gain_);
}

AudioChunk PeakLimiter::apply(const std::vector<float>& gains)
{
    AudioChunk out(static_cast<std::size_t>(channels_));
    for (std::size_t c = 0; c < out.size(); ++c) {
        auto& waiting = waiting_[c];
        const std::size_t count = std::min(gains.size(), waiting.size());
        out[c].resize(count);
        for (std::size_t i = 0; i < count; ++i)
            out[c][i] = waiting[i] * gains[i];
        waiting.erase(waiting.begin(), waiting.begin() + std::ptrdiff_t(count));
    }
    return out;
}

AudioChunk PeakLimiter::flush()
{
    if (length_)
        return AudioChunk(std::size_t(channels_));
    length_ = received_;
    AudioChunk result = process(AudioChunk(std::size_t(channels_), std::vector<float>(history, 0.0f)));
    std::vector<float> gains;
    for (int i = 0; i < span - 1; ++i)
        push(1.0f, gains);
    const AudioChunk rest = apply(gains);
    for (std::size_t c = 0; c < result.size(); ++c)
        result[c].insert(result[c].end(), rest[c].begin(), rest[c].end());
    return result;
}

} // namespace YDVideoEditorCore

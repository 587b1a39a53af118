#include "YDVideoEditorCore/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace YDVideoEditorCore {

namespace {

// Sliding maximum: out[i] = max(in[i ... i + width - 1]) for i + width <= in.size(),
// built from windows of doubling widths.
std::vector<float> slidingMaximum(const std::vector<float>& in, std::size_t width)
{
    const std::size_t n = in.size() >= width ? in.size() - width + 1 : 0;
    std::vector<float> out(n, 0.0f);
    std::vector<float> level(in); // level[i]: the maximum of in[i ... i + size - 1]
    std::size_t offset = 0;
    for (std::size_t size = 1;; size *= 2) {
        if (width & size) {
            for (std::size_t i = 0; i < n; ++i)
                out[i] = std::max(out[i], level[i + offset]);
            offset += size;
        }
        if (size * 2 > width)
            break;
        for (std::size_t i = 0; i + size < level.size(); ++i)
            level[i] = std::max(level[i], level[i + size]);
    }
    return out;
}

// The zeroth-order modified Bessel function, for the Kaiser window.
double besselI0(double x)
{
    double sum = 1, term = 1;
    for (int k = 1; k < 60; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

} // namespace

const PeakLimiter::Interpolator& PeakLimiter::interpolator()
{
    static const Interpolator table = [] {
        constexpr double beta = 8.0;
        constexpr double half = taps / 2;
        const auto h = [&](double x) {
            const double r = x / half;
            const double window = std::fabs(r) < 1 ? besselI0(beta * std::sqrt(1 - r * r)) / besselI0(beta) : 0.0;
            if (x == 0)
                return window;
            const double px = std::numbers::pi * x;
            return std::sin(px) / px * window;
        };
        Interpolator built{};
        built.worstCaseGain = 1;
        for (int j = 1; j < oversampling; ++j) {
            std::array<double, taps> values{};
            double sum = 0;
            for (int k = 0; k < taps; ++k) {
                values[std::size_t(k)] = h(double(j) / oversampling + (half - 1) - k);
                sum += values[std::size_t(k)];
            }
            float absolute = 0;
            for (int k = 0; k < taps; ++k) {
                const auto tap = float(values[std::size_t(k)] / sum);
                built.phases[std::size_t(j - 1)][std::size_t(k)] = tap;
                built.lanes[std::size_t(k)][std::size_t(j - 1)] = tap;
                absolute += std::fabs(tap);
            }
            built.worstCaseGain = std::max(built.worstCaseGain, absolute);
        }
        built.lanes[std::size_t(half - 1)][oversampling - 1] = 1.0f;
        return built;
    }();
    return table;
}

PeakLimiter::PeakLimiter(int channels, float gain)
    : channels_(std::max(channels, 1)), gain_(gain), ceiling_(float(std::pow(10.0, -1.5 / 20.0))),
      held_(float(std::pow(10.0, (-1.5 - margin) / 20.0))), release_(float(1.0 - std::exp(-1.0 / 3840.0))),
      recent_(std::size_t(channels_), std::vector<float>(history, 0.0f)),
      recentStretches_(stretch - 1, 0.0f), waiting_(std::size_t(channels_))
{
    safe_ = held_ / (interpolator().worstCaseGain * gain_);
    queue_.fill(Entry{0, 1.0f});
    minimums_.fill(1.0f);
}

AudioChunk PeakLimiter::process(const AudioChunk& chunk)
{
    const std::size_t n = frameCount(chunk);
    if (chunk.empty() || n == 0 || chunk.size() < std::size_t(channels_))
        return AudioChunk(std::size_t(channels_));

    // Every channel with its history in front, and their largest magnitudes.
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
    // could reach the ceiling: all eight points of a window in one pass over its taps.
    std::vector<float> estimates = slidingMaximum(peaks, taps);
    const auto& lanes = interpolator().lanes;
    for (std::size_t i = 0; i < n; ++i) {
        if (estimates[i] <= safe_)
            continue;
        float peak = 0;
        for (const auto& ext : extended) {
            const float* x = ext.data() + i;
            std::array<float, oversampling> points{};
            for (std::size_t k = 0; k < std::size_t(taps); ++k) {
                const auto& lane = lanes[k];
                for (std::size_t p = 0; p < std::size_t(oversampling); ++p)
                    points[p] += lane[p] * x[k];
            }
            for (const float point : points)
                peak = std::max(peak, std::fabs(point));
        }
        estimates[i] = peak;
    }

    std::vector<float> stretchInput;
    stretchInput.reserve(recentStretches_.size() + n);
    stretchInput.insert(stretchInput.end(), recentStretches_.begin(), recentStretches_.end());
    stretchInput.insert(stretchInput.end(), estimates.begin(), estimates.end());
    recentStretches_.assign(stretchInput.end() - (stretch - 1), stretchInput.end());
    const std::vector<float> stretches = slidingMaximum(stretchInput, stretch);

    std::vector<float> gains;
    gains.reserve(n);
    for (const float peak : stretches) {
        ++received_;
        if (received_ < dropped + 1)
            continue;
        const float level = peak * gain_;
        push(level > held_ ? held_ / level : 1.0f, gains);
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
    AudioChunk result = process(AudioChunk(std::size_t(channels_), std::vector<float>(dropped, 0.0f)));
    std::vector<float> gains;
    for (int i = 0; i < span - 1; ++i)
        push(1.0f, gains);
    const AudioChunk rest = apply(gains);
    for (std::size_t c = 0; c < result.size(); ++c)
        result[c].insert(result[c].end(), rest[c].begin(), rest[c].end());
    return result;
}

} // namespace YDVideoEditorCore

#include "YDVideoEditorCore/audio/LoudnessMeter.h"

#include <algorithm>
#include <cmath>

namespace YDVideoEditorCore {

namespace {

double loudnessOf(double meanSquare) { return 10.0 * std::log10(std::max(meanSquare, 1e-20)) - 0.691; }

double weightOf(LoudnessMeter::Channel channel)
{
    switch (channel) {
    case LoudnessMeter::Channel::mono:
        return 2.0;
    case LoudnessMeter::Channel::left:
    case LoudnessMeter::Channel::right:
    case LoudnessMeter::Channel::centre:
        return 1.0;
    case LoudnessMeter::Channel::lowFrequency:
        return 0.0;
    case LoudnessMeter::Channel::surround:
        return 1.41;
    }
    return 1.0;
}

} // namespace

std::vector<LoudnessMeter::Channel> LoudnessMeter::layout(int channels)
{
    using enum Channel;
    switch (channels) {
    case 1:
        return {mono};
    case 2:
        return {left, right};
    case 3:
        return {left, right, centre};
    case 4:
        return {left, right, surround, surround};
    case 5:
        return {left, right, centre, surround, surround};
    default:
        break;
    }
    if (channels <= 0)
        return {};
    std::vector<Channel> layout = {left, right, centre, lowFrequency};
    layout.resize(std::size_t(channels), surround);
    return layout;
}

std::optional<LoudnessMeter> LoudnessMeter::make(int channels, double sampleRate)
{
    return make(layout(channels), sampleRate);
}

std::optional<LoudnessMeter> LoudnessMeter::make(std::vector<Channel> layout, double sampleRate)
{
    if (layout.empty() || !(sampleRate > 0) || !std::isfinite(sampleRate))
        return std::nullopt;
    return LoudnessMeter(layout, sampleRate);
}

LoudnessMeter::LoudnessMeter(const std::vector<Channel>& layout, double sampleRate)
    : step_(std::max(1, int(std::round(sampleRate * 0.1)))), pending_(layout.size()), parts_(layout.size())
{
    for (const Channel channel : layout)
        weights_.push_back(weightOf(channel));
    // The high-shelf pre-filter, then the high-pass, for this rate.
    Section shelf{};
    {
        const double k = std::tan(5284.078578647628 / sampleRate);
        const double q = 0.7071752369554196;
        const double vh = 1.5848647011308556;
        const double vb = 1.2587209302325617;
        const double a0 = 1 + k / q + k * k;
        shelf.b0 = float((vh + vb * k / q + k * k) / a0);
        shelf.b1 = float(2 * (k * k - vh) / a0);
        shelf.b2 = float((vh - vb * k / q + k * k) / a0);
        shelf.a1 = float(2 * (k * k - 1) / a0);
        shelf.a2 = float((1 - k / q + k * k) / a0);
    }
    Section highPass{};
    {
        const double k = std::tan(119.8061151453059 / sampleRate);
        const double q = 0.5003270373238773;
        const double a0 = 1 + k / q + k * k;
        highPass.b0 = 1;
        highPass.b1 = -2;
        highPass.b2 = 1;
        highPass.a1 = float(2 * (k * k - 1) / a0);
        highPass.a2 = float((1 - k / q + k * k) / a0);
    }
    filters_.assign(layout.size(), Filter{{shelf, highPass}});
}

void LoudnessMeter::Filter::run(float* samples, std::size_t count)
{
    for (Section& s : sections) {
        for (std::size_t i = 0; i < count; ++i) {
            const float x = samples[i];
            const float y = s.b0 * x + s.b1 * s.x1 + s.b2 * s.x2 - s.a1 * s.y1 - s.a2 * s.y2;
            s.x2 = s.x1;
            s.x1 = x;
            s.y2 = s.y1;
            s.y1 = y;
            samples[i] = y;
        }
    }
}

double LoudnessMeter::part(std::size_t channel, float* samples, std::size_t count)
{
    filters_[channel].run(samples, count);
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    return count ? sum / double(count) : 0.0;
}

void LoudnessMeter::add(const AudioChunk& chunk)
{
    frames_ += std::int64_t(frameCount(chunk));
    const std::size_t step = std::size_t(step_);
    for (std::size_t c = 0; c < pending_.size() && c < chunk.size(); ++c) {
        auto& pending = pending_[c];
        pending.insert(pending.end(), chunk[c].begin(), chunk[c].end());
        std::size_t read = 0;
        for (; pending.size() - read >= step; read += step)
            parts_[c].push_back(part(c, pending.data() + read, step));
        pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(read));
    }
}

std::optional<double> LoudnessMeter::integrated()
{
    if (frames_ <= 0)
        return std::nullopt;
    for (std::size_t c = 0; c < parts_.size(); ++c) {
        if (parts_[c].empty())
            parts_[c].push_back(part(c, pending_[c].data(), pending_[c].size()));
    }
    std::size_t m = parts_.front().size();
    for (const auto& parts : parts_)
        m = std::min(m, parts.size());

    std::vector<double> blocks;
    if (m >= 4) {
        blocks.assign(m - 3, 0.0);
        for (std::size_t c = 0; c < parts_.size(); ++c) {
            const auto& parts = parts_[c];
            for (std::size_t i = 0; i + 3 < m; ++i)
                blocks[i] += weights_[c] * (parts[i] + parts[i + 1] + parts[i + 2] + parts[i + 3]) / 4;
        }
    } else {
        double block = 0;
        for (std::size_t c = 0; c < parts_.size(); ++c) {
            double mean = 0;
            for (const double value : parts_[c])
                mean += value;
            block += weights_[c] * mean / double(parts_[c].size());
        }
        blocks.push_back(block);
    }

    // The mean of the blocks louder than both -70 LUFS and `threshold`.
    const auto gatedMean = [&](double threshold) -> std::optional<double> {
        double sum = 0;
        std::size_t count = 0;
        for (const double block : blocks) {
            const double loudness = loudnessOf(block);
            if (loudness > -70.0 && loudness > threshold) {
                sum += block;
                ++count;
            }
        }
        if (count == 0)
            return std::nullopt;
        return sum / double(count);
    };
    const auto absolute = gatedMean(-70.0);
    if (!absolute)
        return std::nullopt;
    const auto relative = gatedMean(loudnessOf(*absolute) - 10.0);
    if (!relative)
        return std::nullopt;
    return loudnessOf(*relative);
}

} // namespace YDVideoEditorCore

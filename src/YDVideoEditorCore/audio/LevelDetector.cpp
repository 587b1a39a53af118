#include "YDVideoEditorCore/audio/LevelDetector.h"

#include <algorithm>
#include <cmath>

namespace YDVideoEditorCore {

LevelDetector::LevelDetector(int channels, double sampleRate)
    : tick_(std::max(1, int(std::round(sampleRate * 0.001)))), pending_(std::size_t(std::max(1, channels)))
{
}

std::vector<double> LevelDetector::feed(const AudioChunk& chunk)
{
    if (chunk.size() < pending_.size())
        return {};
    for (std::size_t c = 0; c < pending_.size(); ++c)
        pending_[c].insert(pending_[c].end(), chunk[c].begin(), chunk[c].end());
    std::vector<double> levels;
    const std::size_t tick = std::size_t(tick_);
    std::size_t read = 0;
    while (pending_.front().size() - read >= tick) {
        levels.push_back(measure(read, read + tick));
        read += tick;
    }
    for (auto& channel : pending_)
        channel.erase(channel.begin(), channel.begin() + std::ptrdiff_t(read));
    return levels;
}

std::optional<double> LevelDetector::flush()
{
    const std::size_t count = pending_.front().size();
    if (count == 0)
        return std::nullopt;
    const double level = measure(0, count);
    for (auto& channel : pending_)
        channel.clear();
    return level;
}

double LevelDetector::measure(std::size_t from, std::size_t to)
{
    double total = 0;
    for (const auto& channel : pending_) {
        // Each channel's sum of squares in float, as a vector routine gives it.
        float sum = 0;
        for (std::size_t i = from; i < to; ++i)
            sum += channel[i] * channel[i];
        total += sum;
    }
    powers_[std::size_t(ticks_ % 10)] = total / double((to - from) * pending_.size());
    ++ticks_;
    const std::size_t used = std::size_t(std::min<std::int64_t>(ticks_, 10));
    double mean = 0;
    for (std::size_t i = 0; i < used; ++i)
        mean += powers_[i];
    mean /= double(used);
    return 10.0 * std::log10(std::max(1e-20, mean));
}

} // namespace YDVideoEditorCore

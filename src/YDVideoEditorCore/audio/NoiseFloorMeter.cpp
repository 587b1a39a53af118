#include "YDVideoEditorCore/audio/NoiseFloorMeter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace YDVideoEditorCore {

namespace {

using Histogram = std::array<std::int64_t, 200>;

// The centre of the first bin at which the running count reaches n × p.
std::optional<double> percentile(const Histogram& histogram, double p)
{
    std::int64_t total = 0;
    for (const auto count : histogram)
        total += count;
    if (total == 0)
        return std::nullopt;
    std::int64_t sum = 0;
    for (std::size_t j = 0; j < histogram.size(); ++j) {
        if (histogram[j] == 0)
            continue;
        sum += histogram[j];
        if (double(sum) >= double(total) * p)
            return NoiseFloorMeter::binCentre(int(j));
    }
    return std::nullopt;
}

std::int64_t countOf(const Histogram& histogram)
{
    std::int64_t total = 0;
    for (const auto count : histogram)
        total += count;
    return total;
}

} // namespace

std::uint8_t NoiseFloorMeter::bin(double level)
{
    if (!(level >= -100.0))
        return silent;
    return std::uint8_t(std::min(199.0, std::floor((level + 100.0) * 2.0)));
}

NoiseFloorMeter::NoiseFloorMeter(int channels, double sampleRate) : detector_(channels, sampleRate) {}

void NoiseFloorMeter::add(const AudioChunk& chunk)
{
    for (const double level : detector_.feed(chunk))
        levels_.push_back(bin(level));
}

std::optional<double> NoiseFloorMeter::floor(double loudness) const
{
    const std::uint8_t threshold = bin(std::max(-100.0, loudness - 20.0));
    const auto start = std::find_if(levels_.begin(), levels_.end(),
                                    [&](std::uint8_t level) { return level != silent && level >= threshold; });
    if (start == levels_.end())
        return std::nullopt;
    Histogram speech{};
    Histogram quiet{};
    for (auto it = start; it != levels_.end(); ++it) {
        if (*it == silent)
            continue;
        ++speech[*it];
        if (*it < threshold)
            ++quiet[*it];
    }
    // Above -85 dB: the background, not digital silence between takes.
    Histogram upperQuiet = quiet;
    std::fill(upperQuiet.begin(), upperQuiet.begin() + 30, 0);
    if (countOf(upperQuiet) >= 200)
        return percentile(upperQuiet, 0.25);
    if (countOf(quiet) >= 200)
        return percentile(quiet, 0.25);
    return percentile(speech, 0.10);
}

} // namespace YDVideoEditorCore

#include "YDVideoEditorCore/audio/Expander.h"

#include <algorithm>
#include <cmath>

namespace YDVideoEditorCore {

namespace {

constexpr std::int64_t hold = 30;
constexpr std::int64_t lookAhead = 10;
constexpr std::int64_t ring = 41;

} // namespace

Expander::Expander(int channels, Curve curve, double sampleRate)
    : curve_(curve), detector_(channels, sampleRate), waiting_(std::size_t(std::max(1, channels)))
{
}

double Expander::wanted(double level) const
{
    if (level >= curve_.open)
        return 0;
    if (level <= curve_.closed)
        return curve_.range;
    return (curve_.open - level) * curve_.range / (curve_.open - curve_.closed);
}

void Expander::store(double level)
{
    const double value = wanted(level);
    const std::size_t slot = std::size_t(measured_ % ring);
    wanted_[slot] = value;
    wanted_[slot + ring] = value;
    ++measured_;
}

AudioChunk Expander::process(const AudioChunk& chunk)
{
    if (chunk.size() < waiting_.size())
        return AudioChunk(waiting_.size());
    for (std::size_t c = 0; c < waiting_.size(); ++c)
        waiting_[c].insert(waiting_[c].end(), chunk[c].begin(), chunk[c].end());
    std::vector<float> gains;
    for (const double level : detector_.feed(chunk)) {
        store(level);
        if (measured_ > lookAhead)
            emit(gains);
    }
    return apply(gains);
}

AudioChunk Expander::flush()
{
    if (const auto level = detector_.flush())
        store(*level);
    std::vector<float> gains;
    while (emitted_ < measured_)
        emit(gains);
    return apply(gains);
}

void Expander::emit(std::vector<float>& gains)
{
    const std::int64_t first = std::max<std::int64_t>(0, emitted_ - hold);
    const std::int64_t last = std::min(emitted_ + lookAhead, measured_ - 1);
    const auto begin = wanted_.begin() + std::ptrdiff_t(first % ring);
    const double target = *std::min_element(begin, begin + std::ptrdiff_t(last - first + 1));

    if (target >= attenuation_)
        attenuation_ = std::min(target, attenuation_ + curve_.range / 100.0);
    else
        attenuation_ = std::max(target, attenuation_ - curve_.range / 5.0);

    const auto next = float(std::pow(10.0, -attenuation_ / 20.0));
    const std::size_t unassigned = waiting_.front().size() - gains.size();
    const std::size_t length = std::min(std::size_t(detector_.tick()), unassigned);
    const float step = (next - gain_) / float(length);
    for (std::size_t i = 1; i < length; ++i)
        gains.push_back(gain_ + float(i) * step);
    if (length > 0)
        gains.push_back(next);
    gain_ = next;
    ++emitted_;
}

AudioChunk Expander::apply(const std::vector<float>& gains)
{
    AudioChunk out(waiting_.size());
    for (std::size_t c = 0; c < waiting_.size(); ++c) {
        auto& waiting = waiting_[c];
        out[c].resize(gains.size());
        for (std::size_t i = 0; i < gains.size(); ++i)
            out[c][i] = waiting[i] * gains[i];
        waiting.erase(waiting.begin(), waiting.begin() + std::ptrdiff_t(gains.size()));
    }
    return out;
}

} // namespace YDVideoEditorCore

#include "platform/audio/OfflineAudioEngine.h"

#include <algorithm>

namespace audio {

PCMBuffer::PCMBuffer(int channelCount, int capacity)
    : frameCapacity(std::max(capacity, 0)),
      channels(std::size_t(std::max(channelCount, 0)), std::vector<float>(std::size_t(frameCapacity)))
{
}

OfflineAudioEngine::OfflineAudioEngine(std::shared_ptr<AudioPlayerNode> player) : player_(std::move(player)) {}

OfflineAudioEngine::~OfflineAudioEngine() { stop(); }

void OfflineAudioEngine::appendUnit(std::shared_ptr<AudioUnit> unit)
{
    if (running_)
        throw AudioEngineError("Units cannot be added to a running engine");
    units_.push_back(std::move(unit));
}

void OfflineAudioEngine::enableManualRenderingMode(const AudioFormat& format, int maximumFrameCount)
{
    if (running_)
        throw AudioEngineError("The engine is running");
    if (format.channels < 1 || !(format.sampleRate > 0) || maximumFrameCount < 1)
        throw AudioEngineError("Manual rendering needs channels, a sample rate and a block size");
    format_ = format;
    maximumFrames_ = maximumFrameCount;
    manual_ = true;
}

void OfflineAudioEngine::start()
{
    if (running_)
        return;
    if (!manual_)
        throw AudioEngineError("Manual rendering is not enabled");
    if (!player_ || player_->channels() != format_.channels)
        throw AudioEngineError("The player does not match the rendering format");
    for (const auto& unit : units_)
        unit->prepare(format_.channels, format_.sampleRate, maximumFrames_);
    running_ = true;
}

void OfflineAudioEngine::stop()
{
    running_ = false;
    if (player_)
        player_->stop();
}

OfflineAudioEngine::RenderStatus OfflineAudioEngine::renderOffline(int frames, PCMBuffer& buffer)
{
    if (!running_ || frames < 1 || frames > maximumFrames_ || buffer.frameCapacity < frames
        || int(buffer.channels.size()) < format_.channels)
        return RenderStatus::error;
    pointers_.clear();
    for (int c = 0; c < format_.channels; ++c)
        pointers_.push_back(buffer.channels[std::size_t(c)].data());
    player_->render(pointers_.data(), frames);
    for (const auto& unit : units_)
        unit->process(pointers_.data(), frames);
    buffer.frameLength = frames;
    sampleTime_ += frames;
    return RenderStatus::success;
}

} // namespace audio

#include "YDVideoEditorCore/audio/CleanedFile.h"

#include "YDVideoEditorCore/report/AudioCleanerError.h"

namespace YDVideoEditorCore {

std::unique_ptr<CleanedFile> CleanedFile::create(const QString& path, int channels, int meters)
{
    auto made = std::unique_ptr<CleanedFile>(
        new CleanedFile(std::make_unique<audio::CafWriter>(path, channels < 2 ? 1 : channels, sampleRate)));
    if (meters == loudness || meters == loudnessAndNoiseFloor)
        made->meter_ = LoudnessMeter::make(channels, sampleRate);
    if (meters == loudnessAndNoiseFloor)
        made->floorMeter_.emplace(channels, sampleRate);
    return made;
}

void CleanedFile::write(const AudioChunk& chunk)
{
    if (chunk.empty() || frameCount(chunk) == 0)
        return;
    if (int(chunk.size()) != channels())
        throw AudioCleanerError(AudioCleanerError::Code::renderFailed);
    if (meter_)
        meter_->add(chunk);
    if (floorMeter_)
        floorMeter_->add(chunk);
    file_->write(chunk);
}

} // namespace YDVideoEditorCore

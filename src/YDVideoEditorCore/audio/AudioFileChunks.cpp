#include "YDVideoEditorCore/audio/AudioFileChunks.h"

namespace YDVideoEditorCore {

std::unique_ptr<AudioFileChunks> AudioFileChunks::open(const QString& path)
{
    return std::unique_ptr<AudioFileChunks>(new AudioFileChunks(std::make_unique<audio::CafReader>(path)));
}

std::optional<AudioChunk> AudioFileChunks::read(int maxFrames)
{
    if (maxFrames <= 0 || file_->framePosition() >= file_->length())
        return std::nullopt;
    AudioChunk chunk = file_->read(maxFrames);
    if (frameCount(chunk) == 0)
        return std::nullopt;
    return chunk;
}

} // namespace YDVideoEditorCore

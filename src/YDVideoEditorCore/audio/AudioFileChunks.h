#pragma once
// Reads a cleaned file back as chunks of deinterleaved float.
//
//   auto chunks = AudioFileChunks::open(path);   // throws audio::AudioFileError
//   while (auto chunk = chunks->read(65536)) ...
//
// One owner, one task. The end of the file, or an empty read, is the end.

#include "YDVideoEditorCore/audio/AudioChunks.h"

#include "platform/audio/CafReader.h"

#include <memory>

#include <QString>

namespace YDVideoEditorCore {

class AudioFileChunks final : public AudioChunks {
public:
    static std::unique_ptr<AudioFileChunks> open(const QString& path);

    int channels() const override { return file_->channels(); }
    std::optional<AudioChunk> read(int maxFrames) override;

private:
    explicit AudioFileChunks(std::unique_ptr<audio::CafReader> file) : file_(std::move(file)) {}
    std::unique_ptr<audio::CafReader> file_;
};

} // namespace YDVideoEditorCore

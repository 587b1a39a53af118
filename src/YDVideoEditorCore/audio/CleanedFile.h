#pragma once
// A cleaned file being written: 48 000 Hz, 32-bit float, 1 or 2 channels, in the Core
// Audio Format, with optional meters fed with every chunk written.
//
//   auto file = CleanedFile::create(path, 1, CleanedFile::Meters::loudnessAndNoiseFloor);
//   file->write(chunk);
//   file->close();
//   std::optional<double> lufs = file->meter() ? file->meter()->integrated() : std::nullopt;
//
// One owner, one task. The meters keep their measurements after closing. Failures of
// the file layer are thrown as audio::AudioFileError; a chunk with the wrong channel
// count is AudioCleanerError::renderFailed. Destroying an unclosed file closes it.

#include "YDVideoEditorCore/audio/AudioChunks.h"
#include "YDVideoEditorCore/audio/LoudnessMeter.h"
#include "YDVideoEditorCore/audio/NoiseFloorMeter.h"

#include "platform/audio/CafWriter.h"

#include <memory>
#include <optional>

#include <QString>

namespace YDVideoEditorCore {

class CleanedFile {
public:
    static constexpr double sampleRate = 48000;

    // 0: no meters; 1: a loudness meter; 2: a loudness meter and a noise-floor meter.
    enum Meters { none = 0, loudness = 1, loudnessAndNoiseFloor = 2 };

    // A file of `channels` channels (1 when fewer than 2 are asked for).
    static std::unique_ptr<CleanedFile> create(const QString& path, int channels, int meters);

    int channels() const { return file_->channels(); }
    std::int64_t frames() const { return file_->framesWritten(); }
    void write(const AudioChunk& chunk);
    void close() { file_->close(); }

    LoudnessMeter* meter() { return meter_ ? &*meter_ : nullptr; }
    NoiseFloorMeter* floorMeter() { return floorMeter_ ? &*floorMeter_ : nullptr; }

private:
    explicit CleanedFile(std::unique_ptr<audio::CafWriter> file) : file_(std::move(file)) {}

    std::unique_ptr<audio::CafWriter> file_;
    std::optional<LoudnessMeter> meter_;
    std::optional<NoiseFloorMeter> floorMeter_;
};

} // namespace YDVideoEditorCore

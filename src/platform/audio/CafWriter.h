#pragma once
// Writes Core Audio Format files of 32-bit float linear PCM, little-endian, as the
// clean-up's cleaned files are stored. Samples are written as they are given, so a
// CafReader reads them back bit for bit.
//
//   audio::CafWriter writer(path, 2, 48000);
//   writer.write(channels, frames);          // deinterleaved in, interleaved on disk
//   writer.close();                          // fixes the data chunk's size
//
// One owner, one thread. The file is created (0600) or truncated at construction.
// Until `close` the data chunk's size reads "to the end of the file", which CAF allows
// for the last chunk, so even an unclosed file stays readable. Destroying an open
// writer closes it quietly. Failures throw AudioFileError.

#include <cstdint>
#include <vector>

#include <QString>

namespace audio {

class CafWriter {
public:
    CafWriter(const QString& path, int channels, double sampleRate);
    ~CafWriter();
    CafWriter(const CafWriter&) = delete;
    CafWriter& operator=(const CafWriter&) = delete;

    int channels() const { return channels_; }
    double sampleRate() const { return sampleRate_; }
    std::int64_t framesWritten() const { return frames_; }
    bool isOpen() const { return fd_ >= 0; }

    // Appends `frames` frames; `channels` holds one pointer per channel.
    void write(const float* const* channels, std::int64_t frames);
    // Appends a chunk of equally long channels (as many as the file has).
    void write(const std::vector<std::vector<float>>& chunk);
    // Writes the data chunk's final size and closes the file. A second call does nothing.
    void close();

private:
    void writeAll(const void* data, std::size_t size);

    int fd_ = -1;
    int channels_;
    double sampleRate_;
    std::int64_t frames_ = 0;
    std::int64_t dataSizeOffset_ = 0;
    std::vector<float> scratch_;
};

} // namespace audio

#pragma once
// Reads Core Audio Format files of 32-bit float linear PCM (either byte order), the
// format CafWriter writes, as deinterleaved float.
//
//   audio::CafReader reader(path);
//   while (reader.framePosition() < reader.length())
//       auto chunk = reader.read(65536);     // channels × up to 65 536 frames
//
// The file is outside data: only regular files are opened (never a FIFO or device,
// so opening never blocks), the header is read within fixed bounds (at most 4096
// chunks, 1 to 64 channels, a finite positive sample rate) and every chunk must lie
// inside the file. A data chunk whose size says "to the end of the file" (an unclosed
// writer's) runs to the end; a partial last frame is not counted. Failures throw
// AudioFileError. One owner, one thread.

#include <cstdint>
#include <vector>

#include <QString>

namespace audio {

class CafReader {
public:
    static constexpr int maximumChannels = 64;

    explicit CafReader(const QString& path);
    ~CafReader();
    CafReader(const CafReader&) = delete;
    CafReader& operator=(const CafReader&) = delete;

    int channels() const { return channels_; }
    double sampleRate() const { return sampleRate_; }
    // Frames in the file.
    std::int64_t length() const { return length_; }
    // The next frame `read` hands out.
    std::int64_t framePosition() const { return position_; }

    // Up to `maxFrames` frames from the position on, one vector per channel; empty
    // channels at the end of the file.
    std::vector<std::vector<float>> read(std::int64_t maxFrames);

private:
    void parse();

    int fd_ = -1;
    int channels_ = 0;
    double sampleRate_ = 0;
    bool bigEndian_ = false;
    std::int64_t dataOffset_ = 0;
    std::int64_t length_ = 0;
    std::int64_t position_ = 0;
    std::vector<float> scratch_;
};

} // namespace audio

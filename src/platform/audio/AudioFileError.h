#pragma once
// The failures of the audio layer's readers and writers.

#include <stdexcept>
#include <string>

namespace audio {

class AudioFileError : public std::runtime_error {
public:
    enum class Code {
        // The path is missing, not a regular file, or cannot be opened or created.
        cannotOpen,
        // The file is not a float32 linear PCM Core Audio Format file this layer reads,
        // or its chunks contradict each other or the file's size.
        invalidFormat,
        // Reading or writing failed part way.
        ioFailed,
        // The writer was given audio it cannot store (wrong channel count, after close).
        invalidArgument,
    };

    AudioFileError(Code code, const std::string& message) : std::runtime_error(message), code_(code) {}
    Code code() const { return code_; }

private:
    Code code_;
};

} // namespace audio

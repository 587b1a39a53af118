#pragma once
// The failure of the audio clean-up: decoding, rendering, mixing and loading cleaned
// files. It carries no user text; callers choose their own words from the code.

#include <exception>

namespace YDVideoEditorCore {

class AudioCleanerError : public std::exception {
public:
    enum class Code {
        noAudio,                   // the asset, composition or cleaned file has no audio track
        unreadable,                // the reader refuses the audio or stops without an error of its own
        tooLong,                   // longer than the cleaner accepts
        voiceIsolationUnavailable, // a voice pass with denoise > 0 finds no voice-isolation unit
        renderFailed,              // a format, buffer or speed stream cannot be made, or a render fails
    };

    explicit AudioCleanerError(Code code) : code_(code) {}
    Code code() const { return code_; }
    const char* what() const noexcept override;
    bool operator==(const AudioCleanerError& other) const { return code_ == other.code_; }

private:
    Code code_;
};

} // namespace YDVideoEditorCore

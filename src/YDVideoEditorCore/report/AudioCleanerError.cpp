/*
 * Gives each clean-up failure code a fixed string literal, so asking for the text allocates
 * nothing and cannot throw.
 */
#include "YDVideoEditorCore/report/AudioCleanerError.h"

namespace YDVideoEditorCore {

const char* AudioCleanerError::what() const noexcept
{
    switch (code_) {
    case Code::noAudio:
        return "AudioCleanerError.noAudio";
    case Code::unreadable:
        return "AudioCleanerError.unreadable";
    case Code::tooLong:
        return "AudioCleanerError.tooLong";
    case Code::voiceIsolationUnavailable:
        return "AudioCleanerError.voiceIsolationUnavailable";
    case Code::renderFailed:
        return "AudioCleanerError.renderFailed";
    }
    // Reached only when `code_` holds a value outside the enumerators.
    return "AudioCleanerError";
}

} // namespace YDVideoEditorCore

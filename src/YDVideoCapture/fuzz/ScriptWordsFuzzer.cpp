// A teleprompter script and heard words from outside: the bytes up to the first NUL are
// the script (UTF-8), the rest what the recognizer heard; the script's language is told,
// it is cut into words (as the follower and as the recognizer's loop see them), and the
// follower follows the heard words, as a final and as a partial result. The cursor never
// goes back and never passes the script's last word; anything else is a finding.
#include "YDVideoCapture/voice/ScriptFollower.h"
#include "platform/speech/Language.h"
#include "platform/speech/StreamingRecognizer.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const char*>(data);
    const auto* split = static_cast<const char*>(std::memchr(bytes, 0, size));
    const std::size_t scriptLength = split ? static_cast<std::size_t>(split - bytes) : size;
    const QString script = QString::fromUtf8(bytes, static_cast<qsizetype>(scriptLength));
    const QString heard = split ? QString::fromUtf8(split + 1, static_cast<qsizetype>(size - scriptLength - 1)) : script;
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    speech::dominantLanguage(script);
    speech::StreamingRecognizer::dictionaryWords(script);
    YDVideoCapture::ScriptFollower follower{YDVideoCapture::ScriptWords(script, english), -1};
    const auto words = YDVideoCapture::ScriptWords::heardWords(heard, english);
    for (const bool partial : {true, false}) {
        const int before = follower.cursor;
        follower.follow(words, partial);
        if (follower.cursor < before || follower.cursor >= int(follower.script.size()))
            std::abort();
    }
    return 0;
}

// Feeds arbitrary bytes to the recognizers as 16 kHz 16-bit samples: the whole-file one,
// and the streaming one over a word loop, in uneven pieces.
#include "platform/speech/Recognizer.h"
#include "platform/speech/StreamingRecognizer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static speech::Recognizer recognizer;
    std::vector<std::int16_t> samples(size / 2);
    if (!samples.empty())
        std::memcpy(samples.data(), data, samples.size() * 2);
    for (const auto& word : recognizer.recognize(samples))
        if (word.text.isEmpty() || word.end < word.start)
            __builtin_trap();
    static speech::StreamingRecognizer streaming(speech::SpeechModel::usEnglish(),
                                                 speech::StreamingRecognizer::dictionaryWords(QStringLiteral("hello world")));
    streaming.reset();
    const std::size_t piece = 1 + size % 997;
    for (std::size_t at = 0; at < samples.size(); at += piece)
        for (const auto& hypothesis : streaming.hear(std::span(samples).subspan(at, std::min(piece, samples.size() - at))))
            if (hypothesis.text.isEmpty())
                __builtin_trap();
    streaming.finish();
    return 0;
}

// Feeds arbitrary bytes to the recognizers as 16 kHz 16-bit samples: the whole-file one,
// and the streaming one over a word loop, in uneven pieces.
#include "platform/speech/Recognizer.h"
#include "platform/speech/StreamingRecognizer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Loading the model takes seconds on a busy machine: done before the first input, so it
// never counts against an input's timeout.
speech::Recognizer& recognizer()
{
    static speech::Recognizer instance;
    return instance;
}

// The streaming recognizer over a small word loop, loaded the same way.
speech::StreamingRecognizer& streaming()
{
    static speech::StreamingRecognizer instance(speech::SpeechModel::usEnglish(),
                                                speech::StreamingRecognizer::dictionaryWords(QStringLiteral("hello world")));
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    recognizer();
    streaming();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::int16_t> samples(size / 2);
    if (!samples.empty())
        std::memcpy(samples.data(), data, samples.size() * 2);
    for (const auto& word : recognizer().recognize(samples))
        if (word.text.isEmpty() || word.end < word.start)
            __builtin_trap();
    streaming().reset();
    const std::size_t piece = 1 + size % 997;
    for (std::size_t at = 0; at < samples.size(); at += piece)
        for (const auto& hypothesis : streaming().hear(std::span(samples).subspan(at, std::min(piece, samples.size() - at))))
            if (hypothesis.text.isEmpty())
                __builtin_trap();
    streaming().finish();
    return 0;
}

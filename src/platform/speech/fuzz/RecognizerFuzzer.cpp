// Feeds arbitrary bytes to the recognizer as 16 kHz 16-bit samples.
#include "platform/speech/Recognizer.h"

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
    return 0;
}

// Feeds arbitrary bytes to the recognizer as 16 kHz 16-bit samples.
#include "platform/speech/Recognizer.h"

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

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    recognizer();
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
    return 0;
}

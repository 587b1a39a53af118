// Feeds arbitrary bytes to the defaults file reader. Whatever it keeps must write and
// read back as exactly the same values, with nothing found damaged: a value that reads
// but cannot be written again would fail every later save of its suite. Anything else
// (a crash, a sanitizer report, an exception) is a finding.

#include "platform/defaults/SuiteFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto read = defaults::readSuiteFile(bytes);
    const QByteArray written = defaults::writeSuiteFile(read.values);
    const auto again = defaults::readSuiteFile(written);
    if (again.damaged || !(again.values == read.values)) {
        std::fprintf(stderr, "what was read did not survive a save\n");
        std::abort();
    }
    return 0;
}

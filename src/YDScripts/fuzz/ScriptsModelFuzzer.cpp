// Feeds arbitrary bytes to the scripts model's readers: the first byte picks the value (a
// scripts context, a saved product, a script, a set, a fill, a page of sets), the rest is
// its JSON. A body either fails to read with json::DecodingError or reads; what reads is
// written (or refused as unwritable) and read again, and must come back equal. Anything else (a crash, a sanitizer
// report, another exception, a value that does not survive its own round trip) is a
// finding.

#include "YDScripts/model/ScriptsContext.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>

namespace {

template <typename T>
void readAndRoundTrip(const QByteArray& body)
{
    T value;
    try {
        value = SchemaCoding::decodeBody<T>(body);
    } catch (const json::DecodingError&) {
        return;
    }
    QByteArray written;
    try {
        written = SchemaCoding::encodeBody(value);
    } catch (const json::EncodingError&) {
        return; // a value JSON cannot carry back (a date past the year 9999 in UTC, say)
    }
    const T again = SchemaCoding::decodeBody<T>(written);
    if (!(again == value)) {
        std::fprintf(stderr, "a value read from JSON did not survive being written and read again\n");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    switch (data[0] % 6) {
    case 0: readAndRoundTrip<YDScripts::ScriptsContext>(body); break;
    case 1: readAndRoundTrip<YDScripts::ProductContext>(body); break;
    case 2: readAndRoundTrip<YDScripts::Script>(body); break;
    case 3: readAndRoundTrip<YDScripts::ScriptSet>(body); break;
    case 4: readAndRoundTrip<YDScripts::ScriptFill>(body); break;
    default: readAndRoundTrip<YDScripts::ScriptSetPage>(body); break;
    }
    return 0;
}

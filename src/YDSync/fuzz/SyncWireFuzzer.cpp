// Feeds arbitrary bytes to the sync wire's readers: a service answer, a request (what a
// kept batch holds) and a free JSON value. Each either fails with a decoding error or
// reads; what reads must write, read back equal, and write the same bytes again.
// Anything else (a crash, a sanitizer report, another exception) is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "YDSync/SyncWire.h"

using namespace YDSync;

namespace {

template <class T>
void roundTrip(const QByteArray& bytes)
{
    T value;
    try {
        value = decodeJSON<T>(bytes);
    } catch (const json::DecodingError&) {
        return;
    }
    const QByteArray written = encodeJSON(value);
    const T again = decodeJSON<T>(written);
    if (!(again == value) || encodeJSON(again) != written) {
        std::fprintf(stderr, "a sync value changed through writing and reading\n");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    roundTrip<SyncResponse>(bytes);
    roundTrip<SyncRequest>(bytes);
    roundTrip<SyncJSON>(bytes);
    return 0;
}

// Feeds arbitrary bytes to the sync wire's readers: a service answer, a request (what a
// kept batch holds) and a free JSON value. Each either fails with a decoding error or
// reads; what reads must write, read back equal, and write the same bytes again. A row
// of an answer must also be stored in the mirror as exactly the bytes it encodes to.
// Anything else (a crash, a sanitizer report, another exception) is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "YDSync/SyncStores.h"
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

void storedAsEncoded(const QByteArray& bytes)
{
    SyncResponse answer;
    try {
        answer = decodeJSON<SyncResponse>(bytes);
    } catch (const json::DecodingError&) {
        return;
    }
    std::vector<SyncRow> rows = answer.rows;
    for (const auto& rejection : answer.rejected)
        if (rejection.row)
            rows.push_back(*rejection.row);
    for (const auto& row : rows) {
        if (SyncServerRows::payload(row) != encodeJSON(row)) {
            std::fprintf(stderr, "a row's stored form differs from its encoding\n");
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    roundTrip<SyncResponse>(bytes);
    storedAsEncoded(bytes);
    roundTrip<SyncRequest>(bytes);
    roundTrip<SyncJSON>(bytes);
    return 0;
}

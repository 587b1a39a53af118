// Feeds arbitrary bytes to the scripts model's readers: the first byte picks the value (a
// scripts context, a saved product, a script, a set, a fill, a page of sets), the rest is
// its JSON. A body either fails to read with json::DecodingError or reads; what reads is
// written (or refused as unwritable) and read again, and must come back equal. A body
// that reads as the service's record of that value is also read from the record, as the
// live client reads it, which must give what the record's JSON reads as (or fail where
// that fails). Anything else (a crash, a sanitizer report, another exception, a value
// that does not survive its own round trip, two readings that differ) is a finding.

#include "YDScripts/model/ScriptsContext.h"
#include "service-contract/PelloraAPIContract/ScriptSchemas.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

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

template <typename T>
std::optional<T> reading(const std::function<T()>& read)
{
    try {
        return read();
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

template <typename T, typename Record>
void readFromTheRecord(const QByteArray& body)
{
    Record record;
    try {
        record = SchemaCoding::decodeBody<Record>(body);
    } catch (const json::DecodingError&) {
        return;
    }
    const auto direct = reading<T>([&] { return SchemaCoding::readFrom<T>(record); });
    const auto viaJSON = reading<T>([&] { return SchemaCoding::decode<T>(SchemaCoding::encode(record)); });
    if (direct.has_value() != viaJSON.has_value() || (direct && !(*direct == *viaJSON))) {
        std::fprintf(stderr, "a record read directly did not give what its JSON reads as\n");
        std::abort();
    }
}

template <typename T, typename Record>
void readBothWays(const QByteArray& body)
{
    readAndRoundTrip<T>(body);
    readFromTheRecord<T, Record>(body);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    namespace Schemas = PelloraAPIContract::Components::Schemas;
    switch (data[0] % 6) {
    case 0: readBothWays<YDScripts::ScriptsContext, Schemas::ScriptsContext>(body); break;
    case 1: readBothWays<YDScripts::ProductContext, Schemas::ScriptProduct>(body); break;
    case 2: readBothWays<YDScripts::Script, Schemas::Script>(body); break;
    case 3: readBothWays<YDScripts::ScriptSet, Schemas::ScriptSet>(body); break;
    case 4: readBothWays<YDScripts::ScriptFill, Schemas::ScriptProductFill>(body); break;
    default: readBothWays<YDScripts::ScriptSetPage, Schemas::ScriptSetPage>(body); break;
    }
    return 0;
}

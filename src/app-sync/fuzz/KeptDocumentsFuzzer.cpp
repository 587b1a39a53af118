// Feeds arbitrary bytes to the readers of what the library keeps on disk: a timeline
// origin, a clip's words, a document sent as a change's free JSON, and the JSON columns
// of an edit row. The kept-document readers answer none for what does not read; the
// column readers fail only with sql::DecodingError. What reads must write and read back
// equal. Anything else (a crash, a sanitizer report, another exception) is a finding.

#include "app-sync/PelloraKeptPayloads.h"
#include "app-sync/PelloraTimelineOrigin.h"
#include "app-sync/PelloraVideoEditRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace AppSync;
namespace Schemas = PelloraAPIContract::Components::Schemas;

namespace {

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

template <class T>
void keptRoundTrip(const QByteArray& bytes)
{
    const auto value = readKeptPayload<T>(bytes);
    if (!value)
        return;
    const auto again = readKeptPayload<T>(YDSync::encodeJSON(*value));
    if (!again || !(*again == *value))
        finding("a kept value changed through writing and reading");
}

template <class T>
void columnRoundTrip(const QByteArray& bytes)
{
    T value;
    try {
        value = sql::Coding<T>::decode(sql::Value::text(QString::fromUtf8(bytes)));
    } catch (const sql::DecodingError&) {
        return;
    }
    if (!(sql::Coding<T>::decode(sql::Coding<T>::encode(value)) == value))
        finding("a JSON column changed through writing and reading");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto origin = PelloraTimelineOrigin::read(bytes)) {
        const auto again = PelloraTimelineOrigin::read(origin->encoded());
        if (!again || !(*again == *origin))
            finding("a timeline origin changed through writing and reading");
    }
    keptRoundTrip<std::vector<Schemas::Word>>(bytes);
    const auto project = keptPayloadJSON(bytes);
    (void)project;
    columnRoundTrip<std::vector<QString>>(bytes);
    columnRoundTrip<Schemas::StoredEditOptions>(bytes);
    columnRoundTrip<Schemas::EditSummary>(bytes);
    return 0;
}

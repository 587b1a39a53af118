// Feeds arbitrary bytes to the readers of what the service sends back for footage: the
// first byte picks the reader (an answer schema, the edit document's schema, the
// "Retry-After" and "Content-Type" readers), the rest is its input. A reader either
// fails with a decoding error of its own or reads; what reads must write and read back
// equal. Anything else (a crash, a sanitizer report, another exception) is a finding.

#include "platform/apiclient/MediaType.h"
#include "platform/apiclient/UniversalClient.h"
#include "service-contract/PelloraAPIContract/EditProjectSchemas.h"
#include "service-contract/PelloraAPIContract/FootageSchemas.h"
#include "service-contract/SchemaCoding/fuzz/ReadAndWrite.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace PelloraAPIContract::Components::Schemas;
using SchemaCoding::fuzz::readAndWrite;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    switch (data[0] % 12) {
    case 0: readAndWrite<ClipStart>(body); break;
    case 1: readAndWrite<ClipResult>(body); break;
    case 2: readAndWrite<FootagePage>(body); break;
    case 3: readAndWrite<ClipWords>(body); break;
    case 4: readAndWrite<ClipLinks>(body); break;
    case 5: readAndWrite<SearchResults>(body); break;
    case 6: readAndWrite<EditProject>(body); break;
    case 7: readAndWrite<PartResult>(body); break;
    case 8: readAndWrite<APIError>(body); break;
    case 9: readAndWrite<FootagePageRequest>(body); break;
    case 10: {
        apiclient::HTTPFields fields{{"Retry-After", QString::fromUtf8(body)}};
        try {
            (void)apiclient::optionalIntegerHeader(fields, "Retry-After");
        } catch (const apiclient::HeaderFieldError&) {
        }
        break;
    }
    default: {
        if (const auto type = apiclient::MediaType::parse(QString::fromUtf8(body)))
            (void)apiclient::MediaType::parse(type->text());
        break;
    }
    }
    return 0;
}

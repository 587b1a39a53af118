// Feeds arbitrary bytes to the readers of what the service sends back for overlays and
// reference videos: the first byte picks the answer schema, the rest is its body. A
// reader either fails with a decoding error of its own or reads; what reads must write
// and read back equal. Anything else (a crash, a sanitizer report, another exception)
// is a finding.

#include "service-contract/PelloraAPIContract/OverlaySchemas.h"
#include "service-contract/PelloraAPIContract/ReferenceSchemas.h"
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
    switch (data[0] % 14) {
    case 0: readAndWrite<OverlayStart>(body); break;
    case 1: readAndWrite<Overlays>(body); break;
    case 2: readAndWrite<Overlay>(body); break;
    case 3: readAndWrite<DeletedOverlays>(body); break;
    case 4: readAndWrite<OverlayLinks>(body); break;
    case 5: readAndWrite<OverlayModels>(body); break;
    case 6: readAndWrite<OverlayDraft>(body); break;
    case 7: readAndWrite<OverlayDrafts>(body); break;
    case 8: readAndWrite<OverlayDraftBatch>(body); break;
    case 9: readAndWrite<ReferenceStart>(body); break;
    case 10: readAndWrite<Reference>(body); break;
    case 11: readAndWrite<ReferencePage>(body); break;
    case 12: readAndWrite<DeletedReferences>(body); break;
    default: readAndWrite<ReferencePageRequest>(body); break;
    }
    return 0;
}

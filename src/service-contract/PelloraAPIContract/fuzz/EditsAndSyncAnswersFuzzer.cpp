// Feeds arbitrary bytes to the readers of what the service sends back for edits, caption
// emphasis, tags and the sync exchange (and to the closed sync request the transport
// builds): the first byte picks the reader, the rest is its input. A reader either fails
// with a decoding error of its own or reads; what reads must write and read back equal,
// through the text writer and through the tree alike. Anything else (a crash, a sanitizer
// report, another exception) is a finding.

#include "service-contract/PelloraAPIContract/EditSchemas.h"
#include "service-contract/PelloraAPIContract/SyncSchemas.h"
#include "service-contract/SchemaCoding/fuzz/ReadAndWrite.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace PelloraAPIContract::Components::Schemas;
using SchemaCoding::fuzz::readAndWrite;
constexpr auto both = SchemaCoding::fuzz::Writers::both;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    switch (data[0] % 12) {
    case 0: readAndWrite<SyncResponse>(body, both); break;
    case 1: readAndWrite<SyncRow>(body, both); break;
    case 2: readAndWrite<SyncChange>(body, both); break;
    case 3: readAndWrite<SyncRequest>(body, both); break;
    case 4: readAndWrite<EditPage>(body, both); break;
    case 5: readAndWrite<EditResult>(body, both); break;
    case 6: readAndWrite<EditConflict>(body, both); break;
    case 7: readAndWrite<Edits>(body, both); break;
    case 8: readAndWrite<Emphasis>(body, both); break;
    case 9: readAndWrite<Tags>(body, both); break;
    case 10: readAndWrite<DeletedEdits>(body, both); break;
    default: readAndWrite<Project>(body, both); break;
    }
    return 0;
}

// Feeds arbitrary bytes to the readers of what the service sends back for edits, caption
// emphasis, tags and the sync exchange (and to the closed sync request the transport
// builds): the first byte picks the reader, the rest is its input. A reader either fails
// with a decoding error of its own or reads; what reads must write and read back equal,
// through the text writer and through the tree alike. Anything else (a crash, a sanitizer
// report, another exception) is a finding.

#include "service-contract/PelloraAPIContract/EditSchemas.h"
#include "service-contract/PelloraAPIContract/SyncSchemas.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace PelloraAPIContract::Components::Schemas;

template <typename T>
void readAndWrite(const QByteArray& body)
{
    T value;
    try {
        value = SchemaCoding::decodeBody<T>(body);
    } catch (const json::DecodingError&) {
        return;
    }
    const QByteArray written = SchemaCoding::encodeBody(value);
    if (written != json::dumpBytes(SchemaCoding::encode(value))) {
        std::fprintf(stderr, "the text writer and the tree wrote different text\n");
        std::abort();
    }
    if (!(SchemaCoding::decodeBody<T>(written) == value)) {
        std::fprintf(stderr, "a value read back unequal after writing\n");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    switch (data[0] % 12) {
    case 0: readAndWrite<SyncResponse>(body); break;
    case 1: readAndWrite<SyncRow>(body); break;
    case 2: readAndWrite<SyncChange>(body); break;
    case 3: readAndWrite<SyncRequest>(body); break;
    case 4: readAndWrite<EditPage>(body); break;
    case 5: readAndWrite<EditResult>(body); break;
    case 6: readAndWrite<EditConflict>(body); break;
    case 7: readAndWrite<Edits>(body); break;
    case 8: readAndWrite<Emphasis>(body); break;
    case 9: readAndWrite<Tags>(body); break;
    case 10: readAndWrite<DeletedEdits>(body); break;
    default: readAndWrite<Project>(body); break;
    }
    return 0;
}

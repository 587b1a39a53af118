// Feeds arbitrary bytes to the readers of what the service sends back for edits, caption
// emphasis, tags and the sync exchange (and to the closed sync request the transport
// builds): the first byte picks the reader, the rest is its input. A reader either fails
// with a decoding error of its own or reads; what reads must write and read back equal,
// through the text writer and through the tree alike. The sync answer, read from the
// parser's document, must read as the tree of its text does: the same value written the
// same way, or the same error. Anything else (a crash, a sanitizer report, another
// exception) is a finding.

#include "service-contract/PelloraAPIContract/EditSchemas.h"
#include "service-contract/PelloraAPIContract/SyncSchemas.h"
#include "service-contract/SchemaCoding/fuzz/ReadAndWrite.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>

namespace {

using namespace PelloraAPIContract::Components::Schemas;
using SchemaCoding::fuzz::readAndWrite;
constexpr auto both = SchemaCoding::fuzz::Writers::both;

// The answer's value written out, or its error's kind and message.
template <typename Read>
std::string outcome(Read&& read)
{
    try {
        return SchemaCoding::encodeBody(read()).toStdString();
    } catch (const json::DecodingError& error) {
        return std::string(typeid(error).name()) + ": " + error.what();
    }
}

void readAnswerBothWays(const QByteArray& body)
{
    const std::string fromDocument = outcome([&] { return SchemaCoding::decodeBody<SyncResponse>(body); });
    const std::string throughTree = outcome([&] { return SchemaCoding::decode<SyncResponse>(json::parse(body)); });
    if (fromDocument != throughTree)
        SchemaCoding::fuzz::finding("the answer read from its document differs from its tree's reading");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    switch (data[0] % 12) {
    case 0:
        readAndWrite<SyncResponse>(body, both);
        readAnswerBothWays(body);
        break;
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

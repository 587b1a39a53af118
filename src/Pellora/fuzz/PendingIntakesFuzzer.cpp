// A file of unfinished intakes as the disk gives it: read or refused, never a crash, and
// what reads writes back to the same document.
#include "DAVuvuvoziz/stores/StoredJSON.h"
#include "Pellora/intake/PendingIntakes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using File = DAVuvuvoziz::StoredJSON<Pellora::PendingIntakesFile>;
    const auto read = File::decodeDocument(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!read.document)
        return 0;
    const auto again = File::decodeDocument(SchemaCoding::encodeBody(*read.document));
    if (!again.document || !(*again.document == *read.document))
        std::abort();
    return 0;
}

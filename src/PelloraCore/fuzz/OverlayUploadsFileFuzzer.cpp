// Feeds arbitrary bytes to the reader of the overlay upload queue's file. It may not
// throw; a queue that reads must write and read back the same, and every id in it must
// be one that can name a folder.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "DAVuvuvoziz/stores/StoredJSON.h"
#include "PelloraCore/footage/OverlayUpload.h"

#include <QUuid>

using namespace PelloraCore;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using File = DAVuvuvoziz::StoredJSON<std::vector<OverlayUpload>>;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto read = File::decodeDocument(bytes);
    check(read.document.has_value() != read.failure.has_value(), "a queue or a failure");
    if (read.document) {
        for (const auto& upload : *read.document)
            check(QUuid(upload.id).toString(QUuid::WithoutBraces) == upload.id, "a canonical id");
        const auto again = File::decodeDocument(File::encodeDocument(*read.document));
        check(again.document == read.document, "a queue reads back the same");
    }
    return 0;
}

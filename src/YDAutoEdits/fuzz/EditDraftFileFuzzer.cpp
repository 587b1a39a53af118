// Feeds arbitrary bytes to the reader of an edit's draft file ("EditDrafts/<id>.json").
// A file either reads as no draft, or as a draft that writes and reads back to the
// same draft. Anything else (a crash, a sanitizer report, an escaping exception) is a
// finding.

#include "YDAutoEdits/models/EditDrafts.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto draft = YDAutoEdits::EditDraft::decode(bytes);
    if (!draft)
        return 0;
    QByteArray written;
    try {
        written = json::dumpBytes(draft->toJson());
    } catch (const json::EncodingError&) {
        return 0;
    }
    // The file keeps whole seconds only.
    auto expected = *draft;
    expected.changedAt = expected.changedAt.addMSecs(-expected.changedAt.time().msec());
    const auto again = YDAutoEdits::EditDraft::decode(written);
    if (!again || *again != expected) {
        std::fprintf(stderr, "a written draft does not read back to the same draft\n");
        std::abort();
    }
    return 0;
}

// Feeds arbitrary bytes to the reader of the waiting-edits file ("waiting-edits.json").
// A file either reads as nothing with a failure of its own, or as waiting edits that
// write and read back to the same edits. Anything else (a crash, a sanitizer report,
// an exception) is a finding.

#include "DAVuvuvoziz/stores/StoredJSON.h"
#include "YDAutoEdits/models/WaitingEdits.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

using File = DAVuvuvoziz::StoredJSON<std::vector<YDAutoEdits::WaitingEdit>>;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto read = File::decodeDocument(bytes);
    if (!read.document) {
        if (!read.failure)
            finding("no document and no failure");
        return 0;
    }
    QByteArray written;
    try {
        written = File::encodeDocument(*read.document);
    } catch (const json::EncodingError&) {
        return 0; // a number the writer refuses (none reads as NaN, but keep it honest)
    }
    const auto again = File::decodeDocument(written);
    if (!again.document || *again.document != *read.document)
        finding("a written file does not read back to the same waiting edits");
    return 0;
}

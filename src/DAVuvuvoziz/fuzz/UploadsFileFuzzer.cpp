// Feeds arbitrary bytes to the reader of the upload queue's file ("uploads.json"). A
// file either reads as nothing with a failure of its own, or as records whose ids are
// canonical lower-case UUIDs (they name folders) and whose file, once written, reads
// back to the same records and writes again to the same bytes (dates lose their
// fraction and offset on the first write, by design). Counting the stored bytes of
// any record must stay defined. Anything else (a crash, a sanitizer report, an
// exception) is a finding.

#include "DAVuvuvoziz/uploads/UploadRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QUuid>

namespace {

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

using File = DAVuvuvoziz::UploadRecords::File;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto read = File::decodeDocument(bytes);
    if (read.document.has_value() == read.failure.has_value())
        finding("a read gave both or neither of records and a failure");
    if (!read.document)
        return 0;
    for (const auto& record : *read.document) {
        if (QUuid(record.id).toString(QUuid::WithoutBraces) != record.id)
            finding("a record id that is no canonical UUID was read");
        if (record.storedBytes() < 0)
            finding("stored bytes below zero");
        (void)record.job();
    }
    QByteArray written;
    try {
        written = File::encodeDocument(*read.document);
    } catch (const json::EncodingError&) {
        // A date read with an offset may fall outside the years a file can hold; the
        // save refuses it and keeps the old file.
        return 0;
    }
    const auto again = File::decodeDocument(written);
    if (!again.document)
        finding("a written file did not read back");
    if (File::encodeDocument(*again.document) != written)
        finding("a written file read back and wrote other bytes");
    return 0;
}

// Feeds arbitrary bytes to the reader of the frame queue's file, and the bytes of a
// source bookmark to its resolver. Neither may throw; a queue that reads must write and
// read back the same, and every id in it must be one that can name a folder.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "PelloraCore/footage/FrameUploads.h"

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
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto read = FrameUploadsFile::decodeDocument(bytes);
    check(read.document.has_value() != read.failure.has_value(), "a queue or a failure");
    if (read.document) {
        for (const auto& entry : *read.document) {
            check(QUuid(entry.clipId).toString(QUuid::WithoutBraces) == entry.clipId, "a canonical id");
            check(entry.stage == FrameUpload::Stage::picked || entry.times.empty(), "times only when picked");
        }
        const auto again = FrameUploadsFile::decodeDocument(FrameUploadsFile::encodeDocument(*read.document));
        check(again.document == read.document, "a queue reads back the same");
    }
    (void)FrameUploads::resolveBookmark(bytes);
    return 0;
}

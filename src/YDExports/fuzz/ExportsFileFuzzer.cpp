// Feeds arbitrary bytes to the reader of the export queue's file ("exports.json"). A
// file either reads as nothing with a failure of its own, or as jobs whose ids are
// canonical lower-case UUIDs (they name files in the jobs folder) and whose file, once
// written, reads back to the same jobs and writes again to the same bytes (dates lose
// their fraction and offset on the first write, by design). What the lists show of a
// job must stay defined. Anything else (a crash, a sanitizer report, an exception) is
// a finding.

#include "YDExports/ExportJob.h"

#include <cmath>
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

using File = YDExports::ExportJobsFile;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto read = File::decodeDocument(bytes);
    if (read.document.has_value() == read.failure.has_value())
        finding("a read gave both or neither of jobs and a failure");
    if (!read.document)
        return 0;
    for (const auto& job : *read.document) {
        if (!YDExports::isJobId(job.id))
            finding("a job id that is no canonical lower-case UUID was read");
        (void)job.statusText(QStringLiteral("Movies"));
        (void)job.canRetry();
        if (std::isfinite(job.progress) && !std::isfinite(job.overallProgress()))
            finding("a finite progress gave an overall progress that is not");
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

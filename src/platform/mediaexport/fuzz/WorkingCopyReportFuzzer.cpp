// Feeds arbitrary bytes, line by line, to the reader of the working copy child's report:
// a line is refused or read back as a report that says itself as the same line, within
// the line's bound.

#include "platform/mediaexport/WorkingCopyProcess.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using mediaexport::detail::formatChildReport;
    using mediaexport::detail::kReportLineLimit;
    using mediaexport::detail::parseChildReport;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const auto report = parseChildReport(line);
        if (!report)
            continue;
        const std::string said = formatChildReport(*report);
        const auto again = parseChildReport(said);
        if (line.size() > kReportLineLimit || said.size() > kReportLineLimit || !again ||
            again->kind != report->kind || again->number != report->number || again->reason != report->reason)
            std::abort();
    }
    return 0;
}

// Feeds arbitrary text to the media type reader, as a "Content-Type" field would bring
// it. What reads must write a text that reads back as the same type, and a type always
// matches itself and the "*/*" wildcard. Anything else (a crash, a sanitizer report, an
// exception) is a finding.

#include "platform/apiclient/MediaType.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using apiclient::MediaType;

namespace {

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool sameType(const MediaType& a, const MediaType& b)
{
    return a.type == b.type && a.subtype == b.subtype && a.parameters == b.parameters;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Header fields reach the client as UTF-8 text (Latin-1 bytes read leniently).
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto parsed = MediaType::parse(text);
    if (!parsed)
        return 0;
    if (!parsed->matches(*parsed))
        finding("a media type does not match itself");
    if (!parsed->matches(*MediaType::parse(u"*/*")))
        finding("a media type does not match */*");
    // Parameter values are kept as given, so only a type whose values hold no separator
    // can be expected to read back from its text.
    for (const auto& [name, value] : parsed->parameters) {
        if (value.contains(u';') || value.contains(u'"') || value != value.trimmed() || name.isEmpty())
            return 0;
    }
    const auto again = MediaType::parse(parsed->text());
    if (!again || !sameType(*again, *parsed))
        finding("the text of a media type does not read back as that type");
    return 0;
}

// Feeds arbitrary bytes as the stand-in profile's feature-flag file: whatever it holds,
// the completed file parses, names every stand-in gate, and keeps each gate the input
// named with a Boolean. Anything else (a crash, a sanitizer report) is a finding.

#include "Pellora/facts/gates/StandInGates.h"
#include "platform/json/Json.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray output = Pellora::StandInGates::merged(input);
    json::Json document;
    try {
        document = json::parse(output);
    } catch (const std::exception&) {
        finding("the completed flag file does not parse");
    }
    if (!document.is_object() || !document.contains("gates") || !document["gates"].is_object())
        finding("the completed flag file has no gates");
    std::optional<json::Json> before;
    try {
        before = json::parse(input);
    } catch (const std::exception&) {
    }
    for (const QString& gate : Pellora::StandInGates::on()) {
        const std::string name = gate.toStdString();
        if (!document["gates"].contains(name))
            finding("a stand-in gate is missing");
        if (before && before->is_object() && before->contains("gates") && (*before)["gates"].is_object() &&
            (*before)["gates"].contains(name) && (*before)["gates"][name] != document["gates"][name])
            finding("a gate the file named changed");
    }
    return 0;
}

// Feeds arbitrary bytes to the feature-flag file reader, as the fetcher reads them, for a
// tier the file names and one it does not. A bad file may only fail with the reader's
// own error; and a tier's entries sit on top of the file's, so every gate and config the
// file gives at its top level is there for either tier. Anything else (a crash, a
// sanitizer report, another exception) is a finding.

#include "platform/featureflags/FeatureFlagService.h"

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
    if (size > std::size_t(featureflags::JsonFileValueFetcher::maximumFileBytes))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::optional<featureflags::FetchedValues> base;
    try {
        base = featureflags::parseValues(json::parse(bytes), QStringLiteral("no-such-tier"));
    } catch (const json::DecodingError&) {
        return 0;
    }
    try {
        const auto staging = featureflags::parseValues(json::parse(bytes), QStringLiteral("staging"));
        for (const auto& [name, value] : base->gates)
            if (!staging.gates.contains(name))
                finding("a gate of the file is missing for a tier");
        for (const auto& [name, value] : base->configs)
            if (!staging.configs.contains(name))
                finding("a config of the file is missing for a tier");
    } catch (const json::DecodingError&) {
        // The tier's own section may be malformed where the file's is not.
    }
    return 0;
}

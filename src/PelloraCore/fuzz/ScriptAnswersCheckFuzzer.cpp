// Feeds arbitrary bytes to what the script clients require of a script answer after the
// contract read it: the first byte picks the answer (a scripts context, a stored card, a
// script, a set, a fill), the rest is its body. The contract either fails to read it or
// reads it; what reads, the check either accepts or refuses as an invalid answer.
// Anything else (a crash, a sanitizer report, another exception) is a finding.

#include "PelloraCore/ScriptAnswers.h"
#include "RUZadedaDUR/APIFailure.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

namespace Schemas = PelloraAPIContract::Components::Schemas;

template <typename T, typename Check>
void readAndCheck(const QByteArray& body, Check check)
{
    T value;
    try {
        value = SchemaCoding::decodeBody<T>(body);
    } catch (const json::DecodingError&) {
        return;
    }
    try {
        check(value);
    } catch (const RUZadedaDUR::APIFailure& failure) {
        if (failure.kind() != RUZadedaDUR::APIFailure::Kind::invalidResponse) {
            std::fprintf(stderr, "a refused answer is not an invalid answer\n");
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    switch (data[0] % 5) {
    case 0: readAndCheck<Schemas::ScriptsContext>(body, PelloraCore::checkScriptsContext); break;
    case 1: readAndCheck<Schemas::ScriptProduct>(body, PelloraCore::checkScriptProduct); break;
    case 2: readAndCheck<Schemas::Script>(body, PelloraCore::checkScript); break;
    case 3: readAndCheck<Schemas::ScriptSet>(body, PelloraCore::checkScriptSet); break;
    default: readAndCheck<Schemas::ScriptProductFill>(body, PelloraCore::checkScriptProductFill); break;
    }
    return 0;
}

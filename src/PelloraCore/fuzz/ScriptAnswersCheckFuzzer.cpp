// Feeds arbitrary bytes to what the script clients require of a script answer after the
// contract read it: the first byte picks the answer (a scripts context, a stored card, a
// script, a set, a fill), the rest is its body. The contract either fails to read it or
// reads it; what reads, the check either accepts or refuses as an invalid answer.
// Anything else (a crash, a sanitizer report, another exception) is a finding.

#include "AnswerReading.h" // beside this file
#include "PelloraCore/ScriptAnswers.h"

#include <cstddef>
#include <cstdint>

namespace {

namespace Schemas = PelloraAPIContract::Components::Schemas;
using PelloraCore::fuzzing::readAndUse;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    switch (data[0] % 5) {
    case 0: readAndUse<Schemas::ScriptsContext>(body, PelloraCore::checkScriptsContext); break;
    case 1: readAndUse<Schemas::ScriptProduct>(body, PelloraCore::checkScriptProduct); break;
    case 2: readAndUse<Schemas::Script>(body, PelloraCore::checkScript); break;
    case 3: readAndUse<Schemas::ScriptSet>(body, PelloraCore::checkScriptSet); break;
    default: readAndUse<Schemas::ScriptProductFill>(body, PelloraCore::checkScriptProductFill); break;
    }
    return 0;
}

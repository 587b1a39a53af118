// Feeds arbitrary bytes to what the script clients require of a script answer after the
// contract read it: the first byte picks the answer (a scripts context, a stored card, a
// script, a set, a fill), the rest is its body. The contract either fails to read it or
// reads it; what reads, the checks (the model's ids and dates, the text limits) either
// accept or refuse as an invalid answer. Anything else (a crash, a sanitizer report,
// another exception) is a finding.

#include "AnswerReading.h" // beside this file
#include "PelloraCore/answers/AnswerTexts.h"
#include "PelloraCore/answers/ScriptAnswers.h"

#include <cstddef>
#include <cstdint>

namespace {

namespace Schemas = PelloraAPIContract::Components::Schemas;
using PelloraCore::fuzzing::readAndUse;

// The text limits first, as the live client holds an answer to them, then `check`.
template <typename T>
void readAndCheck(const QByteArray& body, void (*check)(const T&))
{
    readAndUse<T>(body, [check](const T& answer) {
        PelloraCore::checkAnswerTexts(answer, "fuzzed", PelloraCore::AnswerTexts::scripts());
        check(answer);
    });
}

void checkContext(const Schemas::ScriptsContext& context)
{
    PelloraCore::checkCardValueTexts(context);
    PelloraCore::checkScriptsContext(context);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    switch (data[0] % 5) {
    case 0: readAndCheck<Schemas::ScriptsContext>(body, checkContext); break;
    case 1: readAndCheck<Schemas::ScriptProduct>(body, PelloraCore::checkScriptProduct); break;
    case 2: readAndCheck<Schemas::Script>(body, PelloraCore::checkScript); break;
    case 3: readAndCheck<Schemas::ScriptSet>(body, PelloraCore::checkScriptSet); break;
    default: readAndCheck<Schemas::ScriptProductFill>(body, PelloraCore::checkScriptProductFill); break;
    }
    return 0;
}

// Feeds arbitrary bytes to the readers of what the service sends back for script writing
// and its context: the first byte picks the reader (an answer schema, or a request body
// the stand-in reads back), the rest is its input. A reader either fails with a decoding
// error of its own or reads; what reads must write and read back equal, and the field
// rules an editor applies must answer. Anything else (a crash, a sanitizer report,
// another exception) is a finding.

#include "service-contract/PelloraAPIContract/ScriptSchemas.h"
#include "service-contract/SchemaCoding/fuzz/ReadAndWrite.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace PelloraAPIContract::Components::Schemas;
using SchemaCoding::fuzz::readAndWrite;

void askFieldRules(const std::vector<ScriptField>& fields)
{
    for (const auto& field : fields) {
        (void)field.choiceDisplay();
        (void)field.acceptsText(field.label);
        (void)field.canAddItem(field.options.size());
        (void)field.canChooseAnother(field.options.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    switch (data[0] % 14) {
    case 0:
        if (const auto context = readAndWrite<ScriptsContext>(body)) {
            askFieldRules(context->productCard.fields);
            for (const auto& framework : context->frameworks)
                askFieldRules(framework.extras);
        }
        break;
    case 1: readAndWrite<ScriptProduct>(body); break;
    case 2: readAndWrite<ScriptProductConflict>(body); break;
    case 3: readAndWrite<ScriptProductFill>(body); break;
    case 4: readAndWrite<CreatorProfile>(body); break;
    case 5: readAndWrite<ScriptSet>(body); break;
    case 6: readAndWrite<ScriptSetPage>(body); break;
    case 7: readAndWrite<Script>(body); break;
    case 8: readAndWrite<ScriptConflict>(body); break;
    case 9: readAndWrite<SaveScriptProduct>(body); break;
    case 10: readAndWrite<WriteScripts>(body); break;
    case 11: readAndWrite<EditScript>(body); break;
    case 12:
        if (const auto definition = readAndWrite<ProductCardDefinition>(body))
            askFieldRules(definition->fields);
        break;
    default: readAndWrite<RemixScript>(body); break;
    }
    return 0;
}

// Feeds arbitrary bytes to the 'name' table reader used when a user imports a font. A name
// it gives is 1 to 127 characters of printable ASCII, no space among them (the font's name
// goes into files and lists as it is); a crash or any other name is a finding.
#include "YDVideoEditorCore/drawing/FontNameTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray table(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto name = YDVideoEditorCore::postScriptNameFromNameTable(table)) {
        const bool printable =
            std::all_of(name->begin(), name->end(), [](QChar c) { return c.unicode() >= 0x21 && c.unicode() <= 0x7e; });
        if (name->isEmpty() || name->size() > 127 || !printable)
            std::abort();
    }
    return 0;
}

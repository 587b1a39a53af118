// Feeds arbitrary bytes to the 'name' table reader used when a user imports a font.
#include "YDVideoEditorCore/drawing/FontNameTable.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray table(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)YDVideoEditorCore::postScriptNameFromNameTable(table);
    return 0;
}

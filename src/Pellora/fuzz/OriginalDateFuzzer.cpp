// The service's modification time of an original, as a clip record carries it: a date or
// nothing, never a crash.
#include "Pellora/relink/Relinker.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto date = Pellora::Relinker::originalDate(text); date && !date->isValid())
        __builtin_trap();
    return 0;
}

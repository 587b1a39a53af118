// A store file of original bookmarks as the disk gives it: read or refused, never a crash.
#include "Pellora/OriginalBookmarks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)Pellora::OriginalBookmarks::decodedEntryCount(
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}

// Bookmark bytes as a stored file holds them: refused or read back, never a crash; what
// is read writes back to the same bookmark.
#include "platform/files/Bookmark.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto bookmark = files::Bookmark::fromData(bytes)) {
        const auto again = files::Bookmark::fromData(bookmark->data());
        if (!again || !(*again == *bookmark))
            std::abort();
        (void)bookmark->resolve();
    }
    return 0;
}

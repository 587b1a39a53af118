// A store file of original bookmarks and its journal as the disk gives them: read or
// refused, never a crash. An input holding the line "--journal--" is the store's bytes,
// that line, then the journal's bytes; any other input is a store alone.
#include "Pellora/relink/bookmarks/OriginalBookmarks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    static const QByteArray separator("\n--journal--\n");
    const qsizetype at = input.indexOf(separator);
    const QByteArray store = at < 0 ? input : input.left(at);
    const QByteArray journal = at < 0 ? QByteArray() : input.mid(at + separator.size());
    (void)Pellora::OriginalBookmarks::decodedEntryCount(store);
    (void)Pellora::OriginalBookmarks::storedClipIds(store, journal);
    return 0;
}

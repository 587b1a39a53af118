// Feeds arbitrary bytes to the readers of the transfer services' state files: the
// originals index, the local asset table and a transfer description. Whatever reads
// must write back and read again to the same value, and a key or file name that the
// originals store accepts must be a canonical id with a plain extension; anything else
// (a crash, a sanitizer report, an exception) is a finding.

#include "DAVuvuvoziz/stores/OriginalsStore.h"
#include "DAVuvuvoziz/stores/TransferKey.h"
#include "DAVuvuvoziz/uploads/LocalAssetRegistry.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace DAVuvuvoziz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const auto index = StoredJSON<OriginalsIndex>::decodeDocument(bytes);
    if (index.document) {
        const auto again = StoredJSON<OriginalsIndex>::decodeDocument(StoredJSON<OriginalsIndex>::encodeDocument(*index.document));
        if (!again.document || again.document->size() != index.document->size())
            std::abort();
        for (const auto& [clipId, entry] : *index.document) {
            if (OriginalsStore::isStorableId(clipId) && (clipId.contains(u'/') || clipId.contains(u'.')))
                std::abort();
            const QString extension = OriginalsStore::storedExtension(entry.fileName);
            if (extension.isEmpty() || extension.size() > 8 || extension.contains(u'/') || extension.contains(u'.'))
                std::abort();
        }
    }

    const auto table = StoredJSON<LocalAssetTable>::decodeDocument(bytes);
    if (table.document) {
        const auto again = StoredJSON<LocalAssetTable>::decodeDocument(StoredJSON<LocalAssetTable>::encodeDocument(*table.document));
        if (!again.document || again.document->size() != table.document->size())
            std::abort();
    }

    if (const auto key = TransferKey::fromText(QString::fromUtf8(bytes))) {
        if (TransferKey::fromText(key->text()) != key)
            std::abort();
    }
    return 0;
}

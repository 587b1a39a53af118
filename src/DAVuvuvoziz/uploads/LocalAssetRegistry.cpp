/*
 * Answers lookups from a table in memory and writes that whole table back on each registration.
 * Call load before the first registerAsset: a save made from a table not yet loaded would replace
 * the stored entries with the new one alone.
 */
#include "DAVuvuvoziz/uploads/LocalAssetRegistry.h"

#include "platform/runtime/ThreadSafety.h"

namespace DAVuvuvoziz {

void LocalAssetRegistry::load()
{
    runtime::assertMainThread("LocalAssetRegistry::load");
    // Cleared first, so a load that yields no table leaves the registry empty instead of keeping
    // old entries.
    identifiers_.clear();
    if (const auto table = store_.load())
        for (const auto& [clipId, identifier] : *table)
            identifiers_.insert(clipId, identifier);
}

std::optional<QString> LocalAssetRegistry::localIdentifier(const QString& clipId) const
{
    const auto found = identifiers_.constFind(clipId);
    if (found == identifiers_.cend())
        return std::nullopt;
    return *found;
}

void LocalAssetRegistry::registerAsset(const QString& clipId, const QString& localIdentifier)
{
    runtime::assertMainThread("LocalAssetRegistry::registerAsset");
    identifiers_.insert(clipId, localIdentifier);
    save();
}

void LocalAssetRegistry::wipe()
{
    runtime::assertMainThread("LocalAssetRegistry::wipe");
    identifiers_.clear();
    // Whatever the file holds goes, even one that could not be read.
    (void)store_.overwrite(LocalAssetTable{});
}

void LocalAssetRegistry::save() const
{
    LocalAssetTable table;
    for (auto it = identifiers_.cbegin(); it != identifiers_.cend(); ++it)
        table.set(it.key(), it.value());
    store_.save(table);
}

} // namespace DAVuvuvoziz

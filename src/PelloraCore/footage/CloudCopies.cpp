/*
 * Finds the clips without a local original by asking a replaceable lookup about each id.
 */
#include "PelloraCore/footage/CloudCopies.h"

#include "platform/runtime/ThreadSafety.h"

namespace PelloraCore {

CloudCopies CloudCopies::fromLookups(std::shared_ptr<KeptOriginalsProtocol> kept,
                                     std::shared_ptr<DAVuvuvoziz::LocalAssetRegistryProtocol> registry,
                                     std::shared_ptr<DAVuvuvoziz::PhotoLibraryProtocol> photos)
{
    // Captures the shared pointers by value, so the lookups live as long as any copy of this
    // function.
    return CloudCopies{[kept, registry, photos](const QString& clipId) {
        // Asked first, so a kept file spares the registry and Photos lookups.
        if (kept->keptFile(clipId))
            return true;
        const auto identifier = registry->localIdentifier(clipId);
        return identifier && photos->hasVideo(*identifier);
    }};
}

std::set<QString> CloudCopies::withoutOriginals(const std::set<QString>& clipIds) const
{
    runtime::assertMainThread("CloudCopies::withoutOriginals");
    std::set<QString> without;
    for (const auto& clipId : clipIds) {
        // `hasOriginal` must be set: calling an empty std::function throws.
        if (!hasOriginal(clipId))
            without.insert(clipId);
    }
    return without;
}

} // namespace PelloraCore

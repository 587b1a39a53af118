#pragma once
// Which of a set of clips have no original file on this computer, so that only the
// service's copy can stand in for them (the export screens say an export is limited by
// those copies).
//
//   auto copies = CloudCopies::fromLookups(kept, registry, photos);
//   const auto limited = copies.withoutOriginals(clipIds);
//
// Main thread only: the lookups read state owned by it.

#include "DAVuvuvoziz/photos/PhotoLibrary.h"
#include "DAVuvuvoziz/uploads/LocalAssetRegistry.h"
#include "PelloraCore/values/KeptOriginalsProtocol.h"

#include <functional>
#include <memory>
#include <set>

#include <QString>

namespace PelloraCore {

struct CloudCopies {
    // True when the clip's original file is available on this computer.
    std::function<bool(const QString& clipId)> hasOriginal;

    // A kept original answers yes; otherwise a clip registered to a Photos asset answers
    // whether Photos (with access) still holds that asset; anything else no.
    static CloudCopies fromLookups(std::shared_ptr<KeptOriginalsProtocol> kept,
                                   std::shared_ptr<DAVuvuvoziz::LocalAssetRegistryProtocol> registry,
                                   std::shared_ptr<DAVuvuvoziz::PhotoLibraryProtocol> photos);

    // The ids whose `hasOriginal` is false (asked once each).
    std::set<QString> withoutOriginals(const std::set<QString>& clipIds) const;
};

} // namespace PelloraCore

#pragma once
// ProjectClipCatalog: what the auto-edit setup knows of its clips, answered from the
// account's clips store (titles, readiness, durations, posters, the video of each clip)
// and the library client (video names). It keeps nothing of its own: every answer is
// read from the two stores when asked, and `changes` fires whenever either publishes.
//
//   auto catalog = std::make_shared<Pellora::ProjectClipCatalog>(services->clips, services->library);
//   catalog->clipInfo(id)->isReady;           // false while the take uploads
//   catalog->groupId({a, b});                 // their one video, or none
//
// Main thread only. Clip ids match the store's without regard to letter case.

#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "PelloraCore/library/ClipPages.h"
#include "YDAutoEdits/models/AutoEditViewModel.h"

#include <memory>

namespace Pellora {

class ProjectClipCatalog final : public YDAutoEdits::ClipCatalog {
public:
    ProjectClipCatalog(std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips, std::shared_ptr<LibraryClientProtocol> library);

    // Always true: both stores answer from what they hold.
    bool isLoaded() const override { return true; }
    // One value per publication of the clip pages or the library state (a store that
    // gives a new subscriber its current value gives one at once).
    runtime::Publisher<std::monostate> changes() const override;
    std::optional<YDAutoEdits::ClipInfo> clipInfo(const QString& clipId) const override;
    // The one video every listed clip belongs to; none for an empty list, an unknown
    // clip, a clip of no video or clips of two videos.
    std::optional<QString> groupId(const std::vector<QString>& clipIds) const override;
    std::optional<QString> groupTitle(const QString& groupId) const override;

    const std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips;
    const std::shared_ptr<LibraryClientProtocol> library;
};

} // namespace Pellora

#pragma once
// Gathers the takes of one video for a new auto edit: the synced clips of the video's
// scope (once the store has read them) and the video's uploads still under way, at most
// 50 ids, newest clips kept.
//
//   const auto gathered = co_await gathering->gather(videoId);
//   if (!gathered.ids.empty()) openAutoEdit(gathered.ids);
//
// Main thread only.

#include "DAVuvuvoziz/stores/UploadQueueState.h"
#include "PelloraCore/library/ClipPages.h"

#include <memory>
#include <optional>
#include <vector>

namespace DAVuvuvoziz {
class UploadCenterProtocol;
}

namespace Pellora {

class TakesGathering {
public:
    using Clip = PelloraAPIContract::Components::Schemas::Clip;

    static constexpr std::size_t limit = 50;

    struct Gathered {
        std::vector<QString> ids;
        std::optional<QString> failure; // the pages' failure text, when they failed

        bool operator==(const Gathered&) const = default;
    };

    TakesGathering(std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips,
                   std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads);

    runtime::Task<Gathered> gather(QString videoId) const;

    // The first 50 clips newest-last reversed, then the video's open uploads not among
    // them in queue order; of more than 50 ids the last 50.
    static std::vector<QString> takeIds(const std::vector<Clip>& clips, const std::vector<DAVuvuvoziz::UploadJob>& jobs,
                                        const QString& videoId);

    const std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips;
    const std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads;

private:
    // The scope's pages once they are loaded or failed; none when the store never had them.
    runtime::Task<std::optional<PelloraCore::ClipPages>> waitForPages(PelloraCore::ClipScope scope) const;
};

} // namespace Pellora

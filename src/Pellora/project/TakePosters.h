#pragma once
// Follows the upload queue for the takes of the takes-done screen: hands on each take's
// upload state for its ring, its poster once the upload has made one (or at once from the
// memory cache), and, once every take's upload has ended, whether all of them uploaded.
// Following ends when the takes have settled and no poster is awaited.
//
//   posters.follow(ids, [row](QString id, QImage image) { row->showPoster(id, image); },
//                  [row](QString id, auto upload) { row->showUpload(id, upload); },
//                  [](bool allUploaded) { ... });
//
// Main thread only; poster loads are main-thread tasks that hold the follower weakly.

#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "Pellora/services/PosterStore.h"
#include "PelloraUI/cells/PelloraTakeTile.h"
#include "platform/runtime/AnyCancellable.h"

#include <QImage>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace Pellora {

class TakePosters : public std::enable_shared_from_this<TakePosters> {
public:
    using Upload = PelloraUI::PelloraTakeTile::Upload;

    static std::shared_ptr<TakePosters> create(std::shared_ptr<PosterStoreProtocol> posters,
                                               std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads);

    void follow(const std::vector<QString>& clipIds, std::function<void(QString, QImage)> onPoster,
                std::function<void(QString, std::optional<Upload>)> onUpload, std::function<void(bool)> onSettled);

    // Whether the follower still listens to the queue.
    bool isFollowing() const { return subscription_.has_value(); }
    // The ring of one job: none for a failed upload.
    static std::optional<Upload> uploadState(const DAVuvuvoziz::UploadJob& job);

private:
    TakePosters(std::shared_ptr<PosterStoreProtocol> posters, std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads);

    struct Callbacks {
        std::function<void(QString, QImage)> onPoster;
        std::function<void(QString, std::optional<Upload>)> onUpload;
        std::function<void(bool)> onSettled;
    };
    // By value: the last call ends the subscription whose handler holds them.
    void receive(const DAVuvuvoziz::UploadQueueState& state, QSet<QString> followed, Callbacks callbacks);

    std::shared_ptr<PosterStoreProtocol> posters_;
    std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads_;
    QSet<QString> waiting_;
    std::optional<runtime::AnyCancellable> subscription_;
};

} // namespace Pellora

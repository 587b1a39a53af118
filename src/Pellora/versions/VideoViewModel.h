#pragma once
// The model behind the page of one video: a small state (name, footage line, first script
// line, whether there is footage, whether takes are being gathered) derived from the
// synced library and the upload queue, and the page's actions: New Version (gathers the
// video's takes and opens the auto-edit sheet, or starts adding footage), Rename Video,
// Delete Video and opening the video's takes. Once the video the page showed is gone from
// the library, the page leaves, once.
//
//   auto model = VideoViewModel::create(videoId, {.library = library, .clips = clips,
//                                                 .uploads = uploads, .router = router});
//   model->start();
//   bind(model->statePublisher(), [](const VideoViewModel::State& state) { ... });
//   model->newVersion();
//
// Main thread only. Gatherings, renames and deletes run in main-thread tasks that hold
// the model weakly: once the page and its model are gone a late answer changes nothing.

#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "Pellora/versions/TakesGathering.h"
#include "Pellora/common/VideoChanges.h"
#include "Pellora/versions/VideoRouting.h"
#include "PelloraCore/library/ClipPages.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"

#include <memory>
#include <optional>

namespace Pellora {

class VideoViewModel : public std::enable_shared_from_this<VideoViewModel> {
public:
    using Project = LibraryClientProtocol::Project;

    struct Dependencies {
        std::shared_ptr<LibraryClientProtocol> library;
        std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips;
        std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads;
        std::shared_ptr<VideoRouting> router;
    };

    struct State {
        QString name;                     // "" while the library has no such video
        QString footage;                  // the footage line
        std::optional<QString> scriptLine; // the script's first line with text
        bool hasFootage = false;           // synced takes or open uploads
        qint64 takes = 0;                  // synced takes
        qint64 uploadingTakes = 0;         // open uploads
        bool isGathering = false;          // New Version is gathering takes

        bool operator==(const State&) const = default;
    };

    static std::shared_ptr<VideoViewModel> create(QString projectId, Dependencies dependencies);

    const QString projectId;

    State state() const { return state_.value(); }
    // The current state at once, then every published one (equal ones too).
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }
    // Texts for the page's toasts, each sent once.
    runtime::Publisher<QString> notices() const { return noticeSubject_.publisher(); }

    // Follows the library and the upload queue. Call once.
    void start();
    void newVersion();
    // Add Footage: the picker for more takes of the video.
    void addFootage();
    void rename();
    // Delete Video ("delete" is a keyword here).
    void deleteVideo();
    // The page's footage row: the video's takes.
    void openTakes();

    static State makeState(const QString& projectId, const LibraryState& library,
                           const std::vector<DAVuvuvoziz::UploadJob>& jobs, bool isGathering);
    // "No clips yet", "2 uploading", "3 clips", "3 clips · 2 uploading".
    static QString footageText(qint64 clips, qint64 uploading);
    // The first line of the script that holds more than spaces and tabs, trimmed of them.
    static std::optional<QString> firstScriptLine(const std::optional<QString>& script);
    // Whether the job is an upload of the video still under way (neither failed nor done).
    static bool isOpenUpload(const DAVuvuvoziz::UploadJob& job, const QString& projectId);

private:
    VideoViewModel(QString projectId, Dependencies dependencies);

    void apply(const LibraryState& library, const DAVuvuvoziz::UploadQueueState& queue);
    void finishGathering(const TakesGathering::Gathered& gathered);
    std::optional<Project> video() const;
    std::function<void(QString)> failureSender();

    Dependencies dependencies_;
    VideoChanges changes_;
    std::shared_ptr<TakesGathering> takes_;
    runtime::CurrentValueSubject<State> state_{State{}};
    runtime::PassthroughSubject<QString> noticeSubject_;
    bool hasSeenVideo_ = false;
    runtime::AnyCancellable subscription_;
};

} // namespace Pellora

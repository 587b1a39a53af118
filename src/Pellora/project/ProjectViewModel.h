#pragma once
// The model behind the screen of one video's takes, and of "All Footage" (the same
// screen without a video): the clips of the shown scope, the uploads still under way, the
// library's tags and each clip's first spoken line, made into one published State whose
// tiles the clip grid draws; and every input of the screen: the tag filter, select mode,
// auto edit and the editor on the picked takes, preview, rename, tags, moves and their
// undo, deleting, stopping and retrying uploads, adding footage.
//
//   auto model = ProjectViewModel::create(videoId, dependencies);
//   model->start();
//   model->reload();
//   bind(model->statePublisher(), [](const ProjectViewModel::State& state) { ... });
//   model->toggle(clipId);
//   model->autoEdit();
//
// Main thread only. Every input change rebuilds the whole state (linear in clips and
// jobs). Work runs in main-thread tasks that hold the model weakly: a late answer after
// the screen is gone changes nothing.

#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "Pellora/clip-grid/ClipTileItem.h"
#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "Pellora/project/ProjectRouting.h"
#include "Pellora/services/PlainVersionMaking.h"
#include "PelloraCore/footage/ClipFirstLines.h"
#include "PelloraCore/library/ClipPages.h"
#include "PelloraCore/library/FootageAPIProtocol.h"
#include "PelloraCore/values/KeptOriginalsProtocol.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"

#include <QSet>

#include <memory>
#include <optional>

namespace Pellora {

class ProjectViewModel : public std::enable_shared_from_this<ProjectViewModel> {
public:
    using Project = LibraryClientProtocol::Project;
    using Tag = LibraryClientProtocol::Tag;
    using Clip = PelloraAPIContract::Components::Schemas::Clip;

    struct Dependencies {
        std::shared_ptr<LibraryClientProtocol> library;
        std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips;
        std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads;
        std::shared_ptr<PelloraCore::ClipFirstLinesProtocol> firstLines;
        std::shared_ptr<PelloraCore::FootageAPIProtocol> footage;
        std::shared_ptr<PelloraCore::KeptOriginalsProtocol> kept;
        std::shared_ptr<PlainVersionMaking> versions;
        std::shared_ptr<ProjectRouting> router;
        std::function<void(PelloraUI::PelloraHaptic)> play;
    };

    // This screen's unfinished uploads.
    struct Uploads {
        int uploading = 0; // in flight
        int waiting = 0;   // still queued
        double fraction = 0; // bytes sent over bytes of the batch
        std::vector<QString> tileIds;

        bool operator==(const Uploads&) const = default;
    };

    struct State {
        QString title; // "Footage", or "All Footage" without a video
        std::optional<Project> project;
        std::vector<Tag> tags;
        std::optional<QString> tagId;
        std::vector<ClipTileItem> tiles; // upload tiles, then clip tiles
        PelloraCore::ClipPages::Phase phase = PelloraCore::ClipPages::Phase::loading();
        std::optional<QSet<QString>> selection; // none outside select mode
        std::optional<Uploads> uploads;
        bool isOpeningEditor = false;
        bool hasMore = false; // the scope has clips after the tiles' (showMore reads them)

        bool operator==(const State&) const = default;
    };

    struct Notice {
        enum class Kind { failed, moved, versionWaiting };
        Kind kind = Kind::failed;
        QString text;                     // failed
        std::optional<MovedTakes> move;   // moved
        std::optional<PlainVersionWait> wait; // versionWaiting

        static Notice failed(QString text) { return {Kind::failed, std::move(text), {}, {}}; }
        static Notice moved(MovedTakes move) { return {Kind::moved, {}, std::move(move), {}}; }
        static Notice versionWaiting(PlainVersionWait wait) { return {Kind::versionWaiting, {}, {}, wait}; }

        bool operator==(const Notice&) const = default;
    };

    static std::shared_ptr<ProjectViewModel> create(std::optional<QString> projectId, Dependencies dependencies);

    const std::optional<QString> projectId;
    const Dependencies& dependencies() const { return dependencies_; }

    State state() const { return *state_.value(); }
    runtime::Publisher<State> statePublisher() const;
    runtime::Publisher<Notice> notices() const { return noticeSubject_.publisher(); }

    void start();
    void reload();
    // Asks for the scope's next page while it has more (the grid nears its end).
    void showMore();
    void chooseTag(const std::optional<QString>& tagId);
    void toggleSelecting();
    bool toggle(const QString& clipId);
    std::optional<bool> isSelected(const QString& clipId) const;
    std::vector<QString> selectedIds() const;
    void autoEdit();
    void openEditor();
    bool canPreview(const QString& clipId) const;
    void preview(const QString& clipId);
    runtime::Task<std::optional<QUrl>> playableLink(QString clipId) const;
    void rename(const QString& clipId);
    void commitRename(const QString& clipId, const QString& name);
    void stopUpload(const QString& uploadId);
    void retryUpload(const QString& uploadId);
    void confirmDelete(const std::vector<QString>& clipIds);
    void deleteClips(const std::vector<QString>& clipIds);
    void tagSelected();
    void tagClip(const QString& clipId);
    void moveSelected();
    void moveClip(const QString& clipId);
    void moved(const MovedTakes& move);
    void undoLastMove();
    void editScript();
    void importFootage();
    void record();

    // "Delete this clip?" or "Delete 3 clips?", with its message.
    static std::pair<QString, QString> deleteTexts(std::size_t count);

private:
    ProjectViewModel(std::optional<QString> projectId, Dependencies dependencies);

    // Views of the latest values; the state keeps copies only of what it shows.
    struct Inputs {
        const LibraryState& library;
        const PelloraCore::ClipPagesTable& pages;
        const DAVuvuvoziz::UploadQueueState& queue;
        const PelloraCore::ClipLines& lines;
        const std::optional<QString>& tagId;
        const std::optional<QSet<QString>>& selection;
        bool openingEditor = false;
        // The table `pages` is, when it is shared: tiles then share its clip records.
        std::shared_ptr<const PelloraCore::ClipPagesTable> sharedPages = nullptr;
    };

    State makeState(const Inputs& inputs);
    std::optional<Uploads> uploadsSummary(const std::vector<ClipTileItem>& tiles,
                                          const QHash<QString, const DAVuvuvoziz::UploadJob*>& jobs);
    void apply(const Inputs& inputs);
    PelloraCore::ClipScope scope(const std::optional<QString>& tagId) const;
    std::vector<QString> pickedClips() const;
    void leaveSelection();
    void runClipsChange(std::function<runtime::Task<void>()> change);
    void askMove(std::vector<QString> clipIds);
    void play(PelloraUI::PelloraHaptic haptic) const;
    // The state as last published, shared: a tap's question reads it without copying it.
    std::shared_ptr<const State> current() const { return state_.value(); }
    const ClipTileItem* tile(const State& state, const QString& id) const;

    Dependencies dependencies_;
    runtime::CurrentValueSubject<std::shared_ptr<const State>> state_{std::make_shared<const State>()};
    runtime::PassthroughSubject<Notice> noticeSubject_;
    std::optional<MovedTakes> lastMove_;
    runtime::CurrentValueSubject<std::optional<QString>> tagSubject_{std::nullopt};
    runtime::CurrentValueSubject<std::optional<QSet<QString>>> selectionSubject_{std::nullopt};
    std::vector<QString> picked_;
    runtime::CurrentValueSubject<bool> openingEditor_{false};
    QSet<QString> batch_;
    runtime::AnyCancellable subscription_;
};

} // namespace Pellora

#pragma once
// The model of one home screen: the top level of the user's videos or the inside of one
// folder. It turns the library, the footage, the overlays and the edits into one
// published State, and sends one-off Notices for toasts. It searches and picks videos,
// renames, deletes and moves videos and folders, makes folders, and undoes moves.
// Moves and new folders show at once through pending marks laid over the library until
// the library itself shows them.
//
//   auto model = HomeViewModel::create(folderId, HomeLayout::sidebar, dependencies);
//   model->start();
//   auto token = model->statePublisher().sink([&](const HomeViewModel::State& s) { draw(s); });
//   model->clickVideo(id, HomeViewModel::Click::extend);
//
// Main thread only. Work runs in main-thread tasks that hold the model weakly (the one
// that makes a folder from a drop holds it until it ends), so a late answer after the
// screen is gone changes nothing and says nothing. The state a change of the stores
// asks for is built where `builds` runs it (at once when none is given), one build at a
// time; a rebuild on the main thread (a search, a pick) wins over a build on its way.

#include "Pellora/home/HomeRouting.h"
#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "Pellora/home/main/MovedToFolder.h"
#include "Pellora/common/overlays-seam/OverlaysClientProtocol.h"
#include "Pellora/common/VideoChanges.h"
#include "PelloraCore/library/ClipPages.h"
#include "YDAutoEdits/EditsClientProtocol.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Subject.h"
#include "platform/ui/collections/CollectionSnapshot.h"

#include <QDateTime>
#include <QHash>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace Pellora {

class HomeViewModel : public std::enable_shared_from_this<HomeViewModel> {
public:
    using Project = LibraryClientProtocol::Project;
    using Clip = PelloraAPIContract::Components::Schemas::Clip;

    struct Dependencies {
        std::shared_ptr<LibraryClientProtocol> library;
        std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips;
        std::shared_ptr<OverlaysClientProtocol> overlays;
        std::shared_ptr<YDAutoEdits::EditsClientProtocol> edits;
        std::shared_ptr<HomeRouting> router;
        std::shared_ptr<defaults::Store> defaults;
        std::function<QDateTime()> now;
        // Times the moment the shown "5 min ago" texts move on; it runs with `now`.
        std::shared_ptr<runtime::Clock> clock;
    };

    struct FolderItem {
        VideoFolder folder;
        qint64 videos = 0;  // directly inside
        qint64 folders = 0; // directly inside
        bool operator==(const FolderItem&) const = default;
    };
    struct ContinueItem {
        QString editId;
        QString title;
        QString detail;
        std::optional<QString> posterClipId;
        bool operator==(const ContinueItem&) const = default;
    };
    struct VideoItem {
        Project project;
        std::optional<qint64> versions; // none while the edits are not all known
        std::optional<QString> length;
        QString detail;
        std::optional<Clip> cover;
        bool operator==(const VideoItem&) const = default;
    };
    struct State;
    // What the screen needs to show a state's videos, worked out where the state is
    // built: a library of many videos is long to index and to compare on the main thread.
    struct VideoRows {
        ui::CollectionItems items; // each video's item identifier, in order; a repeated video once
        // The place in the videos of each item, where a video repeats (empty: the same place).
        std::vector<std::size_t> videoPlaces;
        // The place in the videos of the video whose item is `item`; none when it shows none.
        std::optional<std::size_t> videoPlace(const QString& item) const
        {
            const auto place = items.place(item);
            if (!place)
                return std::nullopt;
            return videoPlaces.empty() ? std::size_t(*place) : videoPlaces[std::size_t(*place)];
        }
        // The state published before this one, and against it: whether the same videos
        // show in the same order, and then the places of those whose item changed.
        std::weak_ptr<const State> before;
        bool sameVideos = false;
        std::vector<std::size_t> changed;
    };
    struct State {
        std::optional<QString> folderName;
        std::optional<ContinueItem> continueEditing;
        std::vector<FolderItem> folders;
        std::vector<VideoItem> videos;
        std::optional<QString> footage;
        std::optional<QString> library; // the library row's detail; none: no row
        LibraryState::Phase phase = LibraryState::Phase::loading();
        QString query;
        std::optional<std::vector<QString>> picked; // none: not picking
        // Made from the videos (none: not made yet); no part of what the state is, so
        // left out of the comparison.
        std::shared_ptr<const VideoRows> rows;
        auto fieldsBesideVideos() const
        {
            return std::tie(folderName, continueEditing, folders, footage, library, phase, query, picked);
        }
        bool operator==(const State& other) const
        {
            return fieldsBesideVideos() == other.fieldsBesideVideos() && videos == other.videos;
        }
    };
    struct Notice {
        enum class Kind { failed, dropFailed, moved, made };
        Kind kind = Kind::failed;
        QString message;                     // failed, dropFailed
        std::optional<MovedToFolder> move;   // dropFailed, moved, made
        bool canUndo = false;                // moved

        static Notice failed(QString message) { return {Kind::failed, std::move(message), std::nullopt, false}; }
        static Notice dropFailed(MovedToFolder move, QString message)
        {
            return {Kind::dropFailed, std::move(message), std::move(move), false};
        }
        static Notice moved(MovedToFolder move, bool canUndo) { return {Kind::moved, {}, std::move(move), canUndo}; }
        static Notice made(MovedToFolder move) { return {Kind::made, {}, std::move(move), false}; }
        bool operator==(const Notice&) const = default;
    };
    enum class Click { plain, toggle, extend };
    // Whether folders show and can be changed.
    enum class FolderAccess { hidden, open };

    // A drop of videos onto a video: the dropped videos in the order dragged, the target last.
    struct VideoDropPlan {
        std::vector<MovedToFolder::Item> items;
        QStringList names;
        bool operator==(const VideoDropPlan&) const = default;
    };

    // The rows of `state`'s videos, compared with `before` (none: no state before).
    static std::shared_ptr<const VideoRows> videoRows(const State& state, const std::shared_ptr<const State>& before);

    // `builds` is where the states the stores' changes ask for are built (a big library
    // is long to build); none builds them at once on the main thread.
    static std::shared_ptr<HomeViewModel> create(std::optional<QString> folderId, HomeLayout layout,
                                                 Dependencies dependencies,
                                                 std::shared_ptr<runtime::Executor> builds = nullptr);

    const std::optional<QString>& folderId() const { return folderId_; }
    HomeLayout layout() const { return layout_; }
    const Dependencies& dependencies() const { return dependencies_; }
    const State& state() const { return *published_; }
    // The state as sent, shared: a library of many videos is not copied for each look.
    const std::shared_ptr<const State>& sharedState() const { return published_; }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }
    // The same states, each the one the model holds; a new one only when it changed.
    runtime::Publisher<std::shared_ptr<const State>> sharedStatePublisher() const { return state_.sharedPublisher(); }
    runtime::Publisher<Notice> notices() const { return notices_.publisher(); }

    void start();
    void rebuild(QString query, std::optional<std::vector<QString>> picked);
    void refresh();
    bool shouldShowFolderTip() const;
    LibraryState effectiveLibrary(const LibraryState& library) const;

    // Navigation, search and picking.
    void screenShown();
    void screenHidden();
    void reload();
    void setQuery(const QString& text);
    void setPicking(bool on);
    void clickVideo(const QString& id, Click kind);
    std::vector<QString> menuTargets(const QString& id) const;
    void openContinueEditing();
    void openLibrary();
    void makeVideo();
    void openVideo(const QString& id);
    void openFolder(const QString& id);

    // Rename and delete.
    void renameVideo(const QString& id);
    void deleteVideos(const std::vector<QString>& ids);
    void renameFolder(const QString& id);
    void deleteFolder(const QString& id);

    // New folders.
    void newFolder();
    std::optional<VideoDropPlan> planVideoDrop(const std::vector<HomeItem>& items, const QString& targetId) const;
    void dropOntoVideo(const std::vector<HomeItem>& items, const QString& targetId,
                       std::function<void(MovedToFolder)> completion);

    // Moves into folders and undo.
    std::optional<MovedToFolder> planFolderDrop(const std::vector<HomeItem>& items, const QString& targetId) const;
    std::optional<MovedToFolder> dropIntoFolder(const std::vector<HomeItem>& items, const QString& targetId);
    void moveToFolder(FolderMoveSubject subject);
    void moveVideoToFolder(const QString& id);
    void movePicked();
    void undoMove(const MovedToFolder& move);
    void undoMadeFolder(const MovedToFolder& move);
    void forgetPendingMove(const std::optional<QString>& folderId, const std::vector<MovedToFolder::Item>& items,
                           bool includingMadeFolder);

    static const QString& folderTipKey();

private:
    struct Dropped {
        std::optional<QString> from;
        QString to;
    };
    using VideoGroups = std::vector<std::pair<std::optional<QString>, std::vector<QString>>>;
    using FolderMoves = std::vector<std::pair<QString, std::optional<QString>>>;

    HomeViewModel(std::optional<QString> folderId, HomeLayout layout, Dependencies dependencies,
                  std::shared_ptr<runtime::Executor> builds);

    // What one build reads besides the stores' values; copied, so that any thread may build.
    struct BuildPlace {
        std::optional<QString> folderId;
        HomeLayout layout;
        QDateTime now;
        std::shared_ptr<const State> previous;
        QHash<QString, std::optional<QDateTime>> editDates; // the readings of the build before
    };
    struct Built {
        std::shared_ptr<State> state;
        QHash<QString, std::optional<QDateTime>> editDates; // the readings of this build
        bool changed = true;                                // unlike the state before
        std::optional<qint64> timesMoveAtMs; // when a time text of the state reads otherwise
    };
    struct StoreValues {
        std::shared_ptr<const LibraryState> library;
        std::shared_ptr<const PelloraCore::ClipPagesTable> pages;
        std::shared_ptr<const OverlaysState> overlays;
        std::shared_ptr<const YDAutoEdits::EditsState> edits;
    };

    void apply(StoreValues values);
    // Builds the newest store values waiting, where the builds run.
    void startBuild();
    void finishBuild(std::uint64_t generation, std::shared_ptr<Built> built);
    BuildPlace buildPlace() const;
    // `library` with the pending marks laid over it.
    static Built build(const BuildPlace& place, const LibraryState& library, const PelloraCore::ClipPagesTable& pages,
                       const OverlaysState& overlays, const YDAutoEdits::EditsState& edits, QString query,
                       std::optional<std::vector<QString>> picked);
    void prune(const LibraryState& library);
    void publish(State next);
    // One timer for every shown time text, at the first that moves on, while the screen shows.
    void timesBuilt(std::optional<qint64> moveAtMs);
    void armTimesTick();
    void timesMovedOn();
    void sayNewestRefusal(const LibraryState& library);
    void send(Notice notice) { notices_.send(std::move(notice)); }
    void didMoveToFolder(MovedToFolder move);
    void startMadeFolder(QString name, VideoDropPlan plan, std::function<void(MovedToFolder)> completion);
    static runtime::Task<void> applyMoves(std::shared_ptr<LibraryClientProtocol> library, VideoGroups groups,
                                          FolderMoves folderMoves);
    static VideoGroups videosByOrigin(const MovedToFolder& move);

    std::optional<QString> folderId_;
    HomeLayout layout_;
    runtime::CurrentValueSubject<State> state_{State{}};
    std::shared_ptr<const State> published_ = state_.sharedValue(); // the last state sent
    Dependencies dependencies_;
    VideoChanges changes_;
    runtime::PassthroughSubject<Notice> notices_;
    std::optional<QString> pickAnchor_;
    bool isShowing_ = false;
    std::int64_t saidRefusal_ = 0;
    std::map<QString, Dropped> droppedVideos_;
    std::map<QString, Dropped> droppedFolders_;
    std::map<QString, VideoFolder> madeFolders_;
    // The edits' dates as the last rebuild read them, by their text.
    QHash<QString, std::optional<QDateTime>> editDates_;
    std::shared_ptr<runtime::Executor> builds_;
    // Counts the rebuilds on this thread; a build begun before the last one is dropped.
    std::uint64_t generation_ = 0;
    bool building_ = false;              // a build is on its way
    std::optional<StoreValues> waiting_; // the newest values not built yet
    std::optional<StoreValues> applied_; // the newest values handed to a build
    std::optional<qint64> timesMoveAtMs_;
    std::shared_ptr<runtime::ClockTimer> timesTick_;
    std::vector<runtime::AnyCancellable> subscriptions_;
};

} // namespace Pellora

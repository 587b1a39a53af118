#pragma once
// The user's clips as the account's library holds them, published as pages per
// ClipScope, and the clip edits the screens make (rename, move to a video, tag, delete).
// Every edit is a library write with a pending change that the next sync pass carries to
// the service; the pages follow the library's clip rows, never the edit call itself.
//
// It holds what the screens show, never a large library whole (ClipsView): every clip of
// a video asked for; of a scope across videos (every clip, a tag's) its first pages of
// `pageClips` (more on `readMore`) with the count of the rest, and for the scope of every
// clip each video's first clip; and the clips looked up by id. The scope of every clip is
// followed from the library's opening on, asked for or not, so that `clip` and a scope
// read for the first time find the newest clips at once. A table goes out whenever what
// `clip` finds changed, even when its pages are the same (a clip looked up).
//
// Main thread only. Of a library just opened, what the first screen shows is read first
// and alone: the newest `firstScreenClips` clips, published as soon as they are in; then
// every page, in the background (the library's low-priority reader), so that a large
// library's reading takes nothing from the first screen. After a write the rows it
// changed are read again (one row for a rename), or the pages whole when clips moved in
// or out of them; a burst of writes (a sync's pages) after a slow whole read waits out a
// gap of `pacing` or three times that read, whichever is longer, before the next. The
// pages of every scope read once share one phase: `loading` until this store has read
// the current library's pages whole, else the library's read state (a failure shows its
// user text, the clips last delivered stay). The edits throw the APIFailure that
// LibrarySync::editFailure makes of the library's refusal; a failed edit writes nothing.
//
//   auto clips = Pellora::SyncedClipsStore::create(library, keptOriginals);
//   clips->start();
//   co_await clips->read(PelloraCore::ClipScope{.projectId = videoId});
//   co_await clips->renameClip(id, "Intro");

#include "Pellora/synced/ClipsView.h"
#include "Pellora/synced/LibraryRead.h"
#include "Pellora/synced/LibrarySync.h"
#include "PelloraCore/library/ClipPages.h"
#include "PelloraCore/values/KeptOriginalsProtocol.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Subject.h"
#include "platform/sql/CommittedChanges.h"

#include <QHash>

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Pellora {

class SyncedClipsStore final : public PelloraCore::ClipsStoreProtocol,
                               public std::enable_shared_from_this<SyncedClipsStore> {
public:
    using Clip = PelloraAPIContract::Components::Schemas::Clip;

    // The clips of a library read before all the others: a first screen's worth.
    static constexpr std::int64_t firstScreenClips = 200;
    // A page of a scope across videos.
    static constexpr std::int64_t pageClips = 1000;
    // The clips looked up by id that are kept (the latest asked for).
    static constexpr std::size_t lookUpLimit = 1000;
    // The least gap after a slow whole read (10 ms or more) before the next a write asks for.
    static constexpr std::chrono::milliseconds pacing{100};

    // How the store reads: the page of a scope across videos, and the clock its gaps
    // between reads are timed on.
    struct Reading {
        std::int64_t pageClips = SyncedClipsStore::pageClips;
        std::shared_ptr<runtime::Clock> clock = runtime::suspendingClock();
    };

    static std::shared_ptr<SyncedClipsStore> create(std::shared_ptr<LibrarySync> library,
                                                    std::shared_ptr<PelloraCore::KeptOriginalsProtocol> kept);
    static std::shared_ptr<SyncedClipsStore> create(std::shared_ptr<LibrarySync> library,
                                                    std::shared_ptr<PelloraCore::KeptOriginalsProtocol> kept,
                                                    Reading reading);

    PelloraCore::ClipPagesTable pages() const override;
    runtime::Publisher<PelloraCore::ClipPagesTable> pagesPublisher() const override;
    runtime::Publisher<std::shared_ptr<const PelloraCore::ClipPagesTable>> sharedPagesPublisher() const override;
    // Follows the library's store and read state. Call once.
    void start();
    // Publishes a page for the scope at once (from the clips held), then runs one sync
    // pass to its end.
    runtime::Task<void> read(PelloraCore::ClipScope scope) override;
    void readMore(const PelloraCore::ClipScope& scope) override;
    runtime::Task<void> lookUp(std::vector<QString> clipIds) override;
    // Keeps a clip the service reported in the library of the account signed in now.
    std::function<void(const Clip&)> clipKeeper() override;
    // Deletes the clip through the library (a failure is only logged), then forgets its
    // kept original either way.
    runtime::Task<void> takeBackUpload(QString clipId) override;
    // The clip with that id (any letter case) among the clips held: the pages, the covers
    // and those looked up.
    std::optional<Clip> clip(const QString& clipId) const override;
    runtime::Task<void> renameClip(QString clipId, QString name) override;
    // No video takes the clips out of any.
    runtime::Task<void> moveClips(std::vector<QString> clipIds, std::optional<QString> projectId) override;
    runtime::Task<void> tagClips(std::vector<QString> clipIds, std::set<QString> addTagIds,
                                 std::set<QString> removeTagIds);
    // The same write as tagClips, as the clips store interface names it.
    runtime::Task<void> setTags(std::vector<QString> clipIds, std::set<QString> addTagIds,
                                std::set<QString> removeTagIds) override;
    // After the library write succeeded, forgets the clips' kept originals.
    runtime::Task<void> deleteClips(std::vector<QString> clipIds) override;

    const std::shared_ptr<LibrarySync> library;
    const std::shared_ptr<PelloraCore::KeptOriginalsProtocol> kept;

private:
    using Store = AppSync::PelloraLibraryStore;

    SyncedClipsStore(std::shared_ptr<LibrarySync> library, std::shared_ptr<PelloraCore::KeptOriginalsProtocol> kept,
                     Reading reading);

    void observe(const std::optional<Store>& store);
    void readChanged(const LibraryRead& read);
    void changed(const sql::CommittedChanges& changes);
    // Starts the reading of the current store when it is not running.
    void readOn();
    static runtime::Task<void> reading(std::weak_ptr<SyncedClipsStore> weak, std::uint64_t opened, Store store,
                                       std::shared_ptr<runtime::Clock> clock);
    ClipsView::Wanted wanted() const;
    // `changed` says whether the view differs from `base`, the one the reader began from,
    // when the reader told it. A view equal to the one held is dropped and the held one
    // kept: the table sent last shares its clips' texts, and a second copy of a large
    // library's clips would stay until the next change.
    void apply(ClipsView view, std::optional<bool> changed = std::nullopt, std::weak_ptr<const ClipsView> base = {});
    // An equal table goes out again only when the view it was made of changed.
    void publish(bool viewChanged = false);

    const Reading reading_;
    runtime::CurrentValueSubject<PelloraCore::ClipPagesTable> subject_{PelloraCore::ClipPagesTable{}};
    // What the subject's table was made of besides the view.
    std::unordered_set<PelloraCore::ClipScope, PelloraCore::ClipScope::Hash> publishedScopes_;
    PelloraCore::ClipPages::Phase publishedPhase_;
    std::shared_ptr<const ClipsView> view_ = std::make_shared<const ClipsView>();
    // The clips of view_ by id, the first of each, pointing into it; made again when first
    // asked for after the view changed (a sync's pages change it many times unasked).
    const QHash<QString, const Clip*>& clipsById() const;
    mutable QHash<QString, const Clip*> clipsById_;
    mutable bool clipsByIdMade_ = true;
    std::unordered_set<PelloraCore::ClipScope, PelloraCore::ClipScope::Hash> scopes_;
    // Of the scopes across videos: how many clips to read (the pages asked for).
    std::unordered_map<PelloraCore::ClipScope, std::int64_t, PelloraCore::ClipScope::Hash> extents_;
    std::vector<QString> lookUps_; // lower case, the latest last
    LibraryRead read_ = LibraryRead::loading();
    bool hasRead_ = false;
    std::uint64_t opened_ = 0; // counts the library stores observed, so a late read is dropped
    std::optional<Store> store_;

    // What the reading of the current store has left to do.
    bool running_ = false;
    bool firstScreen_ = false;
    bool whole_ = false;
    sql::CommittedChanges changes_;
    std::vector<QString> newLookUps_;
    std::vector<runtime::Continuation<void>> lookUpWaiters_;
    std::optional<runtime::Clock::Instant> nextPacedRead_;

    runtime::AnyCancellable observation_;
    std::vector<runtime::AnyCancellable> subscriptions_;
};

} // namespace Pellora

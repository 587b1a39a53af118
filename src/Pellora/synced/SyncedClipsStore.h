#pragma once
// The user's clips as the account's library holds them, published as pages per
// ClipScope, and the clip edits the screens make (rename, move to a video, tag, delete).
// Every edit is a library write with a pending change that the next sync pass carries to
// the service; the pages follow the library's clip rows, never the edit call itself.
//
// Main thread only. Of a library just opened, what the first screen shows is read first
// and alone: the newest `firstScreenClips` clips, published as soon as they are in; then
// every clip, observed in the background (the library's low-priority reader), so that a
// large library's reading takes nothing from the first screen. The pages of every scope
// read once share one phase: `loading` until this store has the current library's rows
// (all of them), else the library's read state (a failure shows its user text, the clips
// last delivered stay). The edits throw the APIFailure
// that LibrarySync::editFailure makes of the library's refusal; a failed edit writes
// nothing.
//
//   auto clips = Pellora::SyncedClipsStore::create(library, keptOriginals);
//   clips->start();
//   co_await clips->read(PelloraCore::ClipScope{.projectId = videoId});
//   co_await clips->renameClip(id, "Intro");

#include "Pellora/synced/LibraryRead.h"
#include "Pellora/synced/LibrarySync.h"
#include "PelloraCore/ClipPages.h"
#include "PelloraCore/KeptOriginalsProtocol.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"

#include <QHash>

#include <memory>
#include <optional>
#include <set>
#include <unordered_set>
#include <vector>

namespace Pellora {

class SyncedClipsStore final : public PelloraCore::ClipsStoreProtocol,
                               public std::enable_shared_from_this<SyncedClipsStore> {
public:
    using Clip = PelloraAPIContract::Components::Schemas::Clip;

    // The clips of a library read before all the others: a first screen's worth.
    static constexpr std::int64_t firstScreenClips = 200;

    static std::shared_ptr<SyncedClipsStore> create(std::shared_ptr<LibrarySync> library,
                                                    std::shared_ptr<PelloraCore::KeptOriginalsProtocol> kept);

    PelloraCore::ClipPagesTable pages() const override;
    runtime::Publisher<PelloraCore::ClipPagesTable> pagesPublisher() const override;
    runtime::Publisher<std::shared_ptr<const PelloraCore::ClipPagesTable>> sharedPagesPublisher() const override;
    // Follows the library's store and read state. Call once.
    void start();
    // Publishes a page for the scope at once, then runs one sync pass to its end.
    runtime::Task<void> read(PelloraCore::ClipScope scope) override;
    // Keeps a clip the service reported in the library of the account signed in now.
    std::function<void(const Clip&)> clipKeeper() override;
    // Deletes the clip through the library (a failure is only logged), then forgets its
    // kept original either way.
    runtime::Task<void> takeBackUpload(QString clipId) override;
    // The clip with that id (any letter case) among the rows last delivered.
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
    SyncedClipsStore(std::shared_ptr<LibrarySync> library, std::shared_ptr<PelloraCore::KeptOriginalsProtocol> kept);

    void observe(const std::optional<AppSync::PelloraLibraryStore>& store);
    void observeEveryClip(const AppSync::PelloraLibraryStore& store);
    void apply(std::shared_ptr<const std::vector<Clip>> clips);
    void readChanged(const LibraryRead& read);
    void publish();

    runtime::CurrentValueSubject<PelloraCore::ClipPagesTable> subject_{PelloraCore::ClipPagesTable{}};
    std::shared_ptr<const std::vector<Clip>> clips_ = std::make_shared<const std::vector<Clip>>();
    QHash<QString, std::size_t> clipsById_; // positions in clips_
    std::unordered_set<PelloraCore::ClipScope, PelloraCore::ClipScope::Hash> scopes_;
    LibraryRead read_ = LibraryRead::loading();
    bool hasRead_ = false;
    std::uint64_t opened_ = 0; // counts the library stores observed, so a late first page is dropped
    runtime::AnyCancellable observation_;
    std::vector<runtime::AnyCancellable> subscriptions_;
};

} // namespace Pellora

#pragma once
// The account's auto edits as the library's edit rows hold them, split into those still
// being made and the ready ones, in the library's order (most recently updated first).
// An edit the service took from `create` is listed as its answer gave it, before the
// rows, from that answer until the rows hold it, however the passes in between fail.
// While an edit is transcribing or cutting and the application is active (or, with every
// window away, while `followWhileAway` says so), a follower runs one sync pass every 5
// seconds and stops by itself once none is left. Document reads and saves go to the
// synced edit documents; rename and duplicate are library writes that sync sends.
//
// Main thread only. The follower waits through `wait` (the continuous clock); going to
// the background (unless followed while away), terminating or `reset` cancel it.
//
//   auto edits = Pellora::SyncedEditsClient::create(library, api, documents, lifecycle);
//   edits->start();
//   auto token = edits->statePublisher().sink([](const EditsState& state) { ... });

#include "PelloraCore/edits/EditsAPIProtocol.h"
#include "YDAutoEdits/EditsClientProtocol.h"
#include "Pellora/synced/LibraryRead.h"
#include "Pellora/synced/LibrarySync.h"
#include "YDConcurrency/LatestTasks.h"
#include "foundation/YDLifecycle/YDLifecycle.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"

#include <QSet>

#include <chrono>
#include <functional>
#include <memory>

namespace Pellora {

using PelloraCore::EditsAPIProtocol;
using YDAutoEdits::Edit;
using YDAutoEdits::EditDocumentStoring;
using YDAutoEdits::EditOptions;
using YDAutoEdits::EditSaveResult;
using YDAutoEdits::EditsClientProtocol;
using YDAutoEdits::EditsProblem;
using YDAutoEdits::EditsSortOption;
using YDAutoEdits::EditsState;
using YDAutoEdits::EditState;
using YDAutoEdits::NewEdit;
using YDAutoEdits::ReferencePart;

class SyncedEditsClient final : public EditsClientProtocol, public std::enable_shared_from_this<SyncedEditsClient> {
public:
    using Wait = std::function<runtime::Task<void>(std::chrono::nanoseconds)>;

    // How long the follower waits before each pass.
    static constexpr std::chrono::seconds followInterval{5};

    // `wait` by default sleeps on the continuous clock.
    static std::shared_ptr<SyncedEditsClient> create(std::shared_ptr<LibrarySync> library,
                                                     std::shared_ptr<EditsAPIProtocol> api,
                                                     std::shared_ptr<EditDocumentStoring> documents,
                                                     std::shared_ptr<YDLifecycle::AppLifecyclePublisherProtocol> lifecycle,
                                                     Wait wait = {});
    // Stops the follower at once rather than at its next wake, which a clock that stands
    // still would never bring.
    ~SyncedEditsClient() override;

    EditsState state() const override;
    runtime::Publisher<EditsState> statePublisher() const override;
    runtime::Publisher<EditsProblem> problems() const override;
    // Completes at once and never sends.
    runtime::Publisher<std::vector<Edit>> finished() const override;
    void start() override;
    runtime::Task<void> refresh() override;
    // Everything is listed already.
    void loadMore() override {}
    // The list keeps the library's order.
    void setSort(EditsSortOption) override {}
    // Stops the follower and every deletion under way; on sign-out and account switches.
    void reset() override;
    // Makes sure the edits' videos are known to the service (waiting at most 10 s for a
    // pass when one exists only here), sends the edits, then waits at most 10 s for a pass.
    runtime::Task<std::vector<Edit>> create(std::vector<NewEdit> edits) override;
    // One redo per edit at a time; the edit must still be failed on the service.
    runtime::Task<bool> redo(QString editId, EditOptions options, std::optional<QString> referenceId,
                             std::vector<ReferencePart> referenceParts) override;
    // Marks the edits deleted in the library of the account signed in now; the list
    // follows the rows. A failed write is published as a problem.
    void deleteEdits(std::vector<QString> ids) override;
    // Always empty: the state holds every edit with its video.
    runtime::Task<std::vector<Edit>> groupEdits(QString groupId) override;
    runtime::Task<Edit> duplicate(QString sourceId, QString newId, QString name,
                                  YDVideoEditModel::EditProject project) override;

    runtime::Task<Edit> document(QString editId) override;
    runtime::Task<EditSaveResult> save(QString editId, std::int64_t version, std::optional<QString> name,
                                       YDVideoEditModel::EditProject project) override;
    // None for a blank name, an edit not listed, or a failure (published as a problem).
    runtime::Task<std::optional<Edit>> rename(QString editId, QString name) override;

    bool isFollowing() const { return follower_.has_value(); }
    // True while the user awaits a ping about an edit being cut: the follower keeps its
    // cadence with every window away, as a desktop application keeps working minimised.
    void followWhileAway(bool follow);

    const std::shared_ptr<LibrarySync> library;
    const std::shared_ptr<EditsAPIProtocol> api;
    const std::shared_ptr<EditDocumentStoring> documents;
    const std::shared_ptr<YDLifecycle::AppLifecyclePublisherProtocol> lifecycle;
    const Wait wait;

private:
    SyncedEditsClient(std::shared_ptr<LibrarySync> library, std::shared_ptr<EditsAPIProtocol> api,
                      std::shared_ptr<EditDocumentStoring> documents,
                      std::shared_ptr<YDLifecycle::AppLifecyclePublisherProtocol> lifecycle, Wait wait);

    void libraryChanged(const std::optional<AppSync::PelloraLibraryStore>& store);
    void rowsChanged(const std::vector<PelloraAPIContract::Components::Schemas::Edit>& rows);
    void lifecycleChanged(YDLifecycle::AppLifecycleEvent event);
    void readChanged(const LibraryRead& read);
    void publish();
    void keepStarted(const std::vector<Edit>& made);
    bool mayFollow() const;
    bool hasProcessingEdits() const;
    void startFollowerIfNeeded();
    void stopFollower();

    runtime::CurrentValueSubject<EditsState> subject_{EditsState{}};
    runtime::PassthroughSubject<EditsProblem> problemSubject_;
    std::vector<Edit> edits_;
    // Edits the service took from `create` that the rows do not hold yet, newest first.
    std::vector<Edit> started_;
    LibraryRead read_ = LibraryRead::loading();
    bool hasRead_ = false;
    int refreshes_ = 0;
    bool isActive_ = false;
    bool followsAway_ = false;
    bool terminating_ = false;
    std::optional<runtime::TaskHandle<void>> follower_;
    // Edits whose redo is under way, or taken but not yet seen in the rows.
    QSet<QString> redoing_;
    // Library writes under way, each under a key of its own.
    YDConcurrency::LatestTasks<QString> runs_;
    runtime::AnyCancellable observation_;
    std::vector<runtime::AnyCancellable> subscriptions_;
};

} // namespace Pellora

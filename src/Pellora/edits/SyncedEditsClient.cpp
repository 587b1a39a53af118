/*
 * Publishes one list of edits merged from two sources: the rows observed in the library, and edits
 * the service has just accepted whose rows have not arrived yet. Changes to the rows, the
 * library's read, the started edits and the refresh count end in publish(), which rebuilds the
 * whole state. While an edit is processing, a single follower task wakes, runs a sync pass and
 * lets the resulting rows decide whether it is still needed. Calls to the service and deletions
 * run under keys in runs_, so reset() can cancel them together. start() has to be called once the
 * client is held by a shared_ptr, since the callbacks hold weak references to it.
 */
#include "Pellora/edits/SyncedEditsClient.h"

#include "Pellora/edits/EncodedProject.h"
#include "Pellora/synced/StampText.h"
#include "Pellora/synced/StoreCall.h"
#include "Pellora/synced/SyncLog.h"
#include "PelloraCore/edits/LiveEditsAPI.h"
#include "YDAutoEdits/EditNames.h"
#include "app-sync/PelloraEditsStore.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/Sources.h"

#include <variant>

namespace Pellora {

using RUZadedaDUR::APIFailure;
using Store = AppSync::PelloraLibraryStore;
namespace Schemas = PelloraAPIContract::Components::Schemas;

std::shared_ptr<SyncedEditsClient> SyncedEditsClient::create(std::shared_ptr<LibrarySync> library,
                                                             std::shared_ptr<EditsAPIProtocol> api,
                                                             std::shared_ptr<EditDocumentStoring> documents,
                                                             std::shared_ptr<YDLifecycle::AppLifecyclePublisherProtocol> lifecycle,
                                                             Wait wait)
{
    // An empty std::function throws when called, and the follower treats a throw from its wait as
    // the end, so without a default it would stop before its first pass.
    if (!wait) {
        wait = [](std::chrono::nanoseconds duration) {
            return runtime::sleepFor(duration, runtime::continuousClock());
        };
    }
    // The constructor is private, so std::make_shared cannot reach it.
    return std::shared_ptr<SyncedEditsClient>(new SyncedEditsClient(std::move(library), std::move(api),
                                                                     std::move(documents), std::move(lifecycle),
                                                                     std::move(wait)));
}

SyncedEditsClient::SyncedEditsClient(std::shared_ptr<LibrarySync> library, std::shared_ptr<EditsAPIProtocol> api,
                                     std::shared_ptr<EditDocumentStoring> documents,
                                     std::shared_ptr<YDLifecycle::AppLifecyclePublisherProtocol> lifecycle, Wait wait)
    : library(std::move(library))
    , api(std::move(api))
    , documents(std::move(documents))
    , lifecycle(std::move(lifecycle))
    , wait(std::move(wait))
{
}

EditsState SyncedEditsClient::state() const
{
    return subject_.value();
}

runtime::Publisher<EditsState> SyncedEditsClient::statePublisher() const
{
    return subject_.publisher();
}

runtime::Publisher<EditsProblem> SyncedEditsClient::problems() const
{
    return problemSubject_.publisher();
}

runtime::Publisher<std::vector<Edit>> SyncedEditsClient::finished() const
{
    return runtime::deferred<std::vector<Edit>>([](runtime::Emitter<std::vector<Edit>> out) {
        out.finish();
        return runtime::AnyCancellable();
    });
}

// MARK: Following the library and the lifecycle

void SyncedEditsClient::start()
{
    Q_ASSERT(runtime::isMainThread());
    // Any event but background counts as active here, including initial and inactive, which
    // lifecycleChanged ignores. Without this line a client started in an open window would not
    // follow until the next active event.
    isActive_ = lifecycle->currentEvent() != YDLifecycle::AppLifecycleEvent::background;
    // The subscriptions are stored in this object, so a strong capture would form a cycle and the
    // client would never be destroyed.
    std::weak_ptr<SyncedEditsClient> weak = weak_from_this();
    subscriptions_ = library->followedBy(weak, &SyncedEditsClient::libraryChanged, &SyncedEditsClient::readChanged);
    subscriptions_.push_back(
        lifecycle->eventPublisher().receiveOnMain().sink([weak](const YDLifecycle::AppLifecycleEvent& event) {
            if (auto self = weak.lock())
                self->lifecycleChanged(event);
        }));
}

// Moves the list to another library, or to none. The old observation is cancelled first so its
// rows cannot mix with the new ones, and clearing hasRead_ keeps a loaded read shown as loading
// until the new store's first rows arrive.
void SyncedEditsClient::libraryChanged(const std::optional<Store>& store)
{
    observation_.cancel();
    observation_ = {};
    hasRead_ = false;
    if (!store) {
        edits_.clear();
        started_.clear();
        redoing_.clear();
        publish();
        startFollowerIfNeeded();
        return;
    }
    std::weak_ptr<SyncedEditsClient> weak = weak_from_this();
    // An error is only logged: edits_ keeps the last rows received, and nothing here starts the
    // observation again.
    auto onError = [](std::exception_ptr error) {
        syncLog().error("The library's edits stopped: {}", runtime::pub(errorDescription(error)));
    };
    observation_ = AppSync::PelloraEditsStore(store->database())
                       .observe(onError)
                       .receiveOnMain()
                       .sink([weak](const std::vector<Schemas::Edit>& rows) {
                           if (auto self = weak.lock())
                               self->rowsChanged(rows);
                       });
}

void SyncedEditsClient::rowsChanged(const std::vector<Schemas::Edit>& rows)
{
    hasRead_ = true;
    edits_.clear();
    // Ids are compared in lower case because the service's answer and the rows may spell one id
    // differently: a started "AB-1" is dropped once a row "ab-1" arrives, rather than being listed
    // twice.
    QSet<QString> held;
    for (const auto& row : rows) {
        edits_.push_back(PelloraCore::LiveEditsAPI::edit(row));
        held.insert(edits_.back().id.toLower());
    }
    // The rows say what became of a started edit from now on.
    std::erase_if(started_, [&](const Edit& edit) { return held.contains(edit.id.toLower()); });
    // A redo stays marked while the rows still show its edit failed.
    for (auto it = redoing_.begin(); it != redoing_.end();) {
        // A row may go on saying failed after the service took the redo, until a pass updates it.
        // Dropping the mark then would let redo() send the same request again. Once the row shows
        // another state, or is gone, the mark goes, so a later failure can be redone.
        const bool stillFailed = std::any_of(edits_.begin(), edits_.end(), [&](const Edit& edit) {
            return edit.id == *it && edit.state == EditState::failed;
        });
        it = stillFailed ? std::next(it) : redoing_.erase(it);
    }
    publish();
    startFollowerIfNeeded();
}

void SyncedEditsClient::lifecycleChanged(YDLifecycle::AppLifecycleEvent event)
{
    switch (event) {
    case YDLifecycle::AppLifecycleEvent::initial:
    case YDLifecycle::AppLifecycleEvent::inactive:
        return;
    case YDLifecycle::AppLifecycleEvent::background:
        isActive_ = false;
        // followsAway_ may keep the follower running in the background, so only mayFollow()
        // decides whether it stops.
        if (!mayFollow())
            stopFollower();
        return;
    case YDLifecycle::AppLifecycleEvent::willTerminate:
        isActive_ = false;
        // Nothing sets this back to false, so from here on mayFollow() refuses even when
        // followsAway_ is set or an active event comes later.
        terminating_ = true;
        stopFollower();
        return;
    case YDLifecycle::AppLifecycleEvent::active:
    case YDLifecycle::AppLifecycleEvent::willEnterForeground:
        isActive_ = true;
        startFollowerIfNeeded();
        return;
    }
}

void SyncedEditsClient::readChanged(const LibraryRead& read)
{
    read_ = read;
    publish();
}

// Rebuilds the state from scratch, started edits ahead of the rows. Everything that is not ready
// lands in processing, failed edits included: with A started and transcribing, and rows B ready
// and C failed, projects is [B] and processing is [A, C].
void SyncedEditsClient::publish()
{
    EditsState state;
    for (const auto* list : {&started_, &edits_})
        for (const auto& edit : *list)
            (edit.state == EditState::ready ? state.projects : state.processing).push_back(edit);
    switch (read_.kind) {
    case LibraryRead::Kind::failed:
        state.load = EditsState::Load::failed(*read_.failure);
        break;
    case LibraryRead::Kind::loading:
        state.load = EditsState::Load::loading();
        break;
    case LibraryRead::Kind::loaded:
        // The library can report its read as loaded before the observation has delivered rows.
        // Showing loaded then would present an empty list as an account without edits.
        state.load = hasRead_ ? EditsState::Load::loaded() : EditsState::Load::loading();
        break;
    }
    state.isRefreshing = refreshes_ > 0;
    subject_.send(std::move(state));
}

// MARK: The follower

void SyncedEditsClient::keepStarted(const std::vector<Edit>& made)
{
    // Both lists are checked because a pass can bring an edit's row before the service's answer to
    // create() gets here; such an edit must not be listed a second time.
    QSet<QString> held;
    for (const auto* list : {&started_, &edits_})
        for (const auto& edit : *list)
            held.insert(edit.id.toLower());
    std::vector<Edit> fresh;
    for (const auto& edit : made)
        if (!held.contains(edit.id.toLower()))
            fresh.push_back(edit);
    if (fresh.empty())
        return;
    // New edits go in front in the answer's own order: [X] with [A, B] added becomes [A, B, X].
    started_.insert(started_.begin(), fresh.begin(), fresh.end());
    publish();
    startFollowerIfNeeded();
}

bool SyncedEditsClient::hasProcessingEdits() const
{
    const auto processing = [](const Edit& edit) { return YDAutoEdits::isProcessing(edit); };
    return std::any_of(edits_.begin(), edits_.end(), processing) ||
           std::any_of(started_.begin(), started_.end(), processing);
}

bool SyncedEditsClient::mayFollow() const
{
    return !terminating_ && (isActive_ || followsAway_);
}

// Turning this off while the application is active leaves the follower running, because
// mayFollow() still holds.
void SyncedEditsClient::followWhileAway(bool follow)
{
    Q_ASSERT(runtime::isMainThread());
    followsAway_ = follow;
    if (mayFollow())
        startFollowerIfNeeded();
    else
        stopFollower();
}

// May be called after any change, since it does nothing while a follower exists. The handle in
// follower_ is what keeps it to one follower, so each way the task can end has to leave it
// cleared.
void SyncedEditsClient::startFollowerIfNeeded()
{
    if (!mayFollow() || !hasProcessingEdits() || follower_)
        return;
    std::weak_ptr<SyncedEditsClient> weak = weak_from_this();
    follower_ = runtime::spawnOnMain([weak, wait = wait]() -> runtime::Task<void> {
        while (true) {
            try {
                // The wait comes before the pass, so the first pass runs five seconds after the
                // follower starts.
                co_await wait(followInterval);
            } catch (...) {
                break;
            }
            // Catches a cancellation that arrived without making the wait throw.
            if (runtime::isCancelled())
                break;
            auto self = weak.lock();
            if (!self || !self->mayFollow() || !self->hasProcessingEdits())
                break;
            auto library = self->library;
            // The strong reference is released before the long awaits, so a pass under way does
            // not keep the client alive; the copied library pointer is enough to finish it.
            self.reset();
            try {
                co_await library->open(library->account);
            } catch (...) {
                // A library that would not open is tried again after the next wait. A failed pass
                // below is likewise swallowed, so being offline does not end the follower.
                continue;
            }
            try {
                co_await library->sync()->syncAndWait();
            } catch (...) {
            }
        }
        // A cancelled follower was cleared by whoever cancelled it.
        if (runtime::isCancelled())
            co_return;
        // Without this, an edit that starts processing later would find follower_ still set and
        // never be followed. A cancelled task must not get here, because follower_ may already
        // hold its successor.
        if (auto self = weak.lock())
            self->follower_.reset();
    });
}

SyncedEditsClient::~SyncedEditsClient()
{
    stopFollower();
}

// Clearing the handle at once lets startFollowerIfNeeded() start a new follower without waiting
// for the cancelled one to unwind.
void SyncedEditsClient::stopFollower()
{
    if (follower_)
        follower_->cancel();
    follower_.reset();
}

void SyncedEditsClient::reset()
{
    // Besides deletions, this cancels the service calls of create() and redo(), which run under
    // the same runs_.
    runs_.cancelAll();
    stopFollower();
    redoing_.clear();
    // The next account's rows say nothing of this one's started edits.
    if (!started_.empty()) {
        started_.clear();
        publish();
    }
}

runtime::Task<std::vector<Edit>> SyncedEditsClient::create(std::vector<NewEdit> newEdits)
{
    auto self = shared_from_this();
    // A set, so each video is checked once: three edits over two videos make two checks.
    QSet<QString> videos;
    for (const auto& edit : newEdits) {
        if (edit.groupId)
            videos.insert(*edit.groupId);
    }
    for (const auto& video : videos) {
        std::optional<Store> store;
        try {
            store = co_await library->open(library->account);
        } catch (...) {
            // When the library cannot be asked, the check is skipped and the service is left to
            // decide about the video.
            continue;
        }
        // A coroutine lambda reads its captures from the closure object, so the closure is a named
        // local that outlives both awaits below.
        const auto onlyLocal = [store, video]() -> runtime::Task<bool> {
            co_return co_await store->hasUnsentCreations(video, {});
        };
        bool local = false;
        try {
            local = co_await onlyLocal();
        } catch (...) {
            continue;
        }
        if (!local)
            continue;
        // The wait is made per video, so two videos that exist only here can take up to 20
        // seconds.
        co_await library->waitForLibrary(std::chrono::seconds(10));
        // Starts as true so that a second check that throws counts as still local and ends in
        // offline, unlike the first check, whose failure lets the edits through.
        bool stillLocal = true;
        try {
            stillLocal = co_await onlyLocal();
        } catch (...) {
        }
        if (stillLocal)
            throw APIFailure::offline();
    }
    using Outcome = std::variant<std::vector<Edit>, APIFailure>;
    // The fresh UUID gives each call its own key, so two creations at once do not share a run.
    // Failures travel as values in Outcome and are thrown again below.
    const auto outcome = co_await runs_.value(QStringLiteral("write:") + QUuid::createUuid().toString(QUuid::WithoutBraces),
                                              [api = api, newEdits]() -> runtime::Task<Outcome> {
                                                  try {
                                                      co_return Outcome(co_await api->createEdits(newEdits));
                                                  } catch (...) {
                                                      co_return Outcome(APIFailure::from(std::current_exception()));
                                                  }
                                              });
    if (!outcome)
        throw APIFailure::signedOut();
    if (const auto* failure = std::get_if<APIFailure>(&*outcome))
        throw *failure;
    const auto& made = std::get<std::vector<Edit>>(*outcome);
    // Listed from the answer on, whether or not a pass brings the rows soon.
    keepStarted(made);
    co_await library->waitForLibrary(std::chrono::seconds(10));
    co_return made;
}

runtime::Task<bool> SyncedEditsClient::redo(QString editId, EditOptions options, std::optional<QString> referenceId,
                                            std::vector<ReferencePart> referenceParts)
{
    auto self = shared_from_this();
    if (redoing_.contains(editId))
        co_return false;
    // There is no suspension between the check above and this insert, so on the main thread a
    // second call for the edit always sees the mark.
    redoing_.insert(editId);
    using Outcome = std::variant<EditSaveResult, APIFailure>;
    const auto outcome = co_await runs_.value(
        QStringLiteral("redo:") + editId,
        [api = api, editId, options, referenceId, referenceParts]() -> runtime::Task<Outcome> {
            try {
                // The rows may be behind the service, so state and version are read afresh: the
                // redo is sent with the version just read, and an edit no longer failed there
                // becomes a conflict without a redo being sent.
                const Edit edit = co_await api->getEdit(editId);
                if (edit.state != EditState::failed)
                    co_return Outcome(YDAutoEdits::conflictResult(edit));
                co_return Outcome(co_await api->redoEdit(editId, edit.version, options, referenceId, referenceParts));
            } catch (...) {
                co_return Outcome(APIFailure::from(std::current_exception()));
            }
        });
    // The mark is left alone: reset() clears redoing_ when it cancels the runs, and one set since
    // then belongs to a newer redo.
    if (!outcome)
        co_return false;
    if (const auto* failure = std::get_if<APIFailure>(&*outcome)) {
        redoing_.remove(editId);
        problemSubject_.send(EditsProblem{EditsProblem::Kind::failed, *failure});
        co_return false;
    }
    const auto& result = std::get<EditSaveResult>(*outcome);
    // A pass is wanted after a conflict as well, since it shows that the rows here are out of
    // date.
    library->requestPass();
    // The mark stays after success; rowsChanged() removes it once the row stops saying failed.
    if (result.kind == EditSaveResult::Kind::saved)
        co_return true;
    redoing_.remove(editId);
    problemSubject_.send(EditsProblem{EditsProblem::Kind::failed, APIFailure::server(409, QStringLiteral("edit_changed"))});
    co_return false;
}

void SyncedEditsClient::deleteEdits(std::vector<QString> ids)
{
    // Taken before the work starts, so an account switch while the write is pending cannot direct
    // it at the next account's library.
    const auto account = library->account;
    std::weak_ptr<SyncedEditsClient> weak = weak_from_this();
    auto work = [library = library, account, ids]() -> runtime::Task<std::optional<APIFailure>> {
        try {
            co_await library->edit(account, [&](const Store& store) {
                return onStore(AppSync::PelloraEditsStore(store.database()),
                               [&](const AppSync::PelloraEditsStore& edits) { return edits.delete_(ids); });
            });
        } catch (const APIFailure& failure) {
            co_return failure;
        }
        co_return std::nullopt;
    };
    runs_.start(QStringLiteral("write:") + QUuid::createUuid().toString(QUuid::WithoutBraces), std::move(work),
                YDConcurrency::Then([weak](std::optional<APIFailure> failure) {
                    auto self = weak.lock();
                    if (self && failure)
                        self->problemSubject_.send(EditsProblem{EditsProblem::Kind::failed, *failure});
                }));
}

runtime::Task<void> SyncedEditsClient::refresh()
{
    auto self = shared_from_this();
    // A count rather than a flag, because refreshes can overlap: with two under way, the first to
    // finish leaves 1 and the state still says refreshing.
    ++refreshes_;
    publish();
    co_await library->refresh();
    --refreshes_;
    publish();
}

// MARK: Documents and changes written to the library

runtime::Task<Edit> SyncedEditsClient::document(QString editId)
{
    return documents->document(std::move(editId));
}

runtime::Task<EditSaveResult> SyncedEditsClient::save(QString editId, std::int64_t version, std::optional<QString> name,
                                                      YDVideoEditModel::EditProject project)
{
    return documents->save(std::move(editId), version, std::move(name), std::move(project));
}

runtime::Task<std::optional<Edit>> SyncedEditsClient::rename(QString editId, QString name)
{
    auto self = shared_from_this();
    const QString cleaned = YDAutoEdits::cleanedEditName(name);
    if (cleaned.isEmpty())
        co_return std::nullopt;
    auto listed = subject_.value().edit(editId);
    // An unchanged name returns the listed edit without a library write, so there is nothing for
    // sync to send.
    if (listed && listed->name == cleaned)
        co_return listed;
    std::optional<APIFailure> failure;
    try {
        co_await library->edit([&](const Store& store) {
            return onStore(AppSync::PelloraEditsStore(store.database()),
                           [&](const AppSync::PelloraEditsStore& edits) { return edits.rename(editId, cleaned); });
        });
    } catch (const APIFailure& thrown) {
        failure = thrown;
    }
    if (failure) {
        problemSubject_.send(EditsProblem{EditsProblem::Kind::renameFailed, *failure});
        co_return std::nullopt;
    }
    // The write has already succeeded at this point; none is returned only because there is no
    // listed edit to hand back with the new name.
    if (!listed)
        co_return std::nullopt;
    // Changes only the returned copy. The published list gets the new name when the rows change.
    listed->name = cleaned;
    co_return listed;
}

runtime::Task<std::vector<Edit>> SyncedEditsClient::groupEdits(QString)
{
    co_return std::vector<Edit>{};
}

// Unlike rename(), failures reach the caller as exceptions and are not sent to problems().
runtime::Task<Edit> SyncedEditsClient::duplicate(QString sourceId, QString newId, QString name,
                                                 YDVideoEditModel::EditProject project)
{
    auto self = shared_from_this();
    // The project is encoded before the library is touched, so one that cannot be encoded leaves
    // no half-made copy.
    const QByteArray json = encodedProject(project, "A copy's timeline couldn't be written: {}");
    const QString stamp = stampText(QDateTime::currentDateTimeUtc());
    const auto copy = co_await library->edit([&](const Store& store) {
        return onStore(AppSync::PelloraEditsStore(store.database()), [&](const AppSync::PelloraEditsStore& edits) {
            return edits.makeCopy(sourceId, newId, name, json, stamp);
        });
    });
    // The store reports a busy source as a result, not an error, so it is turned into a 409 that
    // callers handle like any other APIFailure.
    if (copy.kind == AppSync::PelloraEditCopy::Case::busy)
        throw APIFailure::server(409, QStringLiteral("edit_busy"));
    co_return PelloraCore::LiveEditsAPI::edit(copy.edit);
}

} // namespace Pellora

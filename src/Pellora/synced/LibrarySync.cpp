/*
 * Turns the state of the sign-in session into an open or closed library and a running, paused or
 * stopped sync session. Each session state passes through `follow`, which sets `account` and then
 * closes the library or spawns an opening. `open` shares that opening among its callers and
 * publishes the store in `librarySubject`, which the edits, waits and pass requests here go
 * through. Because `account` can change during a `co_await`, code that resumes compares it again
 * with the account it began with. `start` must run on the main thread, on an object made by
 * `create`.
 */
#include "Pellora/synced/LibrarySync.h"

#include "DAVuvuvoziz/stores/UploadCenterWords.h"
#include "Pellora/synced/SyncLog.h"
#include "app-sync/PelloraEditsStore.h"
#include "app-sync/PelloraSyncStoreError.h"
#include "platform/runtime/AsyncStream.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/FreedMemory.h"
#include "platform/runtime/Sleep.h"

#include <QDir>

#include <algorithm>
#include <tuple>


namespace Pellora {

using RUZadedaDUR::APIFailure;

namespace {

// Keeps the edits store in the frame while its read runs.
runtime::Task<bool> hasCopy(AppSync::PelloraEditsStore edits, QString editId)
{
    co_return co_await edits.hasCopy(std::move(editId));
}

} // namespace

std::shared_ptr<LibrarySync> LibrarySync::create(std::shared_ptr<PelloraAPIContract::SyncAPI> client,
                                                 std::shared_ptr<PelloraCore::SessionClientProtocol> session,
                                                 std::shared_ptr<YDLifecycle::AppLifecyclePublisherProtocol> lifecycle,
                                                 std::shared_ptr<PausableNetwork> network, QString environment,
                                                 QString root, YDSync::SyncRetryPolicy retryPolicy,
                                                 std::shared_ptr<runtime::Clock> clock)
{
    // The constructor is private, so `std::make_shared` can't reach it. The object must still be
    // owned by a `shared_ptr`, because its methods call `weak_from_this` and `shared_from_this`.
    return std::shared_ptr<LibrarySync>(new LibrarySync(std::move(client), std::move(session), std::move(lifecycle),
                                                        std::move(network), std::move(environment), std::move(root),
                                                        std::move(retryPolicy), std::move(clock)));
}

// Only stores its arguments: no `shared_ptr` owns the object yet, so `weak_from_this` would give
// an empty pointer here. That is why the sync session is made later, in `sync`.
LibrarySync::LibrarySync(std::shared_ptr<PelloraAPIContract::SyncAPI> client,
                         std::shared_ptr<PelloraCore::SessionClientProtocol> session,
                         std::shared_ptr<YDLifecycle::AppLifecyclePublisherProtocol> lifecycle,
                         std::shared_ptr<PausableNetwork> network, QString environment, QString root,
                         YDSync::SyncRetryPolicy retryPolicy, std::shared_ptr<runtime::Clock> clock)
    : client(std::move(client))
    , session(std::move(session))
    , lifecycle(std::move(lifecycle))
    , network(std::move(network))
    , environment(std::move(environment))
    , root(std::move(root))
    , retryPolicy(std::move(retryPolicy))
    , clock_(std::move(clock))
{
}

QString LibrarySync::databaseRoot(const QString& support)
{
    return QDir(support).filePath(QStringLiteral("Database"));
}

std::shared_ptr<AppSync::PelloraSyncSession> LibrarySync::sync()
{
    if (sync_)
        return sync_;
    // This object owns the session and the session keeps the callbacks below, so a strong pointer
    // in them would form a cycle and neither would be freed.
    std::weak_ptr<LibrarySync> weak = weak_from_this();
    AppSync::PelloraSyncSession::Dependencies dependencies;
    dependencies.environment = environment;
    dependencies.root = root;
    // The account as the sign-in session names it when the session starts, read on the
    // main thread.
    dependencies.accountID = [sessions = session]() -> runtime::Task<std::optional<QUuid>> {
        co_await runtime::resumeOnMain();
        const auto state = sessions->state();
        // Restoring counts as no account here, the same as signed out.
        if (state.kind != PelloraCore::SessionState::Kind::signedIn)
            co_return std::nullopt;
        // QUuid parses text that is not a UUID to the null id, so this one test covers both empty
        // and malformed ids.
        const QUuid id(state.accountId);
        if (id.isNull())
            co_return std::nullopt;
        co_return id;
    };
    dependencies.client = client;
    dependencies.reachability = network;
    dependencies.lifecycle = lifecycle;
    dependencies.retryPolicy = retryPolicy;
    dependencies.onFeedChanged = [weak] {
        if (auto self = weak.lock())
            self->feedChanged();
    };
    dependencies.onEditsDiscarded = [](std::int64_t count) {
        syncLog().notice("A reset erased {} edits the server never had", runtime::pub(count));
    };
    dependencies.onPassReport = [weak](const YDSync::SyncPassReport& report) {
        if (report.failure)
            syncLog().notice("A sync pass failed: {}", runtime::pub(YDSync::toRaw(*report.failure)));
        // A pass that talked to the service freed what its pages took (one page can hold
        // 100,000 rows, a first sync many pages), but the allocator keeps what the
        // database's and the network's threads freed in their own arenas, and the
        // process would hold its peak for good. Giving the free pages back costs a few
        // milliseconds on a pool thread, at most once a second.
        if (report.exchanges > 0)
            runtime::releaseFreedMemorySoon();
        if (auto self = weak.lock())
            self->passEnded(report);
    };
    sync_ = std::make_shared<AppSync::PelloraSyncSession>(std::move(dependencies));
    return sync_;
}

// Storage-full, storage-full, idle, storage-full sends the text twice: at the first report and at
// the last. A pass that fails for another reason leaves the flag as it is, so it doesn't make the
// text due again.
void LibrarySync::passEnded(const YDSync::SyncPassReport& report)
{
    // Said once when passes begin to fail for a full disk, and again only after a pass
    // has gone through: every retry saying it would be noise.
    if (report.failure == YDSync::SyncPassFailure::storageFull) {
        if (!toldDiskFull_) {
            toldDiskFull_ = true;
            problems_.send(DAVuvuvoziz::UploadCenterWords::diskFull());
        }
    } else if (report.outcome == YDSync::SyncPassOutcome::idle) {
        toldDiskFull_ = false;
    }
}

// MARK: Following the sign-in session

void LibrarySync::start()
{
    Q_ASSERT(runtime::isMainThread());
    // The current state is handled before `start` returns, so `account` is already set for a
    // caller that opens the library next. Should the publisher repeat that state, following it
    // twice does no harm: the second opening joins the first or finds the store.
    follow(session->state());
    std::weak_ptr<LibrarySync> weak = weak_from_this();
    subscriptions_.push_back(session->statePublisher().receiveOnMain().removeDuplicates().sink(
        [weak](const PelloraCore::SessionState& state) {
            if (auto self = weak.lock())
                self->follow(state);
        }));
}

void LibrarySync::follow(const PelloraCore::SessionState& state)
{
    // Restoring leaves everything as it stands, since the account isn't known yet. Signing out
    // clears `account` before closing, so that callers resumed by the cancelled opening already
    // see that their account went. `syncingAs_` is kept on purpose: it names the account the sync
    // session last worked for, which `accountChanged` and `eraseAccount` still need.
    switch (state.kind) {
    case PelloraCore::SessionState::Kind::restoring:
        return;
    case PelloraCore::SessionState::Kind::signedOut:
        account.reset();
        network->setPaused(true);
        close();
        return;
    case PelloraCore::SessionState::Kind::signedIn:
        accountChanged(state.accountId);
        return;
    }
}

void LibrarySync::accountChanged(const QString& accountId)
{
    const QUuid id(accountId);
    if (id.isNull()) {
        syncLog().error("The session's account isn't a UUID, so its library doesn't sync");
        return;
    }
    // Signing out doesn't stop the session, so the comparison is with the last synced account and
    // not with `account`. A, signed out, then A again goes on with the same session; A, signed
    // out, then B stops it here. The store is withdrawn before the stop, so followers are told to
    // let go of it first.
    if (syncingAs_ && *syncingAs_ != id) {
        close();
        sync()->stop();
    }
    syncingAs_ = id;
    // Must be set before `reopen`, which copies `account` for its task; `open` refuses an account
    // that differs from the current one.
    account = id;
    network->setPaused(false);
    reopen();
}

void LibrarySync::reopen()
{
    std::weak_ptr<LibrarySync> weak = weak_from_this();
    // The account is the one at the time of the call. If it changes before the task runs, `open`
    // throws and nothing is opened. The error can be dropped because `open` has already published
    // a database failure through `openFailed_`.
    runtime::spawnOnMain([weak, forAccount = account]() -> runtime::Task<void> {
        auto self = weak.lock();
        if (!self)
            co_return;
        try {
            co_await self->open(forAccount);
        } catch (...) {
        }
    });
}

void LibrarySync::feedChanged()
{
    syncLog().error("The library's database reads another account's feed; erasing it");
    // Without the close, the reopening below would find the store still published, or join the
    // opening under way, and make no new one.
    close();
    sync()->stop();
    reopen();
}

// MARK: Opening and closing

runtime::Task<LibrarySync::Store> LibrarySync::open(std::optional<QUuid> forAccount)
{
    // Keeps this object alive across the suspension below, even if the caller drops its last
    // pointer.
    auto self = shared_from_this();
    if (!forAccount || forAccount != account)
        throw AppSync::PelloraSyncSessionError(AppSync::PelloraSyncSessionError::Code::signedOut);
    if (auto store = librarySubject.value())
        co_return *store;
    if (!opening_) {
        // The body catches every error and returns it as a value, so that each waiting caller can
        // sort it out for itself. Cancellation and session errors give a default `Opened`, whose
        // kind is `stopped`; they don't mark the library as failed to open.
        opening_ = runtime::spawnOnMain([session = sync()]() -> runtime::Task<Opened> {
            try {
                co_await session->syncNow();
                auto database = co_await session->start();
                co_return Opened{Opened::Kind::store, Store(std::move(database)), nullptr};
            } catch (const runtime::CancellationError&) {
                co_return Opened{};
            } catch (const AppSync::PelloraSyncSessionError&) {
                co_return Opened{};
            } catch (...) {
                const auto error = std::current_exception();
                syncLog().error("The library's database didn't open: {}", runtime::pub(errorDescription(error)));
                co_return Opened{Opened::Kind::failed, std::nullopt, error};
            }
        });
    }
    // A copy of the handle, because `close` may empty `opening_`, and a later call may fill it
    // with another opening, while this one is awaited.
    const auto task = *opening_;
    Opened opened = co_await task.value();
    // The first caller to resume clears the shared slot. The comparison keeps it from clearing a
    // newer opening that was started after a close.
    if (opening_ && *opening_ == task)
        opening_.reset();
    // The two tests cover different cases: the account changed during the wait, or the account is
    // the same but the library was closed.
    if (account != forAccount || task.isCancelled())
        throw runtime::CancellationError();
    // With several callers on one opening, the first to resume publishes the store and the others
    // return that published one, so followers get it once.
    if (auto store = librarySubject.value())
        co_return *store;
    switch (opened.kind) {
    case Opened::Kind::store:
        // Clears an earlier failure before the store goes out. The flag otherwise stays set, and
        // `readState` reports a failure, until an opening succeeds.
        openFailed_.send(false);
        librarySubject.send(opened.store);
        co_return *opened.store;
    case Opened::Kind::failed:
        openFailed_.send(true);
        std::rethrow_exception(opened.error);
    case Opened::Kind::stopped:
        break;
    }
    throw runtime::CancellationError();
}

void LibrarySync::close()
{
    // Callers already waiting hold their own copy of the handle and see the cancellation there.
    // The slot is emptied before the empty store is published, so whoever opens the library next
    // starts afresh. Neither `account` nor the sync session is touched.
    if (opening_)
        opening_->cancel();
    opening_.reset();
    librarySubject.send(std::nullopt);
}

runtime::Task<void> LibrarySync::forgetAccount(QString accountId)
{
    auto self = shared_from_this();
    const QUuid id(accountId);
    if (id.isNull())
        co_return;
    // A pass asked before the session ends would open the account's library afresh.
    if (self->account == id)
        self->account.reset();
    // Works although `account` may just have been cleared, because `eraseAccount` goes by
    // `syncingAs_`. When another account is signed in, `account` and its open library stay as they
    // are.
    self->eraseAccount(id);
    co_await self->sync()->waitForTeardown();
}

void LibrarySync::eraseAccount(QUuid forAccount)
{
    if (syncingAs_ == forAccount)
        close();
    sync()->eraseAccount(forAccount);
}

void LibrarySync::requestPass()
{
    // With no open store the request becomes an opening, whose task asks the session to sync
    // before it starts it. With no account signed in, that opening fails quietly and no pass is
    // asked for.
    if (librarySubject.value()) {
        sync()->requestPass();
        return;
    }
    reopen();
}

// MARK: Read state

LibraryRead LibrarySync::readState(bool openFailed, const std::optional<QDateTime>& lastSynced,
                                   YDSync::SyncStatus status, bool answerUnreadable)
{
    // The order of the tests is the rule: a failed opening outweighs everything, then an earlier
    // completed sync outweighs the present status. With a sync date and status offline the result
    // is loaded; with no date and offline it is a failure; with no date and idle it is still
    // loading.
    if (openFailed)
        return LibraryRead::failed(APIFailure::invalidResponse());
    if (lastSynced)
        return LibraryRead::loaded();
    switch (status) {
    case YDSync::SyncStatus::idle:
    case YDSync::SyncStatus::syncing:
        return LibraryRead::loading();
    case YDSync::SyncStatus::offline:
        return LibraryRead::failed(APIFailure::offline());
    case YDSync::SyncStatus::failed:
        break;
    }
    // The service answered, with what cannot be read: it would answer the same again.
    if (answerUnreadable)
        return LibraryRead::failed(APIFailure::unreadable());
    return LibraryRead::failed(APIFailure::server(503, QStringLiteral("api_unavailable")));
}

LibraryRead LibrarySync::read()
{
    auto session = sync();
    return readState(openFailed_.value(), session->lastSynced(), session->status(), session->answers->lastAnswerUnreadable());
}

runtime::Publisher<LibraryRead> LibrarySync::readPublisher()
{
    // The mapping holds only the session's answers and not this object, so a subscription doesn't
    // keep the library alive. The unreadable flag is looked up when the date, the status or the
    // opening flag changes; a change of it alone publishes nothing. Several inputs give one state
    // (idle and syncing without a date are both loading), hence the removal of duplicates.
    auto session = sync();
    return session->lastSyncedPublisher()
        .combineLatest(session->statusPublisher(), openFailed_.publisher())
        .receiveOnMain()
        // The transport has recorded the exchange's answer before the pass ends with it.
        .map([answers = session->answers](const std::tuple<std::optional<QDateTime>, YDSync::SyncStatus, bool>& value) {
            return readState(std::get<2>(value), std::get<0>(value), std::get<1>(value), answers->lastAnswerUnreadable());
        })
        .removeDuplicates();
}

// MARK: Passes and waits

runtime::Task<void> LibrarySync::refresh()
{
    // Failures end here: one in opening skips the pass, and one in the pass itself is dropped.
    // Callers learn the outcome from the read state.
    auto self = shared_from_this();
    try {
        co_await open(account);
    } catch (...) {
        co_return;
    }
    try {
        co_await sync()->syncAndWait();
    } catch (...) {
    }
}

runtime::Task<void> LibrarySync::waitForLibrary(std::chrono::nanoseconds duration)
{
    auto self = shared_from_this();
    runtime::PassthroughSubject<int> done;
    // Made before either task is spawned, so that whichever sends first has a listener. The
    // refresh and the timer both send on `done`, and only the first value is awaited.
    auto stream = runtime::values(done.publisher());
    // The refresh is not cancelled when the wait ends first: its pass runs to its end.
    runtime::spawnOnMain([self, done]() -> runtime::Task<void> {
        co_await self->refresh();
        done.send(0);
    });
    auto timer = runtime::spawnOnMain([clock = clock_, duration, done]() -> runtime::Task<void> {
        try {
            co_await runtime::sleepUntil(clock->now() + duration, clock);
        } catch (...) {
        }
        done.send(0);
    });
    co_await stream.next();
    // Ends the sleep early when the refresh won. The timer task then still sends its value, which
    // nothing waits for any more.
    timer.cancel();
}

runtime::Task<bool> LibrarySync::waitUntilSent(std::function<runtime::Task<bool>(const Store&, bool)> check,
                                               std::chrono::nanoseconds duration)
{
    auto self = shared_from_this();
    // Remembered before the first suspension, to tell an account that went from a library that
    // merely didn't open. If nobody was signed in at the start and nobody is now, the two are
    // equal and the result is true.
    const std::optional<QUuid> forAccount = account;
    std::optional<Store> store;
    try {
        store = co_await open(forAccount);
    } catch (...) {
        // No library to wait for counts as sent; one closed under the wait because its
        // account went (signed out, or forgotten once deleted) holds the upload, which
        // would otherwise name a video no library holds any more.
        co_return self->account == forAccount;
    }
    try {
        // Nothing unsent returns at once, without a pass. The two checks treat an error
        // differently: before the wait it counts as sent, so a failing read holds nothing up;
        // after the wait it counts as unsent, because something was known to be waiting.
        if (!co_await check(*store, false))
            co_return true;
    } catch (...) {
        co_return true;
    }
    co_await waitForLibrary(duration);
    try {
        co_return !co_await check(*store, true);
    } catch (...) {
        co_return false;
    }
}

runtime::Task<bool> LibrarySync::sendProjectAndTags(std::optional<QString> projectId, std::vector<QString> tagIds,
                                                    std::chrono::nanoseconds duration)
{
    std::weak_ptr<LibrarySync> weak = weak_from_this();
    return waitUntilSent(
        [weak, projectId, tagIds](const Store& store, bool afterWait) -> runtime::Task<bool> {
            const auto unsent = co_await store.unsentCreations(projectId, tagIds);
            const auto self = weak.lock();
            // Before the wait, any unsent creation is a reason to wait. Afterwards only those
            // outside an exchange count: with two unsent and both in flight the result is sent,
            // with one of them in flight it is not.
            if (!afterWait || !self)
                co_return !unsent.empty();
            const QSet<QUuid> inFlight = self->sync()->changesInFlight();
            co_return std::any_of(unsent.begin(), unsent.end(), [&](const QUuid& id) { return !inFlight.contains(id); });
        },
        duration);
}

runtime::Task<bool> LibrarySync::waitForEditCopy(QString editId, std::chrono::nanoseconds duration)
{
    // The lambda is not a coroutine, so it passes the temporary edits store by value to `hasCopy`,
    // whose frame keeps it. The flag is ignored: a copy request still held after the wait counts
    // as unsent, in flight or not.
    return waitUntilSent(
        [editId](const Store& store, bool) { return hasCopy(AppSync::PelloraEditsStore(store.database()), editId); },
        duration);
}

// MARK: Failures

APIFailure LibrarySync::editFailure(std::exception_ptr error)
{
    // Rethrowing is how the stored exception is sorted by type. Through `runWith`, this decides
    // what callers of `withLibrary` and `edit` see.
    try {
        std::rethrow_exception(error);
    } catch (const APIFailure& failure) {
        // A body's own service failure goes on as it is.
        return failure;
    } catch (const AppSync::PelloraSyncStoreError& storeError) {
        switch (storeError.code()) {
        case AppSync::PelloraSyncStoreError::Code::notFound:
            return APIFailure::server(404, QStringLiteral("not_found"));
        case AppSync::PelloraSyncStoreError::Code::limitReached:
            return APIFailure::server(409, QStringLiteral("limit_reached"));
        case AppSync::PelloraSyncStoreError::Code::invalidName:
        // Both leave the switch for the 400 below; a bad name and a folder moved into itself are
        // not told apart.
        case AppSync::PelloraSyncStoreError::Code::folderInsideItself:
            break;
        }
        return APIFailure::server(400, QStringLiteral("invalid_request"));
    } catch (const AppSync::PelloraSyncSessionError&) {
        return APIFailure::signedOut();
    } catch (const runtime::CancellationError&) {
        // `open` throws this when the library closes or the account changes during the wait, so it
        // is reported like a missing sign-in.
        return APIFailure::signedOut();
    } catch (...) {
        // Unexpected errors are logged here because the value returned below no longer carries
        // their description.
        syncLog().error("A library edit failed: {}", runtime::pub(errorDescription(error)));
    }
    return APIFailure::invalidResponse();
}

} // namespace Pellora

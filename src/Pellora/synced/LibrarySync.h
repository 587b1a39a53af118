#pragma once
// LibrarySync: the signed-in account's library (its database, a PelloraLibraryStore) and
// the sync session that keeps it in step with the service. It follows the sign-in
// session: a sign-in opens that account's library, another account stops the old sync
// first, signing out closes the library and pauses the sync's network. Every synced
// store holds the one LibrarySync, follows `librarySubject` and `readPublisher()`, and
// runs its reads and writes through `withLibrary` and `edit`, whose failures arrive as
// APIFailure values (`editFailure`).
//
// Main thread only, like everything it publishes; no call blocks. `open` shares one
// opening among concurrent callers; `close` (and an account change) cancels it, and a
// caller never gets a store of an account that is no longer signed in. The waits: for
// `waitForLibrary` the caller's duration on `clock` (the continuous clock); `open`,
// `refresh` and `forgetAccount` wait without a limit.
//
//   auto library = Pellora::LibrarySync::create(client, session, lifecycle, network,
//                                               environment, root);
//   library->start();
//   auto clips = co_await library->withLibrary([](const AppSync::PelloraLibraryStore& store) {
//       return store.clips(std::nullopt, std::nullopt);
//   });

#include "DAVuvuvoziz/AccountForgetting.h"
#include "Pellora/synced/LibraryRead.h"
#include "Pellora/synced/PausableNetwork.h"
#include "PelloraCore/session/SessionClient.h"
#include "RUZadedaDUR/APIFailure.h"
#include "YDSync/SyncStatus.h"
#include "app-sync/PelloraLibraryStore.h"
#include "app-sync/PelloraSyncSession.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"

#include <QString>
#include <QUuid>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace Pellora {

namespace detail {
template <class T>
struct TaskValue;
template <class T>
struct TaskValue<runtime::Task<T>> {
    using type = T;
};
} // namespace detail

class LibrarySync final : public DAVuvuvoziz::AccountForgetting, public std::enable_shared_from_this<LibrarySync> {
public:
    using Store = AppSync::PelloraLibraryStore;

    // Reads and opens nothing. `root` is the support folder's "Database" folder.
    static std::shared_ptr<LibrarySync> create(std::shared_ptr<PelloraAPIContract::SyncAPI> client,
                                               std::shared_ptr<PelloraCore::SessionClientProtocol> session,
                                               std::shared_ptr<YDLifecycle::AppLifecyclePublisherProtocol> lifecycle,
                                               std::shared_ptr<PausableNetwork> network, QString environment,
                                               QString root,
                                               YDSync::SyncRetryPolicy retryPolicy = YDSync::SyncRetryPolicy::standard(),
                                               std::shared_ptr<runtime::Clock> clock = runtime::continuousClock());

    // The "Database" folder below the support folder.
    static QString databaseRoot(const QString& support);

    // Follows the sign-in session from its current state on. Call once.
    void start();
    // The library of `account`: the open one, or a shared opening. Fails with
    // PelloraSyncSessionError for none or another account than the signed-in one, with
    // runtime::CancellationError when the account changes or the library is closed
    // meanwhile, and with the database's error when it does not open.
    runtime::Task<Store> open(std::optional<QUuid> account);
    // Cancels an opening under way and publishes no store.
    void close();
    // Starts erasing the library of `account`, signed in now or not (the open one when it
    // is that account's); an opening waits for it, as does `sync()->waitForTeardown()`.
    void eraseAccount(QUuid account);
    // The account was deleted: its library is erased (no pass opens it again, even while
    // it is still signed in) and this returns once the sync has torn down. An id that is
    // not a UUID has no library here.
    runtime::Task<void> forgetAccount(QString accountId) override;
    // A sync pass now, opening the library first when none is open.
    void requestPass();

    // Whether the library has been read: a failed pass reads as the service out of reach
    // (503 "api_unavailable"), or as an unreadable answer (APIFailure::unreadable) when
    // the pass's last answer came and could not be read.
    LibraryRead read();
    runtime::Publisher<LibraryRead> readPublisher();
    // What the user must be told of the passes, on the main thread: the full-disk text
    // when passes begin to fail because the library's disk is full (again only after a
    // pass went through).
    runtime::Publisher<QString> problems() const { return problems_.publisher(); }

    // One whole pass; never fails.
    runtime::Task<void> refresh();
    // `refresh`, waited for at most `duration`; a longer pass runs on after the return.
    runtime::Task<void> waitForLibrary(std::chrono::nanoseconds duration);
    // True once the project and tags made on this computer may be named in an upload:
    // the service acknowledged them, or, once the wait is over, they are out with it in an
    // exchange whose answer is late (a pass stuck on a dripping answer holds no upload).
    // With no library to open it is true; false when the library closes under the wait
    // because its account went.
    runtime::Task<bool> sendProjectAndTags(std::optional<QString> projectId, std::vector<QString> tagIds,
                                           std::chrono::nanoseconds duration);
    // True once the library no longer holds the request to copy `editId`.
    runtime::Task<bool> waitForEditCopy(QString editId, std::chrono::nanoseconds duration);

    // The failure a store reports for a failed local edit.
    static RUZadedaDUR::APIFailure editFailure(std::exception_ptr error);

    // The sync session, made on first use.
    std::shared_ptr<AppSync::PelloraSyncSession> sync();

    // What every synced store follows: the open store (the current one first) goes to
    // `onStore`, the read state to `onRead`, both on the main thread and only while
    // `owner` lives. The subscriptions last as long as the tokens.
    template <class Owner>
    std::vector<runtime::AnyCancellable> followedBy(std::weak_ptr<Owner> owner,
                                                    void (Owner::*onStore)(const std::optional<Store>&),
                                                    void (Owner::*onRead)(const LibraryRead&))
    {
        std::vector<runtime::AnyCancellable> tokens;
        tokens.push_back(librarySubject.publisher().receiveOnMain().sink([owner, onStore](const std::optional<Store>& store) {
            if (auto self = owner.lock())
                (self.get()->*onStore)(store);
        }));
        tokens.push_back(readPublisher().receiveOnMain().sink([owner, onRead](const LibraryRead& read) {
            if (auto self = owner.lock())
                (self.get()->*onRead)(read);
        }));
        return tokens;
    }

    // Runs `body` with the library of `account` (or of the signed-in account) and returns
    // its value; asks for no pass. Every failure is thrown as editFailure's APIFailure.
    // The store given to `body` lives until its task has ended.
    template <class F>
    auto withLibrary(std::optional<QUuid> account, F body) -> std::invoke_result_t<F&, const Store&>
    {
        return runWith<false>(account, std::move(body));
    }
    template <class F>
    auto withLibrary(F body) -> std::invoke_result_t<F&, const Store&>
    {
        return runWith<false>(account, std::move(body));
    }
    // As withLibrary, then (only after the body succeeded) a sync pass.
    template <class F>
    auto edit(std::optional<QUuid> account, F body) -> std::invoke_result_t<F&, const Store&>
    {
        return runWith<true>(account, std::move(body));
    }
    template <class F>
    auto edit(F body) -> std::invoke_result_t<F&, const Store&>
    {
        return runWith<true>(account, std::move(body));
    }

    const std::shared_ptr<PelloraAPIContract::SyncAPI> client;
    const std::shared_ptr<PelloraCore::SessionClientProtocol> session;
    const std::shared_ptr<YDLifecycle::AppLifecyclePublisherProtocol> lifecycle;
    const std::shared_ptr<PausableNetwork> network;
    const QString environment;
    const QString root;
    const YDSync::SyncRetryPolicy retryPolicy;

    // Read by the synced stores.
    std::optional<QUuid> account;
    runtime::CurrentValueSubject<std::optional<Store>> librarySubject{std::nullopt};

private:
    struct Opened {
        enum class Kind { store, failed, stopped };
        Kind kind = Kind::stopped;
        std::optional<Store> store;
        std::exception_ptr error;
    };

    LibrarySync(std::shared_ptr<PelloraAPIContract::SyncAPI> client,
                std::shared_ptr<PelloraCore::SessionClientProtocol> session,
                std::shared_ptr<YDLifecycle::AppLifecyclePublisherProtocol> lifecycle,
                std::shared_ptr<PausableNetwork> network, QString environment, QString root,
                YDSync::SyncRetryPolicy retryPolicy, std::shared_ptr<runtime::Clock> clock);

    void follow(const PelloraCore::SessionState& state);
    void accountChanged(const QString& accountId);
    void feedChanged();
    void passEnded(const YDSync::SyncPassReport& report);
    void reopen();
    // `answerUnreadable`: the last exchange's answer came and could not be read.
    static LibraryRead readState(bool openFailed, const std::optional<QDateTime>& lastSynced, YDSync::SyncStatus status,
                                 bool answerUnreadable);
    // `check` tells whether something is still unsent; its flag is set for the check
    // after the wait.
    runtime::Task<bool> waitUntilSent(std::function<runtime::Task<bool>(const Store&, bool afterWait)> check,
                                      std::chrono::nanoseconds duration);

    template <bool requestsPass, class F>
    auto runWith(std::optional<QUuid> forAccount, F body) -> std::invoke_result_t<F&, const Store&>
    {
        using Result = typename detail::TaskValue<std::invoke_result_t<F&, const Store&>>::type;
        auto self = shared_from_this();
        std::exception_ptr error;
        try {
            Store store = co_await self->open(forAccount);
            if constexpr (std::is_void_v<Result>) {
                co_await body(store);
                if constexpr (requestsPass)
                    self->requestPass();
                co_return;
            } else {
                Result value = co_await body(store);
                if constexpr (requestsPass)
                    self->requestPass();
                co_return value;
            }
        } catch (...) {
            error = std::current_exception();
        }
        throw editFailure(error);
    }

    std::shared_ptr<runtime::Clock> clock_;
    std::optional<QUuid> syncingAs_;
    runtime::CurrentValueSubject<bool> openFailed_{false};
    std::optional<runtime::TaskHandle<Opened>> opening_;
    std::vector<runtime::AnyCancellable> subscriptions_;
    std::shared_ptr<AppSync::PelloraSyncSession> sync_;
    runtime::PassthroughSubject<QString> problems_;
    bool toldDiskFull_ = false;
};

} // namespace Pellora

/*
 * Wires the library's databases, transport and domains into the engine's session, then forwards to
 * it. One answers object goes to both the transport and the domains, which is how what the service
 * said about a save reaches the code that handles it. The account is not fixed at construction:
 * the engine gets functions that ask for it, so being signed out shows only when one of them runs.
 */
#include "app-sync/PelloraSyncSession.h"

#include "YDSync/SyncScopeDatabases.h"
#include "app-sync/KeptDocument.h"
#include "app-sync/LibraryDatabase.h"
#include "app-sync/PelloraLibraryDatabases.h"
#include "app-sync/PelloraLibraryDomains.h"
#include "app-sync/PelloraSyncTransport.h"
#include "platform/runtime/Logger.h"

namespace AppSync {

namespace {

const runtime::Logger& sessionLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("library-sync"));
    return log;
}

// The account to open; a coroutine of its own, so that its frame holds the function it
// calls (a coroutine lambda's captures die with the closure that runs it).
runtime::Task<QUuid> signedInAccount(std::function<runtime::Task<std::optional<QUuid>>()> accountID)
{
    const auto account = co_await accountID();
    if (!account)
        throw PelloraSyncSessionError(PelloraSyncSessionError::Code::signedOut);
    co_return *account;
}

} // namespace

// The class declares answers before session, so answers is built first and makeSession can hand it
// on. With the two declarations swapped, makeSession would read a pointer not yet constructed.
PelloraSyncSession::PelloraSyncSession(Dependencies dependencies)
    : answers(std::make_shared<PelloraSyncAnswers>())
    , session(makeSession(std::move(dependencies), answers))
{
}

std::shared_ptr<YDSync::SyncSession> PelloraSyncSession::makeSession(Dependencies dependencies,
                                                                     const std::shared_ptr<PelloraSyncAnswers>& answers)
{
    auto accountID = dependencies.accountID;
    YDSync::SyncSession::Dependencies engine;
    engine.environment = dependencies.environment;
    // Throws signedOut when there is no account, whereas storedScopeID below passes the empty
    // result through.
    engine.scopeID = [accountID] { return signedInAccount(accountID); };
    engine.storedScopeID = accountID;
    engine.databases = std::make_shared<PelloraLibraryDatabases>(
        YDSync::SyncScopeDatabases::create(dependencies.root, directoryName, fileName,
                                           [](const std::shared_ptr<sql::DatabasePool>& database) {
                                               openLibraryDatabase(*database);
                                           }),
        fileName);
    engine.transport = std::make_shared<PelloraSyncTransport>(dependencies.client, answers);
    engine.transportError = &PelloraSyncTransport::mapError;
    engine.domains = libraryDomains(answers);
    engine.reachability = dependencies.reachability;
    engine.lifecycle = dependencies.lifecycle;
    engine.retryPolicy = dependencies.retryPolicy;
    engine.maximumRequestBytes = maximumRequestBytes;
    engine.pendingEditCount = &pendingEditCount;
    engine.onFeedChanged = dependencies.onFeedChanged;
    // The account's database goes with its unsent edits: say how many, always.
    engine.onEditsDiscarded = [onEditsDiscarded = dependencies.onEditsDiscarded](std::int64_t count) {
        sessionLog().notice("Discarded {} unsent library edits with the account's database", count);
        if (onEditsDiscarded)
            onEditsDiscarded(count);
    };
    engine.onPassReport = dependencies.onPassReport;
    engine.now = dependencies.now;
    return YDSync::SyncSession::create<PelloraKeptDocument>(std::move(engine));
}

runtime::Task<std::optional<YDSync::SyncStatus>> PelloraSyncSession::syncAndWait(std::optional<std::int64_t> position)
{
    // This copy lives in the coroutine's frame and keeps the engine's session alive across the
    // await, even if the wrapper is destroyed meanwhile.
    auto engineSession = session;
    // The flag tells a missing position from a real 0: none becomes (0, true), 0 becomes (0,
    // false) and 42 becomes (42, false).
    co_return co_await engineSession->syncAndWait(position.value_or(0), !position.has_value());
}

runtime::Task<void> PelloraSyncSession::prepare()
{
    auto engineSession = session;
    // The wait comes first so that the database is not opened while a teardown is still erasing
    // it. If nobody is signed in, scopeID then throws and nothing is opened.
    co_await engineSession->waitForTeardown();
    const auto& dependencies = engineSession->dependencies();
    const QUuid scope = co_await dependencies.scopeID();
    (void)co_await dependencies.databases->open(dependencies.environment, scope);
}

} // namespace AppSync

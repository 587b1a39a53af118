// The library sync on real library files against the loopback stand-in: following the
// sign-in session, shared and cancelled openings, the read state, the bounded wait, the
// checks before an upload, and the failures a store reports.

#include "Pellora/tests/LibraryFixture.h"

#include "YDSync/SyncDatabaseFiles.h"
#include "PelloraCore/values/FailureTexts.h"
#include "app-sync/PelloraSyncStoreError.h"
#include "platform/runtime/testing/FullDisk.h"
#include "platform/runtime/testing/LogCapture.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <thread>

using namespace Pellora;
using namespace Pellora::testing;
using RUZadedaDUR::APIFailure;

namespace {

bool isCancellation(std::exception_ptr error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const runtime::CancellationError&) {
        return true;
    } catch (...) {
    }
    return false;
}

bool isSignedOutRefusal(std::exception_ptr error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const AppSync::PelloraSyncSessionError& refusal) {
        return refusal.code() == AppSync::PelloraSyncSessionError::Code::signedOut;
    } catch (...) {
    }
    return false;
}

using LibrarySyncTest = LibraryFixture;

} // namespace

TEST_F(LibrarySyncTest, AtLaunchSignedOutTheNetworkIsPausedAndNothingOpens)
{
    systemNetwork->subject.send(YDPlatformInterface::NetworkReachabilityState::online);
    runtime::test::LogCapture log;
    library->start();
    EXPECT_TRUE(library->network->paused());
    EXPECT_EQ(library->network->state(), YDPlatformInterface::NetworkReachabilityState::offline);
    EXPECT_EQ(library->read(), LibraryRead::failed(APIFailure::offline()));

    // A pass asked for while signed out reopens nothing and says nothing.
    library->requestPass();
    runtime::test::drainEvents();
    EXPECT_FALSE(library->librarySubject.value());
    EXPECT_TRUE(service.requests("sync").empty());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(LibrarySyncTest, ConcurrentOpensShareOneOpeningAndFollowingTheSameStateTwiceStopsNothing)
{
    sessions->set(PelloraCore::SessionState::signedIn(accountText(accountA)));
    library->start(); // follows the current state, then the publisher delivers it again
    auto first = runtime::spawnOnMain([this] { return library->open(accountA); });
    auto second = runtime::spawnOnMain([this] { return library->open(accountA); });
    const auto a = runtime::test::runUntilDone(first);
    const auto b = runtime::test::runUntilDone(second);
    EXPECT_EQ(a.database(), b.database());
    EXPECT_EQ(library->librarySubject.value()->database(), a.database());
    EXPECT_FALSE(library->network->paused());

    // Open: the store comes back at once, and another account is refused outright.
    EXPECT_EQ(runtime::test::runTask([this] { return library->open(accountA); }).database(), a.database());
    EXPECT_TRUE(isSignedOutRefusal(failureOf([this] { return library->open(accountB); })));
    EXPECT_TRUE(isSignedOutRefusal(failureOf([this] { return library->open(std::nullopt); })));

    signIn(accountA);
    runtime::test::drainEvents();
    EXPECT_EQ(library->librarySubject.value()->database(), a.database());
}

// An opening awaited while A is signed in, and what becomes of its waiter when the
// session's next state arrives: the waiter's task starts the opening, and the task
// queued behind it sends `next` before the opening has reached the database.
class OpeningTest : public LibraryFixture {
protected:
    std::exception_ptr waiterAfter(PelloraCore::SessionState next)
    {
        signIn(accountA);
        library->start();
        auto waiter = runtime::spawnOnMain([this] { return library->open(accountA); });
        runtime::spawnOnMain([this, next]() -> runtime::Task<void> {
            sessions->set(next);
            co_return;
        });
        runtime::test::runUntil([&] { return waiter.isFinished(); });
        try {
            waiter.get();
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }
};

TEST_F(OpeningTest, SigningInAsBCancelsTheOpeningOfA)
{
    EXPECT_TRUE(isCancellation(waiterAfter(PelloraCore::SessionState::signedIn(accountText(accountB)))));
    EXPECT_EQ(library->account, accountB);
    EXPECT_FALSE(library->network->paused());
    EXPECT_TRUE(runtime::test::runUntil([&] { return library->librarySubject.value().has_value(); }))
        << "the reopen for B starts an opening of its own";
}

TEST_F(OpeningTest, SigningOutCancelsTheOpeningAndPublishesNoStore)
{
    EXPECT_TRUE(isCancellation(waiterAfter(PelloraCore::SessionState::signedOut())));
    EXPECT_FALSE(library->librarySubject.value());
    EXPECT_FALSE(library->account);
    EXPECT_TRUE(library->network->paused());
}

TEST_F(LibrarySyncTest, SigningInAsAnotherAccountOpensItsOwnLibraryAndFallsBackFromLoaded)
{
    library->start();
    const auto a = openAs(accountA);
    signOut();
    runtime::test::drainEvents();
    // Signing out alone stops nothing: a library that completed a pass still reads loaded.
    EXPECT_FALSE(library->librarySubject.value());
    EXPECT_EQ(library->read(), LibraryRead::loaded());

    signIn(accountA);
    ASSERT_TRUE(runtime::test::runUntil([&] { return library->librarySubject.value().has_value(); }));
    EXPECT_EQ(library->librarySubject.value()->database(), a.database()) << "the same account again is not stopped";

    std::vector<LibraryRead> reads;
    auto token = library->readPublisher().sink([&](const LibraryRead& read) { reads.push_back(read); });
    const auto b = openAs(accountB);
    EXPECT_NE(b.database(), a.database());
    // B's first pass may still be finishing when its library is published.
    ASSERT_TRUE(runtime::test::runUntil([&] { return reads.size() >= 3u && reads.back() == LibraryRead::loaded(); }));
    EXPECT_EQ(reads.front(), LibraryRead::loaded());
    EXPECT_EQ(reads.back(), LibraryRead::loaded());
    EXPECT_NE(std::find(reads.begin(), reads.end(), LibraryRead::loading()), reads.end());
}

TEST_F(LibrarySyncTest, AnAccountIdThatIsNotAUUIDOnlyLogs)
{
    library->start();
    const auto a = openAs(accountA);
    runtime::test::LogCapture log;
    sessions->set(PelloraCore::SessionState::signedIn(QStringLiteral("not-a-uuid")));
    runtime::test::drainEvents();
    EXPECT_EQ(log.count("The session's account isn't a UUID, so its library doesn't sync"), 1);
    EXPECT_EQ(library->account, accountA);
    EXPECT_EQ(library->librarySubject.value()->database(), a.database());
}

// A deleted account, still signed in: its library is erased by the time the forgetting
// returns, and a pass asked before the session ends opens none again.
TEST_F(LibrarySyncTest, ForgettingTheSignedInAccountErasesItsLibraryForGood)
{
    library->start();
    openAs(accountA);
    const QString folder = QDir(YDSync::SyncDatabaseFiles::directory(library->environment, library->root))
                               .filePath(QStringLiteral("accounts/") + accountText(accountA).toLower());
    ASSERT_TRUE(QFileInfo::exists(folder));
    runtime::test::runTask([this] { return library->forgetAccount(accountText(accountA)); });
    EXPECT_FALSE(library->account);
    EXPECT_FALSE(library->librarySubject.value());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(library->read(), LibraryRead::loading()) << "the stopped session forgot its last pass";
    library->requestPass();
    runtime::test::drainEvents(10);
    EXPECT_FALSE(QFileInfo::exists(folder)) << "a pass opened the deleted account's library again";
    EXPECT_TRUE(isSignedOutRefusal(failureOf([this] { return library->open(accountA); })));
}

TEST_F(LibrarySyncTest, WaitForLibraryReturnsAfterItsDurationWhileThePassGoesOn)
{
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto answered = std::make_shared<std::atomic<int>>(0);
    library->start();
    openAs(accountA);
    service.answerWith("sync", [release, answered](const http::testing::RecordedRequest&) {
        while (!release->load())
            std::this_thread::sleep_for(5ms);
        ++*answered;
        return http::testing::CannedAnswer{
            200, R"({"accepted":[],"rejected":[],"rows":[],"documents":[],"cursor":0,"hasMore":false,"feed":"feed-1"})",
            "application/json", {}};
    });
    auto wait = runtime::spawnOnMain([this] { return library->waitForLibrary(10s); });
    runtime::test::runUntil([&] { return clock->pendingCount() > 0 && !service.requests("sync").empty(); });
    clock->advance(9s);
    runtime::test::drainEvents();
    EXPECT_FALSE(wait.isFinished());
    clock->advance(1s);
    EXPECT_TRUE(runtime::test::runUntil([&] { return wait.isFinished(); }));
    EXPECT_EQ(answered->load(), 0);
    *release = true;
    EXPECT_TRUE(runtime::test::runUntil([&] { return answered->load() > 0; }));
}

TEST_F(LibrarySyncTest, SendProjectAndTagsWaitsOnlyForWhatIsOnlyLocal)
{
    // Nobody signed in: the library cannot open, which counts as sent.
    EXPECT_TRUE(runtime::test::runTask([this] { return library->sendProjectAndTags(std::nullopt, {}, 10s); }));

    library->start();
    const auto store = openAs(accountA);
    EXPECT_TRUE(runtime::test::runTask([this] { return library->sendProjectAndTags(QStringLiteral("p"), {}, 10s); }));

    const auto project = runtime::test::runTask([store] {
        return store.createProject(QUuid::createUuid(), QStringLiteral("Trip"), std::nullopt,
                                   QStringLiteral("2026-01-01T00:00:00Z"));
    });
    const auto tag = runtime::test::runTask(
        [store] { return store.createTag(QUuid::createUuid(), QStringLiteral("travel"), QStringLiteral("2026-01-01T00:00:00Z")); });
    EXPECT_TRUE(runtime::test::runTask(
        [this, project, tag] { return library->sendProjectAndTags(project.id, {tag.id}, 10s); }));
    EXPECT_TRUE(standIn.rowJSON("project", project.id.toStdString()));
    EXPECT_TRUE(standIn.rowJSON("tag", tag.id.toStdString()));

    // The pass cannot reach the service: the second check still finds the tag only here.
    const auto local = runtime::test::runTask(
        [store] { return store.createTag(QUuid::createUuid(), QStringLiteral("food"), QStringLiteral("2026-01-01T00:00:00Z")); });
    service.answerError("sync", 503, "api_unavailable");
    EXPECT_FALSE(runtime::test::runTask([this, local] { return library->sendProjectAndTags(std::nullopt, {local.id}, 10s); }));
}

// A pass stuck on an answer that never comes holds no upload once its wait is over: a
// project that went out in the stuck exchange counts as sent, one made after it went out
// (which only a later exchange can carry) does not.
TEST_F(LibrarySyncTest, SendProjectAndTagsCountsWhatAStuckExchangeCarriesAsSent)
{
    library->start();
    const auto store = openAs(accountA);
    const auto create = [store](const char* name) {
        return runtime::test::runTask([store, name] {
            return store.createProject(QUuid::createUuid(), QString::fromLatin1(name), std::nullopt,
                                       QStringLiteral("2026-01-01T00:00:00Z"));
        });
    };
    service.stall("sync");
    const auto carried = create("Carried");
    const auto sent = service.requests("sync").size();
    library->requestPass();
    ASSERT_TRUE(runtime::test::runUntil([&] { return service.requests("sync").size() == sent + 1; }));
    const auto later = create("Later");

    const auto waited = [this](QString projectId) {
        const auto timers = clock->pendingCount();
        auto wait = runtime::spawnOnMain(
            [this, projectId] { return library->sendProjectAndTags(projectId, {}, std::chrono::seconds(10)); });
        EXPECT_TRUE(runtime::test::runUntil([&] { return clock->pendingCount() > timers; }))
            << "the exchange under way has not answered: the upload waits first";
        EXPECT_FALSE(wait.isFinished());
        clock->advance(10s);
        return runtime::test::runUntilDone(wait);
    };
    EXPECT_TRUE(waited(carried.id));
    EXPECT_FALSE(waited(later.id));
}

TEST_F(LibrarySyncTest, EditFailureNamesEachErrorAsTheServiceWould)
{
    using Code = AppSync::PelloraSyncStoreError::Code;
    struct Case {
        std::exception_ptr error;
        APIFailure expected;
        int logged;
    };
    const Case cases[] = {
        {std::make_exception_ptr(AppSync::PelloraSyncStoreError(Code::notFound)), APIFailure::server(404, QStringLiteral("not_found")), 0},
        {std::make_exception_ptr(AppSync::PelloraSyncStoreError(Code::limitReached)), APIFailure::server(409, QStringLiteral("limit_reached")), 0},
        {std::make_exception_ptr(AppSync::PelloraSyncStoreError(Code::invalidName)), APIFailure::server(400, QStringLiteral("invalid_request")), 0},
        {std::make_exception_ptr(AppSync::PelloraSyncStoreError(Code::folderInsideItself)), APIFailure::server(400, QStringLiteral("invalid_request")), 0},
        {std::make_exception_ptr(AppSync::PelloraSyncSessionError(AppSync::PelloraSyncSessionError::Code::signedOut)), APIFailure::signedOut(), 0},
        {std::make_exception_ptr(runtime::CancellationError()), APIFailure::signedOut(), 0},
        {std::make_exception_ptr(APIFailure::offline()), APIFailure::offline(), 0},
        {std::make_exception_ptr(std::runtime_error("disk I/O error")), APIFailure::invalidResponse(), 1},
    };
    for (const auto& c : cases) {
        runtime::test::LogCapture log;
        EXPECT_EQ(LibrarySync::editFailure(c.error), c.expected);
        EXPECT_EQ(log.count("A library edit failed:"), c.logged);
    }
}

TEST_F(LibrarySyncTest, AnEditRequestsAPassOnlyAfterItsBodySucceeded)
{
    library->start();
    openAs(accountA);
    const auto passes = service.requests("sync").size();

    const auto missing = apiFailure(failureOf([this] {
        return library->edit([](const AppSync::PelloraLibraryStore& store) { return store.renameClip(QStringLiteral("nope"), QStringLiteral("x")); });
    }));
    EXPECT_EQ(missing, APIFailure::server(404, QStringLiteral("not_found")));
    runtime::test::drainEvents();
    EXPECT_EQ(service.requests("sync").size(), passes);

    const auto project = runtime::test::runTask([this] {
        return library->edit([](const AppSync::PelloraLibraryStore& store) {
            return store.createProject(QUuid::createUuid(), QStringLiteral("Trip"), std::nullopt,
                                       QStringLiteral("2026-01-01T00:00:00Z"));
        });
    });
    EXPECT_TRUE(runtime::test::runUntil([&] { return standIn.rowJSON("project", project.id.toStdString()).has_value(); }));

    // A read for an account that is no longer signed in writes nothing.
    const auto refused = apiFailure(failureOf([this] {
        return library->withLibrary(accountB, [](const AppSync::PelloraLibraryStore& store) { return store.projects(); });
    }));
    EXPECT_EQ(refused, APIFailure::signedOut());
}

// A pass whose rows the library's disk has no room for: the user is told the disk is full
// once, not at every pass that fails the same way, and again once a pass has gone through
// and the disk fills anew.
TEST_F(LibrarySyncTest, ALibraryDiskWithNoRoomIsToldOnceUntilAPassGoesThrough)
{
    library->start();
    openAs(accountA);
    std::vector<QString> told;
    const auto token = library->problems().sink([&](const QString& text) { told.push_back(text); });
    int version = 100;
    const auto serveProjects = [&](int count) {
        // Some 4 MB of scripts.
        const std::string script(19'000, 's');
        for (int i = 0; i < count; ++i)
            standIn.putRow(R"({"domain":"project","id":")" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()
                           + R"(","version":)" + std::to_string(++version) + R"(,"deleted":false,"fields":{"name":"P","script":")"
                           + script + R"(","createdAt":"2025-01-01T00:00:00Z"}})");
    };
    runtime::test::LogCapture log;
    const auto failingPass = [&] {
        const int failed = log.count("A sync pass failed: storage_full");
        // The rows go to the database's write-ahead file: 256 KB holds not a tenth of them.
        const runtime::test::FileSizeLimit limit(256 * 1024);
        library->requestPass();
        EXPECT_TRUE(runtime::test::runUntil([&] { return log.count("A sync pass failed: storage_full") > failed; }));
    };
    const QString full = QStringLiteral("Not enough space on this Mac. Free up some space and try again.");
    serveProjects(200);
    failingPass();
    failingPass();
    EXPECT_EQ(told, std::vector<QString>{full});

    const auto synced = library->sync()->lastSynced();
    library->requestPass();
    EXPECT_TRUE(runtime::test::runUntil([&] { return library->sync()->lastSynced() != synced; }));
    serveProjects(200);
    failingPass();
    EXPECT_EQ(told, (std::vector<QString>{full, full}));
}

// A library whose first page came and could not be read (more documents than the feed's
// bound of 100,000) says so rather than that the service is out of reach, which it
// still says of a failure the service answers with.
TEST_F(LibrarySyncTest, AFirstPageTooLongToReadIsSaidToBeUnreadableNotOutOfReach)
{
    std::string page = R"({"accepted":[],"rejected":[],"rows":[],"cursor":1,"hasMore":false,"feed":"f","documents":[)";
    for (int document = 0; document <= 100'000; ++document)
        page += std::string(document ? "," : "") + R"({"kind":"clip_words","key":"k","version":1})";
    page += "]}";
    // Each on a library of its own, read for the first time.
    const struct {
        const char* what;
        QUuid account;
        http::testing::CannedAnswer answer;
        const char* text;
    } cases[] = {
        {"a page past the feed's bound", accountA, {.status = 200, .body = page}, "The server’s answer couldn’t be read."},
        {"a service out of reach", accountB,
         {.status = 503, .body = PelloraAPIContract::Testing::ServiceStandIn::errorEnvelope("api_unavailable")},
         "Can’t reach the server right now. Try again in a moment."},
    };
    library->start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service.failNext("sync", c.answer);
        const auto sent = service.requests("sync").size();
        signIn(c.account);
        // The account's first pass asks, and fails (the library read as offline while
        // signed out, and as the other account's before it).
        ASSERT_TRUE(runtime::test::runUntil([&] {
            const auto read = library->read();
            return service.requests("sync").size() > sent && read.failure && read.failure->kind() != APIFailure::Kind::offline;
        }));
        EXPECT_EQ(PelloraCore::message(*library->read().failure).toStdString(), c.text);
    }
}

// The library sync session on real files against the loopback stand-in of the service
// speaking the real sync operation: where the database lives, the domains' order, two
// devices converging, refusals reaching their rows and notices, a change too large to
// send, and stopping with unsent edits.

#include "YDSync/SyncDatabaseFiles.h"
#include "YDSync/testing/SyncTesting.h"
#include "app-sync/LibraryDatabase.h"
#include "app-sync/PelloraClipTagRecord.h"
#include "app-sync/PelloraLibraryStore.h"
#include "app-sync/PelloraSyncSession.h"
#include "app-sync/testing/LibraryTesting.h"
#include "app-sync/testing/LoopbackAPI.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/LogCapture.h"
#include "platform/runtime/testing/RunTask.h"
#include "service-contract/testing/EditsAndSyncStandIn.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <system_error>

#include <gtest/gtest.h>

using namespace AppSync;
using namespace AppSync::testing;
using namespace std::chrono_literals;

namespace {

const std::vector<std::string> servedDomains{"project", "video_folder", "tag",     "clip_tag", "clip",
                                             "edit",    "edit_copy",    "edit_project", "overlay",  "account_settings"};

// Takes the account by value, so the coroutine keeps its own copy in its frame and does not depend
// on the caller's variable once it is suspended.
runtime::Task<std::optional<QUuid>> accountTask(std::optional<QUuid> account)
{
    co_return account;
}

// One Mac: its own root folder, account and session.
struct Device {
    explicit Device(const QUrl& origin, std::optional<QUuid> account = QUuid::createUuid())
        : account(account)
    {
        PelloraSyncSession::Dependencies dependencies;
        dependencies.environment = "production";
        dependencies.root = root.path();
        // Reads the member when the session asks, not when the device is built.
        dependencies.accountID = [this] { return accountTask(this->account); };
        dependencies.client = loopbackAPI(origin);
        dependencies.reachability = std::make_shared<YDSync::testing::FakeReachability>();
        dependencies.lifecycle = std::make_shared<YDSync::testing::FakeLifecycle>();
        dependencies.retryPolicy.sleep = YDSync::SyncRetryPolicy::sleepingOn(clock);
        // With no retries, a failed pass is not repeated within the test; the retry sleep is tied
        // to a manual clock that the tests here do not advance.
        dependencies.retryPolicy.maximumRetries = 0;
        dependencies.onEditsDiscarded = [this](std::int64_t count) { discarded.push_back(count); };
        dependencies.onPassReport = [this](const YDSync::SyncPassReport& report) { reports.push_back(report); };
        session = std::make_shared<PelloraSyncSession>(dependencies);
    }

    // Stops the session and waits for its teardown while the members are still alive. The
    // callbacks write to the vectors of this object and the database lies in its root folder, so
    // neither may go away before the session is done.
    ~Device()
    {
        session->stop();
        runtime::test::runTask([session = session] { return session->waitForTeardown(); }, 20s);
    }

    // Blocks until the session has opened its database and keeps the pool for the write helper. A
    // second call is allowed and replaces the pool with what the session returns.
    std::shared_ptr<sql::DatabasePool> start()
    {
        database = runtime::test::runTask([session = session] { return session->start(); }, 20s);
        return database;
    }

    // Starts the session first if the test has not, so a device that only receives rows needs no
    // separate start. The result is the status the session gives once the wait is over.
    std::optional<YDSync::SyncStatus> sync()
    {
        if (!database)
            start();
        return runtime::test::runTask([session = session] { return session->syncAndWait(); }, 20s);
    }

    // Needs a started device, as the pool is null before that. Tests use it for reading as well,
    // and it passes on whatever the work returns.
    template <class F>
    auto write(F work)
    {
        return database->writeSync(work);
    }

    // Builds the expected path on its own so that tests can check where the session puts its file:
    // the account in lower case without braces, as in accounts/<account>/library.sqlite below the
    // environment's directory. It dereferences the account, so it must not be called on a
    // signed-out device.
    QString databasePath() const
    {
        return YDSync::SyncDatabaseFiles::directory("production", root.path()) + "/accounts/" +
               account->toString(QUuid::WithoutBraces).toLower() + "/library.sqlite";
    }

    // Declared first and so destroyed last, after the session and the pool that use files in it.
    QTemporaryDir root;
    std::optional<QUuid> account;
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::shared_ptr<PelloraSyncSession> session;
    std::shared_ptr<sql::DatabasePool> database;
    std::vector<YDSync::SyncPassReport> reports;
    std::vector<std::int64_t> discarded;
};

class SyncSessionTest : public ::testing::Test {
protected:
    PelloraAPIContract::Testing::ServiceStandIn service;
    // Built on the service above it, so the order of the two members matters. Three rows per
    // answer makes small tests go through paging: the eight rows of the two-device test need at
    // least three answers.
    PelloraAPIContract::Testing::EditsAndSyncStandIn library{
        service, PelloraAPIContract::Testing::EditsAndSyncStandIn::Options{.rowsPerAnswer = 3, .domains = servedDomains}};
};

// Turns a record into one made on this device: version 0 stands for a row the service has not yet
// acknowledged, and each call makes a new mark. It works on a copy, so the caller's record is
// unchanged.
template <class Record>
Record markedNew(Record record)
{
    record.version = 0;
    record.pendingMutationId = QUuid::createUuid();
    return record;
}

} // namespace

TEST_F(SyncSessionTest, StartingSignedOutFailsAndMakesNoFile)
{
    Device device(service.origin(), std::nullopt);
    try {
        device.start();
        FAIL() << "started while signed out";
    } catch (const PelloraSyncSessionError& error) {
        EXPECT_EQ(error.code(), PelloraSyncSessionError::Code::signedOut);
    }
    // The root must still be empty, so the account has to be known before any directory is made.
    EXPECT_TRUE(QDir(device.root.path()).isEmpty());
}

TEST_F(SyncSessionTest, StartingOpensTheAccountsMigratedDatabaseOnceWithTheDomainsInOrder)
{
    Device device(service.origin());
    const auto database = device.start();
    EXPECT_TRUE(QFileInfo(device.databasePath()).isFile());
    EXPECT_EQ(database->readSync([](sql::Connection& db) { return libraryMigrator().appliedIdentifiers(db).back(); }),
              "v5-clip-original-file");
    // Starting again must return the same pool, not a second one on the same file.
    EXPECT_EQ(device.start(), database);

    std::vector<std::string> names;
    for (const auto& domain : device.session->session->dependencies().domains)
        names.push_back(domain->name().toStdString());
    // The order is compared, not just the set of names, so moving a domain in the session fails
    // here.
    EXPECT_EQ(names, servedDomains);
    // The request limit that the test of an oversized change goes past with a script of 4,600,000
    // characters.
    EXPECT_EQ(device.session->session->dependencies().maximumRequestBytes, 4'500'000);
}

TEST_F(SyncSessionTest, TwoDevicesConverge)
{
    Device mac(service.origin());
    Device laptop(service.origin());
    mac.start();
    mac.write([](sql::Connection& db) {
        auto folder = markedNew(syncedFolder("f1", "Ideas"));
        folder.nameEdited = true;
        sql::insert(db, folder);
        auto project = markedNew(syncedProject("p1", "Launch"));
        project.folderId = "f1";
        project.nameEdited = true;
        sql::insert(db, project);
        sql::insert(db, markedNew(syncedTag("t1", "Outdoor")));
        // The id of a link is its clip and tag ids joined by a slash. It has to match the two
        // fields given beside it.
        sql::insert(db, markedNew(PelloraClipTagRecord{.id = "c1/t1", .clipId = "c1", .tagId = "t1"}));
        for (int i = 2; i <= 5; ++i)
            sql::insert(db, markedNew(syncedProject(QStringLiteral("p%1").arg(i))));
    });
    EXPECT_EQ(mac.sync(), YDSync::SyncStatus::idle);
    // An idle status alone does not show that the edits were taken; no pending edit may remain.
    EXPECT_EQ(mac.write([](sql::Connection& db) { return pendingEditCount(db); }), 0);

    EXPECT_EQ(laptop.sync(), YDSync::SyncStatus::idle);
    laptop.write([](sql::Connection& db) {
        const auto project = *PelloraLibraryStore::fetchRow<PelloraProjectRecord>(db, "p1");
        EXPECT_EQ(project.name, "Launch");
        EXPECT_EQ(project.folderId, "f1");
        EXPECT_GE(project.version, 1);
        EXPECT_EQ(*db.fetchValue<std::int64_t>("SELECT COUNT(*) FROM project"), 5);
        // Checked before the tag is deleted below, to show that the link itself reached the second
        // device.
        EXPECT_TRUE(PelloraLibraryStore::fetchRow<PelloraClipTagRecord>(db, "c1/t1"));

        // The laptop renames the video and deletes the tag.
        auto renamed = project;
        renamed.name = "Launch day";
        renamed.nameEdited = true;
        renamed.pendingMutationId = QUuid::createUuid();
        PelloraLibraryStore::updateRow(db, renamed);
        PelloraLibraryStore::markRowDeleted<PelloraTagRecord>(db, "t1");
    });
    // The laptop goes first so that its rename and deletion are at the service when the Mac asks.
    // In the opposite order the Mac would still hold the old name and the tag.
    EXPECT_EQ(laptop.sync(), YDSync::SyncStatus::idle);
    EXPECT_EQ(mac.sync(), YDSync::SyncStatus::idle);

    // Reduces a device to sorted lines of text that can be compared as one list. Projects and
    // folders carry their version, so both devices must hold the same version and not only the
    // same name. ORDER BY 1 sorts the whole union, which keeps the insertion order of each device
    // out of the result.
    const auto snapshot = [](Device& device) {
        return device.write([](sql::Connection& db) {
            return db.fetchValues<QString>("SELECT id || ':' || name || ':' || version FROM project UNION ALL "
                                           "SELECT id || ':' || name FROM tag UNION ALL "
                                           "SELECT id || ':' || name || ':' || version FROM videoFolder ORDER BY 1");
        });
    };
    EXPECT_EQ(snapshot(mac), snapshot(laptop));
    EXPECT_EQ(mac.write([](sql::Connection& db) {
        return PelloraLibraryStore::fetchRow<PelloraProjectRecord>(db, "p1")->name;
    }),
              "Launch day");
    // Equal snapshots would also come from two devices that both kept the tag, so its removal is
    // checked separately.
    EXPECT_EQ(mac.write([](sql::Connection& db) { return *db.fetchValue<std::int64_t>("SELECT COUNT(*) FROM tag"); }),
              0);
}

TEST_F(SyncSessionTest, APendingLocalEditWinsUntilItIsAcknowledged)
{
    Device mac(service.origin());
    Device laptop(service.origin());
    mac.start();
    mac.write([](sql::Connection& db) { sql::insert(db, markedNew(syncedProject("p1", "First"))); });
    // Both devices need the project in acknowledged form before they rename it; the laptop's sync
    // has to follow the Mac's to receive it.
    mac.sync();
    laptop.sync();

    // Both rename; the laptop reaches the service first, the Mac's edit stays pending
    // through the laptop's row until its own change is answered.
    const auto rename = [](Device& device, const char* name) {
        device.write([name](sql::Connection& db) {
            auto project = *PelloraLibraryStore::fetchRow<PelloraProjectRecord>(db, "p1");
            project.name = name;
            project.nameEdited = true;
            project.pendingMutationId = QUuid::createUuid();
            PelloraLibraryStore::updateRow(db, project);
        });
    };
    rename(laptop, "Laptop");
    rename(mac, "Mac");
    laptop.sync();
    mac.sync();
    // The laptop has already sent its own name and needs this further pass to receive the Mac's.
    laptop.sync();
    for (Device* device : {&mac, &laptop}) {
        const auto project = device->write(
            [](sql::Connection& db) { return *PelloraLibraryStore::fetchRow<PelloraProjectRecord>(db, "p1"); });
        EXPECT_EQ(project.name, "Mac");
        // The edited flag has to go together with the mark on both devices, as neither has a
        // rename left to send.
        EXPECT_FALSE(project.nameEdited);
        EXPECT_FALSE(project.pendingMutationId);
    }
}

TEST_F(SyncSessionTest, ATakenTagNameRemovesTheTagAndItsLinksAndIsCounted)
{
    Device mac(service.origin());
    Device laptop(service.origin());
    mac.start();
    mac.write([](sql::Connection& db) { sql::insert(db, markedNew(syncedTag("t1", "Outdoor"))); });
    mac.sync();
    laptop.start();
    laptop.write([](sql::Connection& db) {
        // Differs from the first tag in case only, "outdoor" against "Outdoor", and must still be
        // refused as taken. The laptop has started but not synced, so it does not know the other
        // tag yet.
        sql::insert(db, markedNew(syncedTag("t2", "outdoor")));
        sql::insert(db, markedNew(PelloraClipTagRecord{.id = "c1/t2", .clipId = "c1", .tagId = "t2"}));
    });
    // A refused row does not make the pass fail: the status is idle, and the refusal shows in the
    // rows, the notice and the report.
    EXPECT_EQ(laptop.sync(), YDSync::SyncStatus::idle);
    laptop.write([](sql::Connection& db) {
        EXPECT_EQ(db.fetchValues<QString>("SELECT id FROM tag"), (std::vector<QString>{"t1"}));
        // The refusal took the pending link with the tag; the stand-in accepted the link
        // itself, so it comes back as the service's row, with nothing pending here.
        const auto link = PelloraLibraryStore::fetchRow<PelloraClipTagRecord>(db, "c1/t2");
        ASSERT_TRUE(link);
        EXPECT_FALSE(link->pendingMutationId);
        EXPECT_EQ(pendingEditCount(db), 0);
        EXPECT_EQ(*db.fetchValue<std::int64_t>("SELECT count FROM syncNotice WHERE notice = 'tag_name_taken'"), 1);
    });
    EXPECT_EQ(laptop.reports.back().rejected.at("tag_name_taken"), 1);
}

// The service sends a project whose script is four mebibytes and one whose name is: the
// pass stores the rows around them, refuses the script's as unreadable with one log line
// and keeps nothing of it, and stores the other with its name cut to its bound.
TEST_F(SyncSessionTest, AServiceRowWithTextLongerThanItsColumnTakesIsRefusedAndTheRestKept)
{
    // Joins the texts into the JSON without escaping, so names and scripts given here must not
    // contain quotes, backslashes or control characters.
    const auto project = [](const char* id, const std::string& name, const std::string& script) {
        return std::string(R"({"domain":"project","id":")") + id + R"(","version":1,"deleted":false,"fields":{"name":")"
               + name + R"(","script":")" + script + R"(","createdAt":"2025-01-31T12:00:00Z"}})";
    };
    library.putRow(project("11111111-1111-4111-8111-111111111111", "Before", "Hi."));
    // 4,194,304 characters, placed between two ordinary rows to show that the pass goes on after
    // refusing it.
    library.putRow(project("22222222-2222-4222-8222-222222222222", "Long", std::string(4 * 1024 * 1024, 's')));
    library.putRow(project("33333333-3333-4333-8333-333333333333", "After", "Hi."));
    library.putRow(project("44444444-4444-4444-8444-444444444444", std::string(4 * 1024 * 1024, 'n'), "Hi."));
    Device device(service.origin());
    runtime::test::LogCapture log;
    EXPECT_EQ(device.sync(), YDSync::SyncStatus::idle);
    device.database->readSync([](sql::Connection& db) {
        // Three of the four rows remain. The cut name is 200 letters long and sorts last because
        // lower-case n comes after the capitals.
        EXPECT_EQ(db.fetchValues<QString>("SELECT name FROM project ORDER BY name"),
                  (std::vector<QString>{"After", "Before", QString(200, u'n')}));
        EXPECT_EQ(db.fetchValues<QString>("SELECT id FROM ydSyncUnreadableRow"),
                  (std::vector<QString>{"22222222-2222-4222-8222-222222222222"}));
        // Looks at the longest stored script, so it would fail if the oversized one had been kept
        // under any name.
        EXPECT_LT(*db.fetchValue<std::int64_t>("SELECT MAX(length(script)) FROM project"), 20000);
    });
    EXPECT_EQ(log.count("Refused the service's project row 22222222-2222-4222-8222-222222222222: its script"), 1);
    EXPECT_EQ(log.count("Cut the service's project row 44444444-4444-4444-8444-444444444444: its name"), 1);
}

TEST_F(SyncSessionTest, AChangeTooLargeToSendIsSetAsideAndReported)
{
    Device mac(service.origin());
    mac.start();
    mac.write([](sql::Connection& db) {
        // Each x takes one byte, so the script alone exceeds the limit of 4,500,000 bytes before
        // anything is put around it.
        sql::insert(db, markedNew(syncedProject("big", QString(4'600'000, QLatin1Char('x')))));
        sql::insert(db, markedNew(syncedProject("small", "Small")));
    });
    EXPECT_EQ(mac.sync(), YDSync::SyncStatus::idle);
    mac.write([](sql::Connection& db) {
        // The oversized project is gone from the local table and no longer pending, so it cannot
        // hold up the small one behind it.
        EXPECT_EQ(db.fetchValues<QString>("SELECT id FROM project"), (std::vector<QString>{"small"}));
        EXPECT_EQ(pendingEditCount(db), 0);
    });
    std::int64_t setAside = 0;
    // Sums over the reports, so the check does not depend on which of them, or how many, the sync
    // produced.
    for (const auto& report : mac.reports)
        setAside += report.setAside;
    EXPECT_EQ(setAside, 1);
    EXPECT_TRUE(library.rowJSON("project", "small"));
    EXPECT_FALSE(library.rowJSON("project", "big"));
}

TEST_F(SyncSessionTest, StoppingErasesTheDatabaseAndReportsTheUnsentEdits)
{
    Device mac(service.origin());
    mac.start();
    mac.write([](sql::Connection& db) {
        sql::insert(db, markedNew(syncedProject("p1")));
        sql::insert(db, markedNew(syncedTag("t1")));
    });
    // No pass has run: the service never named its feed, so nothing was sent yet.
    mac.session->stop();
    EXPECT_EQ(mac.session->lastSynced(), std::nullopt);
    // Teardown goes on after stop returns. The count and the missing file may be checked only once
    // it has finished.
    runtime::test::runTask([session = mac.session] { return session->waitForTeardown(); }, 20s);
    // One call with the total of both edits, the project and the tag, not one call for each.
    EXPECT_EQ(mac.discarded, (std::vector<std::int64_t>{2}));
    EXPECT_FALSE(QFileInfo::exists(mac.databasePath()));
}

TEST_F(SyncSessionTest, ADatabasePathThatIsNotARegularFileIsRefusedWithoutWaiting)
{
    Device mac(service.origin());
    // The session has not started, so the directory for the file has to be made here.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(mac.databasePath()).path()));
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    // An open that did not guard against this would hang instead of throwing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(mac.databasePath()).constData(), 0600), 0);
    EXPECT_THROW(mac.start(), std::system_error);
}

TEST_F(SyncSessionTest, PassesRunOnlyOnceStartedAndAPositionAlreadyReachedNeedsNone)
{
    Device mac(service.origin());
    mac.session->requestPass();
    // Lets queued work run first; without it the check below could pass just because a pass had
    // not yet had its turn.
    runtime::test::drainEvents();
    EXPECT_TRUE(service.requests("sync").empty());

    runtime::test::runTask([session = mac.session] { return session->syncNow(); }, 20s);
    mac.database = mac.start();
    EXPECT_EQ(mac.sync(), YDSync::SyncStatus::idle);
    // Taken after a completed pass, as the baseline that the last line compares with.
    const auto sent = service.requests("sync").size();
    EXPECT_GE(sent, 1u);
    // Position 0 is already reached after the pass above, so the call returns no status and the
    // request count stays as it was.
    EXPECT_EQ(runtime::test::runTask([session = mac.session] { return session->syncAndWait(0); }, 20s), std::nullopt);
    EXPECT_EQ(service.requests("sync").size(), sent);
}

// The engine's tables, triggers, stores, row-domain defaults, batches and answer checks,
// kept documents, database files and scope databases, on real SQLite files.

#include "YDSync/SyncDatabaseFiles.h"
#include "YDSync/SyncEngine.h"
#include "YDSync/SyncKeptDocuments.h"
#include "YDSync/SyncSchema.h"
#include "YDSync/SyncScopeDatabases.h"
#include "YDSync/SyncStores.h"
#include "YDSync/testing/SyncTesting.h"
#include "platform/runtime/testing/OpenFiles.h"
#include "platform/runtime/testing/RunTask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace YDSync;
using namespace YDSync::testing;

namespace {

// Gives each test a fresh temporary folder holding a real SQLite file with the migrations already
// run, so no test sees another's rows. The tests call the stores directly on db, and check results
// either through the stores or with plain SQL.
class SyncDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // against a folder that was never created.
        ASSERT_TRUE(folder.isValid());
        db = sql::Connection::open(path("library.sqlite"));
        makeMigrator().migrate(*db);
    }
    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }

    // Ascending positions of the whole edit order, whichever table the marked rows are in. An
    // empty result means that no entry is left.
    std::vector<std::int64_t> editPositions()
    {
        return db->fetchValues<std::int64_t>(QStringLiteral("SELECT position FROM ydSyncEditOrder ORDER BY position"));
    }
    // Empty when the mutation has no entry. The tests dereference the result where an entry must
    // exist, so a missing one is an error there and not position 0.
    std::optional<std::int64_t> positionOf(const QUuid& mutation)
    {
        return db->fetchValue<std::int64_t>(QStringLiteral("SELECT position FROM ydSyncEditOrder WHERE mutationId = ?"),
                                            {mutation});
    }

    // Declared before db on purpose: members are destroyed in reverse order, so the connection
    // closes before its folder is deleted.
    QTemporaryDir folder;
    std::unique_ptr<sql::Connection> db;
};

// Builds a change whose row id is just the text of its mutation id. A test that needs a particular
// row id has to set it afterwards.
SyncChange changeOf(const QString& domain, const QUuid& mutation, const QString& title = QStringLiteral("t"))
{
    SyncChange change;
    change.domain = domain;
    change.id = mutation.toString(QUuid::WithoutBraces);
    change.mutationId = mutation;
    change.fields = SyncJSON::object({{QStringLiteral("title"), SyncJSON::string(title)}});
    return change;
}

// A live row of the domain "note" whose fields hold nothing but a title. Tests turn it into a
// deletion by setting deleted and dropping the fields, or into another domain's row by changing
// domain.
SyncRow serverRow(const QString& id, std::int64_t version, const QString& title)
{
    SyncRow row;
    row.domain = QStringLiteral("note");
    row.id = id;
    row.version = version;
    row.fields = SyncJSON::object({{QStringLiteral("title"), SyncJSON::string(title)}});
    return row;
}

} // namespace

// MARK: Schema and edit order

TEST_F(SyncDatabaseTest, MigrationsCreateTheEngineTablesOnce)
{
    // The names come back sorted, so the expected list is alphabetical. A new engine table whose
    // name starts with ydSync has to be added at its sorted place.
    const auto tables = db->fetchValues<QString>(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'ydSync%' ORDER BY name"));
    EXPECT_EQ(tables, (std::vector<QString>{"ydSyncCursor", "ydSyncDocument", "ydSyncEditOrder", "ydSyncFeed",
                                            "ydSyncPendingSince", "ydSyncReader", "ydSyncServerDomain",
                                            "ydSyncServerRow", "ydSyncUnreadableRow"}));
    const auto applied = makeMigrator().appliedIdentifiers(*db);
    // Compares just the first eight identifiers, which leaves room for further migrations after
    // them. Taking begin() + 8 requires that at least eight were applied.
    EXPECT_EQ(std::vector<QString>(applied.begin(), applied.begin() + 8),
              (std::vector<QString>{"ydsync-v1", "ydsync-v2", "ydsync-v3", "ydsync-v4", "ydsync-v5", "ydsync-v6",
                                    "ydsync-v7", "ydsync-v8"}));
    // A second run must neither throw nor change the list of applied identifiers, because the
    // migrator is run again on databases that already exist.
    EXPECT_NO_THROW(makeMigrator().migrate(*db));
    EXPECT_EQ(makeMigrator().appliedIdentifiers(*db), applied);
    // The feed table is still empty here, so the refusal comes from the id itself and not from a
    // clash with a stored row.
    EXPECT_THROW(db->execute(QStringLiteral("INSERT INTO ydSyncFeed (id, feed) VALUES (2, 'f')")), sql::DatabaseError);
    // The migrations have already put the triggers on note, so installing them again is an error
    // and not a silent repeat.
    EXPECT_THROW(SyncEditOrder::installTriggers(QStringLiteral("note"), *db), sql::DatabaseError);
}

TEST_F(SyncDatabaseTest, EditOrderFollowsTheUsersEdits)
{
    // A row inserted without a mutation mark, as one coming from the server would be, gets no
    // place in the edit order.
    db->execute(QStringLiteral("INSERT INTO note (id, title, version) VALUES ('a', 'A', 0)"));
    EXPECT_TRUE(editPositions().empty());
    const QUuid a1 = editNote(*db, "a", "A1");
    const QUuid b1 = editNote(*db, "b", "B1");
    EXPECT_LT(*positionOf(a1), *positionOf(b1));
    // A new mutation moves the row behind the edits made meanwhile; the same id keeps
    // its place.
    const QUuid a2 = editNote(*db, "a", "A2");
    // The row's earlier entry is gone and not kept beside the new one: a marked row holds one
    // place, under its current mutation.
    EXPECT_FALSE(positionOf(a1));
    EXPECT_GT(*positionOf(a2), *positionOf(b1));
    const auto before = *positionOf(b1);
    // The statement assigns pendingMutationId the value it already has. The order must therefore
    // react to a changed mark, not to the mere assignment, or b would move behind a2.
    db->execute(QStringLiteral("UPDATE note SET title = 'B2', pendingMutationId = ? WHERE id = 'b'"), {b1});
    EXPECT_EQ(positionOf(b1), before);
    // Clearing every mark empties the table; positions are never handed out again.
    const auto highest = *positionOf(a2);
    // The highest position was read just before this, since a2 has no entry to look up once the
    // marks are cleared.
    db->execute(QStringLiteral("UPDATE note SET pendingMutationId = NULL"));
    EXPECT_TRUE(editPositions().empty());
    const QUuid c = editNote(*db, "c", "C");
    // The order was empty before this edit, so a position worked out as "highest remaining plus
    // one" would start over and fail here.
    EXPECT_GT(*positionOf(c), highest);
    // Deleting a marked row must take its entry along, or the order would go on reporting a
    // pending edit that no row carries.
    db->execute(QStringLiteral("DELETE FROM note WHERE id = 'c'"));
    EXPECT_TRUE(editPositions().empty());
}

TEST_F(SyncDatabaseTest, InstallingTriggersBackfillsInRowidOrder)
{
    // This table is created after the migrations and has no triggers yet, so marks written to it
    // leave no trace in the edit order.
    db->execute(QStringLiteral("CREATE TABLE late (id TEXT PRIMARY KEY, pendingMutationId BLOB)"));
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    // Rows x, y and z get ascending rowids. With y unmarked, the backfill has to yield two
    // entries, x before z.
    db->execute(QStringLiteral("INSERT INTO late VALUES ('x', ?), ('y', NULL), ('z', ?)"), {first, second});
    SyncEditOrder::installTriggers(QStringLiteral("late"), *db);
    EXPECT_LT(*positionOf(first), *positionOf(second));
    EXPECT_EQ(editPositions().size(), 2u);
}

// holdsNoPendingRow is a shortcut that may say yes only when it is certain. False means "look in
// the table", not "there is a pending row".
TEST_F(SyncDatabaseTest, AnEmptyEditOrderAnswersOnlyForTablesWithTheTriggers)
{
    const QString note = QStringLiteral("note");
    EXPECT_TRUE(SyncEditOrder::holdsNoPendingRow(note, *db));
    const QUuid mark = editNote(*db, "a", "A");
    EXPECT_FALSE(SyncEditOrder::holdsNoPendingRow(note, *db));
    // A mark on another table of the order counts too: the order is not split by table.
    EXPECT_FALSE(SyncEditOrder::holdsNoPendingRow(QStringLiteral("tag"), *db));
    // The actual query still finds the marked row, so the shortcut's false answer and the domain's
    // own list agree.
    EXPECT_EQ(NoteDomain(note).pendingChanges(*db, 10).front().mutationId, mark);
    db->execute(QStringLiteral("UPDATE note SET pendingMutationId = NULL"));
    EXPECT_TRUE(SyncEditOrder::holdsNoPendingRow(note, *db));

    // Without the triggers nothing is known, whatever the order holds.
    db->execute(QStringLiteral("CREATE TABLE bare (id TEXT PRIMARY KEY, pendingMutationId BLOB)"));
    // The insert leaves a pending mark that the order knows nothing about. The order is empty at
    // this point, so judging by that alone would wrongly report bare as having no pending row.
    db->execute(QStringLiteral("INSERT INTO bare VALUES ('x', ?)"), {QUuid::createUuid()});
    EXPECT_FALSE(SyncEditOrder::holdsNoPendingRow(QStringLiteral("bare"), *db));
}

// MARK: Stores

TEST_F(SyncDatabaseTest, CursorsMoveByTheirRules)
{
    // A cursor that was never stored reads as 0, while a missing floor reads as empty, so the two
    // defaults differ.
    EXPECT_EQ(SyncCursorStore::feedCursor(*db), 0);
    EXPECT_FALSE(SyncCursorStore::floor(*db));
    // The first advance stores even a value below 0. The default of 0 is therefore what a missing
    // cursor reads as, not a stored value that an advance has to beat.
    SyncCursorStore::advance(QStringLiteral("feed"), -4, *db);
    EXPECT_EQ(SyncCursorStore::feedCursor(*db), -4);
    SyncCursorStore::advance(QStringLiteral("feed"), 10, *db);
    SyncCursorStore::advance(QStringLiteral("feed"), 10, *db);
    // Advancing takes the larger value: 10 stays when 10 is repeated and when 3 arrives late.
    SyncCursorStore::advance(QStringLiteral("feed"), 3, *db);
    EXPECT_EQ(SyncCursorStore::feedCursor(*db), 10);
    // A reset is the way to move backwards. It takes the cursor from 10 down to 2 and sets the
    // floor to 1 in the same call.
    SyncCursorStore::reset(2, 1, *db);
    EXPECT_EQ(SyncCursorStore::feedCursor(*db), 2);
    EXPECT_EQ(SyncCursorStore::floor(*db), 1);
    // The sequence starts at 1 and each call uses up a number, so calling nextSequence just to
    // look would skip one.
    EXPECT_EQ(SyncCursorStore::nextSequence(*db), 1);
    EXPECT_EQ(SyncCursorStore::nextSequence(*db), 2);
    // The sequence is kept as a named cursor like the feed, so advance can lift it: from 2 to 40,
    // after which the next number is 41.
    SyncCursorStore::advance(QStringLiteral("sequence"), 40, *db);
    EXPECT_EQ(SyncCursorStore::nextSequence(*db), 41);
}

TEST_F(SyncDatabaseTest, DocumentsFeedsAndDomains)
{
    // A repeat and a lower version are recorded along the way, and neither may disturb the result:
    // 5, 3, 5, 7 ends at 7.
    for (std::int64_t version : {5, 3, 5, 7})
        SyncDocumentStore::record("edit", "e1", version, *db);
    EXPECT_EQ(SyncDocumentStore::version("edit", "e1", *db), 7);
    // A recorded version 0 must stay distinct from no record at all, which reads as empty. The
    // lookup needs both kind and id: "e1" is known as an edit but not as a clip.
    SyncDocumentStore::record("edit", "e2", 0, *db);
    EXPECT_EQ(SyncDocumentStore::version("edit", "e2", *db), 0);
    EXPECT_FALSE(SyncDocumentStore::version("clip", "e1", *db));

    EXPECT_FALSE(SyncFeedStore::feed(*db));
    SyncFeedStore::adopt("first", *db);
    // The first adopted feed stays. A second adopt neither replaces it nor throws.
    SyncFeedStore::adopt("second", *db);
    EXPECT_EQ(SyncFeedStore::feed(*db), "first");

    // The duplicate name must be dropped before or while storing, and the result is compared as a
    // set, so order carries no meaning.
    SyncServerDomainStore::replace({"a", "b", "a"}, *db);
    EXPECT_EQ(SyncServerDomainStore::names(*db), (QSet<QString>{"a", "b"}));
    // The same set in another order stays; one name more or less replaces it.
    SyncServerDomainStore::replace({"b", "a"}, *db);
    EXPECT_EQ(SyncServerDomainStore::names(*db), (QSet<QString>{"a", "b"}));
    SyncServerDomainStore::replace({"b"}, *db);
    EXPECT_EQ(SyncServerDomainStore::names(*db), (QSet<QString>{"b"}));
    // Names keep their case: "A" comes back as "A" and is not folded into the lower-case name
    // stored earlier.
    SyncServerDomainStore::replace({"b", "A"}, *db);
    EXPECT_EQ(SyncServerDomainStore::names(*db), (QSet<QString>{"b", "A"}));
    // An empty list is a real answer and clears the table. It does not mean "leave the names as
    // they were".
    SyncServerDomainStore::replace({}, *db);
    EXPECT_TRUE(SyncServerDomainStore::names(*db).isEmpty());
}

TEST_F(SyncDatabaseTest, ServerRowsKeepTheNewestCopy)
{
    SyncServerRows::store(serverRow("r", 4, "four"), *db);
    // An equal version replaces the stored copy, so the comparison is "not older" and not "newer".
    // Only the later 4 arriving after 5 is ignored.
    SyncServerRows::store(serverRow("r", 4, "four again"), *db);
    EXPECT_EQ(SyncServerRows::row("note", "r", *db), serverRow("r", 4, "four again"));
    SyncServerRows::store(serverRow("r", 5, "five"), *db);
    SyncServerRows::store(serverRow("r", 4, "old"), *db);
    EXPECT_EQ(SyncServerRows::row("note", "r", *db)->version, 5);
    // A deletion is stored as a row of its own, without fields, so that its version can still
    // outrank an older live copy.
    SyncRow tombstone = serverRow("t", 2, "");
    tombstone.deleted = true;
    tombstone.fields.reset();
    SyncServerRows::store(tombstone, *db);
    EXPECT_EQ(SyncServerRows::row("note", "t", *db), tombstone);
    // The payload becomes a lone opening brace, which is not valid JSON. The read then reports no
    // row and does not throw, as if the mirror had no copy.
    db->execute(QStringLiteral("UPDATE ydSyncServerRow SET payload = X'7B' WHERE id = 't'"));
    EXPECT_FALSE(SyncServerRows::row("note", "t", *db));
    SyncServerRows::remove("note", "r", *db);
    EXPECT_FALSE(SyncServerRows::row("note", "r", *db));
    // JSON has no form for NaN, so storing must fail loudly instead of writing a payload that
    // could not be read back.
    SyncRow nan = serverRow("n", 1, "");
    nan.fields = SyncJSON::number(std::nan(""));
    EXPECT_THROW(SyncServerRows::store(nan, *db), json::EncodingError);
}

// A page goes into the mirror many rows to a statement: it must end exactly as storing
// its rows one by one does, repeats and older copies within one statement included.
TEST_F(SyncDatabaseTest, APageOfServerRowsStoresAsItsRowsOneByOne)
{
    // Three rounds over the same 50 ids, with versions that rise and fall. k = 0 gets 0, 3, 2, so
    // its middle copy wins; k = 1 gets 1, 0, 3, so its last one does; k = 3 gets 3, 2, 1, so its
    // first one does.
    std::vector<SyncRow> page;
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < 50; ++k) {
            SyncRow row = serverRow(QStringLiteral("r%1").arg(k), (round * 3 + k) % 4,
                                    QStringLiteral("round %1").arg(round));
            // Ids divisible by 10 go to another domain, so one page mixes domains. The choice
            // depends on k alone, so an id keeps its domain in each round.
            if (k % 10 == 0)
                row.domain = QStringLiteral("tag");
            // Ids divisible by 7 become deletions without fields, so rows with and without fields
            // share a statement. k = 0 is both a deletion and a tag row.
            if (k % 7 == 0) {
                row.deleted = true;
                row.fields.reset();
            }
            page.push_back(row);
        }
    }
    auto other = sql::Connection::open(path("other.sqlite"));
    makeMigrator().migrate(*other);
    // Both databases start with r1 at version 9. The page brings r1 at 1, 0 and 3, so the stored
    // copy has to survive a bulk write as well.
    for (auto* target : {db.get(), other.get()})
        SyncServerRows::store(serverRow("r1", 9, "kept"), *target);

    SyncServerRows::store(page, *db);
    for (const auto& row : page)
        SyncServerRows::store(row, *other);

    // Compares the payload bytes as text along with the key and version, in a fixed order, so any
    // difference between the two ways of storing shows up.
    const QString all = QStringLiteral("SELECT domain || '/' || id || '/' || version || '/' || CAST(payload AS TEXT) "
                                       "FROM ydSyncServerRow ORDER BY domain, id");
    const auto stored = db->fetchValues<QString>(all);
    // 150 rows fold into 50 keys. The r1 stored beforehand is one of them and adds no row.
    EXPECT_EQ(stored.size(), 50u);
    EXPECT_EQ(stored, other->fetchValues<QString>(all));
    EXPECT_EQ(SyncServerRows::row("note", "r1", *db), serverRow("r1", 9, "kept"));
}

// The service's ids are random, so each row of a page lands on a leaf of its own in the
// mirror's key: the rows of one statement must stay few enough that the pages it changes
// fit the statement's undo log in memory; once that log is a file, every later
// statement of the answer writes its pages there.
TEST_F(SyncDatabaseTest, APageOfRandomIdsKeepsEachStatementsUndoLogInMemory)
{
    // With a write-ahead log there is no rollback journal file beside the database, so the
    // temporary files looked for below stem from something other than the transaction's own
    // journal.
    db->execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    const QUuid space = QUuid::fromString(QStringLiteral("6ba7b811-9dad-11d1-80b4-00c04fd430c8"));
    // Ids are derived from the number k, so they scatter over the key like random ones yet are the
    // same on each run. A failure can then be repeated exactly.
    const auto page = [&](int first, int count) {
        std::vector<SyncRow> rows;
        for (int k = first; k < first + count; ++k)
            rows.push_back(serverRow(QUuid::createUuidV5(space, QString::number(k)).toString(QUuid::WithoutBraces),
                                     1, QStringLiteral("row %1").arg(k)));
        return rows;
    };
    // Fills the mirror first: in a small tree the new rows would share leaves, and even a
    // statement with too many rows would change few pages.
    db->inTransaction(sql::TransactionKind::immediate, [&] { SyncServerRows::store(page(0, 20'000), *db); });
    db->inTransaction(sql::TransactionKind::immediate, [&] {
        // The count is taken inside the transaction, while a log file opened by one of these
        // statements could still be open. SQLite's temporary files start with the name looked for
        // here.
        SyncServerRows::store(page(20'000, 2'000), *db);
        EXPECT_EQ(runtime::test::openFilesNamed("etilqs_"), 0);
    });
    // The two ranges meet at 20,000 without overlapping, so each id is new and the total is the
    // plain sum.
    EXPECT_EQ(db->fetchValue<std::int64_t>(QStringLiteral("SELECT COUNT(*) FROM ydSyncServerRow")), 22'000);
}

// The mirror's payload is written by hand for speed: it must stay the row's JSON
// encoding byte for byte, whatever the row holds.
TEST_F(SyncDatabaseTest, StoredPayloadsAreTheRowsJSONEncoding)
{
    // Unlike serverRow, this leaves each member open to choice, including fields that are absent
    // as opposed to present with a JSON null.
    auto row = [](QString domain, QString id, std::int64_t version, bool deleted, std::optional<SyncJSON> fields) {
        SyncRow made;
        made.domain = std::move(domain);
        made.id = std::move(id);
        made.version = version;
        made.deleted = deleted;
        made.fields = std::move(fields);
        return made;
    };
    // The cases aim at places where a hand-written encoder can drift: quotes, backslashes and
    // control characters, slashes, text outside ASCII, empty strings, negative and largest
    // versions, and -9007199254740993, an integer that a double cannot hold exactly.
    const std::vector<SyncRow> rows = {
        serverRow("plain", 1, "Note 1"),
        row("note", "gone", 7, true, std::nullopt),
        row("note", "null-fields", 0, false, SyncJSON::null()),
        row("cl/ip", "id \"quoted\" \\ tab\t nl\n \x01", -3, false,
            SyncJSON::object({{"b", SyncJSON::array({SyncJSON::integer(-9007199254740993LL), SyncJSON::number(0.5),
                                                    SyncJSON::boolean(true), SyncJSON::null()})},
                              {"a/ü", SyncJSON::string(QStringLiteral("😀 é </script>"))},
                              {"nested", SyncJSON::object({{"deep", SyncJSON::array({})}})}})),
        row(QString(), QString(), std::numeric_limits<std::int64_t>::max(), false, SyncJSON::string(QString())),
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id.toStdString());
        // The general encoder sets the standard. Both the payload function and the bytes actually
        // stored are held against it.
        const QByteArray expected = encodeJSON(r);
        EXPECT_EQ(SyncServerRows::payload(r), expected);
        // Passes a list of one row, so the overload for whole pages is the one tested.
        SyncServerRows::store(std::vector<SyncRow>{r}, *db);
        // Reads the column directly, because going through SyncServerRows::row would compare
        // decoded values and hide a difference in the bytes.
        EXPECT_EQ(db->fetchValue<QByteArray>(QStringLiteral("SELECT payload FROM ydSyncServerRow WHERE domain = ? AND id = ?"),
                                             {r.domain, r.id}),
                  expected);
        // ("fields": null reads back as no fields, as it always has.)
        if (!r.fields || r.fields->kind() != SyncJSON::Kind::null)
            EXPECT_EQ(SyncServerRows::row(r.domain, r.id, *db), r);
    }
}

// Reconciling compares each domain's reader version with the recorded one and decides how far the
// feed must be read again. The steps build on each other: each one starts from the reader version
// the previous one recorded.
TEST_F(SyncDatabaseTest, ReconcilingReadersRewindsTheFeed)
{
    // The shared pointer is kept so that readerVersion_ can be changed below on the very object
    // that domains holds.
    auto domain = std::make_shared<NoteDomain>("note");
    const SyncDomains domains{domain};
    SyncCursorStore::advance("feed", 50, *db);
    // Never read: from the start.
    SyncUnreadableRows::reconcileReaders(domains, *db);
    EXPECT_EQ(SyncCursorStore::feedCursor(*db), 0);
    // A newer reader goes back to just below the lowest unreadable version.
    SyncCursorStore::advance("feed", 50, *db);
    for (std::int64_t version : {12, 10})
        SyncUnreadableRows::record("note", QStringLiteral("r%1").arg(version), version, *db);
    // The same row turns up again at 11, but its lower version 10 must be remembered. If 11
    // replaced it, the rewind would go to 10 and skip the row's first unreadable copy.
    SyncUnreadableRows::record("note", "r10", 11, *db);
    domain->readerVersion_ = 2;
    SyncUnreadableRows::reconcileReaders(domains, *db);
    // The lowest unreadable version is 10, so the cursor goes to 9 and the next read starts with
    // version 10.
    EXPECT_EQ(SyncCursorStore::feedCursor(*db), 9);
    // The records are dropped with the rewind: those rows will be read again, and the ones that
    // still fail can be recorded afresh.
    EXPECT_EQ(SyncUnreadableRows::count(*db), 0);
    EXPECT_EQ(db->fetchValue<std::int64_t>("SELECT readerVersion FROM ydSyncReader WHERE domain = 'note'"), 2);
    // A cursor already below the target stays; an older reader only records itself.
    SyncCursorStore::reset(5, 0, *db);
    // The target here would be 9, above the cursor at 5. Moving there would skip versions 6 to 9,
    // which were never read.
    SyncUnreadableRows::record("note", "r", 10, *db);
    domain->readerVersion_ = 3;
    SyncUnreadableRows::reconcileReaders(domains, *db);
    EXPECT_EQ(SyncCursorStore::feedCursor(*db), 5);
    SyncCursorStore::advance("feed", 30, *db);
    // With a newer reader this record would send the cursor back to 0. The reader goes from 3 down
    // to 1 instead, so the cursor stays at 30, though the record is still cleared.
    SyncUnreadableRows::record("note", "r", 1, *db);
    domain->readerVersion_ = 1;
    SyncUnreadableRows::reconcileReaders(domains, *db);
    EXPECT_EQ(SyncCursorStore::feedCursor(*db), 30);
    EXPECT_EQ(SyncUnreadableRows::count(*db), 0);
}

// Ages are measured between backlog calls: a pending edit's clock starts when a call first sees
// it, not when the edit is made. The tests pass the time in, so nothing depends on the real clock.
TEST_F(SyncDatabaseTest, PendingAgesKeepTheFirstSeenTime)
{
    const SyncDomains domains{std::make_shared<NoteDomain>("note")};
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    SyncUnreadableRows::record("note", "x", 3, *db);
    // An unreadable row is counted separately: no pending edits, no age, one unreadable row.
    EXPECT_EQ(SyncPendingAges::backlog(domains, *db, start), (SyncBacklog{0, std::nullopt, 1}));
    editNote(*db, "a", "A");
    EXPECT_EQ(SyncPendingAges::backlog(domains, *db, start).oldestPendingAge, std::chrono::duration<double>(0));
    // The second edit gives row a new mutation id, yet its age must keep running. Otherwise a row
    // edited again and again would never look old.
    editNote(*db, "a", "A again");
    editNote(*db, "b", "B");
    const auto later = SyncPendingAges::backlog(domains, *db, start.addSecs(30));
    EXPECT_EQ(later.pendingEdits, 2);
    // Row b is first seen by this call and has age 0, while a was seen at the start. The oldest of
    // the two gives 30 seconds.
    EXPECT_EQ(later.oldestPendingAge, std::chrono::duration<double>(30));
    // A clock that went backwards gives no negative age.
    EXPECT_EQ(SyncPendingAges::backlog(domains, *db, start.addSecs(-10)).oldestPendingAge,
              std::chrono::duration<double>(0));
    db->execute(QStringLiteral("UPDATE note SET pendingMutationId = NULL"));
    EXPECT_EQ(SyncPendingAges::backlog(domains, *db, start).pendingEdits, 0);
    // The call above also removed the stored times of edits that are no longer pending, so a later
    // edit starts with an age of its own.
    EXPECT_EQ(db->fetchValue<std::int64_t>("SELECT COUNT(*) FROM ydSyncPendingSince"), 0);
}

// MARK: Row domains

TEST_F(SyncDatabaseTest, PendingChangesComeInEditOrder)
{
    NoteDomain domain("note");
    const QUuid b = editNote(*db, "b", "B");
    const QUuid a = editNote(*db, "a", "A");
    // A mark without an edit-order entry comes first.
    const QUuid orphan = QUuid::createUuid();
    // Inserting a marked row makes the trigger add an entry, so the entry is removed by hand to
    // leave the mark without a position.
    db->execute(QStringLiteral("INSERT INTO note (id, title, version, pendingMutationId) VALUES ('o', 'O', 0, ?)"),
                {orphan});
    db->execute(QStringLiteral("DELETE FROM ydSyncEditOrder WHERE mutationId = ?"), {orphan});
    auto ids = [](const std::vector<SyncChange>& changes) {
        std::vector<QUuid> result;
        for (const auto& change : changes)
            result.push_back(change.mutationId);
        return result;
    };
    EXPECT_EQ(ids(domain.pendingChanges(*db, 10)), (std::vector<QUuid>{orphan, b, a}));
    // The limit counts after sorting: of orphan, b, a, the first two remain. Limiting before
    // sorting could hold back the oldest edits.
    EXPECT_EQ(ids(domain.pendingChanges(*db, 2)), (std::vector<QUuid>{orphan, b}));
    EXPECT_TRUE(domain.pendingChanges(*db, 0).empty());
}

TEST_F(SyncDatabaseTest, AcknowledgementsClearOnlyTheirOwnMutation)
{
    NoteDomain domain("note");
    const QUuid first = editNote(*db, "a", "A");
    const QUuid second = editNote(*db, "a", "A edited again");
    // The row already carries the second mutation, so the answer to the first changes nothing.
    // Even its version 5 is not taken over, and the mark stays for the edit not yet answered.
    domain.acknowledge(SyncAcknowledgement{"note", "a", first, 5}, *db);
    EXPECT_EQ(note(*db, "a")->pendingMutationId, second);
    EXPECT_EQ(note(*db, "a")->version, 0);

    // Without a version: the mark goes, the version stays, and only a newer stored copy
    // comes back.
    db->execute(QStringLiteral("UPDATE note SET version = 3 WHERE id = 'a'"));
    // The stored copy has version 3, the same as the row, so it is not newer and the user's title
    // stays.
    SyncServerRows::store(serverRow("a", 3, "server three"), *db);
    domain.acknowledge(SyncAcknowledgement{"note", "a", second, std::nullopt}, *db);
    EXPECT_EQ(*note(*db, "a"), (NoteRow{"a", "A edited again", 3, std::nullopt}));

    // Version 7 on a local row at 9 keeps 9 and brings back a stored copy of 7 or more.
    const QUuid third = editNote(*db, "a", "local");
    db->execute(QStringLiteral("UPDATE note SET version = 9 WHERE id = 'a'"));
    SyncServerRows::store(serverRow("a", 8, "server eight"), *db);
    domain.acknowledge(SyncAcknowledgement{"note", "a", third, 7}, *db);
    // The stored 8 is at least the acknowledged 7, so the copy comes back, and the row takes on
    // its version 8 together with its title.
    EXPECT_EQ(*note(*db, "a"), (NoteRow{"a", "server eight", 8, std::nullopt}));
}

TEST_F(SyncDatabaseTest, ServerRowsNeverOverwriteAPendingEdit)
{
    NoteDomain domain("note");
    editNote(*db, "a", "mine");
    // The version plays no part in the protection: even 99 does not get past a pending edit. The
    // refused row does not stop b in the same call from being applied.
    domain.applyRows({serverRow("a", 99, "theirs"), serverRow("b", 1, "new")}, *db);
    EXPECT_EQ(note(*db, "a")->title, "mine");
    EXPECT_EQ(note(*db, "b")->title, "new");
}

// The test domain folds the pending check into its statements: deletions and unreadable
// copies must leave a pending row alone too, and still reach a row without a change.
TEST_F(SyncDatabaseTest, FoldedPendingCheckCoversEveryKindOfServerRow)
{
    NoteDomain domain("note");
    editNote(*db, "mine", "kept");
    // This row is edited and then loses its mark, so it stands for a local row without a change.
    // "mine" keeps its mark throughout.
    editNote(*db, "plain", "old");
    db->execute(QStringLiteral("UPDATE note SET pendingMutationId = NULL WHERE id = 'plain'"));

    SyncRow removal = serverRow("mine", 5, "");
    removal.deleted = true;
    SyncRow unreadable = serverRow("mine", 6, "");
    // An object without a title is valid JSON that the test domain cannot read as a note.
    unreadable.fields = SyncJSON::object({});
    EXPECT_FALSE(domain.applyRowUnlessPending(removal, *db));
    EXPECT_FALSE(domain.applyRowUnlessPending(unreadable, *db));
    EXPECT_FALSE(domain.applyRowUnlessPending(serverRow("mine", 7, "theirs"), *db));
    EXPECT_EQ(note(*db, "mine")->title, "kept");
    EXPECT_TRUE(note(*db, "mine")->pendingMutationId);
    // The pending check comes before the verdict on readability, so the unreadable copy for "mine"
    // leaves no record.
    EXPECT_EQ(SyncUnreadableRows::count(*db), 0);

    unreadable.id = "plain";
    // False here has another cause than above: nothing is pending, but the copy cannot be read and
    // is recorded. A caller cannot tell the two apart by the result alone.
    EXPECT_FALSE(domain.applyRowUnlessPending(unreadable, *db));
    EXPECT_EQ(SyncUnreadableRows::count(*db), 1);
    EXPECT_TRUE(domain.applyRowUnlessPending(serverRow("plain", 2, "new"), *db));
    EXPECT_EQ(note(*db, "plain")->title, "new");
    removal.id = "plain";
    EXPECT_TRUE(domain.applyRowUnlessPending(removal, *db));
    EXPECT_FALSE(note(*db, "plain"));
    // With no local row there is nothing pending, so the statement has to insert as well as
    // update.
    EXPECT_TRUE(domain.applyRowUnlessPending(serverRow("fresh", 1, "first"), *db));
    EXPECT_EQ(note(*db, "fresh")->version, 1);
}

TEST_F(SyncDatabaseTest, SettingAsideRestoresTheServersCopy)
{
    NoteDomain domain("note");
    const QUuid created = editNote(*db, "new", "only here");
    // The server has no copy of this row, so setting the edit aside removes it. The returned row
    // is then what is left of the user's text.
    EXPECT_EQ(domain.setAsideRow(changeOf("note", created), *db)->id, "new");
    EXPECT_FALSE(note(*db, "new"));

    db->execute(QStringLiteral("INSERT INTO note (id, title, version) VALUES ('k', 'server', 2)"));
    // The mirror holds the server's copy that the refused edit will be replaced with; without it
    // the row would be removed, as above.
    SyncServerRows::store(serverRow("k", 2, "server"), *db);
    const QUuid edit = editNote(*db, "k", "refused edit");
    SyncChange change = changeOf("note", edit);
    change.id = QStringLiteral("another id"); // found by mutation, not by id
    domain.setAside(change, *db);
    EXPECT_EQ(*note(*db, "k"), (NoteRow{"k", "server", 2, std::nullopt}));
    // The first call cleared the mark, so the mutation no longer matches a row. A repeat returns
    // nothing and leaves the restored row alone.
    EXPECT_FALSE(domain.setAsideRow(change, *db));
}

// MARK: Batches and answer checks

TEST(SyncBatchTest, MergeFollowsEditPositionsAndMaximums)
{
    // The digit in a name is the mutation's position in the map below. The two loose ones are left
    // out of the map.
    const QUuid a3 = QUuid::createUuid(), a7 = QUuid::createUuid(), b5 = QUuid::createUuid(),
                b9 = QUuid::createUuid(), loose1 = QUuid::createUuid(), loose2 = QUuid::createUuid();
    const QHash<QUuid, std::int64_t> positions{{a3, 3}, {a7, 7}, {b5, 5}, {b9, 9}};
    const auto max = std::numeric_limits<std::int64_t>::max();
    auto ids = [](const std::vector<SyncChange>& changes) {
        std::vector<QUuid> result;
        for (const auto& change : changes)
            result.push_back(change.mutationId);
        return result;
    };
    // Pairs a domain's changes with the most it may contribute to a batch. The largest integer
    // stands for no bound.
    const SyncEditOrder::DomainChanges a{{changeOf("a", a3), changeOf("a", a7)}, max};
    const SyncEditOrder::DomainChanges b{{changeOf("b", b5)}, max};
    EXPECT_EQ(ids(SyncEditOrder::merge({a, b}, positions, 50)), (std::vector<QUuid>{a3, b5, a7}));
    // The batch limit cuts the merged list, not each domain's: positions 3 and 5 go, 7 waits.
    EXPECT_EQ(ids(SyncEditOrder::merge({a, b}, positions, 2)), (std::vector<QUuid>{a3, b5}));
    EXPECT_TRUE(SyncEditOrder::merge({a, b}, positions, 0).empty());
    const SyncEditOrder::DomainChanges aOne{a.changes, 1};
    const SyncEditOrder::DomainChanges bMore{{changeOf("b", b5), changeOf("b", b9)}, max};
    // Domain a may send one change, so a7 has to wait. b9 has room of its own but lies behind a7,
    // so the merge ends there and does not let a later edit overtake an earlier one. Skipping a7
    // would have given a3, b5, b9.
    EXPECT_EQ(ids(SyncEditOrder::merge({aOne, bMore}, positions, 50)), (std::vector<QUuid>{a3, b5}));
    const SyncEditOrder::DomainChanges looseA{{changeOf("a", loose1)}, max};
    const SyncEditOrder::DomainChanges looseB{{changeOf("b", loose2), changeOf("b", b5)}, max};
    // Changes without a position go ahead of those with one, and among themselves follow the order
    // of the domains.
    EXPECT_EQ(ids(SyncEditOrder::merge({looseA, looseB}, positions, 50)), (std::vector<QUuid>{loose1, loose2, b5}));
}

// The budget is counted in bytes of the encoded request, with a separate cap on the number of
// changes. The sizes are computed with the same encoder, so the test holds whatever the exact
// length of an encoded change is.
TEST(SyncBatchTest, RequestsFillTheBudgetInOrder)
{
    std::vector<SyncChange> changes;
    for (int i = 0; i < 60; ++i)
        changes.push_back(changeOf("note", QUuid::createUuid(), i == 2 ? QString(200, 'x') : QStringLiteral("t")));
    const std::vector<QString> domains{"note"};
    const auto size = [](const auto& value) { return static_cast<std::int64_t>(encodeJSON(value).size()); };
    // With no changes to send, a limit of 0 is accepted, which makes it possible to measure the
    // bare request. With changes, a limit below this size is an error.
    const std::int64_t empty = size(SyncRequest::fitting(7, {}, domains, QStringLiteral("f"), 3, 0));
    // The byte limit is far out of reach here, so the cap of 50 decides: ten of the 60 changes
    // wait for a later request.
    EXPECT_EQ(SyncRequest::fitting(7, changes, domains, QStringLiteral("f"), 3, 1 << 30).changes.size(), 50u);
    // Room for the first two but not the large third: the small fourth is not taken.
    const std::int64_t two = empty + size(changes[0]) + 1 + size(changes[1]);
    // Two changes cost the empty request, both encodings and one byte for the comma between them.
    // The brackets of the list are already part of the empty request.
    const auto request = SyncRequest::fitting(7, changes, domains, QStringLiteral("f"), 3, two + 10);
    EXPECT_EQ(request.changes, (std::vector<SyncChange>{changes[0], changes[1]}));
    // The exact match shows that the estimate used while filling equals the real encoded size. If
    // it were too low, requests could exceed the limit.
    EXPECT_EQ(size(request), two);
    EXPECT_FALSE(request.sequence);
    try {
        SyncRequest::fitting(7, changes, domains, QStringLiteral("f"), 3, empty - 1);
        ADD_FAILURE();
    } catch (const SyncBatchError& error) {
        EXPECT_EQ(error, SyncBatchError::limitBelowEmptyRequest());
    }
    try {
        // The bare request fits exactly, but the first change does not. Sending an empty request
        // would never get that change across, so the error names it.
        SyncRequest::fitting(7, changes, domains, QStringLiteral("f"), 3, empty);
        ADD_FAILURE();
    } catch (const SyncBatchError& error) {
        EXPECT_EQ(error, SyncBatchError::changeTooLarge(changes[0]));
    }
}

// checkAnswer either throws or notes in the pass state what has been answered. The cases share one
// request at cursor 10 with one change, and each bends a single part of a good answer.
TEST(SyncBatchTest, AnswerChecks)
{
    const QUuid sent = QUuid::createUuid();
    SyncRequest request;
    request.cursor = 10;
    request.feed = QStringLiteral("Feed-A");
    request.changes = {changeOf("note", sent)};
    SyncResponse answer;
    answer.feed = QStringLiteral("feed-a");
    answer.cursor = 10;
    answer.accepted = {SyncAcknowledgement{"note", "x", sent, 1}};

    SyncEngine::PassState state;
    // The feed names differ in case only and count as the same. The cursor may stay at 10, since
    // the answer does not announce more.
    EXPECT_NO_THROW(SyncEngine::checkAnswer(answer, request, state));
    EXPECT_TRUE(state.answered.contains(sent));

    // Gives the error's text, or "none" when the answer passes. The state is taken by reference
    // because some checks depend on earlier answers of the same pass.
    auto failure = [&](SyncResponse response, SyncEngine::PassState& s) -> std::string {
        try {
            SyncEngine::checkAnswer(response, request, s);
            return "none";
        } catch (const std::exception& error) {
            return error.what();
        }
    };
    SyncEngine::PassState fresh;
    SyncResponse other = answer;
    other.feed = QStringLiteral("feed-b");
    EXPECT_EQ(failure(other, fresh), "SyncTransportError.feedChanged");
    SyncResponse unanswered = answer;
    // The sent change is now missing from the answer. It must not be taken as accepted, or the
    // edit would be lost without notice.
    unanswered.accepted.clear();
    EXPECT_EQ(failure(unanswered, fresh), "SyncTransportError.refused");
    SyncResponse stuck = answer;
    // More is announced but the cursor is still at 10, so the next request would ask for the same
    // page again, without end.
    stuck.hasMore = true;
    EXPECT_EQ(failure(stuck, fresh), "SyncPassError.serverMadeNoProgress");
    // Each failed answer left the state untouched, even though the stuck one did acknowledge the
    // change.
    EXPECT_TRUE(fresh.answered.isEmpty());
    SyncResponse reset = answer;
    reset.reset = true;
    reset.hasMore = true;
    // A reset may leave the cursor where it is, but once per pass. The state remembers the first,
    // so the same answer fails the second time and a server that keeps resetting cannot hold the
    // pass in a loop.
    EXPECT_EQ(failure(reset, fresh), "none");
    EXPECT_EQ(failure(reset, fresh), "SyncPassError.serverMadeNoProgress");
    SyncRequest feedless = request;
    feedless.feed.reset();
    SyncEngine::PassState third;
    // A request that names no feed has nothing to compare, so even "feed-b" passes.
    EXPECT_NO_THROW(SyncEngine::checkAnswer(other, feedless, third));
}

// MARK: Kept documents

TEST_F(SyncDatabaseTest, KeptDocumentsReplaceTheirValue)
{
    // Closes the fixture's connection before a pool opens the same file. From here on db is null
    // and the test goes through the pool.
    db.reset();
    auto pool = sql::DatabasePool::open(path("library.sqlite"));
    SyncKeptDocuments<KeptDocument> documents{pool};
    runtime::test::runTask([documents, pool]() -> runtime::Task<void> {
        co_await documents.keep(std::vector<std::int64_t>{1, 2}, QStringLiteral("edit"), QStringLiteral("e1"));
        // Sets a value that keep itself does not write, so the check below can tell a reset
        // version from one left in place.
        co_await pool->write([](sql::Connection& db) {
            db.execute(QStringLiteral("UPDATE keptDocument SET readAtVersion = 7"));
        });
        co_await documents.keep(std::vector<std::int64_t>{3}, QStringLiteral("edit"), QStringLiteral("e1"));
        // Kind and id together name a document: this one shares the id "e1" with the edit and must
        // not replace it.
        co_await documents.keep(QStringLiteral("clip"), QStringLiteral("clip"), QStringLiteral("e1"));
        EXPECT_EQ(co_await documents.read<std::vector<std::int64_t>>(QStringLiteral("edit"), QStringLiteral("e1")),
                  (std::vector<std::int64_t>{3}));
        EXPECT_EQ(co_await documents.read<QString>(QStringLiteral("clip"), QStringLiteral("e1")), "clip");
        EXPECT_FALSE(co_await documents.read<QString>(QStringLiteral("edit"), QStringLiteral("none")));
        const auto version = co_await pool->read([](sql::Connection& db) {
            return *db.fetchValue<std::int64_t>(QStringLiteral("SELECT readAtVersion FROM keptDocument WHERE kind = 'edit'"));
        });
        // Keeping a new value puts the version back from 7 to 0, so the old version is not taken
        // for the new value's.
        EXPECT_EQ(version, 0);
        // A document of another type is an error, while a missing document reads as empty. A
        // caller can therefore tell a mismatch from an absence.
        bool threw = false;
        try {
            (void)co_await documents.read<std::int64_t>(QStringLiteral("clip"), QStringLiteral("e1"));
        } catch (const json::DecodingError&) {
            threw = true;
        }
        EXPECT_TRUE(threw);
    });
    // The 123 milliseconds check that the fraction survives the trip through a floating-point
    // number of seconds.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
    EXPECT_EQ(dateFromReferenceSeconds(referenceSeconds(date)), date);
    // Seconds count from the start of 2001 in UTC, so one minute past midnight gives 60.
    EXPECT_EQ(referenceSeconds(QDateTime(QDate(2001, 1, 1), QTime(0, 1), Qt::UTC)), 60.0);
}

// MARK: Database files

TEST(SyncDatabaseFilesTest, DirectoriesAreHashedKeys)
{
    // The expected path is written out in full, so a change in how a key becomes a folder name
    // shows here. Such a change would leave existing databases under names that are no longer
    // looked up.
    EXPECT_EQ(SyncDatabaseFiles::directory(QString(), "/root"),
              "/root/e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // Keys are compared with their case, so two spellings lead to two folders.
    EXPECT_NE(SyncDatabaseFiles::directory("Production", "/root"), SyncDatabaseFiles::directory("production", "/root"));
    EXPECT_EQ(SyncDatabaseFiles::directory("production", "/root"), SyncDatabaseFiles::directory("production", "/root"));
}

TEST(SyncDatabaseFilesTest, OpeningKeepsTheWriteAheadLogAndProtectsTheFolder)
{
    QTemporaryDir root;
    // Neither a nor b exists yet, so opening has to create the nested folders itself.
    const QString directory = QDir(root.path()).filePath("a/b");
    int migrations = 0;
    auto migrate = [&](const std::shared_ptr<sql::DatabasePool>& pool) {
        ++migrations;
        makeMigrator().migrate(*pool);
    };
    // The callback runs on each opening, not just when the file is new, which the count of 2
    // further down confirms.
    auto pool = SyncDatabaseFiles::openPool(directory, "library.sqlite", migrate);
    pool->writeSync([](sql::Connection& db) { editNote(db, "a", "A"); });
    pool->close();
    pool.reset();
    // SQLite normally deletes these two files when the last connection closes. Here they must
    // outlive the close.
    EXPECT_TRUE(QFileInfo::exists(directory + "/library.sqlite-wal"));
    EXPECT_TRUE(QFileInfo::exists(directory + "/library.sqlite-shm"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(directory).constData(), &info), 0);
    // The mask strips the file-type bits and leaves the permissions: the owner alone may enter the
    // folder, and may read and write the database file.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(directory + "/library.sqlite").constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    pool = SyncDatabaseFiles::openPool(directory, "library.sqlite", migrate);
    EXPECT_EQ(migrations, 2);
    // The note was written before the close, so finding it shows that the reopened pool works on
    // the same data and that migrating again did not clear it.
    EXPECT_TRUE(pool->readSync([](sql::Connection& db) { return note(db, "a").has_value(); }));
    pool->close();

    std::shared_ptr<sql::DatabasePool> failed;
    // openPool throws and so returns no pool. The callback keeps the one it was handed, which
    // gives the test a way to see what became of it.
    EXPECT_THROW(SyncDatabaseFiles::openPool(directory, "library.sqlite",
                                             [&](const std::shared_ptr<sql::DatabasePool>& opened) {
                                                 failed = opened;
                                                 throw std::runtime_error("migration failed");
                                             }),
                 std::runtime_error);
    ASSERT_TRUE(failed);
    // A failed migration must close the pool. This test still holds a reference, so merely
    // dropping the pointer inside openPool would not be enough.
    EXPECT_TRUE(failed->isClosed());
}

// MARK: Scope databases

namespace {

// Scope databases whose file moves can be made to fail on demand. Everything else is the real
// behaviour, with the test migrations run on each pool.
class RefusingScopeDatabases final : public SyncScopeDatabases {
public:
    RefusingScopeDatabases(QString root)
        : SyncScopeDatabases(std::move(root), "accounts", "library.sqlite",
                             [](const std::shared_ptr<sql::DatabasePool>& pool) { makeMigrator().migrate(*pool); })
    {
    }
    std::atomic<bool> refuseMoves{false};

protected:
    // Throws before touching the files, so a refused move leaves the folder where it was.
    void moveItem(const QString& from, const QString& to) override
    {
        if (refuseMoves)
            throw std::system_error(EBUSY, std::generic_category(), "busy");
        SyncScopeDatabases::moveItem(from, to);
    }
};

std::shared_ptr<RefusingScopeDatabases> makeScopes(const QString& root)
{
    return std::make_shared<RefusingScopeDatabases>(root);
}

// Runs the opening task to its end and hands back the pool, so the tests can be written as plain
// steps.
std::shared_ptr<sql::DatabasePool> openScope(const std::shared_ptr<SyncScopeDatabases>& scopes, QString environment,
                                             QUuid scope)
{
    return runtime::test::runTask([=]() { return scopes->open(environment, scope); });
}

// Tells whether the data survived, by looking for the note "a" that the tests write. The pool must
// still be open.
bool hasNote(const std::shared_ptr<sql::DatabasePool>& pool)
{
    return pool->readSync([](sql::Connection& db) { return note(db, "a").has_value(); });
}

} // namespace

// Opening a scope closes and erases the others of the same environment. The test goes from a to b
// and back to a, with a second environment open beside them.
TEST(SyncScopeDatabasesTest, OneScopeOfAnEnvironmentAtATime)
{
    QTemporaryDir root;
    auto scopes = makeScopes(root.path());
    const QUuid a = QUuid::fromString(QStringLiteral("AAAAAAAA-0000-0000-0000-000000000001"));
    const QUuid b = QUuid::createUuid();
    auto poolA = openScope(scopes, "production", a);
    // Opening the scope that is already open returns the same pool, so callers share it and
    // nothing is erased.
    EXPECT_EQ(openScope(scopes, "production", a), poolA);
    // The id was given in capitals, but the folder uses its lower-case form without braces. One id
    // therefore always leads to one folder, however it was written.
    EXPECT_TRUE(scopes->scopeFolder("production", a).endsWith("aaaaaaaa-0000-0000-0000-000000000001"));
    poolA->writeSync([](sql::Connection& db) { editNote(db, "a", "A"); });
    auto other = openScope(scopes, "staging", b);
    other->writeSync([](sql::Connection& db) { editNote(db, "a", "A"); });

    // Leftovers of an interrupted erasure and stray files go with the next open.
    const QString directory = scopes->scopeDirectory("production");
    // The leading dot hides this folder from a plain listing, so the cleanup has to look for
    // hidden entries too.
    QDir(directory).mkpath(".erased-leftover/inner");
    QFile stray(QDir(directory).filePath("stray"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();

    auto poolB = openScope(scopes, "production", b);
    EXPECT_TRUE(poolA->isClosed());
    // Hidden entries are listed as well, so the check covers the leftover, the stray file and the
    // folder of a.
    EXPECT_EQ(QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{b.toString(QUuid::WithoutBraces)});
    EXPECT_TRUE(hasNote(other)); // another environment is untouched
    auto again = openScope(scopes, "production", a);
    // Scope a starts over with a new pool and an empty database. Its earlier data went when b was
    // opened, and returning does not bring it back.
    EXPECT_NE(again, poolA);
    EXPECT_FALSE(hasNote(again));
    EXPECT_TRUE(poolB->isClosed());
}

TEST(SyncScopeDatabasesTest, AnErasureThatCannotMoveIsOwed)
{
    QTemporaryDir root;
    const QUuid a = QUuid::createUuid();
    {
        // The inner block destroys the first object before a second one opens the same root, so
        // nothing but the files on disk carries over.
        auto scopes = makeScopes(root.path());
        auto pool = openScope(scopes, "production", a);
        pool->writeSync([](sql::Connection& db) { editNote(db, "a", "A"); });
        scopes->refuseMoves = true;
        // The failure reaches the caller, but the pool is closed all the same and a marker is left
        // in the folder, so the erasure is not forgotten.
        EXPECT_THROW(runtime::test::runTask([=]() { return scopes->erase("production", a); }), std::system_error);
        EXPECT_TRUE(pool->isClosed());
        EXPECT_TRUE(QFileInfo::exists(scopes->scopeFolder("production", a) + "/erase-owed"));
    }
    // After a restart, the marker makes the next open erase first.
    auto scopes = makeScopes(root.path());
    auto pool = openScope(scopes, "production", a);
    // The new object does not refuse moves, so the owed erasure succeeds before the pool is handed
    // out. The marker goes with the old folder; if it stayed, the next open would erase the new
    // data.
    EXPECT_FALSE(hasNote(pool));
    EXPECT_FALSE(QFileInfo::exists(scopes->scopeFolder("production", a) + "/erase-owed"));
    // Erasing a scope with no folder creates nothing.
    const QUuid none = QUuid::createUuid();
    // An erasure with nothing to erase must succeed quietly and must not create a folder just to
    // put a marker in it.
    runtime::test::runTask([=]() { return scopes->erase("production", none); });
    EXPECT_FALSE(QFileInfo::exists(scopes->scopeFolder("production", none)));
}

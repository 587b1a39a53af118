/*
 * Runs a database connection against a real SQLite file and checks what it stores, reads, reports
 * and leaves on disk. Most tests walk a table of cases through one connection, with the case's
 * name in the trace. Stored values are often checked by SQLite's own typeof, hex and length as
 * well as by reading them back, so a mistake made alike in binding and reading cannot cancel
 * itself out. Tests on shared bytes, file modes and open temporary files look at effects that no
 * query would show.
 */
#include "platform/runtime/testing/OpenFiles.h"
#include "platform/sql/Connection.h"
#include "platform/sql/FileProtection.h"
#include "platform/sql/tests/TestSupport.h"

#include <QFileInfo>

#include <gmock/gmock.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace sql {
namespace {

using test::TemporaryFolderTest;

// The file name matters beyond SetUp: one test opens a second connection to test.sqlite, and
// another looks for the -wal and -shm files beside it.
class ConnectionTest : public TemporaryFolderTest {
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        db = Connection::open(path("test.sqlite"));
    }

    std::unique_ptr<Connection> db;
};

// Gives the permission bits alone, without the file type. If stat fails, the test is marked failed
// and the zeroed struct yields 0, which matches none of the modes expected here.
mode_t modeOf(const QString& file)
{
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0) << file.toStdString();
    return status.st_mode & 0777;
}

TEST_F(ConnectionTest, ValuesRoundTripThroughEveryStorageClass)
{
    // v has no declared type, so SQLite applies no conversion on insert and typeof reports the
    // class that was actually bound.
    db->execute("CREATE TABLE t (v)");
    const QUuid uuid = QUuid::fromString(QStringLiteral("{3f2504e0-4f89-11d3-9a0c-0305e82c3301}"));
    struct Case {
        const char* name;
        Value stored;
        const char* sqliteType;
    };
    // A default-made QString or QByteArray is stored as empty text or an empty blob, not as NULL;
    // of these cases only the absent optional becomes NULL.
    const std::vector<Case> cases = {
        {"largest integer", std::numeric_limits<std::int64_t>::max(), "integer"},
        {"smallest integer", std::numeric_limits<std::int64_t>::min(), "integer"},
        {"true", true, "integer"},
        {"real", 2.5, "real"},
        {"text with every plane", QStringLiteral("ünï 😀 \"quoted\""), "text"},
        {"empty text", QString(), "text"},
        {"bytes with a zero inside", QByteArray("a\0b", 3), "blob"},
        {"empty bytes stay a blob", QByteArray(), "blob"},
        {"uuid as 16 bytes", uuid, "blob"},
        {"absent optional", std::optional<std::int64_t>(), "null"},
        {"present optional", std::optional<std::int64_t>(7), "integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db->execute("DELETE FROM t");
        db->execute("INSERT INTO t (v) VALUES (?)", {c.stored});
        const auto row = db->fetchOne("SELECT v, typeof(v) AS type FROM t");
        ASSERT_TRUE(row);
        EXPECT_EQ(row->get<QString>("type"), QString::fromUtf8(c.sqliteType));
        EXPECT_EQ((*row)[0], c.stored);
    }
    db->execute("DELETE FROM t");
    db->execute("INSERT INTO t (v) VALUES (?)", {uuid});
    EXPECT_EQ(db->fetchValue<QUuid>("SELECT v FROM t"), uuid);
    // 16 shows that the raw bytes were stored; the braced text form would take 38.
    EXPECT_EQ(db->fetchValue<std::int64_t>("SELECT length(v) FROM t"), 16);
}

// Arguments are bound without copies of their own: what a statement holds must outlive
// the values it was given, survive a reset and give way cleanly to the next binding.
TEST_F(ConnectionTest, BoundArgumentsOutliveTheValuesTheyCameFrom)
{
    db->execute("CREATE TABLE t (n INTEGER, a, b)");
    // Prepared once and reused by all cases, so each binding replaces the one before. The order
    // counts: the short text follows one of 301 characters, and any leftover of that would show.
    auto insert = db->prepare(QStringLiteral("INSERT INTO t (n, a, b) VALUES (?, ?, ?)"));
    struct Case {
        const char* name;
        QString text;
        QByteArray bytes;
    };
    const std::vector<Case> cases = {
        {"long text, then bytes", QString(300, QLatin1Char('x')) + QStringLiteral("ü"), QByteArray(500, 'b')},
        {"shorter text after a longer one", QStringLiteral("ab"), QByteArray("\0", 2)},
        {"text beyond the basic plane", QStringLiteral("a😀b/ü"), QByteArray()},
        {"a lone surrogate, as QString writes it", QString(QChar(0xD800)) + QStringLiteral("z"), QByteArray("q")},
        {"empty text", QString(), QByteArray("tail")},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Temporaries: gone before the statement runs.
        insert.bind({++n, QString(c.text), QByteArray(c.bytes)});
        // An INSERT has no row to give, so step() returning false means that it ran to its end.
        EXPECT_TRUE(!insert.step());
        // A reset readies the statement to run again and keeps its bindings, so the next step
        // inserts the same values a second time.
        insert.reset();
        EXPECT_TRUE(!insert.step()); // the same bindings once more
        const auto rows = db->fetchAll("SELECT a, hex(a) AS hex, b, typeof(a) AS type FROM t WHERE n = ?", {n});
        // Two rows for each n: one from the first run and one from the run after the reset.
        ASSERT_EQ(rows.size(), 2u);
        for (const auto& row : rows) {
            EXPECT_EQ(row.get<QString>("type"), QStringLiteral("text"));
            // The hex comes from the bytes SQLite holds, so it checks the binding apart from the
            // reading. Taking the expected bytes from toUtf8 also covers the lone surrogate, which
            // Qt replaces when it encodes.
            EXPECT_EQ(row.get<QString>("hex"), QString::fromLatin1(c.text.toUtf8().toHex().toUpper()));
            EXPECT_EQ(row.get<QString>(0), QString::fromUtf8(c.text.toUtf8()));
            EXPECT_EQ(row.get<QByteArray>(2), c.bytes);
        }
    }
}

// A cached statement lets go of what it was given once its run is over: a large blob
// bound once is not held until the statement next runs.
TEST_F(ConnectionTest, AStatementHoldsNoBoundBytesAfterItsRun)
{
    db->execute("CREATE TABLE t (b)");
    const QString insert = QStringLiteral("INSERT INTO t (b) VALUES (?)");
    const QByteArray bytes(256 * 1024, 'b');
    db->execute(insert, {bytes});
    // isDetached() is true while nothing else shares the array's data. The argument list is gone
    // by now, so a statement still holding its binding would be the one to make this false.
    EXPECT_TRUE(bytes.isDetached());
    {
        // The block's end gives the statement back, and that is the moment at which it must let go
        // of the bytes.
        auto statement = db->prepare(insert);
        statement.bind({bytes});
        EXPECT_FALSE(bytes.isDetached()); // bound in place while the statement is leased
        EXPECT_FALSE(statement.step());
    }
    EXPECT_TRUE(bytes.isDetached());
    EXPECT_EQ(db->fetchValue<std::int64_t>(QStringLiteral("SELECT count(*) FROM t WHERE length(b) = ?"), {bytes.size()}),
              2);
}

// Text is bound as its UTF-8, the ASCII part copied in blocks: every length around a
// block's edge, with the first non-ASCII unit anywhere in it, and several texts in one
// binding, each bound where the one before ended.
TEST_F(ConnectionTest, BoundTextIsItsUtf8WhereverItLeavesAscii)
{
    db->execute("CREATE TABLE t (a, b, c)");
    auto insert = db->prepare(QStringLiteral("INSERT INTO t (a, b, c) VALUES (?, ?, ?)"));
    // Makes length units that cycle through a to z, with unit placed at index wide: length 3 and
    // wide 1 give a, unit, c. An index outside the text, such as -1, leaves it pure ASCII.
    const auto text = [](int length, int wide, QChar unit) {
        QString made;
        for (int i = 0; i < length; ++i)
            made += i == wide ? unit : QChar(u'a' + i % 26);
        return made;
    };
    // The lengths sit on and beside multiples of 16. For length 1, the wide index 1 falls outside
    // the text, so that round is plain ASCII.
    for (const int length : {1, 15, 16, 17, 31, 32, 33, 48}) {
        for (const int wide : {-1, 0, 1, length / 2, length - 1}) {
            // The first unit takes two bytes in UTF-8 and the second three, so the encoded length
            // differs from the number of units by a different amount.
            for (const QChar unit : {QChar(0xE9), QChar(0x20AC)}) {
                SCOPED_TRACE(testing::Message() << "length " << length << ", wide at " << wide << ", U+"
                                                << std::hex << int(unit.unicode()));
                const QString a = text(length, wide, unit);
                // The differing lengths move the later texts to uneven offsets. With length 16 and
                // the three-byte unit at 0, a takes 18 bytes and b, 19 units long, takes 21, so b
                // starts at 18 and c at 39.
                const QString b = text(length + 3, length / 3, unit);
                const QString c = text(length, -1, unit);
                db->execute("DELETE FROM t");
                // Nothing resets the statement between rounds, so bind() has to accept one that
                // has already run to its end.
                insert.bind({a, b, c});
                EXPECT_TRUE(!insert.step());
                const auto row = db->fetchOne("SELECT hex(a) AS a, hex(b) AS b, hex(c) AS c FROM t");
                ASSERT_TRUE(row);
                EXPECT_EQ(row->get<QString>("a"), QString::fromLatin1(a.toUtf8().toHex().toUpper()));
                EXPECT_EQ(row->get<QString>("b"), QString::fromLatin1(b.toUtf8().toHex().toUpper()));
                EXPECT_EQ(row->get<QString>("c"), QString::fromLatin1(c.toUtf8().toHex().toUpper()));
            }
        }
    }
}

TEST_F(ConnectionTest, ReadingAValueAsTheWrongTypeNamesTheColumn)
{
    struct Case {
        const char* name;
        const char* select;
        std::function<void(const Row&)> read;
    };
    // Each reader asks for column c. 4294967296 is 2^32, which fits the 64-bit value SQLite
    // returns but not the 32-bit type asked for. The last case has no column c at all, and its
    // error must still name it.
    const std::vector<Case> cases = {
        {"NULL into an integer", "SELECT NULL AS c", [](const Row& r) { r.get<std::int64_t>("c"); }},
        {"text into an integer", "SELECT 'five' AS c", [](const Row& r) { r.get<std::int64_t>("c"); }},
        {"a fraction into an integer", "SELECT 1.5 AS c", [](const Row& r) { r.get<std::int64_t>("c"); }},
        {"too large for 32 bits", "SELECT 4294967296 AS c", [](const Row& r) { r.get<std::int32_t>("c"); }},
        {"an integer into text", "SELECT 5 AS c", [](const Row& r) { r.get<QString>("c"); }},
        {"a short blob into a uuid", "SELECT x'0102' AS c", [](const Row& r) { r.get<QUuid>("c"); }},
        {"a missing column", "SELECT 1 AS other", [](const Row& r) { r.get<std::int64_t>("c"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = db->fetchOne(QString::fromUtf8(c.select));
        ASSERT_TRUE(row);
        // A try block instead of EXPECT_THROW, because the message is checked too; without
        // ADD_FAILURE a read that wrongly succeeds would pass unnoticed.
        try {
            c.read(*row);
            ADD_FAILURE() << "no DecodingError";
        } catch (const DecodingError& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr("\"c\""));
        }
    }
    // What may be read across storage classes reads.
    EXPECT_EQ(db->fetchValue<std::int64_t>("SELECT 3.0"), 3);
    EXPECT_EQ(db->fetchValue<double>("SELECT 3"), 3.0);
    EXPECT_EQ(db->fetchValue<QByteArray>("SELECT 'abc'"), QByteArray("abc"));
    // fetchValue turns NULL into an empty optional, whereas get() for a plain integer throws on
    // it, as the first case shows.
    EXPECT_EQ(db->fetchValue<std::int64_t>("SELECT NULL"), std::nullopt);
}

TEST_F(ConnectionTest, FailuresCarrySQLitesCodesMessageAndStatement)
{
    // Each constraint is broken by one case below: a second 'a' breaks the key, 'B' differs from
    // lower('B'), and a null n breaks NOT NULL.
    db->execute("CREATE TABLE t (id TEXT NOT NULL PRIMARY KEY CHECK (id = lower(id)), n INTEGER NOT NULL)");
    db->execute("INSERT INTO t (id, n) VALUES ('a', 1)");
    struct Case {
        const char* name;
        QString sql;
        Arguments arguments;
        int code;
        int extendedCode;
        const char* message;
    };
    // SQLite words a primary key clash as a UNIQUE failure, so the extended code is what tells the
    // two apart. It would also run a statement with an unbound parameter as NULL, so a short
    // argument list has to be refused as misuse instead.
    const std::vector<Case> cases = {
        {"primary key", "INSERT INTO t (id, n) VALUES (?, ?)", {"a", 2}, SQLITE_CONSTRAINT,
         SQLITE_CONSTRAINT_PRIMARYKEY, "UNIQUE constraint failed: t.id"},
        {"check", "INSERT INTO t (id, n) VALUES (?, ?)", {"B", 2}, SQLITE_CONSTRAINT, SQLITE_CONSTRAINT_CHECK,
         "CHECK constraint failed"},
        {"not null", "INSERT INTO t (id, n) VALUES (?, ?)", {"c", nullptr}, SQLITE_CONSTRAINT,
         SQLITE_CONSTRAINT_NOTNULL, "NOT NULL constraint failed: t.n"},
        {"syntax", "INSERT INTO t VALUES (,)", {}, SQLITE_ERROR, SQLITE_ERROR, "syntax error"},
        {"missing table", "SELECT * FROM nowhere", {}, SQLITE_ERROR, SQLITE_ERROR, "no such table: nowhere"},
        {"too few arguments", "INSERT INTO t (id, n) VALUES (?, ?)", {"d"}, SQLITE_MISUSE, SQLITE_MISUSE,
         "wrong number of arguments"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            db->execute(c.sql, c.arguments);
            ADD_FAILURE() << "no DatabaseError";
        } catch (const DatabaseError& error) {
            // The plain code is the low byte of the extended one: a primary key clash is 1555,
            // which is 6 * 256 + 19, and 19 is SQLITE_CONSTRAINT.
            EXPECT_EQ(error.resultCode(), c.code);
            EXPECT_EQ(error.extendedResultCode(), c.extendedCode);
            EXPECT_THAT(error.message().toStdString(), ::testing::HasSubstr(c.message));
            EXPECT_EQ(error.sql(), c.sql);
        }
    }
    // A failed statement leaves the connection usable and the table as it was.
    EXPECT_EQ(db->fetchValue<std::int64_t>("SELECT COUNT(*) FROM t"), 1);
}

TEST_F(ConnectionTest, ArgumentsAreBoundNeverSpliced)
{
    db->execute("CREATE TABLE t (name TEXT)");
    // Spliced between quotes, this text would close the literal and drop the table. Bound, it is
    // stored and matched like any other name.
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --");
    db->execute("INSERT INTO t (name) VALUES (?)", {hostile});
    EXPECT_EQ(db->fetchValue<QString>("SELECT name FROM t WHERE name = ?", {hostile}), hostile);
    EXPECT_TRUE(db->tableExists("t"));

    // A name that code must splice is quoted, inner quotes and all.
    const QString odd = QStringLiteral("we\"ird table");
    EXPECT_EQ(quotedIdentifier(odd), QStringLiteral("\"we\"\"ird table\""));
    db->execute(QStringLiteral("CREATE TABLE %1 (v)").arg(quotedIdentifier(odd)));
    db->execute(QStringLiteral("INSERT INTO %1 (v) VALUES (?)").arg(quotedIdentifier(odd)), {1});
    EXPECT_TRUE(db->tableExists(odd));
    EXPECT_EQ(db->fetchValue<int>(QStringLiteral("SELECT v FROM %1").arg(quotedIdentifier(odd))), 1);
    // SQL text ends at a zero byte for SQLite's C interface, so such a name cannot be quoted and
    // is refused. The explicit length 3 keeps the zero inside the string.
    EXPECT_THROW(quotedIdentifier(QString::fromUtf8("a\0b", 3)), std::invalid_argument);
}

TEST_F(ConnectionTest, ABatchTakesItsArgumentsStatementByStatement)
{
    // The CREATE takes no argument, the first INSERT takes 1, and the second takes 2 and 3. The
    // comment after the last semicolon must not count as a further statement.
    db->execute("CREATE TABLE t (v); INSERT INTO t (v) VALUES (?); INSERT INTO t (v) VALUES (?), (?);  -- done",
                {1, 2, 3});
    EXPECT_EQ(db->fetchValues<int>("SELECT v FROM t ORDER BY v"), (std::vector<int>{1, 2, 3}));

    try {
        // The two statements use up 1 and 2; the 3 left over is an error and is not quietly
        // ignored.
        db->execute("DELETE FROM t WHERE v = ?; DELETE FROM t WHERE v = ?", {1, 2, 3});
        ADD_FAILURE() << "left-over arguments went unnoticed";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.resultCode(), SQLITE_MISUSE);
    }
    EXPECT_THROW(db->prepare("SELECT 1; SELECT 2"), DatabaseError);
    EXPECT_NO_THROW(db->prepare("SELECT 1; -- a comment may follow"));
}

TEST_F(ConnectionTest, AQueryMayRunAgainWhileItsOwnRowsAreRead)
{
    db->execute("CREATE TABLE t (v)");
    db->execute("INSERT INTO t (v) VALUES (1), (2), (3)");
    // Inner and outer query share the same text on purpose: a cache keyed by it must not hand out
    // the statement that is still being stepped.
    const QString sql = QStringLiteral("SELECT v FROM t WHERE v >= ? ORDER BY v");
    auto outer = db->prepare(sql);
    outer.bind({1});
    std::vector<std::size_t> innerCounts;
    while (outer.step()) {
        const int v = outer.column(0).as<int>();
        // For v = 1, 2, 3 the inner query finds 3, 2 and 1 rows. If it reset or rebound the outer
        // statement, that loop would lose its place and the counts would differ.
        innerCounts.push_back(db->fetchAll(sql, {v}).size());
    }
    EXPECT_EQ(innerCounts, (std::vector<std::size_t>{3, 2, 1}));
}

TEST_F(ConnectionTest, AFailedTransactionLeavesNothing)
{
    db->execute("CREATE TABLE t (v)");
    EXPECT_THROW(db->inTransaction(TransactionKind::immediate,
                                   [&] {
                                       db->execute("INSERT INTO t (v) VALUES (1)");
                                       throw std::runtime_error("changed my mind");
                                   }),
                 std::runtime_error);
    // The exception has to end the transaction as well as pass through; left open, it would make
    // the next inTransaction fail at its BEGIN.
    EXPECT_FALSE(db->isInsideTransaction());
    EXPECT_EQ(db->fetchValue<int>("SELECT COUNT(*) FROM t"), 0);

    const int kept = db->inTransaction(TransactionKind::deferred, [&] {
        db->execute("INSERT INTO t (v) VALUES (2)");
        return 2;
    });
    EXPECT_EQ(kept, 2);
    // One row, the 2 just committed: the 1 from the failed transaction has not come back with it.
    EXPECT_EQ(db->fetchValue<int>("SELECT COUNT(*) FROM t"), 1);
}

TEST_F(ConnectionTest, SchemaLookupsFollowTheSchema)
{
    db->execute("CREATE TABLE doc (kind TEXT NOT NULL, key TEXT NOT NULL, n INTEGER NOT NULL DEFAULT 0, "
                "PRIMARY KEY (kind, key))");
    EXPECT_TRUE(db->tableExists("doc"));
    // SQLite compares table names without regard to ASCII case, and the lookup has to agree.
    EXPECT_TRUE(db->tableExists("DOC"));
    EXPECT_FALSE(db->tableExists("nothing"));
    EXPECT_EQ(db->primaryKey("doc"), (std::vector<QString>{"kind", "key"}));
    auto columns = db->columns("doc");
    ASSERT_EQ(columns.size(), 3u);
    // The default is given as SQL text, "0", not as a number.
    EXPECT_EQ(columns[2], (ColumnInfo{"n", "INTEGER", true, "0", 0}));

    db->execute("ALTER TABLE doc ADD COLUMN extra TEXT");
    columns = db->columns("doc");
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_EQ(columns[3].name, "extra");
    // For an unknown table columns() throws instead of returning an empty list, while
    // tableExists() simply says false.
    EXPECT_THROW(db->columns("nothing"), DatabaseError);
}

// Inside a transaction the schema is read once; whatever can change it still shows.
TEST_F(ConnectionTest, SchemaLookupsInsideATransactionFollowTheSchema)
{
    db->execute("CREATE TABLE doc (id TEXT PRIMARY KEY)");
    db->beginTransaction();
    // This first lookup reads the schema within the transaction; the changes after it must each
    // make that reading out of date.
    EXPECT_EQ(db->columns("doc").size(), 1u);
    db->execute("ALTER TABLE doc ADD COLUMN a TEXT"); // this connection's own change
    EXPECT_EQ(db->columns("doc").size(), 2u);
    db->execute("SAVEPOINT s");
    db->execute("ALTER TABLE doc ADD COLUMN b TEXT");
    EXPECT_EQ(db->columns("doc").size(), 3u);
    db->execute("ROLLBACK TO s"); // undoes the change without a statement that changes the schema
    EXPECT_EQ(db->columns("doc").size(), 2u);
    // ROLLBACK TO undoes the work but leaves the savepoint on the stack; RELEASE removes it.
    db->execute("RELEASE s");
    db->commit();

    // Another connection's change between two transactions.
    auto other = Connection::open(path("test.sqlite"));
    // Has to come after the commit above: while db held its write transaction, this change would
    // find the database locked.
    other->execute("ALTER TABLE doc ADD COLUMN c TEXT");
    db->beginTransaction();
    // The three are id, a and c; b went with the savepoint.
    EXPECT_EQ(db->columns("doc").size(), 3u);
    db->commit();
}

TEST_F(ConnectionTest, FilesAreReadableByTheirOwnerOnly)
{
    // WAL mode is what brings the -wal and -shm files into being. They are there to be checked
    // because the connection is still open.
    db->execute("PRAGMA journal_mode = WAL");
    db->execute("CREATE TABLE t (v)");
    db->execute("INSERT INTO t (v) VALUES (1)");
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const QString file = path("test.sqlite") + QString::fromUtf8(suffix);
        ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_EQ(modeOf(file), 0600u) << file.toStdString();
    }
}

TEST_F(ConnectionTest, FileControlFailuresCarryTheCodeAndNoMessage)
{
    try {
        db->fileControl(987654, 1);
        ADD_FAILURE() << "an unknown file control went unnoticed";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.resultCode(), SQLITE_NOTFOUND);
        // sqlite3_file_control reports by its return code and sets no error text, so a message
        // here could be nothing but a stale one from another call.
        EXPECT_TRUE(error.message().isEmpty());
    }
    EXPECT_NO_THROW(db->fileControl(SQLITE_FCNTL_PERSIST_WAL, 1));
}

// Inside a transaction each statement keeps the old pages it changes, so that its own
// failure undoes it alone. That log stays in memory up to a bound (a row's upsert with
// its indexes and triggers logs some 30 KB, a page split more) and goes to a temporary
// file past it, where, once there, every later statement of the transaction writes too.
TEST_F(ConnectionTest, AStatementsUndoLogStaysInMemoryUntilItOutgrowsItsBound)
{
    // As the pool's connections run: under a rollback journal a page's first change in a
    // transaction is undone from that journal instead.
    db->execute("PRAGMA journal_mode = WAL");
    // SQLite names its temporary files "etilqs_" and unlinks them at once.
    // Four rows a page; the trigger and the check make each statement keep its log.
    db->execute("CREATE TABLE t (id INTEGER PRIMARY KEY, v INTEGER NOT NULL CHECK (v >= 0), pad BLOB NOT NULL)");
    // Holds one row, which the trigger raises by one for each updated row of t, so the trigger's
    // own writes can be checked for undoing as well.
    db->execute("CREATE TABLE updates (n INTEGER NOT NULL)");
    db->execute("INSERT INTO updates (n) VALUES (0)");
    db->execute("CREATE TRIGGER counted AFTER UPDATE ON t BEGIN UPDATE updates SET n = n + 1; END");
    db->execute("WITH RECURSIVE i(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM i WHERE n < 1200) "
                "INSERT INTO t (id, v, pad) SELECT n, 0, zeroblob(1000) FROM i");
    struct Case {
        const char* name;
        int rows;
        bool inAFile;
    };
    // At four rows a page, 80 rows are 20 pages of 4 KiB, or 80 KB of log, and 1200 rows are the
    // whole table.
    const std::vector<Case> cases = {
        {"20 pages, past SQLite's own 64 KB", 80, false},
        {"a few pages", 8, false},
        {"300 pages", 1200, true},
    };
    // Starting from none lets the counts below be read as this connection's own files.
    ASSERT_EQ(runtime::test::openFilesNamed("etilqs_"), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db->inTransaction(TransactionKind::immediate, [&] {
            db->execute("UPDATE t SET v = v + 1 WHERE id <= ?", {c.rows});
            // Checked before the transaction ends, because a log that went to a file keeps it open
            // until then; after the commit the count must be 0 again.
            EXPECT_EQ(runtime::test::openFilesNamed("etilqs_"), c.inAFile ? 1 : 0);
            // A statement failing at its last row is still undone alone, its log in
            // memory or not.
            EXPECT_THROW(db->execute("UPDATE t SET v = CASE id WHEN ?1 THEN -1 ELSE v + 1 END WHERE id <= ?1", {c.rows}),
                         DatabaseError);
            // The first update left v at 1 in c.rows rows, so the sum is c.rows: 80 for 80 rows.
            // The second fails at the last id, and any row it left changed would raise the sum.
            // The trigger's counter must likewise stand at 80.
            EXPECT_EQ(db->fetchValue<std::int64_t>("SELECT SUM(v) FROM t"), c.rows);
            EXPECT_EQ(db->fetchValue<std::int64_t>("SELECT n FROM updates"), c.rows);
            db->execute("UPDATE t SET v = 0");
            // Has to follow the reset of t, whose trigger has just raised the counter by 1200; the
            // other way round, the next case would start from 1200.
            db->execute("UPDATE updates SET n = 0");
        });
        EXPECT_EQ(runtime::test::openFilesNamed("etilqs_"), 0);
    }
}

// Uses the base fixture directly, since folders need no database.
TEST_F(TemporaryFolderTest, FoldersAreMadeForTheirOwnerOnly)
{
    const QString nested = path("env/accounts/scope");
    createDirectories(nested);
    createDirectories(nested); // an existing folder is fine
    // The folders made on the way count too: an open parent would let others list what lies below
    // it.
    for (const char* folder : {"env", "env/accounts", "env/accounts/scope"})
        EXPECT_EQ(modeOf(path(QString::fromUtf8(folder))), 0700u) << folder;

    // mkdir's mode depends on the umask, so chmod sets 0755 outright. That way protectDirectory
    // surely has something to narrow.
    QDir().mkdir(path("open"));
    ::chmod(QFile::encodeName(path("open")).constData(), 0755);
    protectDirectory(path("open"));
    EXPECT_EQ(modeOf(path("open")), 0700u);

    QFile file(path("plain-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_THROW(createDirectories(path("plain-file/below")), std::system_error);
    // Something that exists at the path is fine if it is a folder, as above, but a plain file
    // there is an error.
    EXPECT_THROW(createDirectories(path("plain-file")), std::system_error);
    // protectDirectory changes a folder that is there and does not create one.
    EXPECT_THROW(protectDirectory(path("missing")), std::system_error);
}

} // namespace
} // namespace sql

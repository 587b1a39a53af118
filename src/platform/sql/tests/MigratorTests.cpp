/*
 * Runs the migrator against a real SQLite file in a temporary folder and checks its effects from
 * two sides. The fixture keeps in memory which migration bodies ran, while the database tells
 * which identifiers and tables were committed. Comparing the two shows whether a migration ran
 * again, was rolled back or was never reached. Each test builds its own migrator, registers
 * migrations in order and then migrates the fixture's connection or a pool on the same file.
 */
#include "platform/sql/DatabasePool.h"
#include "platform/sql/Migrator.h"
#include "platform/sql/tests/TestSupport.h"

#include <gmock/gmock.h>
#include <sqlite3.h>

namespace sql {
namespace {

class MigrationFailed : public std::runtime_error {
public:
    MigrationFailed() : std::runtime_error("migration failed") {}
};

class MigratorTest : public test::TemporaryFolderTest {
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        db = Connection::open(path("migrations.sqlite"));
    }

    // A migration that creates its own table and notes that it ran.
    std::function<void(Connection&)> creating(const QString& table)
    {
        // The parameter hides the fixture's connection, so the body works on whichever one the
        // migrator passes in, even after the fixture's own has been reset.
        return [this, table](Connection& db) {
            // Noted before the statement runs and not undone by a rollback, so this counts
            // attempts, not successes.
            runs.push_back(table);
            db.execute(QStringLiteral("CREATE TABLE %1 (v)").arg(quotedIdentifier(table)));
        };
    }

    std::unique_ptr<Connection> db;
    std::vector<QString> runs;
};

TEST_F(MigratorTest, AppliesEachMigrationOnceInRegistrationOrder)
{
    Migrator migrator;
    migrator.registerMigration("v1", creating("one"));
    migrator.registerMigration("v2", creating("two"));
    migrator.registerMigration("v3", creating("three"));
    migrator.migrate(*db);
    EXPECT_EQ(runs, (std::vector<QString>{"one", "two", "three"}));
    EXPECT_EQ(migrator.appliedIdentifiers(*db), (std::vector<QString>{"v1", "v2", "v3"}));

    migrator.migrate(*db);
    EXPECT_EQ(runs.size(), 3u);

    // A later version registers one more: only that one runs.
    migrator.registerMigration("v4", creating("four"));
    migrator.migrate(*db);
    EXPECT_EQ(runs, (std::vector<QString>{"one", "two", "three", "four"}));
    EXPECT_EQ(migrator.appliedIdentifiers(*db), (std::vector<QString>{"v1", "v2", "v3", "v4"}));
}

TEST_F(MigratorTest, AFailingMigrationLeavesNothingOfItselfAndIsRetriedNextTime)
{
    bool fail = true;
    Migrator migrator;
    migrator.registerMigration("v1", creating("one"));
    // Captures the flag by reference, so clearing it later lets the same registered migration
    // succeed. It adds nothing to the list of runs, which therefore ends as one, three.
    migrator.registerMigration("v2", [&](Connection& db) {
        db.execute("CREATE TABLE two (v)");
        // Writes into the table of the migration before it, so the rollback has to undo rows there
        // as well as the new table.
        db.execute("INSERT INTO one (v) VALUES (1)");
        if (fail)
            throw MigrationFailed();
    });
    migrator.registerMigration("v3", creating("three"));

    EXPECT_THROW(migrator.migrate(*db), MigrationFailed);
    EXPECT_FALSE(db->isInsideTransaction());
    EXPECT_EQ(migrator.appliedIdentifiers(*db), (std::vector<QString>{"v1"}));
    EXPECT_TRUE(db->tableExists("one"));
    EXPECT_FALSE(db->tableExists("two"));
    EXPECT_FALSE(db->tableExists("three"));
    EXPECT_EQ(db->fetchValue<int>("SELECT COUNT(*) FROM one"), 0);

    fail = false;
    migrator.migrate(*db);
    EXPECT_EQ(migrator.appliedIdentifiers(*db), (std::vector<QString>{"v1", "v2", "v3"}));
    EXPECT_EQ(runs, (std::vector<QString>{"one", "three"}));
    // One row, not two: the failed attempt's insert is gone and only the retry's remains.
    EXPECT_EQ(db->fetchValue<int>("SELECT COUNT(*) FROM one"), 1);
}

TEST_F(MigratorTest, AnSQLErrorOfAMigrationReachesTheCaller)
{
    Migrator migrator;
    migrator.registerMigration("v1", creating("one"));
    // The new identifier gets past the duplicate check, so the failure comes from SQLite while
    // migrating.
    migrator.registerMigration("v1-again", creating("one")); // the table exists: SQLite refuses
    try {
        migrator.migrate(*db);
        ADD_FAILURE() << "no DatabaseError";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.resultCode(), SQLITE_ERROR);
        EXPECT_THAT(error.message().toStdString(), ::testing::HasSubstr("already exists"));
    }
    EXPECT_EQ(migrator.appliedIdentifiers(*db), (std::vector<QString>{"v1"}));
}

TEST_F(MigratorTest, RefusesMisuse)
{
    Migrator migrator;
    migrator.registerMigration("v1", creating("one"));
    EXPECT_THROW(migrator.registerMigration("v1", creating("other")), std::logic_error);
    EXPECT_EQ(migrator.identifiers(), (std::vector<QString>{"v1"}));

    db->beginTransaction();
    // A connection already inside a transaction is refused, and v1 stays unapplied after the
    // rollback.
    EXPECT_THROW(migrator.migrate(*db), DatabaseError);
    db->rollback();
    EXPECT_TRUE(migrator.appliedIdentifiers(*db).empty());
}

TEST_F(MigratorTest, MigratesAPoolOnItsWriter)
{
    db.reset();
    auto pool = DatabasePool::open(path("migrations.sqlite"));
    Migrator migrator;
    migrator.registerMigration("v1", creating("one"));
    migrator.migrate(*pool);
    migrator.migrate(*pool);
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_TRUE(pool->readSync([](Connection& db) { return db.tableExists("one"); }));
}

} // namespace
} // namespace sql

// A table's plain indexes set aside for a large write and built again after it.

#include "TestSupport.h"
#include "platform/sql/Connection.h"
#include "platform/sql/RebuiltIndexes.h"

#include <QStringList>

#include <stdexcept>

using namespace sql;
using sql::test::TemporaryFolderTest;

namespace {

class RebuiltIndexesTest : public TemporaryFolderTest {
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        db = Connection::open(path("test.sqlite"));
        db->execute(QStringLiteral(
            "CREATE TABLE item (id TEXT PRIMARY KEY, owner TEXT, made TEXT, code TEXT, gone INTEGER NOT NULL);"
            "CREATE INDEX item_on_owner ON item(owner);"
            "CREATE UNIQUE INDEX item_on_code ON item(code);"
            "CREATE INDEX item_live_on_made ON item(made, id) WHERE gone = 0;"
            "CREATE TABLE other (id TEXT PRIMARY KEY, owner TEXT);"
            "CREATE INDEX other_on_owner ON other(owner);"));
    }

    // Index name and text, as stored, in the schema's order.
    QStringList indexes(const QString& table)
    {
        QStringList found;
        for (const Row& row : db->fetchAll(QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE type = 'index' "
                                                          "AND tbl_name = ? AND sql IS NOT NULL ORDER BY name"),
                                           {table}))
            found << row.get<QString>(0) + QStringLiteral(": ") + row.get<QString>(1);
        return found;
    }

    // Rows [first, first + count): ids, owners and dates spread out of key order.
    void insertItems(int first, int count)
    {
        auto insert = db->prepare(QStringLiteral("INSERT INTO item (id, owner, made, code, gone) VALUES (?, ?, ?, ?, ?)"));
        for (int i = first; i < first + count; ++i)
            insert.execute({QStringLiteral("i%1").arg((i * 7919) % 100'003, 6, 10, QChar('0')),
                            QStringLiteral("o%1").arg(i % 13), QStringLiteral("d%1").arg((i * 31) % 97),
                            QStringLiteral("c%1").arg(i), i % 5 == 0});
    }

    // What a query through each index finds, and the file's own check.
    QStringList throughIndexes()
    {
        QStringList seen;
        for (const char* query : {"SELECT group_concat(id) FROM (SELECT id FROM item INDEXED BY item_on_owner "
                                  "WHERE owner = 'o3' ORDER BY id)",
                                  "SELECT group_concat(id) FROM (SELECT id FROM item INDEXED BY item_live_on_made "
                                  "WHERE gone = 0 ORDER BY made, id)",
                                  "SELECT group_concat(code) FROM (SELECT code FROM item INDEXED BY item_on_code "
                                  "WHERE code > 'c7' ORDER BY code)"})
            seen << db->fetchValue<QString>(QString::fromLatin1(query)).value_or(QString());
        seen << db->fetchValue<QString>(QStringLiteral("PRAGMA integrity_check")).value_or(QString());
        return seen;
    }

    std::unique_ptr<Connection> db;
};

} // namespace

// Only a write of at least the minimum, bringing at least as many rows as the table
// holds, inside a transaction, sets indexes aside: the plain and partial ones of its own
// table, never a unique one or a key's.
TEST_F(RebuiltIndexesTest, AWriteOfMostOfItsTableSetsAsideItsPlainIndexesOnly)
{
    struct Case {
        const char* name;
        int rowsBefore;
        std::size_t rows;
        std::size_t minimum;
        bool inTransaction;
        QStringList setAside;
    };
    const QStringList plain{"item_on_owner", "item_live_on_made"};
    const Case cases[] = {
        {"empty table, big write", 0, 100, 50, true, plain},
        {"as many rows as the table", 100, 100, 50, true, plain},
        {"fewer rows than the table", 101, 100, 50, true, {}},
        {"below the minimum", 0, 49, 50, true, {}},
        {"no rows", 0, 0, 0, true, {}},
        {"outside a transaction", 0, 100, 50, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->execute(QStringLiteral("DELETE FROM item"));
        insertItems(0, c.rowsBefore);
        const QStringList before = indexes(QStringLiteral("item"));
        if (c.inTransaction)
            db->beginTransaction(TransactionKind::immediate);
        {
            RebuiltIndexes rebuilt(*db, QStringLiteral("item"), c.rows, c.minimum);
            QStringList names;
            for (const QString& name : rebuilt.setAside())
                names << name;
            EXPECT_EQ(names, c.setAside);
            EXPECT_EQ(rebuilt.bringsMostOfTable(), !c.setAside.isEmpty());
            EXPECT_EQ(indexes(QStringLiteral("other")).size(), 1);
            rebuilt.build();
            EXPECT_TRUE(rebuilt.setAside().empty());
        }
        if (c.inTransaction)
            db->commit();
        EXPECT_EQ(indexes(QStringLiteral("item")), before);
    }
    // A table with no plain index still says that the write brings most of it.
    db->execute(QStringLiteral("CREATE TABLE bare (id TEXT PRIMARY KEY)"));
    db->inTransaction(TransactionKind::immediate, [&] {
        const RebuiltIndexes rebuilt(*db, QStringLiteral("bare"), 100, 50);
        EXPECT_TRUE(rebuilt.setAside().empty());
        EXPECT_TRUE(rebuilt.bringsMostOfTable());
    });
}

// Rows written with the indexes set aside read through the rebuilt indexes as they do
// through indexes kept up row by row; the unique index still refuses a duplicate during
// the write; the schema's texts are the same.
TEST_F(RebuiltIndexesTest, RowsWrittenMeanwhileReadThroughTheRebuiltIndexesAsThroughKeptOnes)
{
    const QStringList schema = indexes(QStringLiteral("item"));
    db->inTransaction(TransactionKind::immediate, [&] { insertItems(0, 3000); });
    db->execute(QStringLiteral("UPDATE item SET owner = 'o3' WHERE id < 'i02'"));
    const QStringList kept = throughIndexes();
    db->execute(QStringLiteral("DELETE FROM item"));

    db->inTransaction(TransactionKind::immediate, [&] {
        RebuiltIndexes rebuilt(*db, QStringLiteral("item"), 3000, 100);
        ASSERT_EQ(rebuilt.setAside().size(), 2u);
        insertItems(0, 2000);
        EXPECT_THROW(db->execute(QStringLiteral("INSERT INTO item (id, owner, made, code, gone) "
                                                "VALUES ('x', 'o1', 'd1', 'c5', 0)")),
                     DatabaseError);
        insertItems(2000, 1000);
        db->execute(QStringLiteral("UPDATE item SET owner = 'o3' WHERE id < 'i02'"));
        rebuilt.build();
    });
    EXPECT_EQ(throughIndexes(), kept);
    EXPECT_EQ(indexes(QStringLiteral("item")), schema);
}

// A failure while the indexes are aside rolls them back with the rows; a write that
// forgets to build them gets them built when it ends without a failure.
TEST_F(RebuiltIndexesTest, AFailedWriteRollsTheIndexesBackAndAnUnbuiltOneIsBuiltAtItsEnd)
{
    const QStringList schema = indexes(QStringLiteral("item"));
    EXPECT_THROW(db->inTransaction(TransactionKind::immediate,
                                   [&] {
                                       RebuiltIndexes rebuilt(*db, QStringLiteral("item"), 500, 100);
                                       insertItems(0, 500);
                                       throw std::runtime_error("the write fails");
                                   }),
                 std::runtime_error);
    EXPECT_EQ(indexes(QStringLiteral("item")), schema);
    EXPECT_EQ(db->fetchValue<std::int64_t>(QStringLiteral("SELECT COUNT(*) FROM item")), 0);

    db->inTransaction(TransactionKind::immediate, [&] {
        RebuiltIndexes rebuilt(*db, QStringLiteral("item"), 500, 100);
        insertItems(0, 500);
    });
    EXPECT_EQ(indexes(QStringLiteral("item")), schema);
    EXPECT_EQ(db->fetchValue<QString>(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

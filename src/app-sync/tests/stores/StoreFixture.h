/*
 * The fixture object is new for each test, so each test has its own folder and file. The row
 * makers only build values in memory; insert and keep write to the database, and row, kept and
 * count read it back, all through the pool's synchronous calls. A derived fixture that overrides
 * SetUp or TearDown has to call these ones, since pool is null until SetUp has run.
 */
#pragma once
// A library database on a real SQLite file in a temporary folder, migrated to the whole
// schema, with small makers of the rows the store and domain tests start from.

#include "app-sync/KeptDocument.h"
#include "app-sync/LibraryDatabase.h"
#include "app-sync/PelloraClipRecord.h"
#include "app-sync/PelloraEditProjectSaveRecord.h"
#include "app-sync/PelloraVideoEditRecord.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/sql/DatabasePool.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace AppSync::testing {

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        pool = sql::DatabasePool::open(QDir(folder.path()).filePath(QStringLiteral("library.sqlite")));
        openLibraryDatabase(*pool);
    }
    // Closed while the folder still exists, because the folder and the database file in it go when
    // the fixture is destroyed.
    void TearDown() override { pool->close(); }

    // Awaits a store operation on the main executor.
    template <class T>
    static T await(runtime::Task<T> task)
    {
        // Held through a shared pointer, so the lambda can be copied even when the task cannot.
        // The lambda moves the task out and can therefore hand it over only once.
        auto shared = std::make_shared<runtime::Task<T>>(std::move(task));
        return runtime::test::runTask([shared]() -> runtime::Task<T> { return std::move(*shared); });
    }

    template <class F>
    auto write(F work)
    {
        return pool->writeSync(std::move(work));
    }
    template <class F>
    auto read(F work)
    {
        return pool->readSync(std::move(work));
    }

    // The fixed numbers let a test tell an untouched row from a replaced one: the version here is
    // 3, while the service rows of the edit domain tests come with 9.
    static PelloraVideoEditRecord editRow(const QString& id, const QString& cutState = QStringLiteral("ready"),
                                          std::vector<QString> clipIds = {})
    {
        PelloraVideoEditRecord row;
        row.id = id;
        row.name = QStringLiteral("Edit ") + id;
        row.clipIds = std::move(clipIds);
        row.cutState = cutState;
        row.cutNumber = 2;
        row.documentVersion = 5;
        row.createdAt = QStringLiteral("2025-01-01T00:00:00Z");
        row.updatedAt = QStringLiteral("2025-01-02T00:00:00Z");
        row.version = 3;
        return row;
    }

    static PelloraClipRecord clipRow(const QString& id, const QString& wordsState = QStringLiteral("ready"))
    {
        PelloraClipRecord row;
        row.id = id;
        row.name = QStringLiteral("Clip ") + id;
        row.contentType = QStringLiteral("video/mp4");
        row.size = 1000;
        row.uploadState = QStringLiteral("ready");
        row.wordsState = wordsState;
        row.createdAt = QStringLiteral("2025-01-01T00:00:00Z");
        row.version = 1;
        return row;
    }

    template <class R>
    void insert(const R& row)
    {
        write([row](sql::Connection& db) { sql::insert(db, row); });
    }

    void keep(PelloraKeptDocumentKind kind, const QString& key, const QByteArray& payload, std::int64_t readAt)
    {
        write([=](sql::Connection& db) { sql::save(db, PelloraKeptDocument{toRaw(kind), key, payload, readAt}); });
    }
    std::optional<PelloraKeptDocument> kept(PelloraKeptDocumentKind kind, const QString& key)
    {
        // Kind and key together find a document, so an edit's project and a clip's words can be
        // kept under the same id.
        return read([=](sql::Connection& db) { return sql::fetchByKey<PelloraKeptDocument>(db, {toRaw(kind), key}); });
    }
    template <class R>
    std::optional<R> row(const QString& key)
    {
        return read([=](sql::Connection& db) { return sql::fetchByKey<R>(db, {key}); });
    }
    template <class R>
    std::int64_t count()
    {
        return read([](sql::Connection& db) { return sql::fetchCount(db, sql::Query<R>()); });
    }

    QTemporaryDir folder;
    std::shared_ptr<sql::DatabasePool> pool;
};

} // namespace AppSync::testing

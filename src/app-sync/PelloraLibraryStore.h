#pragma once
// The library store: the door to the library tables of one account's database. Every
// local write of the library is built from its row steps: fetch one row by id, update
// one row, and mark one row deleted. A local change gives the row a fresh pending mark
// (a new random UUID, replacing any mark it carried, `version` untouched), which queues
// the row for the sync engine behind every change marked before it.
//
// The row steps run inside a transaction the caller holds (a write for the last two)
// and throw what the database throws, so the caller's whole transaction rolls back.
// The store value is immutable and may be used from any thread.
//
//   co_await store.database()->write([id](sql::Connection& db) {
//       AppSync::PelloraLibraryStore::markRowDeleted<AppSync::PelloraTagRecord>(db, id);
//   });

#include "app-sync/PelloraSyncedRow.h"
#include "platform/sql/DatabasePool.h"
#include "platform/sql/Record.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace AppSync {

class PelloraLibraryStore {
public:
    explicit PelloraLibraryStore(std::shared_ptr<sql::DatabasePool> database)
        : database_(std::move(database))
    {
    }

    // The account's database writer.
    const std::shared_ptr<sql::DatabasePool>& database() const { return database_; }

    // MARK: Row steps

    // The row of R's table whose primary key is `id`, compared as given (callers
    // lowercase it first).
    template <PelloraSyncedRow R>
    static std::optional<R> fetchRow(sql::Connection& db, const QString& id)
    {
        return sql::fetchByKey<R>(db, {id});
    }

    // Writes every field of the record that is a column of its table (read from the live
    // schema), matched on `id`; sql::RecordNotFound when no row has that id.
    template <PelloraSyncedRow R>
    static void updateRow(sql::Connection& db, const R& record)
    {
        sql::update(db, record);
    }

    // Tombstones the row with `id` (any case) under a fresh pending mark; nothing when
    // there is no such row or it is deleted already.
    template <PelloraDeletableRow R>
    static void markRowDeleted(sql::Connection& db, const QString& id)
    {
        auto row = fetchRow<R>(db, id.toLower());
        if (!row || row->isDeleted)
            return;
        row->isDeleted = true;
        row->pendingMutationId = QUuid::createUuid();
        updateRow(db, *row);
    }

private:
    std::shared_ptr<sql::DatabasePool> database_;
};

} // namespace AppSync

#pragma once
// Kept documents: small JSON values the application keeps in the synced database under
// a kind and a key (the session keeps the date of the last completed pass as
// "sync_activity" / "last_synced"). The engine never sends them; it defines their
// table, the record interface the application's record adopts, and the typed
// operations.

#include "YDSync/SyncCoding.h"
#include "platform/runtime/Task.h"
#include "platform/sql/DatabasePool.h"
#include "platform/sql/Record.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>

namespace YDSync {

// A record of the toolkit with the four columns of a kept document and a constructor
// (or aggregate initialisation) from them in that order.
template <class R>
concept SyncKeptDocumentRecord = sql::Record<R> && requires(R record, QString text, QByteArray bytes, std::int64_t v) {
    { record.kind } -> std::convertible_to<QString>;
    { record.key } -> std::convertible_to<QString>;
    { record.payload } -> std::convertible_to<QByteArray>;
    { record.readAtVersion } -> std::convertible_to<std::int64_t>;
    R{text, text, bytes, v};
};

template <SyncKeptDocumentRecord Record>
struct SyncKeptDocuments {
    std::shared_ptr<sql::DatabasePool> database;

    // Creates the record's table; fails when it exists. Called inside a migration.
    static void createTable(sql::Connection& db)
    {
        db.execute(QStringLiteral("CREATE TABLE %1 (\n"
                                  "  kind TEXT NOT NULL,\n"
                                  "  key TEXT NOT NULL,\n"
                                  "  payload BLOB NOT NULL,\n"
                                  "  readAtVersion INTEGER NOT NULL DEFAULT 0,\n"
                                  "  PRIMARY KEY (kind, key)\n"
                                  ")")
                       .arg(sql::quotedIdentifier(sql::tableName<Record>())));
    }

    // Stores the value's JSON under (kind, key), replacing any earlier value and
    // setting readAtVersion back to 0. An encoding error is thrown before the database
    // is touched. The task holds its own reference to the database, so it may outlive
    // this value.
    template <class T>
    runtime::Task<void> keep(T value, QString kind, QString key) const
    {
        return keepIn(database, std::move(value), std::move(kind), std::move(key));
    }

    // The value kept under (kind, key), or none; a payload that does not decode as T
    // throws.
    template <class T>
    runtime::Task<std::optional<T>> read(QString kind, QString key) const
    {
        return readFrom<T>(database, std::move(kind), std::move(key));
    }

private:
    template <class T>
    static runtime::Task<void> keepIn(std::shared_ptr<sql::DatabasePool> pool, T value, QString kind, QString key)
    {
        const QByteArray payload = encodeJSON(value);
        co_await pool->write([kind, key, payload](sql::Connection& db) {
            sql::save(db, Record{kind, key, payload, std::int64_t(0)});
        });
    }

    template <class T>
    static runtime::Task<std::optional<T>> readFrom(std::shared_ptr<sql::DatabasePool> pool, QString kind, QString key)
    {
        const auto record = co_await pool->read(
            [kind, key](sql::Connection& db) { return sql::fetchByKey<Record>(db, {kind, key}); });
        if (!record)
            co_return std::nullopt;
        co_return decodeJSON<T>(record->payload);
    }
};

// Dates in kept documents: seconds since 2001-01-01 00:00:00 UTC, as a JSON number.
double referenceSeconds(const QDateTime& date);
QDateTime dateFromReferenceSeconds(double seconds);

} // namespace YDSync

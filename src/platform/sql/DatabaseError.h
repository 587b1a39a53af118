#pragma once
// The errors of the database toolkit.
//
// - DatabaseError: SQLite said no. It carries SQLite's result code (SQLITE_CONSTRAINT,
//   SQLITE_BUSY, ...), the extended code (SQLITE_CONSTRAINT_UNIQUE, ...), SQLite's
//   message and the SQL that failed. Compare codes with the constants of <sqlite3.h>.
// - RecordNotFound: an update matched no row of the record's table.
// - DecodingError (Value.h): a stored value cannot be read as the asked type.

#include "platform/sql/Value.h"

#include <QString>

#include <stdexcept>

namespace sql {

class DatabaseError : public std::runtime_error {
public:
    // `extendedResultCode` may also be a primary code; the primary code is its low byte.
    explicit DatabaseError(int extendedResultCode, QString message = {}, QString sql = {});

    int resultCode() const { return extendedResultCode_ & 0xff; }
    int extendedResultCode() const { return extendedResultCode_; }
    // SQLite's own message; empty when the error came with a code only.
    const QString& message() const { return message_; }
    const QString& sql() const { return sql_; }

private:
    int extendedResultCode_;
    QString message_;
    QString sql_;
};

class RecordNotFound : public std::runtime_error {
public:
    RecordNotFound(QString table, Arguments key);

    const QString& table() const { return table_; }
    const Arguments& key() const { return key_; }

private:
    QString table_;
    Arguments key_;
};

} // namespace sql

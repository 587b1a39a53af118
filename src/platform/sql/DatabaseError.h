#pragma once
// The errors of the database toolkit.
//
// - DatabaseError: SQLite said no. It carries SQLite's result code (SQLITE_CONSTRAINT,
//   SQLITE_BUSY, ...), the extended code (SQLITE_CONSTRAINT_UNIQUE, ...), SQLite's
//   message, the SQL that failed and the errno of a failed file operation behind it.
//   Compare codes with the constants of <sqlite3.h>.
// - RecordNotFound: an update matched no row of the record's table.
// - DecodingError (Value.h): a stored value cannot be read as the asked type.

#include "platform/sql/Value.h"

#include <QString>

#include <exception>
#include <stdexcept>

namespace sql {

class DatabaseError : public std::runtime_error {
public:
    // `extendedResultCode` may also be a primary code; the primary code is its low byte.
    explicit DatabaseError(int extendedResultCode, QString message = {}, QString sql = {}, int systemErrno = 0);

    int resultCode() const { return extendedResultCode_ & 0xff; }
    int extendedResultCode() const { return extendedResultCode_; }
    // SQLite's own message; empty when the error came with a code only.
    const QString& message() const { return message_; }
    const QString& sql() const { return sql_; }
    // The errno of the file operation that failed (sqlite3_system_errno); 0 when none.
    int systemErrno() const { return systemErrno_; }
    // The database's disk had no room: SQLITE_FULL, or an I/O error whose errno says so
    // (a file that may grow no further).
    bool isOutOfSpace() const;

private:
    int extendedResultCode_;
    QString message_;
    QString sql_;
    int systemErrno_ = 0;
};

// A DatabaseError for want of room; false for any other error and for none.
bool isOutOfSpace(const std::exception_ptr& error);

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

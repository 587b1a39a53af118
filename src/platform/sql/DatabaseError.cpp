/*
 * Builds the exceptions' texts once, at construction, and tells a full disk from other failures,
 * also for an error held as an exception_ptr.
 */
#include "platform/sql/DatabaseError.h"

#include "platform/runtime/OutOfSpace.h"

#include <sqlite3.h>

namespace sql {

namespace {

std::string describe(int code, const QString& message, const QString& sql)
{
    QString text = QStringLiteral("SQLite error %1").arg(code & 0xff);
    // Code 2067 gives "SQLite error 19 (extended 2067)"; plain 19 gets no extended part.
    if ((code & 0xff) != code)
        text += QStringLiteral(" (extended %1)").arg(code);
    text += QStringLiteral(": ");
    text += message.isEmpty() ? QString::fromUtf8(sqlite3_errstr(code)) : message;
    if (!sql.isEmpty())
        text += QStringLiteral(" - while executing `%1`").arg(sql);
    return text.toStdString();
}

} // namespace

// The base is initialised first, so describe() reads both strings before they are moved from.
DatabaseError::DatabaseError(int extendedResultCode, QString message, QString sql, int systemErrno)
    : std::runtime_error(describe(extendedResultCode, message, sql)),
      extendedResultCode_(extendedResultCode),
      message_(std::move(message)),
      sql_(std::move(sql)),
      systemErrno_(systemErrno)
{
}

bool DatabaseError::isOutOfSpace() const
{
    // The errno counts only beside an I/O error.
    return resultCode() == SQLITE_FULL || (resultCode() == SQLITE_IOERR && runtime::isOutOfSpaceErrno(systemErrno_));
}

bool isOutOfSpace(const std::exception_ptr& error)
{
    // Rethrowing a null exception_ptr is undefined behaviour.
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const DatabaseError& failure) {
        return failure.isOutOfSpace();
    } catch (...) {
        return false;
    }
}

// The key stays out of what(); handlers read it through key().
RecordNotFound::RecordNotFound(QString table, Arguments key)
    : std::runtime_error(QStringLiteral("no row of table %1 has the record's primary key").arg(table).toStdString()),
      table_(std::move(table)),
      key_(std::move(key))
{
}

} // namespace sql

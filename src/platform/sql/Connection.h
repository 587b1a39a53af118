#pragma once
// One SQLite connection and its prepared statements.
//
//   auto db = sql::Connection::open(path);
//   db->execute("INSERT INTO cursor (name, value) VALUES (?, ?)", {"feed", 5});
//   std::optional<std::int64_t> value =
//       db->fetchValue<std::int64_t>("SELECT value FROM cursor WHERE name = ?", {"feed"});
//
// Arguments are bound to "?" placeholders, never spliced into the text. The few names
// that code must splice (a table name from a record type) go through
// quotedIdentifier(). Every SQLite failure is thrown as DatabaseError with SQLite's
// codes and message; nothing is retried here.
//
// A connection belongs to one thread at a time. Inside the app, connections come from
// a DatabasePool, which runs each read and each write on a connection of its own
// threads and hands the closure a `Connection&`.
//
// Statements are cached by their SQL text, so running the same SQL again skips the
// compilation. A statement still in use (a query run again from inside the loop over
// its own rows) gets a fresh copy instead of the cached one.

#include "platform/sql/CommittedChanges.h"
#include "platform/sql/DatabaseError.h"
#include "platform/sql/Row.h"
#include "platform/sql/Value.h"

#include <QAnyStringView>
#include <QHash>
#include <QSet>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

struct sqlite3;

namespace sql {

class Connection;

namespace detail {
struct StatementData;
class PoolCore;
struct ConnectionTracking;
} // namespace detail

enum class TransactionKind {
    deferred,  // BEGIN DEFERRED: a read snapshot starts at the first read
    immediate, // BEGIN IMMEDIATE: takes the write lock at once
    exclusive,
};

struct ConnectionOptions {
    // How long a statement waits for another process's lock before SQLITE_BUSY.
    std::chrono::milliseconds busyTimeout{5000};
    bool foreignKeysEnabled = true;
    // PRAGMA query_only: every write fails with SQLITE_READONLY.
    bool queryOnly = false;
};

// One column of a table, as PRAGMA table_info describes it.
struct ColumnInfo {
    QString name;
    QString type;
    bool notNull = false;
    std::optional<QString> defaultValueSQL;
    // Position in the primary key, from 1; 0 when the column is not part of it.
    int primaryKeyIndex = 0;

    friend bool operator==(const ColumnInfo&, const ColumnInfo&) = default;
};

// `name` as an SQL identifier in double quotes (inner quotes doubled), for the names
// that must be spliced into SQL text. std::invalid_argument for a name holding U+0000.
QString quotedIdentifier(QStringView name);

// A prepared statement, leased from its connection; it goes back (reset, bindings
// cleared) when the lease ends. Must not outlive the connection.
class Statement {
public:
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    ~Statement();

    const QString& sql() const;
    int parameterCount() const;
    int columnCount() const;
    QString columnName(int index) const;
    // -1 when the result has no such column (names match without regard to case).
    int columnIndex(QAnyStringView name) const;

    // Resets the statement and binds `arguments` to its placeholders, in order. The
    // count must match: DatabaseError SQLITE_MISUSE otherwise.
    void bind(const Arguments& arguments);
    // Runs to the next row: true when a row is ready, false when the statement is done.
    bool step();
    // A column of the current row.
    Value column(int index) const;
    Row row() const;
    void reset();

    // bind + step to the end.
    void execute(const Arguments& arguments = {});
    std::vector<Row> fetchAll(const Arguments& arguments = {});
    std::optional<Row> fetchOne(const Arguments& arguments = {});

private:
    friend class Connection;
    Statement(Connection* connection, std::shared_ptr<detail::StatementData> data);
    void finishRun();

    Connection* connection_;
    std::shared_ptr<detail::StatementData> data_;
};

class Connection {
public:
    // Opens (creating when missing) the database file at `path`. A new file is created
    // with mode 0600; SQLite gives its -wal and -shm files the same mode.
    static std::unique_ptr<Connection> open(const QString& path, const ConnectionOptions& options = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& path() const { return path_; }
    sqlite3* handle() const { return db_; }

    // One statement (trailing comments and white space allowed). Cached.
    Statement prepare(const QString& sql);

    // Runs every statement of `sql` in order. The arguments are taken in order, each
    // statement taking as many as it has placeholders; left-over or missing arguments
    // are an error (SQLITE_MISUSE).
    void execute(const QString& sql, const Arguments& arguments = {});

    std::vector<Row> fetchAll(const QString& sql, const Arguments& arguments = {});
    // The first row, or none.
    std::optional<Row> fetchOne(const QString& sql, const Arguments& arguments = {});

    // The first column of the first row as T; none when there is no row or the value
    // is NULL.
    template <class T>
        requires Decodable<T>
    std::optional<T> fetchValue(const QString& sql, const Arguments& arguments = {})
    {
        auto statement = prepare(sql);
        statement.bind(arguments);
        if (!statement.step())
            return std::nullopt;
        Value value = statement.column(0);
        statement.reset();
        if (value.isNull())
            return std::nullopt;
        return decodeFirstColumn<T>(value, statement);
    }

    // The first column of every row as T (use std::optional<T> where NULL may occur).
    template <class T>
        requires Decodable<T>
    std::vector<T> fetchValues(const QString& sql, const Arguments& arguments = {})
    {
        auto statement = prepare(sql);
        statement.bind(arguments);
        std::vector<T> values;
        while (statement.step())
            values.push_back(decodeFirstColumn<T>(statement.column(0), statement));
        return values;
    }

    std::int64_t lastInsertedRowID() const;
    // Rows changed by the last INSERT, UPDATE or DELETE (triggers not counted).
    std::int64_t changesCount() const;

    // MARK: Transactions

    bool isInsideTransaction() const;
    void beginTransaction(TransactionKind kind = TransactionKind::deferred);
    void commit();
    void rollback();

    // Runs `body` in a transaction of its own and commits; any exception rolls the
    // whole transaction back and is rethrown unchanged.
    template <class F>
    std::invoke_result_t<F&> inTransaction(TransactionKind kind, F&& body)
    {
        using R = std::invoke_result_t<F&>;
        beginTransaction(kind);
        try {
            if constexpr (std::is_void_v<R>) {
                body();
                commit();
            } else {
                R result = body();
                commit();
                return result;
            }
        } catch (...) {
            rollbackAfterFailure();
            throw;
        }
    }

    // MARK: Files and schema

    // sqlite3_file_control on the main database with an integer argument (for example
    // SQLITE_FCNTL_PERSIST_WAL, 1). A non-zero result throws DatabaseError with that
    // code and no message.
    void fileControl(int opcode, int value);

    // The bytes of pages this connection keeps cached between its transactions (pages
    // it read or wrote, up to the cache's size: 2 MB by default).
    std::int64_t cachedPageBytes() const;
    // Lets the cached pages not in use go once they hold more than `keptBytes`. A
    // connection keeps its cache when idle, and a pool's connections that each filled
    // theirs would keep megabytes that the next read, finding the database changed,
    // throws away anyway.
    void releaseCachedPagesBeyond(std::int64_t keptBytes);

    bool tableExists(const QString& table);
    // The table's columns in schema order; DatabaseError (SQLITE_ERROR) when there is
    // no such table. Follows the schema as migrations change it.
    std::vector<ColumnInfo> columns(const QString& table);
    // The primary key's columns in key order; empty for a table without one.
    std::vector<QString> primaryKey(const QString& table);
    // SQL text shaped by a table's primary key (`purpose` names which), made once and
    // kept until the schema changes.
    QString tableSQL(const QString& table, QLatin1StringView purpose,
                     const std::function<QString(const std::vector<QString>& primaryKey)>& make);

private:
    friend class Statement;
    friend struct detail::ConnectionTracking;

    Connection(sqlite3* db, QString path);

    template <class T>
    static T decodeFirstColumn(const Value& value, const Statement& statement)
    {
        try {
            return Coding<T>::decode(value);
        } catch (const DecodingError& error) {
            throwDecoding(statement, error);
        }
    }
    [[noreturn]] static void throwDecoding(const Statement& statement, const DecodingError& error);
    [[noreturn]] void throwLastError(int code, const QString& sql) const;

    std::shared_ptr<detail::StatementData> compile(const char* text, std::size_t size, const QString& sql,
                                                   const char** tail);
    Statement lease(std::shared_ptr<detail::StatementData> data);
    void remember(const QString& sql, const std::shared_ptr<detail::StatementData>& data);
    void rollbackAfterFailure() noexcept;

    // Observation plumbing (see DatabasePool and ValueObservation).
    static int authorize(void* context, int action, const char* first, const char* second, const char* database,
                         const char* trigger);
    void statementWillRun(detail::StatementData& statement);
    void statementDidRun(detail::StatementData& statement, bool succeeded);
    void noteChangedRow(int operation, const char* table, std::int64_t rowid);
    void forgetPendingChanges();

    sqlite3* db_;
    QString path_;
    QHash<QString, std::shared_ptr<detail::StatementData>> cache_;

    // The statement being compiled: the authorizer notes what it reads and writes.
    detail::StatementData* compiling_ = nullptr;
    // While set, every statement run adds the tables it reads.
    QSet<QString>* readRegion_ = nullptr;
    // Change tracking of the writer: what the open transaction changed, and what the
    // transactions committed since the last take did.
    bool trackingChanges_ = false;
    CommittedChanges pendingChanges_;
    CommittedChanges committedChanges_;
    // The tables the update hook saw change in the statement running now: a table it
    // was compiled to write and changed unseen has its rows unnamed.
    QSet<QString> hookedInRun_;
    const char* lastChangedTable_ = nullptr;
    QString lastChangedTableName_;
    bool lastTableHookedInRun_ = false;
    // Counts the ends of transactions (commit or rollback), so that a table whose rows
    // stopped being named in a transaction is not looked up again row by row.
    std::uint64_t transactionSerial_ = 1;
    std::uint64_t lastTableUnnamedIn_ = 0;

    // PRAGMA table_info results, valid for one schema version, with what is made of
    // them (the primary key, SQL text shaped by the table).
    struct TableInfo {
        std::vector<ColumnInfo> columns;
        std::vector<QString> primaryKey;
        std::vector<std::pair<QString, QString>> derivedSQL;
    };
    const TableInfo& tableInfo(const QString& table);
    static const QString* findDerived(const TableInfo& info, QLatin1StringView purpose);
    int tableInfoSchemaVersion_ = -1;
    // The schema version need not be read again (set inside a transaction).
    bool tableInfoTrusted_ = false;
    QHash<QString, TableInfo> tableInfo_;
};

namespace detail {

// What the pool and the observations need of a connection's insides.
struct ConnectionTracking {
    // Makes the connection note every table that a committed transaction changed.
    static void startTrackingChanges(Connection& connection);
    // What transactions committed since the last call changed (tables lower-cased).
    static CommittedChanges takeCommittedChanges(Connection& connection);
    // While `region` is set, every statement run adds the tables it reads to it
    // (lower-cased).
    static void setReadRegion(Connection& connection, QSet<QString>* region);
};

} // namespace detail

} // namespace sql

#include "platform/sql/Connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace sql {

namespace detail {

struct StatementData {
    sqlite3_stmt* handle = nullptr;
    QString sql;
    bool inUse = false;
    // Noted by the authorizer while the statement compiles (lower-cased names).
    QSet<QString> readTables;
    QSet<QString> writtenTables;
    bool changesSchema = false;
    // BEGIN, COMMIT, ROLLBACK, SAVEPOINT, RELEASE: the schema may be another after it.
    bool controlsTransaction = false;
    // A run has started and not yet been finished.
    bool running = false;
    std::int64_t changesBefore = 0;
    std::shared_ptr<const std::vector<QString>> columnNames;
    // What the current bindings point into (bound without a copy): the UTF-8 of every
    // text argument, back to back, and the blobs. Kept until the next bind, which
    // clears the bindings before it touches them.
    std::string boundText;
    std::vector<QByteArray> boundBlobs;

    ~StatementData()
    {
        if (handle)
            sqlite3_finalize(handle);
    }
};

} // namespace detail

namespace {

// Enough for every statement the code base writes; queries built with a varying
// number of placeholders (IN lists) must not grow it without end.
constexpr int kStatementCacheLimit = 128;

// A statement's buffer for its bound texts is kept for its next run up to this size; a
// larger one (a list of every clip's id, bound as one JSON text) goes when its run ends,
// or each connection's cached statement would hold megabytes until it next ran.
constexpr std::size_t kKeptBoundText = 64 * 1024;

// The system error behind a failure. SQLite takes errno when it sets the error, which
// may be after other calls of its own: a commit whose write-ahead log found the disk full
// rolls back first, and the error reads as a bare I/O error. A failed write leaves its
// errno on the file it wrote (the log or the database), so that one is asked then.
int failureErrno(sqlite3* db, int code)
{
    const int taken = sqlite3_system_errno(db);
    if (code != SQLITE_IOERR_WRITE || taken == ENOSPC || taken == EDQUOT || taken == EFBIG)
        return taken;
    const auto fileErrno = [](sqlite3_file* file) {
        int error = 0;
        if (!file || !file->pMethods || file->pMethods->xFileControl(file, SQLITE_FCNTL_LAST_ERRNO, &error) != SQLITE_OK)
            return 0;
        return error;
    };
    sqlite3_file* log = nullptr;
    sqlite3_file* database = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK)
        log = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &database) != SQLITE_OK)
        database = nullptr;
    for (const int error : {fileErrno(log), fileErrno(database)})
        if (error == ENOSPC || error == EDQUOT || error == EFBIG)
            return error;
    return taken;
}

bool isBlank(const char* text)
{
    for (; *text; ++text) {
        if (!std::isspace(static_cast<unsigned char>(*text)) && *text != ';')
            return false;
    }
    return true;
}

QString tableKey(const char* name)
{
    return QString::fromUtf8(name).toLower();
}

bool isInternalTable(const char* name)
{
    return std::strncmp(name, "sqlite_", 7) == 0;
}

// Appends the UTF-8 form of `text` (as QString::toUtf8 gives it) without room of its
// own: the caller has reserved three bytes per UTF-16 unit.
void appendUtf8(std::string& out, const QString& text)
{
    const char16_t* units = QStringView(text).utf16();
    const qsizetype size = text.size();
    const std::size_t start = out.size();
    // The ASCII run is narrowed straight into the reserved room, a block at a time (a
    // loop the compiler vectorises) rather than a byte pushed per unit.
    out.resize(start + static_cast<std::size_t>(size));
    char* to = out.data() + start;
    constexpr qsizetype block = 16;
    qsizetype i = 0;
    for (; i + block <= size; i += block) {
        char16_t any = 0;
        for (qsizetype k = 0; k < block; ++k)
            any |= units[i + k];
        if (any >= 0x80)
            break;
        for (qsizetype k = 0; k < block; ++k)
            to[i + k] = static_cast<char>(units[i + k]);
    }
    for (; i < size && units[i] < 0x80; ++i)
        to[i] = static_cast<char>(units[i]);
    if (i == size)
        return;
    out.resize(start + static_cast<std::size_t>(i));
    const QByteArray rest = QStringView(units + i, size - i).toUtf8();
    out.append(rest.constData(), static_cast<std::size_t>(rest.size()));
}

bool isPlainFile(const QString& path)
{
    return !path.isEmpty() && path != QStringLiteral(":memory:") && !path.startsWith(QStringLiteral("file:"));
}

// A statement inside a transaction keeps the old pages it changes in an undo log of its
// own, so that its failure undoes it alone. SQLite keeps that log in memory up to 64 KB;
// past it the log becomes a temporary file for the rest of the transaction, and every
// later statement writes its pages there, two system calls a page: one sync answer of
// 100,000 rows made 1.5 million of them (a row's upsert with its indexes and triggers
// logs about 30 KB; a page split or a group of rows more). The log now stays in memory up
// to 120 KB: SQLite takes the whole bound at once for each statement that logs a page, so
// it stays below the allocator's 128 KB threshold for a mapping of its own (1 MB mapped
// and unmapped per statement cost more than the file). A statement logging more still
// goes to a file. Process-wide, so set before SQLite starts (a no-op if it has).
constexpr int statementLogInMemoryBytes = 120 * 1024;

void configureSQLiteOnce()
{
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, statementLogInMemoryBytes);
        return true;
    }();
    (void)configured;
}

} // namespace

QString quotedIdentifier(QStringView name)
{
    if (name.contains(QChar(0)))
        throw std::invalid_argument("an SQL identifier cannot hold U+0000");
    QString quoted;
    quoted.reserve(name.size() + 2);
    quoted += QLatin1Char('"');
    for (QChar c : name) {
        if (c == QLatin1Char('"'))
            quoted += QLatin1Char('"');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

// MARK: Statement

Statement::Statement(Connection* connection, std::shared_ptr<detail::StatementData> data)
    : connection_(connection), data_(std::move(data))
{
}

Statement::Statement(Statement&& other) noexcept
    : connection_(other.connection_), data_(std::move(other.data_))
{
}

Statement::~Statement()
{
    if (!data_)
        return;
    finishRun();
    sqlite3_reset(data_->handle);
    sqlite3_clear_bindings(data_->handle);
    // Nothing points into what was bound any more.
    data_->boundBlobs.clear();
    if (data_->boundText.capacity() > kKeptBoundText)
        std::string().swap(data_->boundText);
    data_->inUse = false;
}

const QString& Statement::sql() const { return data_->sql; }
int Statement::parameterCount() const { return sqlite3_bind_parameter_count(data_->handle); }
int Statement::columnCount() const { return sqlite3_column_count(data_->handle); }

QString Statement::columnName(int index) const
{
    return QString::fromUtf8(sqlite3_column_name(data_->handle, index));
}

int Statement::columnIndex(QAnyStringView name) const
{
    const int count = columnCount();
    for (int i = 0; i < count; ++i) {
        if (QAnyStringView::compare(name, QAnyStringView(QUtf8StringView(sqlite3_column_name(data_->handle, i))),
                                    Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void Statement::finishRun()
{
    if (data_->running) {
        data_->running = false;
        connection_->statementDidRun(*data_, false);
    }
}

void Statement::reset()
{
    finishRun();
    sqlite3_reset(data_->handle);
}

void Statement::bind(const Arguments& arguments)
{
    reset();
    const int expected = parameterCount();
    if (static_cast<int>(arguments.size()) != expected) {
        sqlite3_clear_bindings(data_->handle);
        throw DatabaseError(SQLITE_MISUSE,
                            QStringLiteral("wrong number of arguments: the statement takes %1, %2 were given")
                                .arg(expected)
                                .arg(arguments.size()),
                            data_->sql);
    }
    // Every placeholder is bound again below, so the old bindings need no clearing
    // first; a failed bind clears them all (they may point into the buffer).
    //
    // Texts are written once into the statement's own buffer and bound in place, rather
    // than converted into a fresh array and copied again by SQLite for every argument.
    // The buffer gets its room before the first text is bound, so it never moves under
    // a binding.
    std::string& text = data_->boundText;
    text.clear();
    data_->boundBlobs.clear();
    std::size_t room = 0;
    for (const Value& value : arguments)
        if (value.type() == Value::Type::text)
            room += static_cast<std::size_t>(value.textValue().size()) * 3;
    if (text.capacity() < room)
        text.reserve(room);
    sqlite3_stmt* handle = data_->handle;
    for (int i = 0; i < expected; ++i) {
        const Value& value = arguments[i];
        int rc = SQLITE_OK;
        switch (value.type()) {
        case Value::Type::null:
            rc = sqlite3_bind_null(handle, i + 1);
            break;
        case Value::Type::integer:
            rc = sqlite3_bind_int64(handle, i + 1, value.integerValue());
            break;
        case Value::Type::real:
            rc = sqlite3_bind_double(handle, i + 1, value.realValue());
            break;
        case Value::Type::text: {
            const std::size_t start = text.size();
            appendUtf8(text, value.textValue());
            rc = sqlite3_bind_text64(handle, i + 1, text.data() + start, static_cast<sqlite3_uint64>(text.size() - start),
                                     SQLITE_STATIC, SQLITE_UTF8);
            break;
        }
        case Value::Type::blob: {
            const QByteArray& bytes = value.blobValue();
            // A null data pointer would bind NULL; an empty blob stays a blob.
            if (bytes.isEmpty()) {
                rc = sqlite3_bind_zeroblob(handle, i + 1, 0);
            } else {
                data_->boundBlobs.push_back(bytes); // shares the bytes: they stay put
                rc = sqlite3_bind_blob64(handle, i + 1, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                         SQLITE_STATIC);
            }
            break;
        }
        }
        if (rc != SQLITE_OK) {
            sqlite3_clear_bindings(handle);
            connection_->throwLastError(rc, data_->sql);
        }
    }
}

bool Statement::step()
{
    if (!data_->running) {
        data_->running = true;
        connection_->statementWillRun(*data_);
    }
    const int rc = sqlite3_step(data_->handle);
    if (rc == SQLITE_ROW)
        return true;
    data_->running = false;
    if (rc == SQLITE_DONE) {
        connection_->statementDidRun(*data_, true);
        return false;
    }
    connection_->statementDidRun(*data_, false);
    const QString message = QString::fromUtf8(sqlite3_errmsg(connection_->db_));
    const int systemErrno = failureErrno(connection_->db_, sqlite3_extended_errcode(connection_->db_));
    sqlite3_reset(data_->handle);
    throw DatabaseError(rc, message, data_->sql, systemErrno);
}

Value Statement::column(int index) const
{
    sqlite3_stmt* handle = data_->handle;
    switch (sqlite3_column_type(handle, index)) {
    case SQLITE_INTEGER:
        return Value::integer(sqlite3_column_int64(handle, index));
    case SQLITE_FLOAT:
        return Value::real(sqlite3_column_double(handle, index));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(handle, index));
        return Value::text(QString::fromUtf8(text, sqlite3_column_bytes(handle, index)));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(handle, index));
        const int size = sqlite3_column_bytes(handle, index);
        return Value::blob(size > 0 ? QByteArray(bytes, size) : QByteArray(""));
    }
    default:
        return Value();
    }
}

Row Statement::row() const
{
    const int count = columnCount();
    auto& names = data_->columnNames;
    // A statement compiled again after a schema change may have other columns.
    if (!names || static_cast<int>(names->size()) != count) {
        auto fresh = std::make_shared<std::vector<QString>>();
        fresh->reserve(count);
        for (int i = 0; i < count; ++i)
            fresh->push_back(columnName(i));
        names = std::move(fresh);
    }
    std::vector<Value> values;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.push_back(column(i));
    return Row(names, std::move(values));
}

void Statement::execute(const Arguments& arguments)
{
    bind(arguments);
    while (step()) {
    }
}

std::vector<Row> Statement::fetchAll(const Arguments& arguments)
{
    bind(arguments);
    std::vector<Row> rows;
    while (step())
        rows.push_back(row());
    return rows;
}

std::optional<Row> Statement::fetchOne(const Arguments& arguments)
{
    bind(arguments);
    if (!step())
        return std::nullopt;
    Row first = row();
    reset();
    return first;
}

// MARK: Connection

std::unique_ptr<Connection> Connection::open(const QString& path, const ConnectionOptions& options)
{
    configureSQLiteOnce();
    const QByteArray file = path.toUtf8();
    if (isPlainFile(path)) {
        // SQLite would create the file with 0644 less the umask; the library holds
        // private data, so the file is made here, readable by its owner only.
        const int fd = ::open(file.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
        else if (errno != EEXIST)
            throw DatabaseError(SQLITE_CANTOPEN,
                                QStringLiteral("cannot create the database file: %1")
                                    .arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db);
        throw DatabaseError(code, message);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, static_cast<int>(options.busyTimeout.count()));
    std::unique_ptr<Connection> connection(new Connection(db, path));
    sqlite3_set_authorizer(db, &Connection::authorize, connection.get());
    connection->execute(options.foreignKeysEnabled ? QStringLiteral("PRAGMA foreign_keys = ON")
                                                   : QStringLiteral("PRAGMA foreign_keys = OFF"));
    if (options.queryOnly)
        connection->execute(QStringLiteral("PRAGMA query_only = 1"));
    return connection;
}

Connection::Connection(sqlite3* db, QString path) : db_(db), path_(std::move(path)) {}

Connection::~Connection()
{
    // Finalize before closing; a cached statement never outlives its connection.
    cache_.clear();
    sqlite3_close_v2(db_);
}

void Connection::throwLastError(int code, const QString& sql) const
{
    throw DatabaseError(code, QString::fromUtf8(sqlite3_errmsg(db_)), sql,
                        failureErrno(db_, sqlite3_extended_errcode(db_)));
}

void Connection::throwDecoding(const Statement& statement, const DecodingError& error)
{
    throw DecodingError(QStringLiteral("%1 - in the result of `%2`")
                            .arg(QString::fromUtf8(error.what()), statement.sql())
                            .toStdString());
}

std::shared_ptr<detail::StatementData> Connection::compile(const char* text, std::size_t size, const QString& sql,
                                                           const char** tail)
{
    auto data = std::make_shared<detail::StatementData>();
    data->sql = sql;
    compiling_ = data.get();
    const int rc = sqlite3_prepare_v3(db_, text, static_cast<int>(size), SQLITE_PREPARE_PERSISTENT, &data->handle,
                                      tail);
    compiling_ = nullptr;
    if (rc != SQLITE_OK)
        throwLastError(rc, sql);
    return data;
}

Statement Connection::lease(std::shared_ptr<detail::StatementData> data)
{
    data->inUse = true;
    return Statement(this, std::move(data));
}

void Connection::remember(const QString& sql, const std::shared_ptr<detail::StatementData>& data)
{
    if (cache_.size() >= kStatementCacheLimit) {
        for (auto it = cache_.begin(); it != cache_.end();) {
            if (it.value()->inUse)
                ++it;
            else
                it = cache_.erase(it);
        }
    }
    cache_.insert(sql, data);
}

Statement Connection::prepare(const QString& sql)
{
    const auto found = cache_.constFind(sql);
    if (found != cache_.constEnd() && !found.value()->inUse)
        return lease(found.value());
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    auto data = compile(utf8.constData(), static_cast<std::size_t>(utf8.size()), sql, &tail);
    if (!data->handle)
        throw DatabaseError(SQLITE_MISUSE, QStringLiteral("the SQL holds no statement"), sql);
    if (tail && !isBlank(tail)) {
        // Only comments may follow the statement.
        sqlite3_stmt* next = nullptr;
        const int rc = sqlite3_prepare_v2(db_, tail, -1, &next, nullptr);
        sqlite3_finalize(next);
        if (rc != SQLITE_OK || next)
            throw DatabaseError(SQLITE_MISUSE, QStringLiteral("expected a single statement"), sql);
    }
    // A statement in use stays the cached one; this copy goes when its lease ends.
    if (found == cache_.constEnd())
        remember(sql, data);
    return lease(std::move(data));
}

void Connection::execute(const QString& sql, const Arguments& arguments)
{
    if (cache_.contains(sql)) {
        prepare(sql).execute(arguments);
        return;
    }
    const QByteArray utf8 = sql.toUtf8();
    const char* cursor = utf8.constData();
    const char* const end = cursor + utf8.size();
    const char* tail = nullptr;
    auto first = compile(cursor, static_cast<std::size_t>(end - cursor), sql, &tail);
    if (!first->handle)
        throw DatabaseError(SQLITE_MISUSE, QStringLiteral("the SQL holds no statement"), sql);
    if (!tail || isBlank(tail)) {
        remember(sql, first);
        lease(std::move(first)).execute(arguments);
        return;
    }
    // Several statements: each takes its share of the arguments, in order.
    std::size_t used = 0;
    auto data = std::move(first);
    for (;;) {
        Statement statement = lease(std::move(data));
        const auto count = static_cast<std::size_t>(statement.parameterCount());
        if (used + count > arguments.size())
            throw DatabaseError(SQLITE_MISUSE, QStringLiteral("too few arguments for the statements"), sql);
        statement.execute(Arguments(arguments.begin() + static_cast<std::ptrdiff_t>(used),
                                    arguments.begin() + static_cast<std::ptrdiff_t>(used + count)));
        used += count;
        cursor = tail;
        if (!cursor || cursor >= end)
            break;
        data = compile(cursor, static_cast<std::size_t>(end - cursor), sql, &tail);
        if (!data->handle)
            break; // only white space or comments were left
    }
    if (used != arguments.size())
        throw DatabaseError(SQLITE_MISUSE, QStringLiteral("too many arguments for the statements"), sql);
}

std::vector<Row> Connection::fetchAll(const QString& sql, const Arguments& arguments)
{
    return prepare(sql).fetchAll(arguments);
}

std::optional<Row> Connection::fetchOne(const QString& sql, const Arguments& arguments)
{
    return prepare(sql).fetchOne(arguments);
}

std::int64_t Connection::lastInsertedRowID() const { return sqlite3_last_insert_rowid(db_); }
std::int64_t Connection::changesCount() const { return sqlite3_changes64(db_); }

bool Connection::isInsideTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

void Connection::beginTransaction(TransactionKind kind)
{
    switch (kind) {
    case TransactionKind::deferred:
        execute(QStringLiteral("BEGIN DEFERRED TRANSACTION"));
        break;
    case TransactionKind::immediate:
        execute(QStringLiteral("BEGIN IMMEDIATE TRANSACTION"));
        break;
    case TransactionKind::exclusive:
        execute(QStringLiteral("BEGIN EXCLUSIVE TRANSACTION"));
        break;
    }
}

void Connection::commit() { execute(QStringLiteral("COMMIT TRANSACTION")); }
void Connection::rollback() { execute(QStringLiteral("ROLLBACK TRANSACTION")); }

void Connection::rollbackAfterFailure() noexcept
{
    // SQLite may have rolled back already (after SQLITE_FULL, SQLITE_IOERR, ...).
    if (!isInsideTransaction())
        return;
    try {
        rollback();
    } catch (...) {
        // The first failure is the one to report.
    }
}

void Connection::fileControl(int opcode, int value)
{
    const int rc = sqlite3_file_control(db_, "main", opcode, &value);
    if (rc != SQLITE_OK)
        throw DatabaseError(rc);
}

std::int64_t Connection::cachedPageBytes() const
{
    int current = 0;
    int highest = 0;
    if (sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_USED, &current, &highest, 0) != SQLITE_OK)
        return 0;
    return current;
}

void Connection::releaseCachedPagesBeyond(std::int64_t keptBytes)
{
    if (cachedPageBytes() > keptBytes)
        sqlite3_db_release_memory(db_);
}

bool Connection::tableExists(const QString& table)
{
    return fetchValue<bool>(QStringLiteral("SELECT EXISTS (SELECT 1 FROM sqlite_schema "
                                           "WHERE type = 'table' AND name = ? COLLATE NOCASE)"),
                            {table})
        .value_or(false);
}

std::vector<ColumnInfo> Connection::columns(const QString& table)
{
    return tableInfo(table).columns;
}

const Connection::TableInfo& Connection::tableInfo(const QString& table)
{
    if (!tableInfoTrusted_) {
        const int version = fetchValue<int>(QStringLiteral("PRAGMA schema_version")).value_or(0);
        if (version != tableInfoSchemaVersion_) {
            tableInfo_.clear();
            tableInfoSchemaVersion_ = version;
        }
        tableInfoTrusted_ = isInsideTransaction();
    }
    const QString key = table.toLower();
    if (auto found = tableInfo_.constFind(key); found != tableInfo_.constEnd())
        return found.value();
    std::vector<ColumnInfo> columns;
    auto statement = prepare(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk "
                                            "FROM pragma_table_info(?) ORDER BY cid"));
    statement.bind({table});
    while (statement.step()) {
        ColumnInfo column;
        column.name = statement.column(0).as<QString>();
        column.type = statement.column(1).as<QString>();
        column.notNull = statement.column(2).as<bool>();
        column.defaultValueSQL = statement.column(3).as<std::optional<QString>>();
        column.primaryKeyIndex = statement.column(4).as<int>();
        columns.push_back(std::move(column));
    }
    if (columns.empty())
        throw DatabaseError(SQLITE_ERROR, QStringLiteral("no such table: %1").arg(table));
    TableInfo info;
    std::vector<std::pair<int, QString>> parts;
    for (const auto& column : columns) {
        if (column.primaryKeyIndex > 0)
            parts.emplace_back(column.primaryKeyIndex, column.name);
    }
    std::sort(parts.begin(), parts.end());
    for (auto& part : parts)
        info.primaryKey.push_back(std::move(part.second));
    info.columns = std::move(columns);
    return *tableInfo_.insert(key, std::move(info));
}

std::vector<QString> Connection::primaryKey(const QString& table)
{
    return tableInfo(table).primaryKey;
}

QString Connection::tableSQL(const QString& table, QLatin1StringView purpose,
                                    const std::function<QString(const std::vector<QString>& primaryKey)>& make)
{
    // The entry is looked up again: making the text may have read other tables' info.
    if (const auto& info = tableInfo(table); const QString* found = findDerived(info, purpose))
        return *found;
    const QString text = make(tableInfo(table).primaryKey);
    auto& info = tableInfo_[table.toLower()];
    info.derivedSQL.emplace_back(QString(purpose), text);
    return text;
}

const QString* Connection::findDerived(const TableInfo& info, QLatin1StringView purpose)
{
    for (const auto& [name, text] : info.derivedSQL)
        if (name == purpose)
            return &text;
    return nullptr;
}

// MARK: What statements read and change

int Connection::authorize(void* context, int action, const char* first, const char* second, const char*,
                          const char*)
{
    auto* self = static_cast<Connection*>(context);
    detail::StatementData* statement = self->compiling_;
    if (!statement)
        return SQLITE_OK; // a statement compiled again by SQLite keeps what it had noted
    switch (action) {
    case SQLITE_READ:
        if (first && !isInternalTable(first))
            statement->readTables.insert(tableKey(first));
        break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        if (first && !isInternalTable(first))
            statement->writtenTables.insert(tableKey(first));
        break;
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
        statement->changesSchema = true;
        if (first)
            statement->writtenTables.insert(tableKey(first));
        break;
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        statement->controlsTransaction = true;
        break;
    case SQLITE_ALTER_TABLE:
        statement->changesSchema = true;
        if (second)
            statement->writtenTables.insert(tableKey(second));
        break;
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TEMP_VIEW:
        statement->changesSchema = true;
        break;
    default:
        break;
    }
    return SQLITE_OK;
}

void Connection::statementWillRun(detail::StatementData& statement)
{
    // Table info read inside a transaction stays good until the transaction ends or
    // this connection changes the schema: no other connection can change it meanwhile.
    if (statement.changesSchema || statement.controlsTransaction || !isInsideTransaction())
        tableInfoTrusted_ = false;
    if (readRegion_)
        readRegion_->unite(statement.readTables);
    if (trackingChanges_) {
        statement.changesBefore = sqlite3_total_changes64(db_);
        hookedInRun_.clear();
        lastTableHookedInRun_ = false;
    }
}

void Connection::statementDidRun(detail::StatementData& statement, bool succeeded)
{
    if (!trackingChanges_ || statement.writtenTables.isEmpty())
        return;
    // The update hook sees each changed row of an ordinary table. The tables the
    // statement was compiled to write also count once it changed anything: that covers
    // what the hook does not see (tables without rowid, a DELETE that empties a table
    // at once) and schema changes; their rows are not named.
    if (!statement.changesSchema && sqlite3_total_changes64(db_) == statement.changesBefore)
        return;
    if (!isInsideTransaction() && !succeeded)
        return;
    // Outside a transaction the statement's own has committed already.
    CommittedChanges& changes = isInsideTransaction() ? pendingChanges_ : committedChanges_;
    for (const QString& table : statement.writtenTables)
        if (statement.changesSchema || !hookedInRun_.contains(table))
            changes.noteTable(table);
}

void Connection::forgetPendingChanges()
{
    pendingChanges_ = {};
    ++transactionSerial_; // what the hook cached belongs to the transaction that ended
}

void Connection::noteChangedRow(int operation, const char* table, std::int64_t rowid)
{
    // The hook gets the schema's own name pointer, so the last one is worth keeping, and
    // a table whose rows stopped being named in this transaction needs nothing more.
    if (table != lastChangedTable_) {
        lastChangedTable_ = table;
        lastChangedTableName_ = tableKey(table);
        lastTableUnnamedIn_ = 0;
        lastTableHookedInRun_ = false;
    }
    if (!lastTableHookedInRun_) {
        hookedInRun_.insert(lastChangedTableName_);
        lastTableHookedInRun_ = true;
    }
    if (lastTableUnnamedIn_ == transactionSerial_)
        return;
    const RowChangeKind kind = operation == SQLITE_INSERT   ? RowChangeKind::inserted
                               : operation == SQLITE_DELETE ? RowChangeKind::deleted
                                                            : RowChangeKind::updated;
    // Outside a transaction too: the commit hook moves them on as the statement's own
    // transaction commits.
    pendingChanges_.noteRow(lastChangedTableName_, rowid, kind);
    if (!pendingChanges_.rows(lastChangedTableName_))
        lastTableUnnamedIn_ = transactionSerial_;
}

namespace detail {

void ConnectionTracking::startTrackingChanges(Connection& connection)
{
    connection.trackingChanges_ = true;
    sqlite3_update_hook(
        connection.db_,
        [](void* context, int operation, const char*, const char* table, sqlite3_int64 rowid) {
            static_cast<Connection*>(context)->noteChangedRow(operation, table, rowid);
        },
        &connection);
    sqlite3_commit_hook(
        connection.db_,
        [](void* context) {
            auto* self = static_cast<Connection*>(context);
            self->committedChanges_.merge(self->pendingChanges_);
            self->forgetPendingChanges();
            return 0;
        },
        &connection);
    sqlite3_rollback_hook(
        connection.db_, [](void* context) { static_cast<Connection*>(context)->forgetPendingChanges(); },
        &connection);
}

CommittedChanges ConnectionTracking::takeCommittedChanges(Connection& connection)
{
    return std::exchange(connection.committedChanges_, {});
}

void ConnectionTracking::setReadRegion(Connection& connection, QSet<QString>* region)
{
    connection.readRegion_ = region;
}

} // namespace detail

} // namespace sql

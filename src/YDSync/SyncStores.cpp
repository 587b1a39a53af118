#include "YDSync/SyncStores.h"

#include "YDSync/SyncDomain.h"
#include "platform/json/Json.h"

#include <QHash>
#include <QStringList>

#include <limits>
#include <string>

namespace YDSync {

namespace {

const QString& selectCursorSQL()
{
    static const QString sql = QStringLiteral("SELECT value FROM ydSyncCursor WHERE name = ?");
    return sql;
}

const QString& setCursorSQL()
{
    static const QString sql = QStringLiteral("INSERT INTO ydSyncCursor (name, value) VALUES (?, ?)\n"
                                              "ON CONFLICT(name) DO UPDATE SET value = excluded.value");
    return sql;
}

const QString feedName = QStringLiteral("feed");
const QString floorName = QStringLiteral("floor");
const QString sequenceName = QStringLiteral("sequence");

} // namespace

// MARK: Cursors

namespace SyncCursorStore {

std::int64_t feedCursor(sql::Connection& db)
{
    return db.fetchValue<std::int64_t>(selectCursorSQL(), {feedName}).value_or(0);
}

std::optional<std::int64_t> floor(sql::Connection& db)
{
    return db.fetchValue<std::int64_t>(selectCursorSQL(), {floorName});
}

void reset(std::int64_t feed, std::int64_t floor, sql::Connection& db)
{
    db.execute(setCursorSQL(), {feedName, feed});
    db.execute(setCursorSQL(), {floorName, floor});
}

void advance(const QString& name, std::int64_t value, sql::Connection& db)
{
    db.execute(QStringLiteral("INSERT INTO ydSyncCursor (name, value) VALUES (?, ?)\n"
                              "ON CONFLICT(name) DO UPDATE SET value = excluded.value\n"
                              "WHERE excluded.value > ydSyncCursor.value"),
               {name, value});
}

std::int64_t nextSequence(sql::Connection& db)
{
    db.execute(QStringLiteral("INSERT INTO ydSyncCursor (name, value) VALUES (?, 1)\n"
                              "ON CONFLICT(name) DO UPDATE SET value = value + 1"),
               {sequenceName});
    return db.fetchValue<std::int64_t>(selectCursorSQL(), {sequenceName}).value_or(1);
}

} // namespace SyncCursorStore

// MARK: Documents

namespace SyncDocumentStore {

std::optional<std::int64_t> version(const QString& kind, const QString& key, sql::Connection& db)
{
    return db.fetchValue<std::int64_t>(QStringLiteral("SELECT version FROM ydSyncDocument WHERE kind = ? AND key = ?"),
                                       {kind, key});
}

void record(const QString& kind, const QString& key, std::int64_t version, sql::Connection& db)
{
    db.execute(QStringLiteral("INSERT INTO ydSyncDocument (kind, key, version) VALUES (?, ?, ?)\n"
                              "ON CONFLICT(kind, key) DO UPDATE SET version = excluded.version\n"
                              "WHERE excluded.version > ydSyncDocument.version"),
               {kind, key, version});
}

} // namespace SyncDocumentStore

// MARK: Feed

namespace SyncFeedStore {

std::optional<QString> feed(sql::Connection& db)
{
    return db.fetchValue<QString>(QStringLiteral("SELECT feed FROM ydSyncFeed WHERE id = 1"));
}

void adopt(const QString& feed, sql::Connection& db)
{
    db.execute(QStringLiteral("INSERT INTO ydSyncFeed (id, feed) VALUES (1, ?) ON CONFLICT(id) DO NOTHING"), {feed});
}

} // namespace SyncFeedStore

// MARK: Server domains

namespace SyncServerDomainStore {

QSet<QString> names(sql::Connection& db)
{
    QSet<QString> result;
    for (const auto& name : db.fetchValues<QString>(QStringLiteral("SELECT name FROM ydSyncServerDomain")))
        result.insert(name);
    return result;
}

void replace(const std::vector<QString>& names, sql::Connection& db)
{
    // Every answer names the domains, nearly always as before: the same set is left as
    // it stands rather than written again.
    const QSet<QString> wanted(names.begin(), names.end());
    if (SyncServerDomainStore::names(db) == wanted)
        return;
    db.execute(QStringLiteral("DELETE FROM ydSyncServerDomain"));
    QSet<QString> inserted;
    for (const auto& name : names) {
        if (inserted.contains(name))
            continue;
        inserted.insert(name);
        db.execute(QStringLiteral("INSERT INTO ydSyncServerDomain (name) VALUES (?)"), {name});
    }
}

} // namespace SyncServerDomainStore

// MARK: Server rows

namespace SyncServerRows {

namespace {

const QString& storeSQL()
{
    static const QString sql = QStringLiteral("INSERT INTO ydSyncServerRow (domain, id, version, payload) VALUES (?, ?, ?, ?)\n"
                                              "ON CONFLICT(domain, id) DO UPDATE SET\n"
                                              "  version = excluded.version,\n"
                                              "  payload = excluded.payload\n"
                                              "WHERE excluded.version >= ydSyncServerRow.version");
    return sql;
}

// How many rows one statement of a page store takes. Few enough that the pages one
// statement changes stay within the connection's in-memory statement log (sql's
// Connection.cpp): the service's ids are random, so each row of a group lands on a
// leaf of its own in the key's index, and 16 or more such rows with their splits
// outgrew it, putting the log and every later statement of the answer in a file.
constexpr std::size_t storeGroupSize = 8;

// storeSQL() with storeGroupSize rows of VALUES.
const QString& groupStoreSQL()
{
    static const QString sql = [] {
        const QString one = QStringLiteral("(?, ?, ?, ?)");
        QStringList values;
        for (std::size_t i = 0; i < storeGroupSize; ++i)
            values.append(one);
        QString text = storeSQL();
        return text.replace(one, values.join(QStringLiteral(", ")));
    }();
    return sql;
}

} // namespace

QByteArray payload(const SyncRow& row)
{
    // The keys are literals that need no escaping, so they go in as they stand; the
    // values go through the one text writer (a writer with no open container adds no
    // separators). The key order is that of SyncRow::coding().
    thread_local std::string text;
    text.clear();
    json::TextWriter writer(text);
    text.append(R"({"domain":)");
    writer.string(row.domain);
    text.append(R"(,"id":)");
    writer.string(row.id);
    text.append(R"(,"version":)");
    writer.integer(row.version);
    text.append(row.deleted ? R"(,"deleted":true)" : R"(,"deleted":false)");
    if (row.fields) {
        text.append(R"(,"fields":)");
        row.fields->writeTo(writer, json::Numbers::integers);
    }
    text.push_back('}');
    QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    // A huge row's room is not kept for the rest of the thread's life.
    if (text.capacity() > 1024 * 1024)
        std::string().swap(text);
    return bytes;
}

void store(const SyncRow& row, sql::Connection& db)
{
    db.execute(storeSQL(), {row.domain, row.id, row.version, payload(row)});
}

void store(const std::vector<SyncRow>& rows, sql::Connection& db)
{
    std::vector<const SyncRow*> all;
    all.reserve(rows.size());
    for (const SyncRow& row : rows)
        all.push_back(&row);
    store(all, db);
}

void store(const std::vector<const SyncRow*>& rows, sql::Connection& db)
{
    // Full groups go through one statement of many VALUES: SQLite takes them in order,
    // each under the same conflict rule, so a group ends exactly as its rows stored one
    // by one would, while a statement's own cost (reset, opening and closing its
    // cursors) is paid once a group instead of once a row. The rest go one by one.
    const std::size_t grouped = rows.size() - rows.size() % storeGroupSize;
    if (grouped > 0) {
        auto statement = db.prepare(groupStoreSQL());
        sql::Arguments arguments;
        arguments.reserve(4 * storeGroupSize);
        for (std::size_t start = 0; start < grouped; start += storeGroupSize) {
            arguments.clear();
            for (std::size_t i = start; i < start + storeGroupSize; ++i) {
                const SyncRow& row = *rows[i];
                arguments.emplace_back(row.domain);
                arguments.emplace_back(row.id);
                arguments.emplace_back(row.version);
                arguments.emplace_back(payload(row));
            }
            statement.execute(arguments);
        }
    }
    if (grouped == rows.size())
        return;
    auto statement = db.prepare(storeSQL());
    for (std::size_t i = grouped; i < rows.size(); ++i) {
        const SyncRow& row = *rows[i];
        statement.execute({row.domain, row.id, row.version, payload(row)});
    }
}

void remove(const QString& domain, const QString& id, sql::Connection& db)
{
    db.execute(QStringLiteral("DELETE FROM ydSyncServerRow WHERE domain = ? AND id = ?"), {domain, id});
}

void removeAll(sql::Connection& db)
{
    db.execute(QStringLiteral("DELETE FROM ydSyncServerRow"));
}

std::optional<SyncRow> row(const QString& domain, const QString& id, sql::Connection& db)
{
    const auto payload =
        db.fetchValue<QByteArray>(QStringLiteral("SELECT payload FROM ydSyncServerRow WHERE domain = ? AND id = ?"),
                                  {domain, id});
    if (!payload)
        return std::nullopt;
    try {
        return decodeJSON<SyncRow>(*payload);
    } catch (const json::DecodingError&) {
        return std::nullopt; // a copy that no longer reads is as good as none
    }
}

} // namespace SyncServerRows

// MARK: Unreadable rows and readers

namespace SyncUnreadableRows {

void record(const QString& domain, const QString& id, std::int64_t version, sql::Connection& db)
{
    db.execute(QStringLiteral("INSERT INTO ydSyncUnreadableRow (domain, id, version) VALUES (?, ?, ?)\n"
                              "ON CONFLICT(domain, id) DO UPDATE SET version = MIN(version, excluded.version)"),
               {domain, id, version});
}

std::int64_t count(sql::Connection& db)
{
    return db.fetchValue<std::int64_t>(QStringLiteral("SELECT COUNT(*) FROM ydSyncUnreadableRow")).value_or(0);
}

void removeAll(sql::Connection& db)
{
    db.execute(QStringLiteral("DELETE FROM ydSyncUnreadableRow"));
}

void reconcileReaders(const std::vector<std::shared_ptr<const SyncDomain>>& domains, sql::Connection& db)
{
    const QString rewind = QStringLiteral("UPDATE ydSyncCursor SET value = ? WHERE name = ? AND value > ?");
    for (const auto& domain : domains) {
        const QString name = domain->name();
        const std::int64_t readerVersion = domain->readerVersion();
        const auto stored = db.fetchValue<std::int64_t>(
            QStringLiteral("SELECT readerVersion FROM ydSyncReader WHERE domain = ?"), {name});
        if (!stored) {
            db.execute(rewind, {0, feedName, 0});
        } else if (*stored < readerVersion) {
            const auto lowest = db.fetchValue<std::int64_t>(
                QStringLiteral("SELECT MIN(version) FROM ydSyncUnreadableRow WHERE domain = ?"), {name});
            if (lowest) {
                const std::int64_t target = std::max<std::int64_t>(*lowest - 1, 0);
                db.execute(rewind, {target, feedName, target});
            }
        }
        if (!stored || *stored != readerVersion) {
            db.execute(QStringLiteral("DELETE FROM ydSyncUnreadableRow WHERE domain = ?"), {name});
            db.execute(QStringLiteral("INSERT INTO ydSyncReader (domain, readerVersion) VALUES (?, ?)\n"
                                      "ON CONFLICT(domain) DO UPDATE SET readerVersion = excluded.readerVersion"),
                       {name, readerVersion});
        }
    }
}

} // namespace SyncUnreadableRows

// MARK: Pending ages

namespace SyncPendingAges {

namespace {

// A pending change by domain and row id.
struct PendingRow {
    QString domain;
    QString id;
    friend bool operator==(const PendingRow&, const PendingRow&) = default;
};

size_t qHash(const PendingRow& row, size_t seed = 0)
{
    return qHashMulti(seed, row.domain, row.id);
}

double secondsSince1970(const QDateTime& date)
{
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

SyncBacklog backlog(const std::vector<std::shared_ptr<const SyncDomain>>& domains, sql::Connection& db,
                    const QDateTime& now)
{
    QSet<PendingRow> current;
    for (const auto& domain : domains) {
        const QString name = domain->name();
        for (const auto& change : domain->pendingChanges(db, std::numeric_limits<std::int64_t>::max()))
            current.insert(PendingRow{name, change.id});
    }
    QHash<PendingRow, double> existing;
    for (const auto& row : db.fetchAll(QStringLiteral("SELECT domain, id, since FROM ydSyncPendingSince")))
        existing.insert(PendingRow{row.get<QString>(0), row.get<QString>(1)}, row.get<double>(2));

    const double nowSeconds = secondsSince1970(now);
    for (auto it = existing.cbegin(); it != existing.cend(); ++it) {
        if (!current.contains(it.key()))
            db.execute(QStringLiteral("DELETE FROM ydSyncPendingSince WHERE domain = ? AND id = ?"),
                       {it.key().domain, it.key().id});
    }
    std::optional<double> oldest;
    for (const auto& row : current) {
        double since = nowSeconds;
        if (const auto found = existing.constFind(row); found != existing.cend())
            since = found.value();
        else
            db.execute(QStringLiteral("INSERT INTO ydSyncPendingSince (domain, id, since) VALUES (?, ?, ?)"),
                       {row.domain, row.id, nowSeconds});
        if (!oldest || since < *oldest)
            oldest = since;
    }

    SyncBacklog result;
    result.pendingEdits = current.size();
    if (oldest)
        result.oldestPendingAge = std::chrono::duration<double>(std::max(nowSeconds - *oldest, 0.0));
    result.unreadableRows = SyncUnreadableRows::count(db);
    return result;
}

} // namespace SyncPendingAges

} // namespace YDSync

/*
 * Registers the migrations for the engine's tables and keeps one edit order shared by the synced
 * tables. Triggers on a synced table enter its pendingMutationId marks into ydSyncEditOrder and
 * take them out when the mark changes or the row is deleted. positions() reads that order back,
 * and merge() uses it to interleave the changes of several domains into one list. The migrations
 * must have run before installTriggers(), which writes to ydSyncEditOrder at once.
 */
#include "YDSync/SyncSchema.h"

#include <limits>

namespace YDSync {

namespace SyncSchema {

// The statements are plain CREATE TABLE without IF NOT EXISTS, so a step run against a database
// that already has its table fails instead of passing silently.
void migrate(sql::Migrator& migrator)
{
    migrator.registerMigration(QStringLiteral("ydsync-v1"), [](sql::Connection& db) {
        db.execute(QStringLiteral("CREATE TABLE ydSyncCursor (\n"
                                  "  name TEXT NOT NULL PRIMARY KEY,\n"
                                  "  value INTEGER NOT NULL\n"
                                  ")"));
    });
    migrator.registerMigration(QStringLiteral("ydsync-v2"), [](sql::Connection& db) {
        db.execute(QStringLiteral("CREATE TABLE ydSyncDocument (\n"
                                  "  kind TEXT NOT NULL,\n"
                                  "  key TEXT NOT NULL,\n"
                                  "  version INTEGER NOT NULL,\n"
                                  "  PRIMARY KEY (kind, key)\n"
                                  ")"));
    });
    migrator.registerMigration(QStringLiteral("ydsync-v3"), [](sql::Connection& db) {
        db.execute(QStringLiteral("CREATE TABLE ydSyncReader (\n"
                                  "  domain TEXT NOT NULL PRIMARY KEY,\n"
                                  "  readerVersion INTEGER NOT NULL\n"
                                  ")"));
        db.execute(QStringLiteral("CREATE TABLE ydSyncUnreadableRow (\n"
                                  "  domain TEXT NOT NULL,\n"
                                  "  id TEXT NOT NULL,\n"
                                  "  version INTEGER NOT NULL,\n"
                                  "  PRIMARY KEY (domain, id)\n"
                                  ")"));
    });
    migrator.registerMigration(QStringLiteral("ydsync-v4"), [](sql::Connection& db) {
        // The CHECK admits no id but 1, so the table holds at most one row.
        db.execute(QStringLiteral("CREATE TABLE ydSyncFeed (\n"
                                  "  id INTEGER PRIMARY KEY CHECK (id = 1),\n"
                                  "  feed TEXT NOT NULL\n"
                                  ")"));
    });
    migrator.registerMigration(QStringLiteral("ydsync-v5"), [](sql::Connection& db) {
        db.execute(QStringLiteral("CREATE TABLE ydSyncServerDomain (\n"
                                  "  name TEXT NOT NULL PRIMARY KEY\n"
                                  ")"));
    });
    migrator.registerMigration(QStringLiteral("ydsync-v6"), [](sql::Connection& db) {
        db.execute(QStringLiteral("CREATE TABLE ydSyncServerRow (\n"
                                  "  domain TEXT NOT NULL,\n"
                                  "  id TEXT NOT NULL,\n"
                                  "  version INTEGER NOT NULL,\n"
                                  "  payload BLOB NOT NULL,\n"
                                  "  PRIMARY KEY (domain, id)\n"
                                  ")"));
    });
    migrator.registerMigration(QStringLiteral("ydsync-v7"), [](sql::Connection& db) {
        db.execute(QStringLiteral("CREATE TABLE ydSyncPendingSince (\n"
                                  "  domain TEXT NOT NULL,\n"
                                  "  id TEXT NOT NULL,\n"
                                  "  since DOUBLE NOT NULL,\n"
                                  "  PRIMARY KEY (domain, id)\n"
                                  ")"));
    });
    migrator.registerMigration(QStringLiteral("ydsync-v8"), [](sql::Connection& db) {
        // AUTOINCREMENT keeps SQLite from reusing positions. Without it, deleting the newest of
        // positions 5, 6 and 7 would let the next edit take 7 again. UNIQUE is what lets INSERT OR
        // IGNORE leave a mutation at its first position.
        db.execute(QStringLiteral("CREATE TABLE ydSyncEditOrder (\n"
                                  "  position INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                  "  mutationId BLOB NOT NULL UNIQUE\n"
                                  ")"));
    });
}

} // namespace SyncSchema

namespace SyncEditOrder {

namespace {

// The name in double quotes. Table names come from the application's own migrations.
QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

void installTriggers(const QString& table, sql::Connection& db)
{
    // The update trigger compares with IS NOT because either mark may be NULL, and a comparison
    // with <> would then not fire. Changing mark A to B removes A and appends B at the end, A to
    // NULL only removes A, and NULL to B only appends B. Writing the same mark again leaves its
    // position alone.
    const QString triggers =
        QStringLiteral("CREATE TRIGGER ") + quoted(QStringLiteral("ydSyncEditOrderInsert_") + table) +
        QStringLiteral("\nAFTER INSERT ON ") + quoted(table) +
        QStringLiteral("\nWHEN NEW.pendingMutationId IS NOT NULL\nBEGIN\n"
                       "  INSERT OR IGNORE INTO ydSyncEditOrder (mutationId)\n"
                       "  VALUES (NEW.pendingMutationId);\nEND;\n\nCREATE TRIGGER ") +
        quoted(QStringLiteral("ydSyncEditOrderUpdate_") + table) + QStringLiteral("\nAFTER UPDATE OF pendingMutationId ON ") +
        quoted(table) +
        QStringLiteral("\nWHEN NEW.pendingMutationId IS NOT OLD.pendingMutationId\nBEGIN\n"
                       "  DELETE FROM ydSyncEditOrder\n"
                       "  WHERE mutationId = OLD.pendingMutationId;\n\n"
                       "  INSERT OR IGNORE INTO ydSyncEditOrder (mutationId)\n"
                       "  SELECT NEW.pendingMutationId\n"
                       "  WHERE NEW.pendingMutationId IS NOT NULL;\nEND;\n\nCREATE TRIGGER ") +
        quoted(QStringLiteral("ydSyncEditOrderDelete_") + table) + QStringLiteral("\nAFTER DELETE ON ") + quoted(table) +
        QStringLiteral("\nWHEN OLD.pendingMutationId IS NOT NULL\nBEGIN\n"
                       "  DELETE FROM ydSyncEditOrder\n"
                       "  WHERE mutationId = OLD.pendingMutationId;\nEND;");
    db.execute(triggers);
    // Marks set before the triggers existed are entered here, and those already in the order are
    // skipped. holdsNoPendingRow() depends on this step: without it, an empty order could coexist
    // with older pending rows.
    db.execute(QStringLiteral("INSERT OR IGNORE INTO ydSyncEditOrder (mutationId)\nSELECT pendingMutationId\nFROM ") +
               quoted(table) + QStringLiteral("\nWHERE pendingMutationId IS NOT NULL\nORDER BY rowid"));
}

// The subquery's bare pendingMutationId is no column of ydSyncEditOrder, so SQLite takes it from
// the enclosing query. That query must have exactly one column of this name in scope.
const QString& positionSQL()
{
    static const QString sql = QStringLiteral(
        "(SELECT position FROM ydSyncEditOrder WHERE ydSyncEditOrder.mutationId = pendingMutationId)");
    return sql;
}

QHash<QUuid, std::int64_t> positions(sql::Connection& db)
{
    QHash<QUuid, std::int64_t> result;
    auto statement = db.prepare(QStringLiteral("SELECT mutationId, position FROM ydSyncEditOrder"));
    statement.bind({});
    while (statement.step())
        result.insert(statement.column(0).as<QUuid>(), statement.column(1).as<std::int64_t>());
    return result;
}

bool holdsNoPendingRow(const QString& table, sql::Connection& db)
{
    // The query for the empty order stands for tables with the insert and update
    // triggers (the ones that enter marks; installTriggers creates the three and fills
    // the order with the table's marks in one go), and is kept until the schema changes.
    const QString query = db.tableSQL(table, QLatin1StringView("ydSyncNoPendingRow"), [&](const std::vector<QString>&) {
        const auto triggers = db.fetchValue<std::int64_t>(
            QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = ? AND name IN (?, ?)"),
            {table, QStringLiteral("ydSyncEditOrderInsert_") + table, QStringLiteral("ydSyncEditOrderUpdate_") + table});
        // With one trigger or none the text stays empty and the function answers false. What is
        // kept is the SQL text, not its result, so the order itself is looked up on each call.
        return triggers.value_or(0) == 2 ? QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM ydSyncEditOrder)") : QString();
    });
    return !query.isEmpty() && db.fetchValue<bool>(query).value_or(false);
}

// Merges with one cursor per domain: each round compares only the domains' next changes and takes
// the one with the lowest position. A domain's own order therefore wins over positions inside it.
// With positions 4, 2 in the first domain and 3 in the second, the result is 3, 4, 2.
std::vector<SyncChange> merge(const std::vector<DomainChanges>& pairs, const QHash<QUuid, std::int64_t>& positions,
                              std::int64_t limit)
{
    std::vector<SyncChange> result;
    // The limit is otherwise tested only after an append, so a limit of 0 would still return one
    // change.
    if (limit < 1)
        return result;
    std::vector<std::size_t> cursors(pairs.size(), 0);
    for (;;) {
        std::optional<std::size_t> candidate;
        std::int64_t candidateKey = 0;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            if (cursors[i] >= pairs[i].changes.size())
                continue;
            const auto& change = pairs[i].changes[cursors[i]];
            const std::int64_t key = positions.value(change.mutationId, std::numeric_limits<std::int64_t>::min());
            // The strict comparison leaves a tie with the earlier domain. This matters for changes
            // without a position, which share the lowest possible key.
            if (!candidate || key < candidateKey) {
                candidate = i;
                candidateKey = key;
            }
        }
        if (!candidate)
            return result;
        const auto& pair = pairs[*candidate];
        // Ends the whole merge instead of skipping the full domain, so no later edit overtakes an
        // earlier one left behind. With a maximum of 1 for A and the order A1, B2, A3, B4, the
        // result is A1, B2. A maximum of 0 ends the merge at that domain's first turn.
        if (static_cast<std::int64_t>(cursors[*candidate]) >= pair.maximumChangesPerRequest)
            return result;
        result.push_back(pair.changes[cursors[*candidate]]);
        ++cursors[*candidate];
        if (static_cast<std::int64_t>(result.size()) >= limit)
            return result;
    }
}

} // namespace SyncEditOrder

} // namespace YDSync

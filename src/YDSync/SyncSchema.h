#pragma once
// The engine's bookkeeping tables (all named "ydSync..."), the migrations that create
// them, and the edit order: a table plus three triggers per synced application table
// that record, in the order the user made them, the local edits still to be sent.

#include "YDSync/SyncWire.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Migrator.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <vector>

namespace YDSync {

namespace SyncSchema {

// Registers "ydsync-v1" to "ydsync-v8", in order, without running them. Register them
// before the application's own migrations.
void migrate(sql::Migrator& migrator);

} // namespace SyncSchema

namespace SyncEditOrder {

// Creates the insert, update and delete triggers of `table` (a synced table with a
// `pendingMutationId` column) and appends the edits already pending in it, in rowid
// order. Call it from a migration; a second call for one table fails (the triggers
// exist).
void installTriggers(const QString& table, sql::Connection& db);

// The edit position of the row in whose query it stands (NULL without an entry).
const QString& positionSQL();

// Every pending mutation id with its position.
QHash<QUuid, std::int64_t> positions(sql::Connection& db);

// True when `table` can hold no pending row: its triggers are installed and the edit
// order is empty. Every pending mark set on a table with the triggers enters the order
// (and leaves it only with the mark), so an empty order answers for the whole table
// without scanning it; false says nothing.
bool holdsNoPendingRow(const QString& table, sql::Connection& db);

// One served domain's input to the merge: its pending changes in its own order and
// its per-request maximum.
struct DomainChanges {
    std::vector<SyncChange> changes;
    std::int64_t maximumChangesPerRequest = 0;
};

// The changes of all domains in edit order (changes without a position first; equal
// keys keep the domains' order), at most `limit`, stopping where the next change
// belongs to a domain that has reached its maximum.
std::vector<SyncChange> merge(const std::vector<DomainChanges>& pairs, const QHash<QUuid, std::int64_t>& positions,
                              std::int64_t limit);

} // namespace SyncEditOrder

} // namespace YDSync

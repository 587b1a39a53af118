#pragma once
// Domains: every kind of synced data answers the engine's questions about one wire
// domain through SyncDomain. Tables of locally edited rows derive from
// SyncRowDomain<LocalRow>, which supplies the shared behaviour: pending changes in edit
// order, acknowledgements, server rows, setting a change aside.
//
// The engine calls domains only inside the database accesses it opens, on the pool's
// threads, never on the main thread: a domain keeps no state of its own, or guards it.

#include "YDSync/SyncSchema.h"
#include "YDSync/SyncStores.h"
#include "YDSync/SyncWire.h"
#include "platform/sql/Record.h"

#include <QString>
#include <QUuid>

#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace YDSync {

class SyncDomain {
public:
    virtual ~SyncDomain() = default;

    // The wire name ("clip").
    virtual QString name() const = 0;
    // The version of the code that reads this domain's rows.
    virtual std::int64_t readerVersion() const = 0;
    // At most this many of the domain's changes go into one request; the largest
    // integer when there is no such limit.
    virtual std::int64_t maximumChangesPerRequest() const = 0;
    // The changes not yet acknowledged, in edit order, at most `limit`. Inside a read.
    virtual std::vector<SyncChange> pendingChanges(sql::Connection& db, std::int64_t limit) const = 0;
    // The domain's share of one answer, inside the answer's write transaction.
    virtual void apply(const SyncDomainResult& result, sql::Connection& db) const = 0;
    // The engine gives the change up for good: the domain stops offering it. Inside a
    // write.
    virtual void setAside(const SyncChange& change, sql::Connection& db) const = 0;
    // Row ids whose server copies the engine may forget once the service names a new
    // horizon.
    virtual std::vector<QString> serverRowsToForget(const QString& horizon, sql::Connection& db) const = 0;
    // The service asked for a reset; before the engine empties its mirror.
    virtual void reset(sql::Connection& db) const = 0;
    // Whether the engine may keep the service's copy of `row`, one of this domain's, in
    // its mirror, and in what form: a domain cuts a text it only shows (a name) to its
    // column's bound in `row` itself, so that the copy, and what `apply` then sees, hold
    // it as the table does. False for a row the domain refuses whatever the database
    // holds (text longer than its columns take, where cutting it would corrupt it):
    // nothing of it is written, and `apply` still sees it. What it read of the row it may
    // leave in `row.screened` for its `apply`. Touches no database; on any thread.
    virtual bool keepsServerCopy(SyncRow&) const { return true; }
};

using SyncDomains = std::vector<std::shared_ptr<const SyncDomain>>;

// A local row record of a row domain: a record of the database toolkit with the wire
// id, the server version it is known to match, and the pending mutation (also the
// name of its column, which the edit-order triggers watch).
template <class R>
concept SyncedRowRecord = sql::Record<R> && requires(R row) {
    { row.id } -> std::convertible_to<QString>;
    { row.version } -> std::convertible_to<std::int64_t>;
    { row.pendingMutationId } -> std::convertible_to<std::optional<QUuid>>;
};

template <SyncedRowRecord Row>
class SyncRowDomain : public SyncDomain {
public:
    using LocalRow = Row;

    // The local row whose wire id is `id`.
    virtual std::optional<LocalRow> localRow(const QString& id, sql::Connection& db) const = 0;
    // The wire change that carries this pending row.
    virtual SyncChange change(const LocalRow& row, const QUuid& mutationId) const = 0;
    // Applies one server row to the local table; false when it was not applied (a row
    // whose fields cannot be read is recorded with SyncUnreadableRows::record).
    virtual bool applyRow(const SyncRow& row, sql::Connection& db) const = 0;

    std::vector<SyncChange> pendingChanges(sql::Connection& db, std::int64_t limit) const override
    {
        // The mark has no index: skip the scan of the whole table when the edit order
        // shows there is nothing to find.
        if (SyncEditOrder::holdsNoPendingRow(sql::tableName<LocalRow>(), db))
            return {};
        const auto rows = sql::fetchAll(
            db, sql::Query<LocalRow>()
                    .filter(sql::Column(QStringLiteral("pendingMutationId")).isNotNull())
                    .order(sql::Ordering::literal(SyncEditOrder::positionSQL() + QStringLiteral(" ASC")),
                           sql::Column::rowID().asc())
                    .limit(limit));
        std::vector<SyncChange> changes;
        changes.reserve(rows.size());
        for (const auto& row : rows) {
            if (!row.pendingMutationId)
                continue;
            changes.push_back(change(row, *row.pendingMutationId));
        }
        return changes;
    }

    void setAside(const SyncChange& change, sql::Connection& db) const override { setAsideRow(change, db); }

    // The local row with this id while it still carries exactly this mutation.
    std::optional<LocalRow> pendingRecord(const QString& id, const QUuid& mutationId, sql::Connection& db) const
    {
        auto row = localRow(id, db);
        if (!row || row->pendingMutationId != std::optional<QUuid>(mutationId))
            return std::nullopt;
        return row;
    }

    // Clears the pending mark of the acknowledged row (unless it was edited again
    // meanwhile), never lowers its version, and brings back a newer server copy that
    // was held back while the row was pending.
    void acknowledge(const SyncAcknowledgement& acknowledgement, sql::Connection& db) const
    {
        auto row = pendingRecord(acknowledgement.id, acknowledgement.mutationId, db);
        if (!row)
            return;
        const std::int64_t previousVersion = row->version;
        row->pendingMutationId.reset();
        row->version = std::max<std::int64_t>(row->version, acknowledgement.version.value_or(0));
        sql::save(db, *row);
        const std::int64_t threshold = acknowledgement.version ? *acknowledgement.version : previousVersion + 1;
        reapplyStoredRow(acknowledgement.id, threshold, db);
    }

    // Applies one server row unless its local row has an unacknowledged change (then
    // nothing happens: not even an unreadable row is recorded); false when it was not
    // applied. A domain may fold the check into its own statements.
    virtual bool applyRowUnlessPending(const SyncRow& row, sql::Connection& db) const
    {
        const auto local = localRow(row.id, db);
        if (local && local->pendingMutationId)
            return false;
        return applyRow(row, db);
    }

    // Applies server rows in order, skipping rows with an unacknowledged local change
    // (their server copy waits in the mirror).
    void applyRows(const std::vector<SyncRow>& rows, sql::Connection& db) const
    {
        for (const auto& row : rows)
            applyRowUnlessPending(row, db);
    }

    // Throws the local change away: the row carrying the change's mutation is deleted
    // and, when the service has a copy of it, that copy is applied. Returns the deleted
    // row. (`setAside` of the domain interface, with the row it removed.)
    std::optional<LocalRow> setAsideRow(const SyncChange& change, sql::Connection& db) const
    {
        auto row = sql::fetchFirst(
            db, sql::Query<LocalRow>().filter(sql::Column(QStringLiteral("pendingMutationId")) == change.mutationId));
        if (!row)
            return std::nullopt;
        sql::deleteRecord(db, *row);
        if (const auto stored = SyncServerRows::row(name(), row->id, db))
            applyRow(*stored, db);
        return row;
    }

    void reapplyStoredRow(const QString& id, std::int64_t threshold, sql::Connection& db) const
    {
        const auto stored = SyncServerRows::row(name(), id, db);
        if (stored && stored->version >= threshold)
            applyRow(*stored, db);
    }
};

} // namespace YDSync

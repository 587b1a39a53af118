#pragma once
// The row domains of the library: one per synced table that syncs row by row (project,
// video folder, tag, clip tag, clip, video edit, overlay, account settings). Each is a
// stateless value the sync engine drives inside its accesses, on the pool's threads.
//
// This base gives what they share:
// - the constants: reader version 1, no cap on changes per request, no row ids to forget
//   past a horizon;
// - `localRow`: the lowercased id looked up by primary key;
// - `apply`, for each answer, in three steps: acknowledgements (the engine's
//   acknowledgement step; then an acknowledged tombstone is deleted with its documents,
//   an acknowledged live row gets its edit flags cleared; a row edited again meanwhile is
//   left alone), rejections (handed to `rejected` while the row still carries the
//   refused mark), then the service's rows (skipped while their row is pending);
// - `rejected`, the generic rule: apply the service's row when the rejection carries
//   one that applies, else delete the local row;
// - `reset`: rows without a pending mark go;
// - `applyServerRow`, the five steps of storing one service row;
// - `keepsServerCopy`: cuts the row's shown texts (its name) to their columns' bounds, as
//   `applyServerRow` stores them, so that the engine's copy holds them cut too; no for a
//   row `applyServerRow` refuses for its text or its id, so that the engine keeps no copy
//   of it either; the record it built of a row that fits goes with the row
//   (`SyncRow::screened`), so that `apply` stores it without decoding the row again.
//
// Service rows are written through a `RowWrite`: one per page of rows (or per row applied
// on its own), holding the record upsert prepared once. Under a page of an answer, the
// "no pending local change" check rides in the upsert's condition, so a readable row
// costs one statement (a page that brings most of the table puts several rows in one);
// only deletions and unreadable rows look the mark up first.
//
// A domain states its wire name, `change`, `storeRow` (through `applyServerRow`) and
// whichever hooks it needs. Errors are database errors; they end the answer's write
// transaction, which the engine rolls back as a whole.

#include "YDSync/SyncDomain.h"
#include "YDSync/SyncStores.h"
#include "app-sync/PelloraLibraryStore.h"
#include "app-sync/PelloraSyncedRow.h"
#include "app-sync/SyncedTextLimits.h"
#include "platform/sql/RebuiltIndexes.h"
#include "service-contract/SchemaCoding/TreeDecoding.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <any>
#include <cstdint>
#include <cstddef>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace AppSync {

template <PelloraSyncedRow Row>
class PelloraRowDomain : public YDSync::SyncRowDomain<Row> {
public:
    std::int64_t readerVersion() const override { return 1; }
    std::int64_t maximumChangesPerRequest() const override { return std::numeric_limits<std::int64_t>::max(); }
    std::vector<QString> serverRowsToForget(const QString&, sql::Connection&) const override { return {}; }

    // Where the service rows of one page (or one row) go.
    class RowWrite {
    public:
        // How many records one statement of a grouped write takes. Few enough that the
        // pages one statement changes stay within the connection's in-memory statement
        // log, as the mirror's page store does.
        static constexpr std::size_t groupRows = 8;

        // With `grouped`, `store` gathers the records and writes each full group of them
        // through one statement (`finish` writes the rest); any other use of the
        // connection through the write (`db`, `isPending`) writes what it holds first,
        // so that every statement meets the rows before it in page order.
        RowWrite(sql::Connection& db, bool unlessPending, bool grouped = false)
            : db_(&db), unlessPending_(unlessPending), grouped_(grouped)
        {
        }

        // A write that goes nowhere: `storeRow` through it touches no database and only
        // answers whether the row's text fits its columns (`keepsServerCopy`), keeping the
        // record it built of a row that fits.
        struct Screening {};
        explicit RowWrite(Screening) : db_(nullptr), unlessPending_(false), grouped_(false) {}
        std::optional<Row> screened;

        bool screens() const { return db_ == nullptr; }
        sql::Connection& db()
        {
            flush();
            return *db_;
        }
        // True when a row whose local copy carries a pending mark is left alone.
        bool unlessPending() const { return unlessPending_; }

        // Writes the record whole: inserted, or replacing every column of the row with
        // its key (unless that row is pending, under `unlessPending`); false when
        // nothing was written. A grouped write answers true once it holds the record.
        bool store(const Row& record)
        {
            if (!upsert_) {
                const QString sql = upsertSQL(1);
                if (sql.isEmpty()) {
                    // A table older or newer than the record: the column-by-column save.
                    if (unlessPending_ && isPending(record.id))
                        return false;
                    sql::save(*db_, record);
                    return true;
                }
                upsert_.emplace(db_->prepare(sql));
            }
            if (!grouped_) {
                upsert_->execute(sql::encodeRecord(record));
                return db_->changesCount() > 0;
            }
            auto values = sql::encodeRecord(record);
            if (held_.empty())
                held_.reserve(values.size() * groupRows);
            held_.insert(held_.end(), std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
            if (++heldRows_ == groupRows) {
                if (!groupUpsert_)
                    groupUpsert_.emplace(db_->prepare(upsertSQL(groupRows)));
                // The statement takes its rows in order under the same conflict rule, so
                // a group ends as its rows stored one by one would.
                groupUpsert_->execute(held_);
                held_.clear();
                heldRows_ = 0;
            }
            return true;
        }

        // Writes the records a grouped write still holds.
        void finish() { flush(); }

        bool isPending(const QString& id)
        {
            flush();
            return db_->fetchValue<bool>(QStringLiteral("SELECT pendingMutationId IS NOT NULL FROM %1 WHERE id = ?")
                                             .arg(sql::quotedIdentifier(sql::tableName<Row>())),
                                         {id})
                .value_or(false);
        }

    private:
        void flush()
        {
            if (heldRows_ == 0)
                return;
            const std::size_t columns = held_.size() / heldRows_;
            sql::Arguments one;
            for (std::size_t start = 0; start < held_.size(); start += columns) {
                one.assign(std::make_move_iterator(held_.begin() + start),
                           std::make_move_iterator(held_.begin() + start + columns));
                upsert_->execute(one);
            }
            held_.clear();
            heldRows_ = 0;
        }

        // INSERT of every column for `rows` records, updating every non-key column on a
        // key conflict; empty when a column of the record is not in the table.
        QString upsertSQL(std::size_t rows) const
        {
            const QString table = sql::tableName<Row>();
            const QLatin1StringView purpose =
                rows == 1 ? (unlessPending_ ? QLatin1StringView("pelloraUpsertUnlessPending")
                                            : QLatin1StringView("pelloraUpsert"))
                          : (unlessPending_ ? QLatin1StringView("pelloraGroupUpsertUnlessPending")
                                            : QLatin1StringView("pelloraGroupUpsert"));
            return db_->tableSQL(table, purpose, [&](const std::vector<QString>& primaryKey) {
                const auto& columns = sql::columnNames<Row>();
                const auto tableColumns = db_->columns(table);
                const auto inTable = [&](const QString& name) {
                    return std::any_of(tableColumns.begin(), tableColumns.end(),
                                       [&](const sql::ColumnInfo& column) { return column.name == name; });
                };
                if (primaryKey.empty() || !std::all_of(columns.begin(), columns.end(), inTable))
                    return QString();
                QString names, placeholders, key, assignments;
                for (const auto& column : columns) {
                    const QString quoted = sql::quotedIdentifier(column);
                    names += (names.isEmpty() ? QString() : QStringLiteral(", ")) + quoted;
                    placeholders += placeholders.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
                    if (std::find(primaryKey.begin(), primaryKey.end(), column) != primaryKey.end())
                        continue;
                    assignments += (assignments.isEmpty() ? QString() : QStringLiteral(", ")) + quoted +
                                   QStringLiteral(" = excluded.") + quoted;
                }
                for (const auto& column : primaryKey)
                    key += (key.isEmpty() ? QString() : QStringLiteral(", ")) + sql::quotedIdentifier(column);
                if (assignments.isEmpty())
                    assignments = sql::quotedIdentifier(primaryKey.front()) + QStringLiteral(" = excluded.") +
                                  sql::quotedIdentifier(primaryKey.front());
                QStringList values;
                for (std::size_t i = 0; i < rows; ++i)
                    values.append(QStringLiteral("(") + placeholders + QStringLiteral(")"));
                QString text = QStringLiteral("INSERT INTO %1 (%2) VALUES %3 ON CONFLICT (%4) DO UPDATE SET %5")
                                   .arg(sql::quotedIdentifier(table), names, values.join(QStringLiteral(", ")), key,
                                        assignments);
                // In the update, a bare column is the stored row's.
                if (unlessPending_)
                    text += QStringLiteral(" WHERE pendingMutationId IS NULL");
                return text;
            });
        }

        sql::Connection* db_;
        bool unlessPending_;
        bool grouped_;
        std::optional<sql::Statement> upsert_;
        std::optional<sql::Statement> groupUpsert_;
        // A grouped write's records not yet written, their values one after another.
        sql::Arguments held_;
        std::size_t heldRows_ = 0;
    };

    std::optional<Row> localRow(const QString& id, sql::Connection& db) const override
    {
        return PelloraLibraryStore::fetchRow<Row>(db, id.toLower());
    }

    bool applyRow(const YDSync::SyncRow& row, sql::Connection& db) const final
    {
        RowWrite write(db, false);
        return storeRow(row, write);
    }

    bool applyRowUnlessPending(const YDSync::SyncRow& row, sql::Connection& db) const final
    {
        RowWrite write(db, true);
        return storeRow(row, write);
    }

    void apply(const YDSync::SyncDomainResult& result, sql::Connection& db) const override
    {
        for (const auto& acknowledgement : result.accepted)
            finishAcknowledged(acknowledgement, db);
        for (const auto& rejection : result.rejected)
            if (const auto row = this->pendingRecord(rejection.id, rejection.mutationId, db))
                rejected(rejection, *row, db);
        if (result.rows.empty())
            return;
        // A page that brings most of the table (a first sync's big page) builds the
        // table's plain indexes, and what the domain keeps beside the table, after its
        // rows rather than keeping them up row by row.
        sql::RebuiltIndexes indexes(db, sql::tableName<Row>(), result.rows.size());
        std::function<void()> upkeepAgain;
        if (indexes.bringsMostOfTable())
            upkeepAgain = setAsideUpkeep(db);
        // Such a page's rows go several to a statement: with the plain indexes and the
        // upkeep set aside, a group's changed pages stay few.
        RowWrite write(db, true, indexes.bringsMostOfTable());
        for (const auto& row : result.rows)
            storeRow(row, write);
        write.finish();
        indexes.build();
        if (upkeepAgain)
            upkeepAgain();
    }

    void reset(sql::Connection& db) const override
    {
        db.execute(QStringLiteral("DELETE FROM %1 WHERE pendingMutationId IS NULL")
                       .arg(sql::quotedIdentifier(sql::tableName<Row>())));
        afterReset(db);
    }

    // The engine's copy holds the row's shown texts cut as the table does; a row
    // `applyServerRow` refuses for its text (or its id) past their bounds leaves no copy.
    // Rows that do not read are kept, so that an acknowledgement or a set-aside still
    // finds them.
    // The record built while screening rides with the row, so that `apply` stores it
    // without reading the fields again.
    bool keepsServerCopy(YDSync::SyncRow& row) const final
    {
        cutShownTexts(row);
        RowWrite screening{typename RowWrite::Screening{}};
        const bool kept = storeRow(row, screening);
        if (screening.screened)
            row.screened = std::make_shared<const Row>(std::move(*screening.screened));
        else
            row.screened.reset();
        return kept;
    }

    // A refused change whose local row still carries the refused mark.
    virtual void rejected(const YDSync::SyncRejection& rejection, const Row& row, sql::Connection& db) const
    {
        rejectGenerically(rejection, row, db);
    }

protected:
    // Stores one service row through `write` (`applyServerRow` with the domain's record).
    virtual bool storeRow(const YDSync::SyncRow& row, RowWrite& write) const = 0;

    // The longest text a service row may bring into `column`, in UTF-16 units: a domain
    // states the contract's limits of its columns; the rest have the shared bounds.
    virtual qsizetype textLimit(std::string_view column) const { return SyncedTextLimits::defaultFor(column); }

    // Sets the record's local edit flags false (domains with flags).
    virtual void clearEditFlags(Row&) const {}
    // The row with `id` left the table for good (a deleted service row, an acknowledged
    // tombstone, a refusal without a row): drop what hangs on it (a clip's words).
    virtual void dropRowDocuments(const QString&, sql::Connection&) const {}
    // After the table was cleared by a reset.
    virtual void afterReset(sql::Connection&) const {}
    // Before a page that brings most of the table: what the domain keeps up beside the
    // table row by row (triggers) may be set aside for the page's rows, and the function
    // given back makes it whole again once they are in. Nothing by default.
    virtual std::function<void()> setAsideUpkeep(sql::Connection&) const { return {}; }

    void rejectGenerically(const YDSync::SyncRejection& rejection, const Row& row, sql::Connection& db) const
    {
        if (rejection.row && this->applyRow(*rejection.row, db))
            return;
        deleteLocalRow(row.id, db);
    }

    // The clean-up variant: without the service's row the row goes with its documents;
    // with a row that cannot be applied it goes and its documents stay.
    void rejectCleaningUp(const YDSync::SyncRejection& rejection, const Row& row, sql::Connection& db) const
    {
        if (!rejection.row) {
            deleteLocalRow(row.id, db);
            dropRowDocuments(row.id, db);
            return;
        }
        if (this->applyRow(*rejection.row, db))
            return;
        deleteLocalRow(row.id, db);
    }

    void deleteLocalRow(const QString& id, sql::Connection& db) const { sql::deleteByKey<Row>(db, {id}); }

    // Cuts the row's name in its fields (a text only shown) to the name column's bound,
    // keeping whole characters, with one log line.
    void cutShownTexts(YDSync::SyncRow& row) const
    {
        if (row.deleted || !row.fields || row.fields->kind() != json::Value::Kind::object)
            return;
        const QString key = QStringLiteral("name");
        const json::Value* text = row.fields->member(key);
        const qsizetype limit = textLimit("name");
        if (!text || text->kind() != json::Value::Kind::string || text->stringValue().size() <= limit)
            return;
        const QString& whole = text->stringValue();
        logCutRow(this->name(), row.id, {"name", whole.size(), limit});
        QString kept = whole.left(json::graphemePrefixWithin(whole, limit));
        row.fields->set(key, json::Value::string(std::move(kept)));
    }

    // A deletion change: no fields, no base version.
    YDSync::SyncChange deletion(const Row& row, const QUuid& mutationId) const
    {
        YDSync::SyncChange change;
        change.domain = this->name();
        change.id = row.id;
        change.mutationId = mutationId;
        change.operation = YDSync::SyncOperation::delete_;
        return change;
    }

    // An upsert carrying `fields` (a change-fields schema; absent members are left out).
    template <class Fields>
    YDSync::SyncChange upsert(const Row& row, const QUuid& mutationId, const Fields& fields,
                              std::optional<std::int64_t> baseVersion = std::nullopt) const
    {
        YDSync::SyncChange change;
        change.domain = this->name();
        change.id = row.id;
        change.mutationId = mutationId;
        change.operation = YDSync::SyncOperation::upsert;
        change.baseVersion = baseVersion;
        change.fields = YDSync::SyncJSON::init(fields);
        return change;
    }

    // The service's row as the row-fields object `Fields`, or none when it has no fields
    // or they do not read as `Fields`.
    template <class Fields>
    static std::optional<Fields> decodeFields(const YDSync::SyncRow& row)
    {
        if (!row.fields)
            return std::nullopt;
        try {
            // Read from the tree in place: what the schema reads from the tree's JSON
            // (SyncJSON's integer policy), without writing the tree out.
            return SchemaCoding::decodeTree<Fields>(*row.fields, json::Numbers::integers);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    // Stores one service row: a deleted row removes the local row (and its documents); a
    // row whose fields do not read as `Fields`, or whose text is longer than its columns
    // take (once its shown texts are cut to their bounds), is remembered as unreadable and
    // not applied; otherwise
    // `build(lowercasedId, fields)` makes the record, which gets the row's version and no
    // pending mark and replaces the local row whole. Under a write `unlessPending`,
    // nothing of this happens to a row whose local copy is pending, except that a row
    // refused for its text is remembered at once: the engine keeps no copy of it to read
    // again once the row is acknowledged. An id past its bound is only logged:
    // remembering it would store it. Through a screening write it only answers whether
    // the engine may keep the row's copy, and keeps the record of a row that fits; a row
    // screened so (`keepsServerCopy`) is then stored from that record.
    template <class Fields, class Build>
    bool applyServerRow(const YDSync::SyncRow& row, RowWrite& write, Build&& build) const
    {
        if (row.id.size() > SyncedTextLimits::identifier) {
            if (!write.screens())
                logOverLongRow(this->name(), row.id, {"id", row.id.size(), SyncedTextLimits::identifier});
            return false;
        }
        if (row.deleted && write.screens())
            return true;
        const QString id = row.id.toLower();
        if (row.deleted) {
            if (write.unlessPending() && write.isPending(id))
                return false;
            deleteLocalRow(id, write.db());
            dropRowDocuments(id, write.db());
            return true;
        }
        const auto* screened = write.screens() ? nullptr : std::any_cast<std::shared_ptr<const Row>>(&row.screened);
        Row record;
        if (screened && *screened) {
            record = **screened;
        } else {
            const auto fields = decodeFields<Fields>(row);
            if (!fields) {
                if (write.screens())
                    return true;
                // Rare: only here is the mark looked up on its own, so that a pending row's
                // unreadable service copy is not recorded.
                if (write.unlessPending() && write.isPending(id))
                    return false;
                YDSync::SyncUnreadableRows::record(this->name(), row.id, row.version, write.db());
                return false;
            }
            record = build(id, *fields);
            const auto limit = [this](std::string_view column) { return textLimit(column); };
            if (const auto cut = cutShownColumns(record, limit); cut && !write.screens())
                logCutRow(this->name(), row.id, *cut);
            if (const auto overLong = overLongColumn(record, limit)) {
                if (write.screens())
                    return false;
                logOverLongRow(this->name(), row.id, *overLong);
                YDSync::SyncUnreadableRows::record(this->name(), row.id, row.version, write.db());
                return false;
            }
            if (write.screens()) {
                write.screened = std::move(record);
                return true;
            }
        }
        record.version = row.version;
        record.pendingMutationId.reset();
        return write.store(record);
    }

private:
    void finishAcknowledged(const YDSync::SyncAcknowledgement& acknowledgement, sql::Connection& db) const
    {
        this->acknowledge(acknowledgement, db);
        auto row = localRow(acknowledgement.id, db);
        if (!row || row->pendingMutationId)
            return;
        if constexpr (PelloraDeletableRow<Row>) {
            if (row->isDeleted) {
                deleteLocalRow(row->id, db);
                dropRowDocuments(row->id, db);
                return;
            }
        }
        clearEditFlags(*row);
        sql::save(db, *row);
    }
};

} // namespace AppSync

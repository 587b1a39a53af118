/*
 * Records changed tables and rows under one rule: a table in tables_ without an entry in rows_ has
 * unnamed rows, and stays that way because noteRow then refuses to name any. merge replays a later
 * value through the same two note methods.
 */
#include "platform/sql/CommittedChanges.h"

namespace sql {

const QHash<std::int64_t, RowChangeKind>* CommittedChanges::rows(const QString& table) const
{
    const auto found = rows_.constFind(table);
    return found == rows_.cend() ? nullptr : &*found;
}

void CommittedChanges::noteTable(const QString& table)
{
    tables_.insert(table);
    rows_.remove(table);
}

void CommittedChanges::noteRow(const QString& table, std::int64_t rowid, RowChangeKind kind)
{
    auto named = rows_.find(table);
    if (named == rows_.end()) {
        if (tables_.contains(table))
            return; // its rows are not named already
        tables_.insert(table);
        named = rows_.insert(table, {});
    }
    auto& rows = *named;
    if (const auto known = rows.find(rowid); known != rows.end()) {
        // Updated then deleted becomes deleted; inserted then deleted stays inserted.
        if (*known == RowChangeKind::updated)
            *known = kind;
        return;
    }
    // Only a rowid not yet held gets here, so the 1001st distinct row drops the names, while
    // tables_ keeps the table.
    if (rows.size() >= rowLimit) {
        rows_.erase(named);
        return;
    }
    rows.insert(rowid, kind);
}

void CommittedChanges::merge(const CommittedChanges& later)
{
    for (const QString& table : later.tables_) {
        const auto* rows = later.rows(table);
        if (!rows) {
            noteTable(table);
            continue;
        }
        // Two values naming 600 different rows each pass the limit here, leaving the table
        // unnamed.
        for (auto row = rows->cbegin(); row != rows->cend(); ++row)
            noteRow(table, row.key(), row.value());
    }
}

CommittedChanges CommittedChanges::only(const QSet<QString>& tables) const
{
    CommittedChanges kept;
    for (const QString& table : tables_) {
        if (!tables.contains(table))
            continue;
        kept.tables_.insert(table);
        // An unnamed table must get no entry, or it would look named with zero rows.
        if (const auto found = rows_.constFind(table); found != rows_.cend())
            kept.rows_.insert(table, *found);
    }
    return kept;
}

} // namespace sql

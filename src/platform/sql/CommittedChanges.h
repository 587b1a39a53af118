#pragma once
// What committed writes changed: the tables (lower-cased names) and, of each, its
// changed rows by rowid as SQLite's update hook saw them, while they are few enough to
// name. A reader that keeps a few rows of a large table reads those rows again rather
// than the whole table.
//
//   changes.noteRow(QStringLiteral("clip"), 42, sql::RowChangeKind::updated);
//   if (const auto* rows = changes.rows(QStringLiteral("clip")))
//       for (auto row = rows->cbegin(); row != rows->cend(); ++row) reread(row.key());
//   else
//       rereadEverything();
//
// A table's rows are named (`rows` gives them) only when every changed row of it was
// seen and no more than `rowLimit` were: past the limit, or for a change the hook does
// not see (a table without rowid, a DELETE that empties a table at once, a change of the
// table's schema), the table is only known to have changed. Each row keeps how it first
// changed, unless that was an update and a later change inserted or deleted it, which
// then stands: a row named `updated` existed before the first change and after the last.
//
// A plain value: any thread.

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>

namespace sql {

enum class RowChangeKind { inserted, updated, deleted };

class CommittedChanges {
public:
    // Rows named per table; one more makes the table's rows unnamed.
    static constexpr qsizetype rowLimit = 1000;

    bool isEmpty() const { return tables_.isEmpty(); }
    const QSet<QString>& tables() const { return tables_; }
    bool changed(const QString& table) const { return tables_.contains(table); }
    // The table's changed rows by rowid; null when it changed rows that are not named
    // (or did not change). Valid until this value next changes.
    const QHash<std::int64_t, RowChangeKind>* rows(const QString& table) const;

    // The table changed, its rows not named.
    void noteTable(const QString& table);
    void noteRow(const QString& table, std::int64_t rowid, RowChangeKind kind);
    // Adds what `later` changed after this.
    void merge(const CommittedChanges& later);
    // What changed of these tables alone.
    CommittedChanges only(const QSet<QString>& tables) const;

    bool operator==(const CommittedChanges&) const = default;

private:
    QSet<QString> tables_;
    QHash<QString, QHash<std::int64_t, RowChangeKind>> rows_; // of the tables whose rows are named
};

} // namespace sql

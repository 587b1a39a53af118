#pragma once
// A table's plain indexes set aside for a write of many rows, inside the caller's
// transaction, and made again from their own SQL once the rows are in.
//
// Keeping an index up row by row dirties a leaf wherever each row's key falls: rows with
// random keys (the service's ids, each clip's video) touch the whole index for every few
// rows, and past what the caches hold that is most of the write's time. Building an index
// sorts the table's rows once. So a write that brings at least as many rows as the table
// already holds, and at least `minimumRows`, drops the indexes made by CREATE INDEX that
// are not unique (unique ones and those of a key keep guarding the rows) and creates each
// again with its stored text: the schema after is the schema before, and what a query
// finds through an index is the same. Anything thrown meanwhile ends the caller's
// transaction, whose rollback brings the dropped indexes back.
//
//     sql::RebuiltIndexes indexes(db, "clip", rows.size());
//     for (const auto& row : rows) upsert(row);
//     indexes.build();

#include "platform/sql/Connection.h"

#include <QString>

#include <cstddef>
#include <vector>

namespace sql {

class RebuiltIndexes {
public:
    // Below this many rows a write keeps its table's indexes up as it goes.
    static constexpr std::size_t defaultMinimumRows = 2000;

    // Inside a transaction: drops `table`'s plain indexes when `rows` asks for it.
    RebuiltIndexes(Connection& db, const QString& table, std::size_t rows,
                   std::size_t minimumRows = defaultMinimumRows);
    // Builds what is still set aside, unless an exception is on its way out (the
    // transaction's rollback brings the indexes back then).
    ~RebuiltIndexes();
    RebuiltIndexes(const RebuiltIndexes&) = delete;
    RebuiltIndexes& operator=(const RebuiltIndexes&) = delete;

    // Creates the set-aside indexes again, in the order they were made.
    void build();
    // The names of the indexes set aside (none when the write keeps them up).
    std::vector<QString> setAside() const;
    // Whether the write brings most of the table (at least as many rows as it held, and
    // at least the minimum, inside a transaction), whether or not it has plain indexes:
    // what else the caller keeps up row by row may be made again after the rows too.
    bool bringsMostOfTable() const { return mostOfTable_; }

private:
    struct Index {
        QString name;
        QString sql;
    };
    Connection& db_;
    std::vector<Index> indexes_;
    bool mostOfTable_ = false;
    int uncaught_;
};

} // namespace sql

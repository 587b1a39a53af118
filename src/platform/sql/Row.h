#pragma once
// One row of a query's result, copied out of SQLite: its column names and values.
//
//   for (const sql::Row& row : db.fetchAll("SELECT id, version FROM t"))
//       use(row.get<QString>("id"), row.get<std::int64_t>(1));
//
// Column names match without regard to ASCII case, as in SQL.

#include "platform/sql/Value.h"

#include <QAnyStringView>
#include <QString>

#include <memory>
#include <vector>

namespace sql {

class Row {
public:
    Row() : names_(std::make_shared<const std::vector<QString>>()) {}
    Row(std::shared_ptr<const std::vector<QString>> names, std::vector<Value> values);

    int count() const { return static_cast<int>(values_.size()); }
    const QString& columnName(int index) const { return (*names_)[index]; }
    // -1 when the row has no such column.
    int indexOf(QAnyStringView name) const;
    bool hasColumn(QAnyStringView name) const { return indexOf(name) >= 0; }

    const Value& operator[](int index) const { return values_.at(index); }
    // DecodingError when the row has no such column.
    const Value& operator[](QAnyStringView name) const;

    // The column's value as T; DecodingError (naming the column) when it cannot be.
    template <class T>
        requires Decodable<T>
    T get(int index) const
    {
        try {
            return Coding<T>::decode((*this)[index]);
        } catch (const DecodingError& error) {
            throwForColumn(columnName(index), error);
        }
    }
    template <class T>
        requires Decodable<T>
    T get(QAnyStringView name) const
    {
        return get<T>(requireIndex(name));
    }

    friend bool operator==(const Row& a, const Row& b)
    {
        return a.values_ == b.values_ && *a.names_ == *b.names_;
    }

private:
    int requireIndex(QAnyStringView name) const;
    [[noreturn]] static void throwForColumn(const QString& column, const DecodingError& error);

    std::shared_ptr<const std::vector<QString>> names_;
    std::vector<Value> values_;
};

} // namespace sql

#include "platform/sql/RebuiltIndexes.h"

#include <QtGlobal>

#include <exception>

namespace sql {

RebuiltIndexes::RebuiltIndexes(Connection& db, const QString& table, std::size_t rows, std::size_t minimumRows)
    : db_(db), uncaught_(std::uncaught_exceptions())
{
    if (rows == 0 || rows < minimumRows || !db.isInsideTransaction())
        return;
    // Counted no further than the write's own rows, so that a big table costs no more.
    const auto rowsBefore = db.fetchValue<std::int64_t>(
        QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 LIMIT ?)").arg(quotedIdentifier(table)),
        {std::int64_t(rows) + 1});
    if (rowsBefore.value_or(0) > std::int64_t(rows))
        return;
    mostOfTable_ = true;
    // Origin "c": made by CREATE INDEX ("u" and "pk" are a constraint's); partial ones too.
    for (const Row& found :
         db.fetchAll(QStringLiteral("SELECT s.name, s.sql FROM pragma_index_list(?) AS l "
                                    "JOIN sqlite_schema AS s ON s.type = 'index' AND s.name = l.name "
                                    "WHERE l.origin = 'c' AND l.\"unique\" = 0 AND s.sql IS NOT NULL "
                                    "ORDER BY s.rowid"),
                     {table}))
        indexes_.push_back({found.get<QString>(0), found.get<QString>(1)});
    for (const Index& index : indexes_)
        db.execute(QStringLiteral("DROP INDEX %1").arg(quotedIdentifier(index.name)));
}

RebuiltIndexes::~RebuiltIndexes()
{
    if (indexes_.empty() || std::uncaught_exceptions() > uncaught_)
        return;
    try {
        build();
    } catch (const std::exception& error) {
        // The caller's transaction goes on without them; it is the caller's to end.
        qWarning("Indexes set aside for a large write were not made again: %s", error.what());
    }
}

void RebuiltIndexes::build()
{
    while (!indexes_.empty()) {
        db_.execute(indexes_.front().sql);
        indexes_.erase(indexes_.begin());
    }
}

std::vector<QString> RebuiltIndexes::setAside() const
{
    std::vector<QString> names;
    for (const Index& index : indexes_)
        names.push_back(index.name);
    return names;
}

} // namespace sql

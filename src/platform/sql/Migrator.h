#pragma once
// Named migrations, applied once each, in the order they were registered.
//
//   sql::Migrator migrator;
//   migrator.registerMigration("v1-library", [](sql::Connection& db) {
//       db.execute("CREATE TABLE tag (id TEXT NOT NULL PRIMARY KEY, name TEXT NOT NULL)");
//   });
//   migrator.migrate(*pool);
//
// Each migration runs in a write transaction of its own, which also records its
// identifier in the table "tovo_migrations". An exception thrown by a migration rolls
// that migration back entirely (its identifier stays unrecorded) and is rethrown
// unchanged; the migrations applied before it stay. The next migrate() starts again at
// the first migration not applied. Identifiers recorded by other code (a newer version
// of the application) are left alone.

#include "platform/sql/Connection.h"

#include <QString>

#include <functional>
#include <vector>

namespace sql {

class DatabasePool;

class Migrator {
public:
    static constexpr const char* bookkeepingTable = "tovo_migrations";

    // std::logic_error when the identifier is registered already.
    void registerMigration(const QString& identifier, std::function<void(Connection&)> migration);

    const std::vector<QString>& identifiers() const { return identifiers_; }

    // Applies every registered migration not applied yet, in registration order.
    // `db` must not be inside a transaction.
    void migrate(Connection& db) const;
    // The same on the pool's writer, waiting for it (see DatabasePool's sync forms).
    void migrate(const DatabasePool& pool) const;

    // The identifiers recorded in the database, in the order they were applied.
    std::vector<QString> appliedIdentifiers(Connection& db) const;

private:
    std::vector<QString> identifiers_;
    std::vector<std::function<void(Connection&)>> migrations_;
};

} // namespace sql

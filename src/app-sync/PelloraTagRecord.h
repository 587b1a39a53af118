#pragma once
// One tag of the library: a row of table "tag". A tag has no edit flags: the library
// only creates and deletes tags; names change only through the service's rows.

#include "platform/sql/Record.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace AppSync {

struct PelloraTagRecord {
    QString id;
    QString name;
    QString createdAt;
    bool isDeleted = false;
    std::int64_t version = 0;
    std::optional<QUuid> pendingMutationId;

    static constexpr std::string_view databaseTableName = "tag";
    static auto databaseColumns()
    {
        using T = PelloraTagRecord;
        return std::tuple(sql::column("id", &T::id), sql::column("name", &T::name),
                          sql::column("createdAt", &T::createdAt), sql::column("isDeleted", &T::isDeleted),
                          sql::column("version", &T::version), sql::column("pendingMutationId", &T::pendingMutationId));
    }
    friend bool operator==(const PelloraTagRecord&, const PelloraTagRecord&) = default;
};

} // namespace AppSync

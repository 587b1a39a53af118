#pragma once
// One overlay picture of the library: a row of table "overlay". Only its name changes
// here; everything else is the service's.

#include "platform/sql/Record.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace AppSync {

struct PelloraOverlayRecord {
    QString id;
    QString name;
    std::optional<QString> description;
    QString contentType;
    std::int64_t width = 0;
    std::int64_t height = 0;
    // Stored as the service sends it; the overlays store writes "uploading" or "ready".
    QString uploadState;
    bool hasPreview = false;
    QString createdAt;
    bool isDeleted = false;
    std::int64_t version = 0;
    std::optional<QUuid> pendingMutationId;

    static constexpr std::string_view databaseTableName = "overlay";
    static auto databaseColumns()
    {
        using T = PelloraOverlayRecord;
        return std::tuple(sql::column("id", &T::id), sql::column("name", &T::name),
                          sql::column("description", &T::description), sql::column("contentType", &T::contentType),
                          sql::column("width", &T::width), sql::column("height", &T::height),
                          sql::column("uploadState", &T::uploadState), sql::column("hasPreview", &T::hasPreview),
                          sql::column("createdAt", &T::createdAt), sql::column("isDeleted", &T::isDeleted),
                          sql::column("version", &T::version), sql::column("pendingMutationId", &T::pendingMutationId));
    }
    friend bool operator==(const PelloraOverlayRecord&, const PelloraOverlayRecord&) = default;
};

} // namespace AppSync

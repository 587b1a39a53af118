#pragma once
// One row of `videoEdit`: the service's auto edit of a video as the library keeps it.
// Only the name and the deletion flag change on this computer; every other field is
// the service's, kept as it arrived (ids lower-cased).

#include "app-sync/JSONColumn.h"
#include "platform/sql/Record.h"
#include "service-contract/PelloraAPIContract/EditSchemas.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace AppSync {

// The edit options and the cut summary are kept whole as JSON text.
template <>
inline constexpr bool storedAsJSONText<PelloraAPIContract::Components::Schemas::StoredEditOptions> = true;
template <>
inline constexpr bool storedAsJSONText<PelloraAPIContract::Components::Schemas::EditSummary> = true;

struct PelloraVideoEditRecord {
    QString id;
    QString name;
    std::optional<QString> projectId;
    std::vector<QString> clipIds;
    std::optional<QString> referenceId;
    std::optional<std::vector<QString>> referenceParts;
    QString cutState;
    std::optional<QString> cutFailure;
    PelloraAPIContract::Components::Schemas::StoredEditOptions options;
    std::optional<double> durationSeconds;
    std::optional<PelloraAPIContract::Components::Schemas::EditSummary> summary;
    std::int64_t cutNumber = 0;
    std::optional<std::int64_t> alternateHookCount;
    std::optional<std::int64_t> documentVersion;
    QString createdAt;
    QString updatedAt;
    bool isDeleted = false;
    std::int64_t version = 0;
    std::optional<QUuid> pendingMutationId;

    static constexpr std::string_view databaseTableName = "videoEdit";
    static auto databaseColumns()
    {
        using T = PelloraVideoEditRecord;
        return std::tuple(sql::column("id", &T::id), sql::column("name", &T::name),
                          sql::column("projectId", &T::projectId), sql::column("clipIds", &T::clipIds),
                          sql::column("referenceId", &T::referenceId),
                          sql::column("referenceParts", &T::referenceParts), sql::column("cutState", &T::cutState),
                          sql::column("cutFailure", &T::cutFailure), sql::column("options", &T::options),
                          sql::column("durationSeconds", &T::durationSeconds), sql::column("summary", &T::summary),
                          sql::column("cutNumber", &T::cutNumber),
                          sql::column("alternateHookCount", &T::alternateHookCount),
                          sql::column("documentVersion", &T::documentVersion), sql::column("createdAt", &T::createdAt),
                          sql::column("updatedAt", &T::updatedAt), sql::column("isDeleted", &T::isDeleted),
                          sql::column("version", &T::version),
                          sql::column("pendingMutationId", &T::pendingMutationId));
    }
    friend bool operator==(const PelloraVideoEditRecord&, const PelloraVideoEditRecord&) = default;
};

} // namespace AppSync

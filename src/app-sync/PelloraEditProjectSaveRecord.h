#pragma once
// One row of `editProjectSave`: the edit's one save of its project document, queued
// (pending mark set) or answered by the service (replaced a newer document, or refused
// with a reason). An accepted save that replaced nothing leaves no row.

#include "platform/sql/Record.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace AppSync {

struct PelloraEditProjectSaveRecord {
    QString editId;
    QByteArray project;
    std::int64_t baseDocumentVersion = 0;
    std::int64_t cutNumber = 0;
    std::optional<QUuid> pendingMutationId;
    std::optional<std::int64_t> acknowledgedVersion;
    bool replacedNewer = false;
    std::optional<QString> refusal;

    static constexpr std::string_view databaseTableName = "editProjectSave";
    static auto databaseColumns()
    {
        using T = PelloraEditProjectSaveRecord;
        return std::tuple(sql::column("editId", &T::editId), sql::column("project", &T::project),
                          sql::column("baseDocumentVersion", &T::baseDocumentVersion),
                          sql::column("cutNumber", &T::cutNumber),
                          sql::column("pendingMutationId", &T::pendingMutationId),
                          sql::column("acknowledgedVersion", &T::acknowledgedVersion),
                          sql::column("replacedNewer", &T::replacedNewer), sql::column("refusal", &T::refusal));
    }
    friend bool operator==(const PelloraEditProjectSaveRecord&, const PelloraEditProjectSaveRecord&) = default;
};

} // namespace AppSync

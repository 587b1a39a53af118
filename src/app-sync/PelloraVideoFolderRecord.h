#pragma once
// One folder of videos: a row of table "videoFolder". Folders form a tree through
// `parentFolderId` (none at the top level); readers repair links to missing, deleted or
// cyclic parents (PelloraFolderTree.h).

#include "platform/sql/Record.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace AppSync {

struct PelloraVideoFolderRecord {
    QString id;
    QString name;
    std::optional<QString> parentFolderId;
    QString createdAt;
    bool isDeleted = false;
    bool nameEdited = false;
    bool parentEdited = false;
    std::int64_t version = 0;
    std::optional<QUuid> pendingMutationId;

    static constexpr std::string_view databaseTableName = "videoFolder";
    static auto databaseColumns()
    {
        using T = PelloraVideoFolderRecord;
        return std::tuple(sql::column("id", &T::id), sql::column("name", &T::name),
                          sql::column("parentFolderId", &T::parentFolderId), sql::column("createdAt", &T::createdAt),
                          sql::column("isDeleted", &T::isDeleted), sql::column("nameEdited", &T::nameEdited),
                          sql::column("parentEdited", &T::parentEdited), sql::column("version", &T::version),
                          sql::column("pendingMutationId", &T::pendingMutationId));
    }
    friend bool operator==(const PelloraVideoFolderRecord&, const PelloraVideoFolderRecord&) = default;
};

} // namespace AppSync

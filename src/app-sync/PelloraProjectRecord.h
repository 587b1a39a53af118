/*
 * Holds a project's content beside its sync state in one row, so a local edit and the note of what
 * to send are saved together. The column list ties each field to its table column for reading and
 * writing.
 */
#pragma once
// One video project of the library: a row of table "project".

#include "platform/sql/Record.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace AppSync {

struct PelloraProjectRecord {
    QString id;
    QString name;
    std::optional<QString> script;
    // The video folder holding the project; none at the top level.
    std::optional<QString> folderId;
    QString createdAt;
    // A tombstone: the row stays until the service acknowledges the deletion.
    bool isDeleted = false;
    // The three edit flags choose which fields a change sends; they are cleared once it is
    // acknowledged with no newer edit waiting.
    bool nameEdited = false;
    bool scriptEdited = false;
    bool folderEdited = false;
    // 0 until a service version is known; from 1 on it is sent as the base version.
    std::int64_t version = 0;
    std::optional<QUuid> pendingMutationId;

    static constexpr std::string_view databaseTableName = "project";
    static auto databaseColumns()
    {
        using T = PelloraProjectRecord;
        return std::tuple(sql::column("id", &T::id), sql::column("name", &T::name), sql::column("script", &T::script),
                          sql::column("folderId", &T::folderId), sql::column("createdAt", &T::createdAt),
                          sql::column("isDeleted", &T::isDeleted), sql::column("nameEdited", &T::nameEdited),
                          sql::column("scriptEdited", &T::scriptEdited), sql::column("folderEdited", &T::folderEdited),
                          sql::column("version", &T::version), sql::column("pendingMutationId", &T::pendingMutationId));
    }
    friend bool operator==(const PelloraProjectRecord&, const PelloraProjectRecord&) = default;
};

} // namespace AppSync

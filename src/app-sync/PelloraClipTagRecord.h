#pragma once
// One tag on one clip: a row of table "clipTag". Its id is the clip's id, "/" and the
// tag's id, both lowercased; a link is only added or taken off, so it has no edit flags.

#include "platform/sql/Record.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace AppSync {

struct PelloraClipTagRecord {
    QString id;
    QString clipId;
    QString tagId;
    bool isDeleted = false;
    std::int64_t version = 0;
    std::optional<QUuid> pendingMutationId;

    // "<clip id>/<tag id>", lowercased.
    static QString linkID(const QString& clipId, const QString& tagId)
    {
        return clipId.toLower() + QLatin1Char('/') + tagId.toLower();
    }

    static constexpr std::string_view databaseTableName = "clipTag";
    static auto databaseColumns()
    {
        using T = PelloraClipTagRecord;
        return std::tuple(sql::column("id", &T::id), sql::column("clipId", &T::clipId),
                          sql::column("tagId", &T::tagId), sql::column("isDeleted", &T::isDeleted),
                          sql::column("version", &T::version), sql::column("pendingMutationId", &T::pendingMutationId));
    }
    friend bool operator==(const PelloraClipTagRecord&, const PelloraClipTagRecord&) = default;
};

} // namespace AppSync

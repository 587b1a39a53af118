/*
 * Records folder moves the service rejected and reads them back in ascending id order. Reasons are
 * stored as raw text, and the same conversion filters them on writing and turns them into the enum
 * on reading.
 */
#include "app-sync/PelloraFolderMoveRefusal.h"

namespace AppSync {

QString toRaw(PelloraFolderMoveRefusal::Reason reason)
{
    switch (reason) {
    case PelloraFolderMoveRefusal::Reason::insideItself:
        return QStringLiteral("folder_inside_itself");
    case PelloraFolderMoveRefusal::Reason::folderNotFound:
        return QStringLiteral("folder_not_found");
    }
    return {};
}

// Matches exactly against what toRaw gives. A new reason must also join this list, or its refusals
// are dropped on both writing and reading.
std::optional<PelloraFolderMoveRefusal::Reason> folderMoveRefusalReasonFromRaw(const QString& raw)
{
    for (const auto reason : {PelloraFolderMoveRefusal::Reason::insideItself, PelloraFolderMoveRefusal::Reason::folderNotFound})
        if (toRaw(reason) == raw)
            return reason;
    return std::nullopt;
}

void recordFolderMoveRefusal(sql::Connection& db, const YDSync::SyncRejection& rejection, bool moved,
                             const std::optional<QString>& target)
{
    // Rejections that concern no move, name no row or carry another reason leave no record.
    if (!moved || !rejection.row || !folderMoveRefusalReasonFromRaw(rejection.reason))
        return;
    PelloraFolderMoveRefusalRecord record;
    record.reason = rejection.reason;
    record.folderId = target;
    sql::insert(db, record);
}

std::vector<PelloraFolderMoveRefusal> readFolderMoveRefusals(sql::Connection& db)
{
    std::vector<PelloraFolderMoveRefusal> refusals;
    for (const auto& record :
         sql::fetchAll(db, sql::Query<PelloraFolderMoveRefusalRecord>().order(sql::Column(QStringLiteral("id")).asc()))) {
        const auto reason = folderMoveRefusalReasonFromRaw(record.reason);
        // A record with an unknown reason is passed over, and the rest are still returned.
        if (!reason || !record.id)
            continue;
        refusals.push_back({.id = *record.id, .reason = *reason, .folderId = record.folderId});
    }
    return refusals;
}

} // namespace AppSync

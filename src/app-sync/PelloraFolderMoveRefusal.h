#pragma once
// Folder moves the service refused: recorded by the project and video-folder domains
// while they handle a refusal, listed for the application, forgotten by the library
// store. Ids only grow (the table is AUTOINCREMENT), so "forget up to id" never takes a
// later refusal.
//
//   AppSync::recordFolderMoveRefusal(db, rejection, project.folderEdited, project.folderId);
//   const auto refusals = AppSync::readFolderMoveRefusals(db);

#include "YDSync/SyncWire.h"
#include "platform/sql/Record.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace AppSync {

struct PelloraFolderMoveRefusal {
    // The service's reason texts, compared exactly.
    enum class Reason { insideItself, folderNotFound };

    std::int64_t id = 0;
    Reason reason = Reason::insideItself;
    // The folder the project or folder was to go into; none for the top level.
    std::optional<QString> folderId;

    friend bool operator==(const PelloraFolderMoveRefusal&, const PelloraFolderMoveRefusal&) = default;
};

// "folder_inside_itself", "folder_not_found".
QString toRaw(PelloraFolderMoveRefusal::Reason reason);
std::optional<PelloraFolderMoveRefusal::Reason> folderMoveRefusalReasonFromRaw(const QString& raw);

// One row of table "folderMoveRefusal".
struct PelloraFolderMoveRefusalRecord {
    std::optional<std::int64_t> id;
    QString reason;
    std::optional<QString> folderId;

    static constexpr std::string_view databaseTableName = "folderMoveRefusal";
    static auto databaseColumns()
    {
        using T = PelloraFolderMoveRefusalRecord;
        return std::tuple(sql::column("id", &T::id), sql::column("reason", &T::reason),
                          sql::column("folderId", &T::folderId));
    }
    friend bool operator==(const PelloraFolderMoveRefusalRecord&, const PelloraFolderMoveRefusalRecord&) = default;
};

// Records the refusal when the refused change moved the row (`moved`), the rejection
// carries the service's row and its reason is one of Reason's. `target` is the row's
// local target folder. Inside the answer's write.
void recordFolderMoveRefusal(sql::Connection& db, const YDSync::SyncRejection& rejection, bool moved,
                             const std::optional<QString>& target);

// The recorded refusals with a known reason, oldest first.
std::vector<PelloraFolderMoveRefusal> readFolderMoveRefusals(sql::Connection& db);

} // namespace AppSync

#pragma once
// Test support for the library: real database files migrated like an account's, service
// rows written as JSON, and a few records as the library store would make them.

#include "YDSync/SyncWire.h"
#include "app-sync/PelloraClipRecord.h"
#include "app-sync/PelloraProjectRecord.h"
#include "app-sync/PelloraTagRecord.h"
#include "app-sync/PelloraVideoFolderRecord.h"
#include "platform/sql/DatabasePool.h"

#include <QString>

#include <memory>
#include <string_view>

namespace AppSync::testing {

// Opens (creating) `path` as a library opens (openLibraryDatabase).
std::shared_ptr<sql::DatabasePool> openLibrary(const QString& path);

// A service row, answer or rejection from its JSON text.
YDSync::SyncRow serviceRow(std::string_view json);
YDSync::SyncResponse serviceAnswer(std::string_view json);

// Rows as the service would have them (version 3, no pending mark, no edit flags).
PelloraProjectRecord syncedProject(const QString& id, const QString& name = QStringLiteral("Video"));
PelloraTagRecord syncedTag(const QString& id, const QString& name = QStringLiteral("tag"));
PelloraClipRecord syncedClip(const QString& id, const QString& name = QStringLiteral("Take"));
PelloraVideoFolderRecord syncedFolder(const QString& id, const QString& name = QStringLiteral("Folder"));

// The position of `mutationId` in the engine's edit order, if it has one.
std::optional<std::int64_t> editPosition(sql::Connection& db, const QUuid& mutationId);

} // namespace AppSync::testing

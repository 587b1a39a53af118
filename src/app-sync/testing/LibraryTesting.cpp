#include "app-sync/testing/LibraryTesting.h"

#include "YDSync/SyncSchema.h"
#include "app-sync/LibraryDatabase.h"
#include "platform/json/Json.h"

namespace AppSync::testing {

std::shared_ptr<sql::DatabasePool> openLibrary(const QString& path)
{
    auto pool = sql::DatabasePool::open(path);
    openLibraryDatabase(*pool);
    return pool;
}

YDSync::SyncRow serviceRow(std::string_view json)
{
    return YDSync::SyncRow::fromJson(json::parse(QByteArray(json.data(), static_cast<qsizetype>(json.size()))));
}

YDSync::SyncResponse serviceAnswer(std::string_view json)
{
    return YDSync::SyncResponse::fromJson(json::parse(QByteArray(json.data(), static_cast<qsizetype>(json.size()))));
}

PelloraProjectRecord syncedProject(const QString& id, const QString& name)
{
    PelloraProjectRecord record;
    record.id = id;
    record.name = name;
    record.createdAt = QStringLiteral("2025-01-01T00:00:00Z");
    record.version = 3;
    return record;
}

PelloraTagRecord syncedTag(const QString& id, const QString& name)
{
    PelloraTagRecord record;
    record.id = id;
    record.name = name;
    record.createdAt = QStringLiteral("2025-01-01T00:00:00Z");
    record.version = 3;
    return record;
}

PelloraClipRecord syncedClip(const QString& id, const QString& name)
{
    PelloraClipRecord record;
    record.id = id;
    record.name = name;
    record.contentType = QStringLiteral("video/quicktime");
    record.size = 1000;
    record.uploadState = QStringLiteral("ready");
    record.wordsState = QStringLiteral("ready");
    record.createdAt = QStringLiteral("2025-01-01T00:00:00Z");
    record.version = 3;
    return record;
}

PelloraVideoFolderRecord syncedFolder(const QString& id, const QString& name)
{
    PelloraVideoFolderRecord record;
    record.id = id;
    record.name = name;
    record.createdAt = QStringLiteral("2025-01-01T00:00:00Z");
    record.version = 3;
    return record;
}

std::optional<std::int64_t> editPosition(sql::Connection& db, const QUuid& mutationId)
{
    const auto positions = YDSync::SyncEditOrder::positions(db);
    const auto found = positions.constFind(mutationId);
    if (found == positions.cend())
        return std::nullopt;
    return *found;
}

} // namespace AppSync::testing

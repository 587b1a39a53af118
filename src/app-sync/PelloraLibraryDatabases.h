#pragma once
// Opens and erases the accounts' library databases through the engine's scope databases,
// refusing to open a database whose file (or write-ahead log or shared-memory file) is
// anything but a regular file: a FIFO or device put at the path would otherwise stall
// the opening for good.

#include "YDSync/SyncScopeDatabases.h"

#include <memory>

namespace AppSync {

class PelloraLibraryDatabases final : public YDSync::SyncSessionDatabases {
public:
    explicit PelloraLibraryDatabases(std::shared_ptr<YDSync::SyncScopeDatabases> scopes, QString fileName);

    // std::system_error (EINVAL) when a file of the database is not a regular file.
    runtime::Task<std::shared_ptr<sql::DatabasePool>> open(QString environment, QUuid scopeID) override;
    runtime::Task<void> erase(QString environment, QUuid scopeID) override;

private:
    const std::shared_ptr<YDSync::SyncScopeDatabases> scopes_;
    const QString fileName_;
};

} // namespace AppSync

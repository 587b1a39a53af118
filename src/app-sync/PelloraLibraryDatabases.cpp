/*
 * Checks the database file and its two SQLite companions before the shared scope databases open
 * them; erasing is passed straight on.
 */
#include "app-sync/PelloraLibraryDatabases.h"

#include "platform/runtime/RegularFile.h"

#include <QFileInfo>

namespace AppSync {

PelloraLibraryDatabases::PelloraLibraryDatabases(std::shared_ptr<YDSync::SyncScopeDatabases> scopes, QString fileName)
    : scopes_(std::move(scopes))
    , fileName_(std::move(fileName))
{
}

runtime::Task<std::shared_ptr<sql::DatabasePool>> PelloraLibraryDatabases::open(QString environment, QUuid scopeID)
{
    const QString database = scopes_->scopeFolder(environment, scopeID) + QLatin1Char('/') + fileName_;
    for (const QString& path : {database, database + QStringLiteral("-wal"), database + QStringLiteral("-shm")}) {
        // exists() follows links and is false for a dangling one, so isSymLink() brings that case
        // to the check as well. Paths with nothing there are skipped, as before a first opening.
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink())
            (void)runtime::RegularFile::open(path);
    }
    co_return co_await scopes_->open(std::move(environment), scopeID);
}

runtime::Task<void> PelloraLibraryDatabases::erase(QString environment, QUuid scopeID)
{
    return scopes_->erase(std::move(environment), scopeID);
}

} // namespace AppSync

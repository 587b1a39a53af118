#pragma once
// Scope databases: one database per scope (for the application, one account) under a
// root folder, opened and erased by a serial worker that owns its state.
//
//   root / sha256(environment) / directoryName / <scope id, lower case> / filename
//
// Opening a scope erases every other scope of the same environment, so one scope's data
// is on disk at a time. An erasure moves the scope folder to a ".erased-<uuid>" trash
// folder beside it, then deletes that. An erasure that could not move the folder is
// owed: remembered in memory and by an empty "erase-owed" file in the folder, and done
// before that scope is opened again.

#include "YDSync/SyncDatabaseFiles.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Task.h"
#include "platform/sql/DatabasePool.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>

namespace YDSync {

// Opens and erases the databases of scopes.
class SyncSessionDatabases {
public:
    virtual ~SyncSessionDatabases() = default;
    virtual runtime::Task<std::shared_ptr<sql::DatabasePool>> open(QString environment, QUuid scopeID) = 0;
    virtual runtime::Task<void> erase(QString environment, QUuid scopeID) = 0;
};

class SyncScopeDatabases : public SyncSessionDatabases, public std::enable_shared_from_this<SyncScopeDatabases> {
public:
    // Touches no file.
    static std::shared_ptr<SyncScopeDatabases> create(QString root, QString directoryName, QString filename,
                                                      SyncDatabaseFiles::Migrate migrate);
    ~SyncScopeDatabases() override;

    // The scope's pool, opened (and migrated) on first use. Runs on the worker without
    // suspending, so no other open or erase interleaves with it.
    runtime::Task<std::shared_ptr<sql::DatabasePool>> open(QString environment, QUuid scopeID) override;
    runtime::Task<void> erase(QString environment, QUuid scopeID) override;

    QString scopeDirectory(const QString& environment) const;
    QString scopeFolder(const QString& environment, const QUuid& scopeID) const;

protected:
    SyncScopeDatabases(QString root, QString directoryName, QString filename, SyncDatabaseFiles::Migrate migrate);
    // Moves a folder (or a stray file) within its directory; std::system_error when the
    // file system refuses. Tests override it to make a move fail.
    virtual void moveItem(const QString& from, const QString& to);

private:
    std::shared_ptr<sql::DatabasePool> openOnWorker(const QString& environment, const QUuid& scopeID);
    void eraseFolder(const QString& folder);
    void sweep(const QString& environment, const QString& kept);

    const QString root_;
    const QString directoryName_;
    const QString filename_;
    const SyncDatabaseFiles::Migrate migrate_;
    const std::shared_ptr<runtime::SerialExecutor> worker_;
    // Touched only on the worker.
    QHash<QString, std::shared_ptr<sql::DatabasePool>> pools_;
    QSet<QString> owedErasures_;
};

} // namespace YDSync

/*
 * Opens and erases one database folder per scope, with both operations on a serial worker that
 * alone touches the open pools and the owed erasures. Opening first settles an erasure owed for
 * that folder, then sweeps away the other entries beside it, and only then opens the pool. Erasing
 * renames the folder before deleting it, so a deletion cut short leaves just a trash folder for a
 * later sweep.
 */
#include "YDSync/SyncScopeDatabases.h"


#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace YDSync {

namespace {

const QString owedMarker = QStringLiteral("erase-owed");
const QString trashPrefix = QStringLiteral(".erased-");

bool existsAt(const QString& path)
{
    // exists() follows links and reports a dangling one as absent, so links are tested separately.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Deletes a folder with everything in it, or a file; failures are left for the next
// sweep.
void removeItem(const QString& path)
{
    const QFileInfo info(path);
    // A link is removed itself; the folder it points to is left alone.
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

} // namespace

std::shared_ptr<SyncScopeDatabases> SyncScopeDatabases::create(QString root, QString directoryName, QString filename,
                                                                SyncDatabaseFiles::Migrate migrate)
{
    return std::shared_ptr<SyncScopeDatabases>(
        new SyncScopeDatabases(std::move(root), std::move(directoryName), std::move(filename), std::move(migrate)));
}

SyncScopeDatabases::SyncScopeDatabases(QString root, QString directoryName, QString filename,
                                       SyncDatabaseFiles::Migrate migrate)
    : root_(std::move(root)),
      directoryName_(std::move(directoryName)),
      filename_(std::move(filename)),
      migrate_(std::move(migrate)),
      worker_(runtime::SerialExecutor::create("YDSync.SyncScopeDatabases"))
{
}

SyncScopeDatabases::~SyncScopeDatabases() = default;

QString SyncScopeDatabases::scopeDirectory(const QString& environment) const
{
    return QDir(SyncDatabaseFiles::directory(environment, root_)).filePath(directoryName_);
}

QString SyncScopeDatabases::scopeFolder(const QString& environment, const QUuid& scopeID) const
{
    return QDir(scopeDirectory(environment)).filePath(scopeID.toString(QUuid::WithoutBraces).toLower());
}

runtime::Task<std::shared_ptr<sql::DatabasePool>> SyncScopeDatabases::open(QString environment, QUuid scopeID)
{
    // Keeps the object alive across the switch to the worker, since the coroutine itself holds
    // only a plain this pointer.
    auto self = shared_from_this();
    co_await runtime::resumeOn(worker_);
    co_return openOnWorker(environment, scopeID);
}

runtime::Task<void> SyncScopeDatabases::erase(QString environment, QUuid scopeID)
{
    auto self = shared_from_this();
    co_await runtime::resumeOn(worker_);
    eraseFolder(scopeFolder(environment, scopeID));
}

std::shared_ptr<sql::DatabasePool> SyncScopeDatabases::openOnWorker(const QString& environment, const QUuid& scopeID)
{
    const QString folder = scopeFolder(environment, scopeID);
    if (const auto found = pools_.constFind(folder); found != pools_.cend())
        return found.value();
    // The set covers an erasure that failed in this process, the marker file one that failed in an
    // earlier run. If the erasure fails again it throws, and the scope stays closed.
    if (owedErasures_.contains(folder) || existsAt(QDir(folder).filePath(owedMarker)))
        eraseFolder(folder);
    // The kept name must be spelled as scopeFolder() spells it, or the sweep would erase the very
    // scope being opened. An entry that cannot be moved makes the sweep throw, so the open fails
    // too.
    sweep(environment, scopeID.toString(QUuid::WithoutBraces).toLower());
    auto pool = SyncDatabaseFiles::openPool(folder, filename_, migrate_);
    pools_.insert(folder, pool);
    return pool;
}

void SyncScopeDatabases::moveItem(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw std::system_error(errno, std::generic_category(), "moving a scope folder to the trash");
}

void SyncScopeDatabases::eraseFolder(const QString& folder)
{
    // Counted as owed from the start and cleared only once the folder is absent or moved, so an
    // exception in between leaves the debt standing.
    owedErasures_.insert(folder);
    // The pool leaves the map even if closing fails, so a later open cannot return it.
    if (auto pool = pools_.take(folder)) {
        try {
            pool->close();
        } catch (...) {
        }
    }
    if (!existsAt(folder)) {
        owedErasures_.remove(folder);
        return;
    }
    const QString trash = QFileInfo(folder).dir().filePath(
        trashPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower());
    try {
        moveItem(folder, trash);
    } catch (...) {
        QFile marker(QDir(folder).filePath(owedMarker));
        (void)marker.open(QIODevice::WriteOnly);
        throw;
    }
    owedErasures_.remove(folder);
    // The folder's name is already free here, so a failed deletion does not hold up a new open.
    removeItem(trash);
}

void SyncScopeDatabases::sweep(const QString& environment, const QString& kept)
{
    const QString directory = scopeDirectory(environment);
    if (!QFileInfo(directory).isDir())
        return;
    // Listed with std::filesystem, which reports a folder it cannot read.
    QStringList names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QFile::encodeName(directory).toStdString())))
        names.append(QFile::decodeName(QByteArray::fromStdString(entry.path().filename().string())));
    names.sort();
    // The listing is complete before this loop because eraseFolder() renames entries within the
    // same directory.
    for (const QString& name : names) {
        if (name == kept)
            continue;
        const QString path = QDir(directory).filePath(name);
        if (name.startsWith(trashPrefix))
            removeItem(path);
        else
            eraseFolder(path);
    }
}

} // namespace YDSync

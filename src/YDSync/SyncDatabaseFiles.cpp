#include "YDSync/SyncDatabaseFiles.h"

#include "platform/sql/FileProtection.h"

#include <QCryptographicHash>
#include <QDir>

#include <sqlite3.h>

namespace YDSync::SyncDatabaseFiles {

QString directory(const QString& key, const QString& root)
{
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
    return QDir(root).filePath(QString::fromLatin1(digest.toHex()));
}

std::shared_ptr<sql::DatabasePool> openPool(const QString& directory, const QString& fileName, const Migrate& migrate)
{
    sql::createDirectories(directory);
    sql::protectDirectory(directory);
    sql::Configuration configuration;
    configuration.prepareConnection.push_back(
        [](sql::Connection& db) { db.fileControl(SQLITE_FCNTL_PERSIST_WAL, 1); });
    // One answer of the service's largest page is one transaction of about 90 MB of
    // pages: with SQLite's 2 MB cache most of them went to the log and were read back
    // before the commit, most of a second of a 99,003-row page. Beyond this the rest
    // still spills; the cache is let go after each write.
    configuration.writerCacheBytes = 64 * 1024 * 1024;
    auto pool = sql::DatabasePool::open(QDir(directory).filePath(fileName), configuration);
    try {
        migrate(pool);
    } catch (...) {
        pool->close();
        throw;
    }
    return pool;
}

} // namespace YDSync::SyncDatabaseFiles

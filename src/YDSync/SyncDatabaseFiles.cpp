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

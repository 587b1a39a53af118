#pragma once
// Where a synced database lives on disk, and how it is opened.
//
// A key (an environment name) gets its own folder: the 64 lower-case hexadecimal
// characters of the SHA-256 of its UTF-8 bytes. A database is opened as a pool in
// write-ahead-log mode whose connections keep the -wal and -shm files when they close
// (persistent WAL), in a folder made readable by its owner only (Linux has no
// per-file data protection class; data at rest is not encrypted).

#include "platform/sql/DatabasePool.h"

#include <QString>

#include <functional>
#include <memory>

namespace YDSync::SyncDatabaseFiles {

using Migrate = std::function<void(const std::shared_ptr<sql::DatabasePool>&)>;

// `root` / the hashed name of `key`. Pure; touches no file.
QString directory(const QString& key, const QString& root);

// Creates `directory` (0700, with missing parents), protects it, opens
// `directory`/`fileName` as a pool and runs `migrate` on it. A failing migration
// closes the pool and its error is thrown; the files stay.
std::shared_ptr<sql::DatabasePool> openPool(const QString& directory, const QString& fileName, const Migrate& migrate);

} // namespace YDSync::SyncDatabaseFiles

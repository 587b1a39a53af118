#pragma once
// Private folders for databases.
//
// Linux has no per-file data protection class: a database's folder is instead made
// readable by its owner only (0700), and DatabasePool creates its files 0600. Data at
// rest is not encrypted.

#include <QString>

namespace sql {

// Creates the folder and any missing parent, each new one with mode 0700; an existing
// folder is fine. std::system_error when one cannot be created.
void createDirectories(const QString& path);

// Sets the folder's mode to 0700. std::system_error when that fails.
void protectDirectory(const QString& path);

} // namespace sql

#pragma once
// Copies one regular file to a new path, sharing the blocks where the file system can
// (FICLONE), else copying in the kernel, else by reads and writes. The source is opened
// as a regular file only and never changed; the copy is made 0600 and must not exist
// yet. A failed copy leaves nothing at `to`.
//
//   copyFileContents(picked, target);   // throws std::system_error
//
// Blocking: call it off the main thread for large files.

#include <QString>

namespace PelloraCore {

void copyFileContents(const QString& from, const QString& to);

} // namespace PelloraCore

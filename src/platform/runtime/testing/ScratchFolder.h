#pragma once
// A temporary folder of the process's own, for tests and fuzzers that write files: made
// on first use under the system's temporary folder, removed with everything in it when
// the process exits. A process that crashed cannot remove its folder; the next one that
// asks removes every folder of a process that no longer runs.
//
//   const QString path = runtime::test::scratchPath(QStringLiteral("input.bin"));
//
// Any thread.

#include <QString>

namespace runtime::test {

// The folder, made on the first call; empty when it cannot be made.
QString scratchFolder();

// `name` inside the folder.
QString scratchPath(const QString& name);

// Removes the folder or file and everything in it by the bytes of their names
// (QDir::removeRecursively leaves a name that is not UTF-8, and so its folder, behind).
void removeTree(const QString& path);

// Points TMPDIR at the folder, so that temporary files and folders made by the
// process (QTemporaryDir, QTemporaryFile, QDir::tempPath()) go there too.
void useScratchFolderAsTemporary();

} // namespace runtime::test

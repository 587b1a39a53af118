#pragma once
// Moving a finished file to its final name without ever replacing what is there and
// without a partial file ever standing under the final name: a rename that refuses an
// existing target (renameat2 RENAME_NOREPLACE; where the file system lacks it, link then
// unlink), and across file systems a copy made unnamed in the target folder (O_TMPFILE;
// else an exclusive hidden ".part" file), flushed, then given the final name with a
// no-replace link or rename, after which the source is removed.
//
//   try { files::moveNoReplace(rendered, folder + "/T.mp4"); }
//   catch (const std::system_error& e) { if (e.code() == std::errc::file_exists) ... }
//
// Any thread; blocks while copying. Throws std::system_error: EEXIST when the target
// exists (nothing changed), else the failing call's errno (nothing left at the target).

#include <QString>

namespace files {

void moveNoReplace(const QString& from, const QString& to);

// The modes a new file of the user gets: 0666 less the process's umask (read from
// /proc/self/status, so no other thread's files are made under a changed umask; 0644
// where it cannot be read).
unsigned usersFileModes();
// Gives `path` those modes: a file made private on its way (a finished export) that now
// belongs to the user. False when the modes could not be set.
bool giveUsersFileModes(const QString& path);

} // namespace files

/*
 * Deletes whatever stands at the folder's path, picking plain or recursive removal by its type.
 */
#include "DAVuvuvoziz/uploads/OwnedCacheFolder.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace DAVuvuvoziz {

void OwnedCacheFolder::wipe()
{
    // QDir takes an empty path as the current directory, which must not be removed.
    if (directory_.isEmpty())
        return;
    const QByteArray name = QFile::encodeName(directory_);
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0)
        return;
    if (!S_ISDIR(status.st_mode)) {
        (void)::unlink(name.constData());
        return;
    }
    (void)QDir(directory_).removeRecursively();
}

} // namespace DAVuvuvoziz

/*
 * Joins `name` to the generic data and cache locations, which, unlike Qt's application-specific
 * ones, don't already contain an application name, so it appears once in each path.
 */
#include "DAVuvuvoziz/uploads/AppDirectories.h"

#include <QDir>
#include <QStandardPaths>

namespace DAVuvuvoziz {

namespace {

QString baseFolder(QStandardPaths::StandardLocation location)
{
    QString folder = QStandardPaths::writableLocation(location);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

} // namespace

AppDirectories::AppDirectories(const QString& name)
    : support(QDir(baseFolder(QStandardPaths::GenericDataLocation)).filePath(name))
    , caches(QDir(baseFolder(QStandardPaths::GenericCacheLocation)).filePath(name))
{
}

} // namespace DAVuvuvoziz

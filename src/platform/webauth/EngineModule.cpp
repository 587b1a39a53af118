#include "platform/webauth/EngineModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace webauth {

namespace {

bool writableByOthers(const QFileInfo& info)
{
    return info.permission(QFileDevice::WriteGroup) || info.permission(QFileDevice::WriteOther);
}

EngineModule::Loaded refused(QString why)
{
    return {nullptr, QStringLiteral("The web sign-in's engine isn't loaded: ") + why};
}

} // namespace

const QString EngineModule::fileName = QStringLiteral("libtovo-webauth-engine.so");

QString EngineModule::folder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("PlugIns"));
}

EngineModule::Loaded EngineModule::load(const QString& folder)
{
    const QFileInfo folderInfo(folder);
    if (folder.isEmpty() || !folderInfo.isDir())
        return refused(QStringLiteral("there is no folder %1").arg(folder));
    const QString path = QDir(folderInfo.absoluteFilePath()).filePath(fileName);
    const QFileInfo fileInfo(path);
    if (!fileInfo.exists())
        return refused(QStringLiteral("%1 is missing").arg(path));
    const QFileInfo target(fileInfo.canonicalFilePath());
    if (!target.isFile())
        return refused(QStringLiteral("%1 is not a file").arg(path));
    const QFileInfo targetFolder(target.absolutePath());
    for (const QFileInfo& info : {QFileInfo(folderInfo.canonicalFilePath()), fileInfo, target, targetFolder})
        if (writableByOthers(info))
            return refused(QStringLiteral("%1 may be written by others").arg(info.absoluteFilePath()));

    // Never unloaded: the windows it makes may outlive any one caller.
    auto* loader = new QPluginLoader(target.absoluteFilePath(), QCoreApplication::instance());
    if (!loader->load()) {
        Loaded failed = refused(loader->errorString());
        delete loader;
        return failed;
    }
    auto* plugin = qobject_cast<EnginePlugin*>(loader->instance());
    if (!plugin)
        return refused(QStringLiteral("%1 is not the web engine's module").arg(path));
    return {plugin, {}};
}

} // namespace webauth

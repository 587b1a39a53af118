#include "platform/webauth/EngineModule.h"

#include "platform/files/OwnedFile.h"

#include <QCoreApplication>
#include <QPluginLoader>

namespace webauth {

namespace {

EngineModule::Loaded refused(QString why)
{
    return {nullptr, QStringLiteral("The web sign-in's engine isn't loaded: ") + why};
}

} // namespace

const QString EngineModule::fileName = QStringLiteral("libtovo-webauth-engine.so");

QString EngineModule::folder() { return files::plugInsFolder(); }

EngineModule::Loaded EngineModule::load(const QString& folder)
{
    using Refusal = files::OwnedFileCheck::Refusal;
    const files::OwnedFileCheck check = files::checkOwnedFile(folder, fileName);
    if (check.refusal) {
        switch (*check.refusal) {
        case Refusal::noFolder:
            return refused(QStringLiteral("there is no folder %1").arg(folder));
        case Refusal::missing:
            return refused(QStringLiteral("%1 is missing").arg(check.path));
        case Refusal::notAFile:
            return refused(QStringLiteral("%1 is not a file").arg(check.path));
        case Refusal::writableByOthers:
            return refused(QStringLiteral("%1 may be written by others").arg(check.path));
        }
    }
    const QString path = check.path;

    // Never unloaded: the windows it makes may outlive any one caller.
    auto* loader = new QPluginLoader(check.target, QCoreApplication::instance());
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

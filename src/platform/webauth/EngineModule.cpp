#include "platform/webauth/EngineModule.h"

#include "platform/files/OwnedFile.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPluginLoader>

// Qt's own, exported from QtGui for its web engine: the context every shared one shares.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace webauth {

namespace {

EngineModule::Loaded refused(QString why)
{
    return {nullptr, QStringLiteral("The web sign-in's engine isn't loaded: ") + why};
}

} // namespace

const QString EngineModule::fileName = QStringLiteral("libtovo-webauth-engine.so");

void EngineModule::shareOpenGLContexts()
{
    if (QOpenGLContext::globalShareContext())
        return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The application object, finding one, makes none of its own; this one is made as the
    // module first loads. Kept until the process ends, as the application's would be.
    qt_gl_set_global_share_context(new QOpenGLContext);
}

void EngineModule::makeSharedContext()
{
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (!shared || shared->isValid())
        return;
    shared->setFormat(QSurfaceFormat::defaultFormat());
    shared->setScreen(QGuiApplication::primaryScreen());
    // Without OpenGL (offscreen) it stays unmade, as the application object's would, and
    // the engine draws without it.
    shared->create();
}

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

    makeSharedContext();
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

#include "platform/webauth/EngineModule.h"

#include "platform/files/OwnedFile.h"

#include <QCoreApplication>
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

// The engine draws in OpenGL contexts shared with the application's. The application
// object makes the context they share at its start when asked before it exists, which
// loads the system's OpenGL (on X11 Mesa, and LLVM under it) into every start; here it is
// made as the engine first loads, the way the application object would have, so that a
// start that never signs in on the web loads none of it. Without OpenGL (offscreen) there
// is no context to make and the engine draws without one.
void shareOpenGLContexts()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (QOpenGLContext::globalShareContext())
        return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create()) {
        delete context;
        return;
    }
    qt_gl_set_global_share_context(context);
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

    shareOpenGLContexts();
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

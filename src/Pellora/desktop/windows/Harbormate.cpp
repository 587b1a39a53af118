/*
 * Loads the updater plug-in once its folder and file pass the ownership check, turns a failed
 * updater start into an exception, and shows saved files in a file manager. loadHarbormate gives a
 * wrapper or, after a logged refusal, null. FinderReveal takes such a null as its finder and uses
 * its fallback instead, so showing a file works with or without the plug-in.
 */
#include "Pellora/desktop/windows/Harbormate.h"

#include "platform/files/OwnedFile.h"
#include "platform/openurl/RevealFiles.h"
#include "platform/runtime/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>

namespace Pellora {

namespace {

const runtime::Logger& updatesLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("updates"));
    return log;
}

QString metadataText(const QJsonObject& metaData, const QString& key)
{
    // A missing key, a missing MetaData object and a value that isn't a string all come out as an
    // empty string, because Qt's JSON lookups yield undefined values instead of failing.
    const QJsonValue value = metaData.value(QStringLiteral("MetaData")).toObject().value(key);
    return value.isString() && !value.toString().isEmpty() ? value.toString() : QString();
}

} // namespace

void Harbormate::startUpdater()
{
    QString error;
    if (!plugin_->startUpdater(&error))
        throw UpdaterStartFailure(error);
}

QString plugInsFolder() { return files::plugInsFolder(); }

std::shared_ptr<Harbormate> loadHarbormate(const QString& folder)
{
    // Code is loaded only from where nobody but its owner could have put it: the folder,
    // the file and, for a link, the file it names.
    using Refusal = files::OwnedFileCheck::Refusal;
    const files::OwnedFileCheck check = files::checkOwnedFile(folder, harbormateFileName);
    if (check.refusal) {
        // The reason decides just the log line; whatever it is, the result is null.
        switch (*check.refusal) {
        case Refusal::noFolder:
            updatesLog().error("Harbormate isn't loaded: the app has no PlugIns folder");
            break;
        case Refusal::missing:
        case Refusal::notAFile:
            updatesLog().error("Harbormate isn't loaded: no bundle at {}", runtime::pub(check.path));
            break;
        case Refusal::writableByOthers:
            updatesLog().error("Harbormate isn't loaded: {} may be written by others", runtime::pub(check.path));
            break;
        }
        return nullptr;
    }

    // Never unloaded: the instance lives until the process ends.
    auto* loader = new QPluginLoader(check.target, QCoreApplication::instance());
    if (!loader->load()) {
        updatesLog().error("Harbormate isn't loaded: {}", runtime::pub(loader->errorString()));
        delete loader;
        return nullptr;
    }
    // The cast gives null both for an object of another type and for a null instance, so both end
    // in the branch below.
    auto* plugin = qobject_cast<HarbormatePlugin*>(loader->instance());
    if (!plugin) {
        updatesLog().error("Harbormate isn't loaded: its principal class isn't a HarbormatePlugin");
        return nullptr;
    }
    const QJsonObject metaData = loader->metaData();
    QString framework = metadataText(metaData, QStringLiteral("UpdateFramework"));
    QString version = metadataText(metaData, QStringLiteral("UpdateFrameworkVersion"));
    // These texts describe the plug-in and don't decide whether it loads: with neither present the
    // log reads "Harbormate loaded, updater unknown".
    if (framework.isEmpty())
        framework = QStringLiteral("updater");
    if (version.isEmpty())
        version = QStringLiteral("unknown");
    updatesLog().info("Harbormate loaded, {} {}", runtime::pub(framework), runtime::pub(version));
    return std::make_shared<Harbormate>(plugin, version);
}

QString savedFileNotShownText(const QUrl& file)
{
    // For /tmp/out/a.mp4 the text names /tmp/out, written with the platform's separators.
    return QObject::tr("No file manager opened. The file is in %1.")
        .arg(QDir::toNativeSeparators(QFileInfo(file.toLocalFile()).absolutePath()));
}

// Calling an empty std::function throws, so a missing fallback is replaced here and reveal can
// call fallback_ without testing it.
FinderReveal::FinderReveal(std::shared_ptr<FinderSelecting> finder, std::function<bool(const QStringList&)> fallback)
    : finder_(std::move(finder)), fallback_(fallback ? std::move(fallback) : [](const QStringList& paths) {
          return openurl::revealFiles(paths);
      })
{
    canShow = [] { return openurl::canRevealFiles(); };
}

void FinderReveal::reveal(const QUrl& file)
{
    // A URL that isn't a local file has no path to show and is dropped without calling onNotShown.
    if (!file.isLocalFile())
        return;
    // With a finder the fallback isn't tried, even when canShow says no: the user is told through
    // onNotShown instead. An empty canShow counts as yes.
    if (finder_) {
        if (canShow && !canShow()) {
            if (onNotShown)
                onNotShown(file);
            return;
        }
        finder_->showInFinder({file});
        return;
    }
    if (!fallback_({file.toLocalFile()}) && onNotShown)
        onNotShown(file);
}

} // namespace Pellora

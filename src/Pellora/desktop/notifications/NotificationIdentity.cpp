/*
 * Builds the identity from the application's current names and an icon looked up on disk at each
 * call, so a desktop file name set later does not reach an identity already made.
 */
#include "Pellora/desktop/notifications/NotificationIdentity.h"

#include "platform/ui/Window.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

namespace Pellora {

namespace {

const QString kIconName = QStringLiteral("tovo-ai");

QString iconOf(const QString& programFolder)
{
    const QString file = QStringLiteral("hicolor/256x256/apps/") + kIconName + QStringLiteral(".png");
    const QDir program(programFolder);
    // The build tree's place comes first and wins when both files exist.
    for (const QString& candidate : {program.filePath(QStringLiteral("icons/") + file),
                                     program.filePath(QStringLiteral("../share/icons/") + file)}) {
        // Folds the "..": from "/opt/x/bin" the second candidate becomes "/opt/x/share/icons/...".
        const QFileInfo icon(QDir::cleanPath(candidate));
        if (icon.isFile())
            return QUrl::fromLocalFile(icon.absoluteFilePath()).toString(QUrl::FullyEncoded);
    }
    return kIconName;
}

} // namespace

YDNotifications::DesktopIdentity notificationIdentity(const QString& programFolder)
{
    return {.appName = ui::applicationName(),
            .appIcon = iconOf(programFolder),
            .desktopEntry = QGuiApplication::desktopFileName()};
}

} // namespace Pellora

#include "platform/openurl/RevealFiles.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace openurl {

QList<QUrl> revealedItems(const QStringList& paths)
{
    QList<QUrl> items;
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        const QUrl url = QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
        if (!items.contains(url))
            items.append(url);
    }
    return items;
}

QUrl revealFallbackFolder(const QStringList& paths)
{
    const QList<QUrl> items = revealedItems(paths);
    if (items.isEmpty())
        return {};
    return QUrl::fromLocalFile(QFileInfo(items.front().toLocalFile()).absolutePath());
}

namespace {
const QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");
}

bool canRevealFiles()
{
    if (const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface()) {
        if (bus->isServiceRegistered(fileManagerService).value())
            return true;
        const QDBusReply<QStringList> activatable = bus->activatableServiceNames();
        if (activatable.isValid() && activatable.value().contains(fileManagerService))
            return true;
    }
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
}

bool revealFiles(const QStringList& paths)
{
    const QList<QUrl> items = revealedItems(paths);
    if (items.isEmpty())
        return false;
    QStringList uris;
    for (const QUrl& url : items)
        uris.append(url.toString(QUrl::FullyEncoded));
    QDBusMessage call = QDBusMessage::createMethodCall(
        fileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    // A short wait: a missing file manager answers at once with an error.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    return QDesktopServices::openUrl(revealFallbackFolder(paths));
}

} // namespace openurl

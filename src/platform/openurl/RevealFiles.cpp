#include "platform/openurl/RevealFiles.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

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

bool revealFiles(const QStringList& paths)
{
    const QList<QUrl> items = revealedItems(paths);
    if (items.isEmpty())
        return false;
    QStringList uris;
    for (const QUrl& url : items)
        uris.append(url.toString(QUrl::FullyEncoded));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    // A short wait: a missing file manager answers at once with an error.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    return QDesktopServices::openUrl(revealFallbackFolder(paths));
}

} // namespace openurl

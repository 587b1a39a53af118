#include "platform/files/NativePath.h"

#include <QFile>

namespace files {

std::optional<QByteArray> nativePath(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (path.isEmpty())
        return std::nullopt;
    // As toLocalFile does: a host names a share.
    if (const QString host = url.host(); !host.isEmpty())
        path = "//" + host.toUtf8() + path;
    return path;
}

bool isUnicodePath(const QByteArray& path) { return QFile::encodeName(QFile::decodeName(path)) == path; }

QUrl urlOfNativePath(const QByteArray& path)
{
    if (isUnicodePath(path) || !path.startsWith('/'))
        return QUrl::fromLocalFile(QFile::decodeName(path));
    // Everything but the unreserved characters and "/" is escaped, so no byte of the name
    // is read as URL syntax.
    return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"), QUrl::StrictMode);
}

} // namespace files

/*
 * Keeps picture files under names derived from checked ids. write gets its path through fileOf, so
 * an id that is turned down touches no disk. Comparing generations is left to the caller, before
 * it calls write.
 */
#include "Pellora/services/OwnedPictureFolder.h"

#include "platform/runtime/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <system_error>

namespace Pellora {

bool OwnedPictureFolder::isFileName(const QString& id)
{
    static const QRegularExpression canonical(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return canonical.match(id).hasMatch();
}

std::optional<QString> OwnedPictureFolder::fileOf(const QString& id, const QString& suffix) const
{
    if (!isFileName(id))
        return std::nullopt;
    return QDir(directory_).filePath(id + suffix);
}

bool OwnedPictureFolder::write(const QByteArray& bytes, const QString& id, const QString& suffix) const
{
    const auto path = fileOf(id, suffix);
    if (!path)
        return false;
    if (!QDir().mkpath(directory_))
        return false;
    QFile::setPermissions(directory_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write is cancelled, so a file already stored under this name stays as it was.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::optional<QByteArray> OwnedPictureFolder::readFile(const QString& path)
{
    try {
        auto file = runtime::RegularFile::open(path);
        // Asking for one byte over the limit tells a file of exactly 33554432 bytes, which is
        // returned, from a larger one, which is not.
        QByteArray bytes = file.read(maximumFileBytes + 1);
        if (bytes.size() > maximumFileBytes)
            return std::nullopt;
        return bytes;
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

void OwnedPictureFolder::wipe()
{
    // From here isCurrent is false for each generation handed out earlier.
    ++generation_;
    QDir(directory_).removeRecursively();
}

} // namespace Pellora

#include "platform/files/Bookmark.h"

#include "platform/json/Json.h"

#include <cerrno>
#include <system_error>

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace files {

namespace {

std::optional<struct stat> statFile(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info;
}

} // namespace

QByteArray Bookmark::make(const QString& path)
{
    if (!QDir::isAbsolutePath(path))
        throw std::system_error(EINVAL, std::generic_category(), "a bookmark needs an absolute path");
    const std::optional<struct stat> info = statFile(path);
    if (!info)
        throw std::system_error(errno, std::generic_category(), "the file cannot be bookmarked");
    if (!S_ISREG(info->st_mode))
        throw std::system_error(EINVAL, std::generic_category(), "only regular files are bookmarked");
    json::Json object = json::Json::object();
    object["path"] = QDir::cleanPath(path);
    // Decimal text: the numbers are 64-bit unsigned and must come back exactly.
    object["volume"] = QString::number(quint64(info->st_dev));
    object["file"] = QString::number(quint64(info->st_ino));
    return QByteArray::fromStdString(object.dump());
}

std::optional<Bookmark::Resolved> Bookmark::resolve(const QByteArray& data)
{
    if (data.size() > maximumBytes)
        return std::nullopt;
    QString path;
    std::optional<QString> volume;
    std::optional<QString> file;
    try {
        const auto object = json::parse(data);
        path = json::require<QString>(object, "path");
        volume = json::optional<QString>(object, "volume");
        file = json::optional<QString>(object, "file");
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    const std::optional<struct stat> info = statFile(path);
    if (!info || !S_ISREG(info->st_mode))
        return std::nullopt;
    // Bookmarks made before the numbers were kept name their path only.
    const bool stale = (volume && *volume != QString::number(quint64(info->st_dev)))
                       || (file && *file != QString::number(quint64(info->st_ino)));
    return Resolved{.path = path, .isStale = stale};
}

} // namespace files

#include "platform/files/Bookmark.h"

#include "platform/json/Json.h"

#include <cerrno>
#include <system_error>

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

namespace files {

Bookmark Bookmark::make(const QString& path, const Volumes& volumes)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(absolute).constData(), &status) != 0)
        throw std::system_error(path.isEmpty() ? ENOENT : errno, std::generic_category(), "bookmark");
    if (!S_ISREG(status.st_mode))
        throw std::system_error(S_ISDIR(status.st_mode) ? EISDIR : EINVAL, std::generic_category(), "bookmark");
    Bookmark bookmark;
    bookmark.path = absolute;
    bookmark.device = status.st_dev;
    bookmark.inode = status.st_ino;
    bookmark.size = status.st_size;
    bookmark.modifiedNanoseconds = std::int64_t(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    bookmark.volume = volumes.volumeOf(absolute);
    return bookmark;
}

QByteArray Bookmark::data() const
{
    json::Json object = json::Json::object();
    object["path"] = path;
    object["device"] = device;
    object["inode"] = inode;
    object["size"] = size;
    object["mtime"] = modifiedNanoseconds;
    if (volume) {
        json::Json volumeObject = json::Json::object();
        volumeObject["root"] = volume->root;
        volumeObject["name"] = volume->name;
        volumeObject["uuid"] = volume->uuid;
        object["volume"] = std::move(volumeObject);
    }
    return json::dumpBytes(object).toBase64();
}

std::optional<Bookmark> Bookmark::fromData(const QByteArray& data)
{
    if (data.isEmpty() || data.size() > maximumBytes)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(data, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    try {
        const json::Json object = json::parse(*decoded);
        if (!object.is_object())
            return std::nullopt;
        Bookmark bookmark;
        bookmark.path = json::require<QString>(object, "path");
        bookmark.device = json::require<std::uint64_t>(object, "device");
        bookmark.inode = json::require<std::uint64_t>(object, "inode");
        bookmark.size = json::require<std::int64_t>(object, "size");
        bookmark.modifiedNanoseconds = json::require<std::int64_t>(object, "mtime");
        if (!bookmark.path.startsWith(QLatin1Char('/')) || bookmark.path.contains(QChar(0)))
            return std::nullopt;
        if (const json::Json* volume = json::member(object, "volume"); volume && !volume->is_null()) {
            if (!volume->is_object())
                return std::nullopt;
            Volume read;
            read.root = json::optional<QString>(*volume, "root").value_or(QString());
            read.name = json::optional<QString>(*volume, "name").value_or(QString());
            read.uuid = json::optional<QString>(*volume, "uuid").value_or(QString());
            bookmark.volume = read;
        }
        return bookmark;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Bookmark::Resolved> Bookmark::resolve() const
{
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return Resolved{.path = path, .isStale = status.st_dev != device || status.st_ino != inode};
}

} // namespace files

namespace files {

QByteArray Bookmark::make(const QString& path) { return make(path, Volumes{}).data(); }

std::optional<Bookmark::Resolved> Bookmark::resolve(const QByteArray& data)
{
    const auto bookmark = fromData(data);
    return bookmark ? bookmark->resolve() : std::nullopt;
}

} // namespace files

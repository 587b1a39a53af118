#include "platform/files/Volumes.h"

#include "platform/runtime/RegularFile.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace files {

namespace {

// The mount table is small; a larger file is not one.
constexpr std::int64_t maximumMountInfoBytes = 4 * 1024 * 1024;

struct Mount {
    unsigned major = 0;
    unsigned minor = 0;
    QString point;
    QString fsType;
    QString source;
};

// Mount points and sources write space, tab, newline and backslash as octal escapes.
QString unescapeOctal(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype index = 0; index < field.size(); ++index) {
        if (field[index] == '\\' && index + 3 < field.size() && field[index + 1] >= '0' && field[index + 1] <= '3'
            && field[index + 2] >= '0' && field[index + 2] <= '7' && field[index + 3] >= '0' && field[index + 3] <= '7') {
            out.append(char(((field[index + 1] - '0') << 6) | ((field[index + 2] - '0') << 3) | (field[index + 3] - '0')));
            index += 3;
        } else {
            out.append(field[index]);
        }
    }
    return QFile::decodeName(out);
}

// udev writes unsafe characters of labels as "\xHH".
QString unescapeHex(const QString& name)
{
    QByteArray bytes = QFile::encodeName(name);
    QByteArray out;
    for (qsizetype index = 0; index < bytes.size(); ++index) {
        if (bytes[index] == '\\' && index + 3 < bytes.size() && bytes[index + 1] == 'x') {
            bool ok = false;
            const int value = bytes.mid(index + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(value));
                index += 3;
                continue;
            }
        }
        out.append(bytes[index]);
    }
    return QString::fromUtf8(out);
}

std::vector<Mount> readMounts(const QString& path)
{
    std::vector<Mount> mounts;
    QByteArray text;
    try {
        text = runtime::RegularFile::open(path).read(maximumMountInfoBytes);
    } catch (const std::exception&) {
        // /proc files report a size of 0 but are regular; anything else gives no mounts.
        return mounts;
    }
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf(QByteArray("-"));
        if (fields.size() < 7 || separator < 6 || separator + 2 >= fields.size())
            continue;
        const QList<QByteArray> device = fields[2].split(':');
        if (device.size() != 2)
            continue;
        bool majorOk = false, minorOk = false;
        Mount mount;
        mount.major = device[0].toUInt(&majorOk);
        mount.minor = device[1].toUInt(&minorOk);
        if (!majorOk || !minorOk)
            continue;
        mount.point = unescapeOctal(fields[4]);
        mount.fsType = unescapeOctal(fields[separator + 1]);
        mount.source = unescapeOctal(fields[separator + 2]);
        if (!mount.point.startsWith(QLatin1Char('/')))
            continue;
        mounts.push_back(std::move(mount));
    }
    return mounts;
}

bool isUnder(const QString& path, const QString& point)
{
    if (point == QLatin1String("/"))
        return true;
    return path == point || path.startsWith(point + QLatin1Char('/'));
}

// The name of the link in `folder` that leads to the mount's source, or empty.
QString linkNameFor(const QString& folder, const Mount& mount)
{
    if (!mount.source.startsWith(QLatin1Char('/')))
        return {};
    const QString source = QFileInfo(mount.source).canonicalFilePath();
    if (source.isEmpty())
        return {};
    const QDir links(folder);
    // Names come sorted, so two links to one source always give the same answer.
    for (const QFileInfo& link : links.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (link.isSymLink() && link.canonicalFilePath() == source)
            return link.fileName();
    }
    return {};
}

} // namespace

std::optional<Volume> Volumes::volumeOf(const QString& path) const
{
    struct stat status {};
    const QByteArray encoded = QFile::encodeName(path);
    if (path.isEmpty() || ::stat(encoded.constData(), &status) != 0)
        return std::nullopt;
    QString absolute = QFileInfo(path).absoluteFilePath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty())
        absolute = canonical;

    const std::vector<Mount> mounts = readMounts(places_.mountInfo);
    const Mount* best = nullptr;
    for (const Mount& mount : mounts) {
        if (mount.major != major(status.st_dev) || mount.minor != minor(status.st_dev) || !isUnder(absolute, mount.point))
            continue;
        if (!best || mount.point.size() >= best->point.size())
            best = &mount;
    }
    if (!best)
        return std::nullopt;

    Volume volume;
    volume.root = best->point;
    volume.uuid = linkNameFor(places_.byUuid, *best);
    if (volume.uuid.isEmpty())
        volume.uuid = best->fsType + QLatin1Char(':') + best->source;
    volume.name = unescapeHex(linkNameFor(places_.byLabel, *best));
    if (volume.name.isEmpty()) {
        volume.name = QFileInfo(best->point).fileName();
        if (volume.name.isEmpty())
            volume.name = best->point;
    }
    return volume;
}

} // namespace files

#include "platform/mediaexport/values/PartialFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <ctime>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mediaexport::PartialFiles {

namespace {

const QRegularExpression& partialName()
{
    static const QRegularExpression pattern(QStringLiteral("^\\..*-[0-9a-f]{16}\\.partial\\.(mov|mp4)$"));
    return pattern;
}

// The longest file name the folder takes, in bytes.
std::size_t longestName(const QString& folder)
{
    const long longest = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : 255;
}

// `base` shortened, whole characters at a time, until `fixed` more bytes fit in `limit`.
QString shortenedToFit(QString base, std::size_t fixed, std::size_t limit)
{
    while (!base.isEmpty() && static_cast<std::size_t>(QFile::encodeName(base).size()) + fixed > limit) {
        base.chop(1);
        if (!base.isEmpty() && base.back().isHighSurrogate())
            base.chop(1);
    }
    return base;
}

// Removes the partial files in `folder` that nobody holds and for which `takes` answers
// true, given the name and how long ago the file was last written.
void remove(const QString& folder, const std::function<bool(const QString& name, std::time_t age)>& takes)
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    const std::time_t now = std::time(nullptr);
    for (const QString& name : names) {
        if (!partialName().match(name).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        const int descriptor = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // Only the regular file still at the name, and held by nobody.
        if (::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) && takes(name, now - opened.st_mtime)
            && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.constData(), &named) == 0
            && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
            ::unlink(path.constData());
        ::close(descriptor);
    }
}

} // namespace

QString baseFor(const QString& destination, const QString& extension)
{
    const QFileInfo info(destination);
    // "." before, "-" and 16 digits and ".partial." and the extension after.
    const std::size_t fixed = 1 + 1 + 16 + 9 + static_cast<std::size_t>(extension.size());
    return shortenedToFit(info.completeBaseName(), fixed, longestName(info.absolutePath()));
}

void removeLeft(const QString& folder, std::chrono::seconds age)
{
    remove(folder, [age](const QString&, std::time_t written) { return written >= age.count(); });
}

void removeLeftOf(const QString& destination)
{
    const QFileInfo info(destination);
    // A base of the other container's length differs only when the name was shortened.
    QStringList prefixes;
    for (const QString& extension : {QStringLiteral("mp4"), QStringLiteral("mov")})
        prefixes << QLatin1Char('.') + baseFor(destination, extension) + QLatin1Char('-');
    remove(info.absolutePath(), [&](const QString& name, std::time_t) {
        return std::any_of(prefixes.begin(), prefixes.end(), [&](const QString& prefix) {
            // The 16 digits and the ".partial.<ext>" follow the base straight away.
            return name.startsWith(prefix) && name.size() == prefix.size() + 16 + 9 + 3;
        });
    });
}

} // namespace mediaexport::PartialFiles

#include "platform/photos/VideoFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace photos {

namespace {

bool isInside(const QString& canonicalRoot, const QString& canonicalPath)
{
    return !canonicalRoot.isEmpty() && canonicalPath.startsWith(canonicalRoot + u'/');
}

// Copies the bytes into a descriptor we created; the copy is the user's own file.
void copyInto(const QString& from, int to)
{
    const int source = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (source < 0)
        throw std::system_error(errno, std::generic_category(), "open the video");
    struct stat status {};
    if (::fstat(source, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(source);
        throw std::system_error(EINVAL, std::generic_category(), "not a regular file");
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(source, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(source);
            throw std::system_error(error, std::generic_category(), "read the video");
        }
        if (got == 0)
            break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t wrote = ::write(to, buffer + done, static_cast<size_t>(got - done));
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote < 0) {
                const int error = errno;
                ::close(source);
                throw std::system_error(error, std::generic_category(), "write the video");
            }
            done += wrote;
        }
    }
    ::close(source);
}

} // namespace

QString VideoFolder::standardRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
}

std::optional<QString> VideoFolder::resolve(const QString& localIdentifier) const
{
    if (localIdentifier.isEmpty() || localIdentifier.startsWith(u'/') || localIdentifier.contains(QChar(0)))
        return std::nullopt;
    for (const auto& piece : localIdentifier.split(u'/'))
        if (piece == u".." || piece == u".")
            return std::nullopt;
    const QString canonicalRoot = QFileInfo(root_).canonicalFilePath();
    const QFileInfo info(QDir(root_).filePath(localIdentifier));
    const QString canonical = info.canonicalFilePath();
    if (!isInside(canonicalRoot, canonical) || !QFileInfo(canonical).isFile())
        return std::nullopt;
    return canonical;
}

std::optional<QString> VideoFolder::identifierFor(const QString& path) const
{
    const QString canonicalRoot = QFileInfo(root_).canonicalFilePath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!isInside(canonicalRoot, canonical))
        return std::nullopt;
    return canonical.mid(canonicalRoot.size() + 1);
}

bool VideoFolder::canAdd(const QString& subfolder) const
{
    const QString folder = QDir(root_).filePath(subfolder);
    if (!QDir().mkpath(folder))
        return false;
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString VideoFolder::save(const QString& file, bool move, const QString& subfolder, const QString& prefix,
                          const QDateTime& now) const
{
    const QString folder = QDir(root_).filePath(subfolder);
    if (!QDir().mkpath(folder))
        throw std::system_error(EACCES, std::generic_category(), "make the videos folder");
    QString extension = QFileInfo(file).suffix().toLower();
    if (extension.isEmpty())
        extension = QStringLiteral("mov");
    const QString stem = prefix + u' ' + now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const QString name = (attempt == 1 ? stem : stem + u' ' + QString::number(attempt)) + u'.' + extension;
        const QString path = QDir(folder).filePath(name);
        // A saved video is the user's own file, made with the user's umask like any other
        // (0666 less the umask), not with the application's private modes.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            throw std::system_error(errno, std::generic_category(), "make the video file");
        }
        struct stat made {};
        const bool knowsMode = ::fstat(fd, &made) == 0;
        // The name is ours now: a move renames over our own empty file, a copy fills it.
        bool done = false;
        if (move && std::rename(QFile::encodeName(file).constData(), QFile::encodeName(path).constData()) == 0) {
            done = true;
            // The moved file keeps the modes it had: it takes those of the file it replaced.
            if (knowsMode)
                ::chmod(QFile::encodeName(path).constData(), made.st_mode & 07777);
        }
        try {
            if (!done) {
                copyInto(file, fd);
                if (move)
                    QFile::remove(file);
            }
        } catch (...) {
            ::close(fd);
            QFile::remove(path);
            throw;
        }
        ::close(fd);
        return QStringLiteral("%1/%2").arg(subfolder, name);
    }
    throw std::system_error(EEXIST, std::generic_category(), "every name is taken");
}

} // namespace photos

#include "platform/files/MoveNoReplace.h"

#include "platform/files/Descriptor.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace files {

namespace {

[[noreturn]] void fail(int error, const char* what) { throw std::system_error(error, std::generic_category(), what); }

int renameNoReplace(const char* from, const char* to)
{
    return int(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE));
}

void copyAll(int source, int target)
{
    char buffer[1 << 16];
    while (true) {
        const ssize_t count = ::read(source, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, "read");
        }
        if (count == 0)
            return;
        for (ssize_t written = 0; written < count;) {
            const ssize_t step = ::write(target, buffer + written, size_t(count - written));
            if (step < 0) {
                if (errno == EINTR)
                    continue;
                fail(errno, "write");
            }
            written += step;
        }
    }
}

// Across file systems: the copy has no name until it is complete and flushed.
void copyAcross(const QByteArray& from, const QByteArray& to)
{
    Descriptor source(::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (source.get() < 0)
        fail(errno, "open source");
    struct stat status {};
    if (::fstat(source.get(), &status) != 0)
        fail(errno, "stat source");
    if (!S_ISREG(status.st_mode))
        fail(EINVAL, "source is not a regular file");
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(to)).absolutePath());
    const mode_t mode = status.st_mode & 0666;

    Descriptor unnamed(::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (unnamed.get() >= 0) {
        copyAll(source.get(), unnamed.get());
        if (::fsync(unnamed.get()) != 0)
            fail(errno, "fsync");
        const QByteArray procPath = "/proc/self/fd/" + QByteArray::number(unnamed.get());
        if (::linkat(AT_FDCWD, procPath.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) != 0)
            fail(errno, "link");
    } else {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            fail(errno, "open target folder");
        const QString hidden = QStringLiteral("/.%1.%2.part")
                                   .arg(QFileInfo(QFile::decodeName(to)).fileName())
                                   .arg(QRandomGenerator::system()->generate64(), 0, 16);
        const QByteArray part = folder + QFile::encodeName(hidden);
        Descriptor named(::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
        if (named.get() < 0)
            fail(errno, "create part file");
        try {
            copyAll(source.get(), named.get());
            if (::fsync(named.get()) != 0)
                fail(errno, "fsync");
            if (renameNoReplace(part.constData(), to.constData()) != 0) {
                if (errno != EINVAL && errno != ENOSYS)
                    fail(errno, "rename");
                if (::link(part.constData(), to.constData()) != 0)
                    fail(errno, "link");
                ::unlink(part.constData());
            }
        } catch (...) {
            ::unlink(part.constData());
            throw;
        }
    }
    if (::unlink(from.constData()) != 0 && errno != ENOENT)
        fail(errno, "remove source");
}

} // namespace

void moveNoReplace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (renameNoReplace(source.constData(), target.constData()) == 0)
        return;
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system without the no-replace rename: a link refuses an existing name.
        if (::link(source.constData(), target.constData()) == 0) {
            ::unlink(source.constData());
            return;
        }
        error = errno;
    }
    if (error == EXDEV) {
        struct stat existing {};
        if (::lstat(target.constData(), &existing) == 0)
            fail(EEXIST, "move");
        copyAcross(source, target);
        return;
    }
    fail(error, "move");
}

unsigned usersFileModes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:"))
                continue;
            bool read = false;
            const unsigned mask = line.mid(6).trimmed().toUInt(&read, 8);
            if (read)
                return 0666u & ~mask & 0777u;
        }
    }
    return 0644u;
}

bool giveUsersFileModes(const QString& path)
{
    return ::chmod(QFile::encodeName(path).constData(), mode_t(usersFileModes())) == 0;
}

} // namespace files

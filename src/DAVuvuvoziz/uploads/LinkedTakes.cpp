/*
 * Gives a take with a non-Unicode path a second name inside a folder of its own, one level below
 * the directory. stage opens and checks the file once, then links or copies from that same
 * descriptor, and removes the new folder if either fails. holds recognises such paths by their
 * shape alone, and release and sweep rely on it before they delete. A sweep also takes folders
 * that stage has just made unless their links are among the kept paths, so that set must be
 * complete when it is called.
 */
#include "DAVuvuvoziz/uploads/LinkedTakes.h"

#include "DAVuvuvoziz/uploads/UploadFiles.h"
#include "platform/files/Descriptor.h"
#include "platform/files/NativePath.h"
#include "platform/runtime/Task.h"
#include "platform/sql/FileProtection.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace DAVuvuvoziz {

namespace {

// A file name's longest length in bytes on the file systems we meet.
constexpr qsizetype nameBytes = 255;
constexpr std::size_t copyBlockBytes = 1024 * 1024;

[[noreturn]] void fail(int code, const char* what) { throw std::system_error(code, std::generic_category(), what); }

// The lossy name, shortened in its stem where each replacement character's three bytes
// take it past what a folder entry holds.
QString linkName(const QByteArray& path)
{
    QString name = QFile::decodeName(path.mid(path.lastIndexOf('/') + 1));
    if (QFile::encodeName(name).size() <= nameBytes)
        return name;
    // A dot in first place starts a hidden name, not an extension, so ".mov" is all stem. An
    // extension over 127 bytes is dropped, since it would leave too little room for the stem.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString extension = dot > 0 ? name.mid(dot) : QString();
    if (QFile::encodeName(extension).size() > nameBytes / 2)
        extension.clear();
    QString stem = dot > 0 ? name.left(dot) : name;
    // Measured in encoded bytes, not characters: 251 replacement characters and ".mov" take 757
    // bytes, and the stem is cut to 83 characters, 249 + 4 = 253 bytes.
    while (!stem.isEmpty() && QFile::encodeName(stem + extension).size() > nameBytes) {
        stem.chop(1);
        // A chop removes one UTF-16 unit; half a surrogate pair left at the end would not encode
        // as a character, so it goes too.
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return stem + extension;
}

// What an unprivileged writer may still use on the folder's volume; none when unknown.
std::optional<std::int64_t> freeBytes(const QByteArray& folder)
{
    struct statvfs volume {};
    if (::statvfs(folder.constData(), &volume) != 0)
        return std::nullopt;
    // f_bavail counts blocks of f_frsize bytes. The product is formed in floating point and
    // capped, so a huge volume cannot overflow the 64-bit result.
    const auto blocks = static_cast<long double>(volume.f_bavail);
    const auto blockSize = static_cast<long double>(volume.f_frsize);
    return static_cast<std::int64_t>(std::min(blocks * blockSize, static_cast<long double>(INT64_MAX)));
}

void copyContents(int from, const QByteArray& to, std::int64_t size, const QByteArray& folder)
{
    // When the free space is unknown the copy is tried anyway, and a full disk then shows as a
    // failed write.
    const std::optional<std::int64_t> free = freeBytes(folder);
    if (free && *free - UploadFiles::diskReserve < size)
        fail(ENOSPC, "There is no room for a copy of the take");
    // O_EXCL makes the open fail on an existing name, so a copy never overwrites anything.
    const files::Descriptor target(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (target.get() < 0)
        fail(errno, "The take's copy could not be made");
    QByteArray block(qsizetype(copyBlockBytes), Qt::Uninitialized);
    while (true) {
        runtime::checkCancellation();
        const ssize_t read = ::read(from, block.data(), copyBlockBytes);
        if (read < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, "The take could not be read");
        }
        if (read == 0)
            break;
        // A write may take only part of the block; the rest is offered again from where it
        // stopped.
        for (ssize_t written = 0; written < read;) {
            const ssize_t wrote = ::write(target.get(), block.constData() + written, std::size_t(read - written));
            if (wrote < 0) {
                if (errno == EINTR)
                    continue;
                fail(errno, "The take's copy could not be written");
            }
            written += wrote;
        }
    }
    // Some write errors surface only when the data is flushed, so the copy counts as made only
    // after this.
    if (::fsync(target.get()) != 0)
        fail(errno, "The take's copy could not be written");
}

} // namespace

// Cleaned once here because holds compares this text exactly; a trailing slash would make every
// comparison fail.
LinkedTakes::LinkedTakes(QString directory) : directory_(QDir::cleanPath(std::move(directory))) {}

QUrl LinkedTakes::stage(const QUrl& file) const
{
    const std::optional<QByteArray> path = files::nativePath(file);
    if (!path || files::isUnicodePath(*path))
        return file;

    // The file as it is now, opened once: what is linked or copied is what was checked.
    int opened;
    do {
        // O_NONBLOCK keeps the open from waiting on a pipe with no writer. A link as the last
        // component fails with ELOOP, reported below as EINVAL like anything else that is not a
        // regular file.
        opened = ::open(path->constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0)
        fail(errno == ELOOP ? EINVAL : errno, "The take could not be opened");
    const files::Descriptor source(opened);
    struct stat status {};
    if (::fstat(source.get(), &status) != 0)
        fail(errno, "The take could not be examined");
    if (!S_ISREG(status.st_mode))
        fail(EINVAL, "The take is not a regular file");
    const int flags = ::fcntl(source.get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(source.get(), F_SETFL, flags & ~O_NONBLOCK);

    sql::createDirectories(directory_);
    // A fresh folder for each take lets two takes with the same lossy name stand side by side.
    const QString folder = QDir(directory_).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QByteArray nativeFolder = QFile::encodeName(folder);
    if (::mkdir(nativeFolder.constData(), 0700) != 0)
        fail(errno, "The take's folder could not be made");
    const QString link = QDir(folder).filePath(linkName(*path));
    const QByteArray nativeLink = QFile::encodeName(link);
    try {
        // The descriptor's own inode, never whatever the path names by now.
        const QByteArray descriptorPath = "/proc/self/fd/" + QByteArray::number(source.get());
        // AT_SYMLINK_FOLLOW is needed because the /proc entry is itself a symbolic link. Any
        // failure here leads to the copy, which starts at the first byte since nothing has read
        // from the descriptor yet.
        if (::linkat(AT_FDCWD, descriptorPath.constData(), AT_FDCWD, nativeLink.constData(), AT_SYMLINK_FOLLOW) != 0) {
            // Another file system, or a file a link may not be made to: its bytes instead.
            copyContents(source.get(), nativeLink, status.st_size, nativeFolder);
        }
    } catch (...) {
        // Also reached when the copy is cancelled, so a partial copy goes with its folder.
        QDir(folder).removeRecursively();
        throw;
    }
    return QUrl::fromLocalFile(link);
}

bool LinkedTakes::holds(const QString& path) const
{
    // With the directory "/s/L", "/s/L/ab/take.mov" is held, while "/s/L/take.mov" and anything
    // deeper are not. The disk is not asked, so a link already gone still counts.
    const QFileInfo file(QDir::cleanPath(path));
    return QFileInfo(file.path()).path() == directory_ && !file.fileName().isEmpty();
}

void LinkedTakes::release(const QString& path) const
{
    if (holds(path))
        QDir(QFileInfo(QDir::cleanPath(path)).path()).removeRecursively();
}

void LinkedTakes::sweep(const QSet<QString>& kept) const
{
    QSet<QString> keptFolders;
    for (const QString& path : kept)
        if (holds(path))
            keptFolders.insert(QFileInfo(QDir::cleanPath(path)).path());
    const QDir directory(directory_);
    // Hidden and System bring in dot names, dangling links and special files, which the listing
    // would otherwise pass over.
    for (const QString& name : directory.entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QString entry = directory.filePath(name);
        if (keptFolders.contains(entry))
            continue;
        // isDir follows links, so a link to a folder is told apart and removed itself, leaving its
        // target alone.
        if (QFileInfo(entry).isDir() && !QFileInfo(entry).isSymLink())
            QDir(entry).removeRecursively();
        else
            QFile::remove(entry);
    }
}

} // namespace DAVuvuvoziz

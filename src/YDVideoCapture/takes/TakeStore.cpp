#include "YDVideoCapture/takes/TakeStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace YDVideoCapture {

namespace {

constexpr char kSessionPrefix[] = "session-";

// Takes the lock of a session folder without waiting; -1 when somebody holds it (or the
// file cannot be made).
int tryLock(const QString& folder, bool create)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(TakeStore::lockName)));
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
    const int descriptor = ::open(path.constData(), flags, 0600);
    if (descriptor < 0)
        return -1;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

bool hasLockFile(const QString& folder)
{
    return QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(TakeStore::lockName)));
}

} // namespace

// The held lock of the store's own folder; let go with the last copy of the store.
class TakeStore::FolderLock {
public:
    explicit FolderLock(int descriptor) : descriptor_(descriptor) {}
    ~FolderLock()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int descriptor_;
};

TakeStore::TakeStore(const QUrl& directory)
{
    const QString name = QString::fromLatin1(kSessionPrefix) + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    folder_ = QUrl::fromLocalFile(QDir(directory.toLocalFile()).filePath(name) + QLatin1Char('/'));
}

QUrl TakeStore::nextTakeURL()
{
    const QString folder = folder_.toLocalFile();
    if (!QDir().mkpath(folder))
        throw std::system_error(errno ? errno : EIO, std::generic_category(), "the take folder cannot be made");
    if (!lock_) {
        const int descriptor = tryLock(folder, true);
        if (descriptor < 0)
            throw std::system_error(errno ? errno : EIO, std::generic_category(), "the take folder cannot be locked");
        lock_ = std::make_shared<FolderLock>(descriptor);
    }
    const QDir dir(folder);
    QString path;
    do {
        ++count_;
        path = dir.filePath(QString::asprintf("take-%02lld.mov", static_cast<long long>(count_)));
    } while (QFileInfo::exists(path));
    return QUrl::fromLocalFile(path);
}

void TakeStore::removeOtherSessions() const
{
    QDir parent(folder_.toLocalFile());
    if (!parent.cdUp())
        return;
    removeSessions(parent.absolutePath(), QDir(folder_.toLocalFile()).dirName());
}

void TakeStore::removeSessions(const QString& directory, const QString& kept)
{
    // No listing (the directory does not exist): nothing to do.
    const QFileInfoList entries =
        QDir(directory).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (!name.startsWith(QLatin1String(kSessionPrefix)) || name == kept)
            continue;
        if (!entry.isDir() || entry.isSymLink()) {
            QFile::remove(entry.absoluteFilePath());
            continue;
        }
        // A folder whose lock another screen holds stays; one without a lock file (left
        // by a screen that never took a take, or by an older version) goes.
        int descriptor = -1;
        if (hasLockFile(entry.absoluteFilePath())) {
            descriptor = tryLock(entry.absoluteFilePath(), false);
            if (descriptor < 0)
                continue;
        }
        QDir(entry.absoluteFilePath()).removeRecursively();
        if (descriptor >= 0)
            ::close(descriptor);
    }
}

void TakeStore::removeFolder()
{
    QDir(folder_.toLocalFile()).removeRecursively();
    lock_.reset();
}

} // namespace YDVideoCapture

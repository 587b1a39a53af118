/*
 * Moves whole state files between memory and disk: a read is bounded in size, and a write goes
 * through a temporary file that takes the old one's place in a single step. Reading only reports a
 * failure; the caller then has the file renamed aside or enters its path in a process-wide table
 * of held paths, guarded by one mutex. writeStoredFile does not consult that table, so a caller
 * that wants held files kept must ask unreadFileInTheWay first, as StoredJSON::write does.
 */
#include "DAVuvuvoziz/stores/StoredFile.h"

#include "platform/runtime/KeepAside.h"
#include "platform/runtime/Logger.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/ThreadSafety.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <system_error>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace DAVuvuvoziz {

namespace {

const runtime::Logger& storedFileLog()
{
    static const runtime::Logger logger("com.yarrowdune.vovuzu", "storage");
    return logger;
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

StoredFileFailure failure(StoredFileFailure::Kind kind, QString message)
{
    return StoredFileFailure{kind, std::move(message), std::nullopt};
}

// Makes every missing folder of `folder`, each 0700; folders that exist keep their mode.
bool makeFolders(const QString& folder, QString& why)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList missing;
    QString at = clean;
    // Walks up to the nearest folder that exists. For /a/b/c with only /a present the list becomes
    // /a/b/c, then /a/b before /a/b/c, so the loop below creates parents first.
    for (;;) {
        struct stat status {};
        if (::stat(QFile::encodeName(at).constData(), &status) == 0) {
            if (!S_ISDIR(status.st_mode)) {
                why = QStringLiteral("%1 is not a folder").arg(at);
                return false;
            }
            break;
        }
        // A plain file higher up in the path ends here, since stat then reports ENOTDIR; the check
        // above catches one at the path itself.
        if (errno != ENOENT) {
            why = errnoText(errno);
            return false;
        }
        missing.prepend(at);
        const QString parent = QFileInfo(at).path();
        // The root is its own parent, and without this check the walk would not end there.
        if (parent == at)
            break;
        at = parent;
    }
    for (const QString& path : missing) {
        // EEXIST counts as success: another thread or process may have made the folder since the
        // walk.
        if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) != 0 && errno != EEXIST) {
            why = QStringLiteral("cannot create the folder: ") + errnoText(errno);
            return false;
        }
    }
    return true;
}

} // namespace

const char* toRaw(StoredFileFailure::Kind kind)
{
    switch (kind) {
    case StoredFileFailure::Kind::unreadable: return "unreadable";
    case StoredFileFailure::Kind::notRegular: return "notRegular";
    case StoredFileFailure::Kind::tooLarge: return "tooLarge";
    case StoredFileFailure::Kind::notJSON: return "notJSON";
    case StoredFileFailure::Kind::undecodable: return "undecodable";
    case StoredFileFailure::Kind::folder: return "folder";
    case StoredFileFailure::Kind::encoding: return "encoding";
    case StoredFileFailure::Kind::write: return "write";
    }
    return "unknown";
}

namespace detail {

// The caller fills in kind and message; keptAs is the result. When the rename throws, keptAs stays
// as it came in and the failure itself is still logged.
void setStoredFileAside(const QString& path, StoredFileFailure& failure)
{
    try {
        failure.keptAs = runtime::keepAside(path, runtime::KeepAside::move);
    } catch (const std::system_error& error) {
        storedFileLog().error("Could not keep the state file {} aside: {}", path, runtime::pub(error.what()));
    }
    logStoredFileFailure(path, failure);
}

void logStoredFileFailure(const QString& path, const StoredFileFailure& failure)
{
    // The file's own name is ours and says which store it is; the folders above it
    // name the user.
    const QString name = QFileInfo(path).fileName();
    if (failure.keptAs)
        storedFileLog().error("The state file {} in {} could not be used ({}: {}); kept it as {}", runtime::pub(name), path,
                    runtime::pub(toRaw(failure.kind)), runtime::pub(failure.message),
                    runtime::pub(QFileInfo(*failure.keptAs).fileName()));
    else
        storedFileLog().error("The state file {} in {} failed ({}: {})", runtime::pub(name), path,
                    runtime::pub(toRaw(failure.kind)), runtime::pub(failure.message));
}

namespace {

struct UnreadFiles {
    runtime::Mutex mutex;
    // Each held path, and whether a write was refused for it already.
    std::map<QString, bool> held TOVO_GUARDED_BY(mutex);
};

UnreadFiles& unreadFiles()
{
    static UnreadFiles* const files = new UnreadFiles; // a store may save during exit
    return *files;
}

// Makes different spellings of one path share an entry: "/s/x/../a.json" and "/s/a.json" both give
// "/s/a.json". The work is on the text alone, so a symbolic link and its target are two keys.
QString heldKey(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

} // namespace

void holdUnread(const QString& path)
{
    UnreadFiles& files = unreadFiles();
    runtime::MutexLock lock(files.mutex);
    // An entry that exists keeps its flag, so repeated failed reads do not cause the refusal to be
    // logged again.
    files.held.try_emplace(heldKey(path), false);
}

void releaseUnread(const QString& path)
{
    UnreadFiles& files = unreadFiles();
    runtime::MutexLock lock(files.mutex);
    // Forgets the flag too: if the path is held again later, its first refusal is logged anew.
    files.held.erase(heldKey(path));
}

std::optional<StoredFileFailure> unreadFileInTheWay(const QString& path)
{
    UnreadFiles& files = unreadFiles();
    bool firstRefusal = false;
    {
        runtime::MutexLock lock(files.mutex);
        const auto found = files.held.find(heldKey(path));
        if (found == files.held.end())
            return std::nullopt;
        struct stat status {};
        // Only ENOENT lifts the hold; after another error the file may still be there. lstat does
        // not follow links, so a link whose target is gone still counts as something in the way.
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0 && errno == ENOENT) {
            files.held.erase(found);
            return std::nullopt;
        }
        // The exchange returns the old flag: false on the first refusal, which gets logged, and
        // true from then on. Logging waits until the mutex is released.
        firstRefusal = !std::exchange(found->second, true);
    }
    StoredFileFailure refused = failure(StoredFileFailure::Kind::write,
                                        QStringLiteral("the file there could not be read, so it is not replaced"));
    if (firstRefusal)
        logStoredFileFailure(path, refused);
    return refused;
}

} // namespace detail

StoredBytes readStoredFile(const QString& path)
{
    try {
        auto file = runtime::RegularFile::open(path);
        if (file.size() > kMaxStoredFileBytes)
            return {std::nullopt, failure(StoredFileFailure::Kind::tooLarge,
                                          QStringLiteral("the file holds %1 bytes, more than the %2 a state file may")
                                              .arg(file.size())
                                              .arg(kMaxStoredFileBytes))};
        // One byte more than allowed tells a file that grew since it was opened.
        QByteArray bytes = file.read(kMaxStoredFileBytes + 1);
        // The limit is 67108864 bytes and the read asks for 67108865, so a file of exactly the
        // limit passes and one byte more is refused.
        if (bytes.size() > kMaxStoredFileBytes)
            return {std::nullopt, failure(StoredFileFailure::Kind::tooLarge,
                                          QStringLiteral("the file holds more than the %1 bytes a state file may")
                                              .arg(kMaxStoredFileBytes))};
        return {std::move(bytes), std::nullopt};
    } catch (const std::system_error& error) {
        const int code = error.code().value();
        // Leaving both members empty is how a missing file is told from a failed read;
        // StoredJSON::read then releases the path and logs nothing.
        if (code == ENOENT)
            return {};
        // The kind decides what StoredJSON::read does next: notRegular is set aside, while
        // unreadable stays in place and is held from writes.
        const auto kind = (code == EINVAL || code == EISDIR) ? StoredFileFailure::Kind::notRegular
                                                             : StoredFileFailure::Kind::unreadable;
        return {std::nullopt, failure(kind, QString::fromLocal8Bit(error.what()))};
    }
}

std::optional<StoredFileFailure> writeStoredFile(const QString& path, const QByteArray& bytes)
{
    auto fail = [&](StoredFileFailure::Kind kind, QString why) {
        auto result = failure(kind, std::move(why));
        detail::logStoredFileFailure(path, result);
        return std::optional<StoredFileFailure>(std::move(result));
    };

    QString why;
    if (!makeFolders(QFileInfo(path).absolutePath(), why))
        return fail(StoredFileFailure::Kind::folder, why);

    // What cannot be replaced in place is kept, not lost: a read-only file (someone
    // meant to keep it) or anything that is not a regular file.
    struct stat status {};
    // A folder at the path is not set aside and goes on to the open below. The `aside` failure is
    // logged but not returned, since the write carries on and may still succeed.
    if (::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISDIR(status.st_mode)
        && (!S_ISREG(status.st_mode) || (status.st_mode & S_IWUSR) == 0)) {
        StoredFileFailure aside = failure(S_ISREG(status.st_mode) ? StoredFileFailure::Kind::write
                                                                   : StoredFileFailure::Kind::notRegular,
                                          S_ISREG(status.st_mode) ? QStringLiteral("the file is read-only")
                                                                  : QStringLiteral("not a regular file"));
        detail::setStoredFileAside(path, aside);
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(StoredFileFailure::Kind::write, file.errorString());
    // The temporary file gets its mode before any byte is in it.
    if (::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        file.cancelWriting();
        return fail(StoredFileFailure::Kind::write, errnoText(errno));
    }
    // Flushed here: a short write at close (a full disk, a file size limit) is not
    // reported by commit, which would put a cut file in place of the whole one.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return fail(StoredFileFailure::Kind::write, file.errorString());
    }
    // Until this call the new bytes exist only in the temporary file, so each earlier return
    // leaves what is at the path as it was.
    if (!file.commit())
        return fail(StoredFileFailure::Kind::write, file.errorString());
    return std::nullopt;
}


} // namespace DAVuvuvoziz

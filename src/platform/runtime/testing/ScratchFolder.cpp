/*
 * Gives the process one scratch folder and removes it at exit. The first request sweeps the
 * folders of processes that have gone, makes a new one with the process id in its name, and
 * registers the removal; later requests return the same path.
 */
#include "platform/runtime/testing/ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include <ftw.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace runtime::test {

namespace {

const char* const kPrefix = "tovo-scratch-";

QString& folder()
{
    static QString path;
    return path;
}

void removeFolder() { removeTree(folder()); }

// Folders of this naming and of this user whose process is gone.
void sweepDeadFolders(const QString& base)
{
    // The id is captured from the name: "tovo-scratch-4711-aB3xY9" gives 4711.
    static const QRegularExpression pattern(QStringLiteral("^tovo-scratch-([0-9]+)-[A-Za-z0-9]{6}$"));
    const QStringList names = QDir(base).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const auto match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const long pid = match.captured(1).toLong(&ok);
        if (!ok || pid <= 0 || pid == ::getpid())
            continue;
        // Signal 0 delivers nothing and only asks whether the process exists. Only ESRCH means it
        // is gone; EPERM, for one, means it runs under another user, so its folder stays.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        const QString path = base + QLatin1Char('/') + name;
        struct stat status {};
        // A folder, not a link to one, and ours.
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode)
            || status.st_uid != ::getuid())
            continue;
        removeTree(path);
    }
}

} // namespace

void removeTree(const QString& path)
{
    if (path.isEmpty())
        return;
    // Children first, links never followed.
    ::nftw(QFile::encodeName(path).constData(),
           [](const char* entry, const struct stat*, int, FTW*) {
               ::remove(entry);
               // Zero keeps the walk going, so an entry that cannot be removed does not stop the
               // rest.
               return 0;
           },
           16, FTW_DEPTH | FTW_PHYS);
}

QString scratchFolder()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QString base = QDir::tempPath();
        sweepDeadFolders(base);
        QByteArray pattern = QFile::encodeName(base + QLatin1Char('/') + QLatin1String(kPrefix)
                                               + QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
        // The six X's are replaced in place, so the array holds the real path afterwards. On
        // failure the folder stays empty, and call_once does not try again.
        if (!::mkdtemp(pattern.data()))
            return;
        folder() = QFile::decodeName(pattern);
        // Registered after folder() has built its string, so at exit the removal runs before that
        // string is destroyed.
        std::atexit(removeFolder);
    });
    return folder();
}

QString scratchPath(const QString& name) { return scratchFolder() + QLatin1Char('/') + name; }

void useScratchFolderAsTemporary()
{
    // Asked for before TMPDIR changes, so the folder itself is made under the earlier temporary
    // path.
    const QString path = scratchFolder();
    if (!path.isEmpty())
        ::setenv("TMPDIR", QFile::encodeName(path).constData(), 1);
}

} // namespace runtime::test

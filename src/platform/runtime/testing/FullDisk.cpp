/*
 * Makes writes fail for lack of room, either through the process's file size limit or through a
 * small tmpfs mounted under the scratch folder. Each guard sets its condition up in the
 * constructor and undoes it in the destructor.
 */
#include "platform/runtime/testing/FullDisk.h"

#include "platform/runtime/testing/ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/mount.h>

namespace runtime::test {

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    // The signal's default action ends the process, so it is ignored before the limit drops.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    // Only the soft limit changes; the hard one stays, so the destructor may raise it again
    // without privileges.
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit()
{
    // The limit goes back first, so that it is never in force with the old handler.
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
}

SmallVolume::SmallVolume(qint64 bytes)
{
    const QString scratch = scratchFolder();
    if (scratch.isEmpty()) {
        reason_ = QStringLiteral("no scratch folder to mount a small volume in");
        return;
    }
    path_ = QDir(scratch).filePath(QStringLiteral("volume-") + QUuid::createUuid().toString(QUuid::Id128));
    if (!QDir().mkpath(path_)) {
        reason_ = QStringLiteral("the small volume's folder cannot be made");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (::mount("tovo-test", QFile::encodeName(path_).constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                options.constData())
        != 0) {
        reason_ = QStringLiteral("a small tmpfs cannot be mounted here (%1); it needs the right to mount, as CI has")
                      .arg(QString::fromLocal8Bit(std::strerror(errno)));
        QDir().rmdir(path_);
        return;
    }
    mounted_ = true;
}

SmallVolume::~SmallVolume()
{
    // MNT_DETACH takes the volume out of the tree even while files on it are open, which leaves
    // the empty folder for rmdir.
    if (mounted_)
        ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
    if (!path_.isEmpty())
        QDir().rmdir(path_);
}

} // namespace runtime::test

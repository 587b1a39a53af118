#include "platform/runtime/KeepAside.h"

#include <cerrno>
#include <system_error>

#include <QDateTime>
#include <QFile>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace runtime {

std::optional<QString> keepAside(const QString& path, KeepAside how)
{
    const QByteArray current = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(current.constData(), &status) != 0) {
        if (errno == ENOENT)
            return std::nullopt; // gone meanwhile: nothing to keep
        throw std::system_error(errno, std::generic_category(), "cannot read the file's status");
    }
    if (S_ISDIR(status.st_mode))
        return std::nullopt;
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    for (int attempt = 1; attempt <= 100; ++attempt) {
        QString aside = path + QStringLiteral(".damaged-") + stamp;
        if (attempt > 1)
            aside += QStringLiteral("-%1").arg(attempt);
        const QByteArray asideName = QFile::encodeName(aside);
        const bool kept = how == KeepAside::link
            ? (::link(current.constData(), asideName.constData()) == 0
               || (errno != EEXIST && ::rename(current.constData(), asideName.constData()) == 0))
            : ::renameat2(AT_FDCWD, current.constData(), AT_FDCWD, asideName.constData(), RENAME_NOREPLACE) == 0;
        if (kept)
            return aside;
        if (errno != EEXIST)
            throw std::system_error(errno, std::generic_category(), "cannot keep the damaged file aside");
    }
    throw std::system_error(EEXIST, std::generic_category(), "cannot find a free name to keep the damaged file aside");
}

} // namespace runtime

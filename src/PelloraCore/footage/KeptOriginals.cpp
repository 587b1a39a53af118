#include "PelloraCore/footage/KeptOriginals.h"

#include "PelloraCore/picked/FileCopy.h"
#include "platform/runtime/Logger.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/ThreadSafety.h"

#include <cerrno>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PelloraCore {

namespace {

const runtime::Logger& keptLogger()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("intake"));
    return log;
}

// A name in the store's folder that the index never names, so a crash leaves nothing
// the store would take for an original.
QString stagedPath(const QString& directory, const QString& source)
{
    const QString extension = DAVuvuvoziz::OriginalsStore::storedExtension(QFileInfo(source).fileName());
    return QDir(directory).filePath(QStringLiteral(".keep-") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                    u'.' + extension);
}

} // namespace

std::shared_ptr<KeptOriginals> KeptOriginals::make(Dependencies dependencies)
{
    return std::make_shared<KeptOriginals>(Private{}, std::move(dependencies));
}

KeptOriginals::KeptOriginals(Private, Dependencies dependencies)
    : dependencies_(std::move(dependencies))
{
}

std::optional<QString> KeptOriginals::activeAccount() const
{
    const auto account = dependencies_.signedInAccount();
    if (!account)
        return std::nullopt;
    // The store holds its owner's originals only; until the account owns it, it keeps
    // nothing for it.
    const auto owner = dependencies_.owner();
    if (owner && *owner != *account)
        return std::nullopt;
    return account;
}

std::optional<QUrl> KeptOriginals::keptFile(const QString& clipId)
{
    runtime::assertMainThread("KeptOriginals::keptFile");
    if (!activeAccount())
        return std::nullopt;
    // Only what was kept from this machine: a downloaded copy is no original.
    return dependencies_.store->adoptedOriginal(clipId);
}

void KeptOriginals::keep(const QUrl& file, const QString& clipId)
{
    runtime::assertMainThread("KeptOriginals::keep");
    const auto account = activeAccount();
    if (!account)
        throw NoAccount();
    if (copying_.contains(clipId) || dependencies_.store->adoptedOriginal(clipId))
        return; // the first original kept for a clip stays
    if (!DAVuvuvoziz::OriginalsStore::isStorableId(clipId))
        throw std::system_error(EINVAL, std::generic_category(), "keep an original under this id");

    const QString source = file.toLocalFile();
    struct stat facts {};
    if (::stat(QFile::encodeName(source).constData(), &facts) != 0)
        throw std::system_error(errno, std::generic_category(), "find the original");
    if (!S_ISREG(facts.st_mode))
        throw std::system_error(EINVAL, std::generic_category(), "keep an original that is no file");
    if (!QDir().mkpath(dependencies_.directory))
        throw std::system_error(EACCES, std::generic_category(), "create the originals folder");
    QFile::setPermissions(dependencies_.directory,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QString staged = stagedPath(dependencies_.directory, source);
    // A second name for the user's file: its inode, bytes and place stay as they are.
    if (::linkat(AT_FDCWD, QFile::encodeName(source).constData(), AT_FDCWD, QFile::encodeName(staged).constData(),
                 AT_SYMLINK_FOLLOW) == 0) {
        try {
            dependencies_.store->adopt(QUrl::fromLocalFile(staged), clipId);
        } catch (...) {
            QFile::remove(staged);
            throw;
        }
        return;
    }
    const int error = errno;
    // Another file system (or one without links): copy off the main thread.
    if (error != EXDEV && error != EPERM && error != EOPNOTSUPP && error != EMLINK)
        throw std::system_error(error, std::generic_category(), "link the original");
    runtime::RegularFile::open(source); // an unreadable file fails here, not later
    const QUuid copy = QUuid::createUuid();
    copying_[clipId] = copy;
    runtime::spawn(runtime::threadPoolExecutor(),
                   [weak = weak_from_this(), source, staged, clipId, copy, account = *account]() -> runtime::Task<void> {
                       bool copied = true;
                       try {
                           copyFileContents(source, staged);
                       } catch (const std::system_error& failure) {
                           copied = false;
                           keptLogger().error("An original wasn't kept for clip {}: {}", runtime::pub(clipId),
                                          runtime::pub(QString::fromUtf8(failure.what())));
                       }
                       co_await runtime::resumeOnMain();
                       if (const auto self = weak.lock())
                           self->finishCopy(clipId, copy, account, staged, copied);
                       else
                           QFile::remove(staged);
                   });
}

void KeptOriginals::finishCopy(const QString& clipId, const QUuid& copy, const QString& account, const QString& staged,
                               bool copied)
{
    // Forgotten meanwhile (the clip, or its account), or another account signed in: the
    // copy belongs to nobody now.
    const auto current = copying_.find(clipId);
    const bool wanted = current != copying_.end() && current->second == copy;
    if (wanted)
        copying_.erase(current);
    if (!wanted || !copied || activeAccount() != account || dependencies_.store->adoptedOriginal(clipId)) {
        QFile::remove(staged);
        return;
    }
    try {
        dependencies_.store->adopt(QUrl::fromLocalFile(staged), clipId);
    } catch (const std::exception& failure) {
        QFile::remove(staged);
        keptLogger().error("An original wasn't kept for clip {}: {}", runtime::pub(clipId),
                       runtime::pub(QString::fromUtf8(failure.what())));
    }
}

void KeptOriginals::forget(const std::vector<QString>& clipIds)
{
    runtime::assertMainThread("KeptOriginals::forget");
    if (!activeAccount())
        return;
    // A copy under way for a forgotten clip is dropped when it ends.
    for (const auto& clipId : clipIds)
        copying_.erase(clipId);
    dependencies_.store->discard(clipIds);
}

void KeptOriginals::forgetAccount(const QString& accountId)
{
    runtime::assertMainThread("KeptOriginals::forgetAccount");
    const auto owner = dependencies_.owner();
    if (!owner || *owner != accountId)
        return; // another account's data was wiped when the store changed hands
    copying_.clear();
    dependencies_.store->wipe();
}

} // namespace PelloraCore

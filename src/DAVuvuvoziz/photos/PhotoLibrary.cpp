#include "DAVuvuvoziz/photos/PhotoLibrary.h"

#include "platform/runtime/Executor.h"
#include "platform/runtime/ThreadSafety.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <system_error>

namespace DAVuvuvoziz {

QString PhotoLibraryError::userText() const
{
    if (kind_ == Kind::notAllowed)
        return QCoreApplication::translate("DAVuvuvoziz",
                                           "%1 can't add to Photos. Allow it in Settings › Apps › %2 › Photos.")
            .arg(appName_, appName_);
    return QCoreApplication::translate("DAVuvuvoziz", "Photos didn't take the video. Try again.");
}

PhotoLibrary::PhotoLibrary(QString appName, QString videosFolder, std::function<QDateTime()> now)
    : appName_(std::move(appName)), folder_(std::move(videosFolder)), now_(std::move(now))
{
}

runtime::Task<bool> PhotoLibrary::requestAddAccess()
{
    co_return folder_.canAdd(appName_);
}

runtime::Task<std::optional<QString>> PhotoLibrary::saveVideo(QUrl file, bool move)
{
    runtime::assertMainThread("PhotoLibrary::saveVideo");
    if (!co_await requestAddAccess())
        throw PhotoLibraryError::notAllowed(appName_);
    const QDateTime now = now_();
    const auto folder = folder_;
    const QString appName = appName_;
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    std::optional<QString> identifier;
    try {
        identifier = folder.save(file.toLocalFile(), move, appName, appName, now);
    } catch (const std::exception&) {
        identifier.reset();
    }
    co_await runtime::resumeOnMain();
    if (!identifier)
        throw PhotoLibraryError::saveFailed();
    co_return identifier;
}

runtime::Task<std::shared_ptr<media::Asset>> PhotoLibrary::video(QString localIdentifier)
{
    const auto path = folder_.resolve(localIdentifier);
    if (!path)
        co_return nullptr;
    co_return media::Asset::make(QUrl::fromLocalFile(*path));
}

bool PhotoLibrary::hasVideo(const QString& localIdentifier) const
{
    return folder_.resolve(localIdentifier).has_value();
}

QString PhotoPickerVideo::name() const
{
    if (provider_.suggestedName && !provider_.suggestedName->isEmpty())
        return *provider_.suggestedName;
    return QCoreApplication::translate("DAVuvuvoziz", "Clip");
}

runtime::Task<QUrl> PhotoPickerVideo::copyFile(QUrl toBase)
{
    if (!provider_.file)
        throw std::system_error(ENOENT, std::generic_category(), "the picker gave no file");
    const QString source = *provider_.file;
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    QString extension = QFileInfo(source).suffix();
    if (extension.isEmpty())
        extension = QStringLiteral("mov");
    const QString copy = toBase.toLocalFile() + u'.' + extension;
    if (!QDir().mkpath(QFileInfo(copy).absolutePath()))
        throw std::system_error(EACCES, std::generic_category(), "make the copy's folder");
    QFile::remove(copy);
    if (!QFileInfo(source).isFile())
        throw std::system_error(ENOENT, std::generic_category(), "the picked file is gone");
    if (!QFile::copy(source, copy))
        throw std::system_error(EIO, std::generic_category(), "copy the picked file");
    co_return QUrl::fromLocalFile(copy);
}

} // namespace DAVuvuvoziz

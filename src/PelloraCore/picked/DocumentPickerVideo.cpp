#include "PelloraCore/picked/DocumentPickerVideo.h"

#include "PelloraCore/picked/FileCopy.h"

#include <cerrno>
#include <system_error>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PelloraCore {

namespace {

// (base name, extension) as a path's last component reads: a leading dot starts no
// extension.
std::pair<QString, QString> nameParts(const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    const auto dot = fileName.lastIndexOf(u'.');
    if (dot <= 0)
        return {fileName, {}};
    return {fileName.left(dot), fileName.mid(dot + 1)};
}

} // namespace

QString DocumentPickerVideo::name() const
{
    const QString base = nameParts(url.toLocalFile()).first;
    return base.isEmpty() ? QCoreApplication::translate("PelloraCore", "Clip") : base;
}

runtime::Task<QUrl> DocumentPickerVideo::copyFile(QUrl toBase)
{
    // Taken now: the task does not need this object to live.
    return copyInBackground(url.toLocalFile(), toBase.toLocalFile());
}

runtime::Task<QUrl> DocumentPickerVideo::copyInBackground(QString source, QString base)
{
    // Detached from the caller: its thread and priority are not inherited.
    auto copy = runtime::spawn(runtime::threadPoolExecutor(), [source, base]() -> runtime::Task<QUrl> {
        QString extension = nameParts(source).second;
        if (extension.isEmpty())
            extension = QStringLiteral("mov");
        const QString target = base + u'.' + extension;
        const QString folder = QFileInfo(target).absolutePath();
        if (!QFileInfo(folder).isDir()) {
            if (!QDir().mkpath(folder))
                throw std::system_error(EACCES, std::generic_category(), "make the copy's folder");
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        QFile::remove(target); // a failure shows in the copy
        copyFileContents(source, target);
        co_return QUrl::fromLocalFile(target);
    });
    co_return co_await copy.value();
}

} // namespace PelloraCore

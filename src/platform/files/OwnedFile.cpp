#include "platform/files/OwnedFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace files {

namespace {

bool writableByOthers(const QFileInfo& info)
{
    return info.permission(QFileDevice::WriteGroup) || info.permission(QFileDevice::WriteOther);
}

} // namespace

OwnedFileCheck checkOwnedFile(const QString& folder, const QString& fileName)
{
    using Refusal = OwnedFileCheck::Refusal;
    const QFileInfo folderInfo(folder);
    if (folder.isEmpty() || !folderInfo.isDir())
        return {Refusal::noFolder, folder, {}};
    const QString path = QDir(folderInfo.absoluteFilePath()).filePath(fileName);
    const QFileInfo fileInfo(path);
    if (!fileInfo.exists())
        return {Refusal::missing, path, {}};
    const QFileInfo target(fileInfo.canonicalFilePath());
    if (!target.isFile())
        return {Refusal::notAFile, path, {}};
    const QFileInfo targetFolder(target.absolutePath());
    for (const QFileInfo& info : {QFileInfo(folderInfo.canonicalFilePath()), fileInfo, target, targetFolder})
        if (writableByOthers(info))
            return {Refusal::writableByOthers, info.absoluteFilePath(), {}};
    return {std::nullopt, path, target.absoluteFilePath()};
}

QString plugInsFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("PlugIns"));
}

} // namespace files

#include "DemoMedia.h"

#include "platform/runtime/Executor.h"
#include "platform/runtime/Task.h"
#include "platform/runtime/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QUrl>
#include <stdexcept>

namespace editordemo {

namespace {

// Overlay pictures are photos and drawings; a larger file is not one of ours.
constexpr std::int64_t maxPictureBytes = 32 * 1024 * 1024;

} // namespace

QString fileStem(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toLower(); }

runtime::Task<YDVideoEditorCore::MediaAssets> FolderMedia::loadAssets(std::vector<QUuid> ids, Progress progress)
{
    const QDir folder(folder_);
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    YDVideoEditorCore::MediaAssets assets;
    for (std::size_t index = 0; index < ids.size(); ++index) {
        runtime::checkCancellation();
        for (const char* extension : {".mp4", ".mov", ".m4v", ".m4a"}) {
            const QFileInfo file(folder.filePath(fileStem(ids[index]) + QLatin1String(extension)));
            if (file.isFile() && !file.isSymLink()) {
                assets[ids[index]] = media::Asset::make(QUrl::fromLocalFile(file.absoluteFilePath()));
                break;
            }
        }
        if (progress)
            progress(double(index + 1) / double(ids.size()));
    }
    co_return assets;
}

runtime::Task<QImage> FolderPictures::image(QUuid overlay)
{
    const QString path = QDir(folder_).filePath(fileStem(overlay) + QStringLiteral(".png"));
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    runtime::RegularFile file = runtime::RegularFile::open(path);
    if (file.size() > maxPictureBytes)
        throw std::runtime_error("picture too large");
    QImage picture = QImage::fromData(file.read(maxPictureBytes), "PNG");
    if (picture.isNull())
        throw std::runtime_error("not a PNG picture");
    co_return picture;
}

runtime::Task<std::optional<QString>> FolderPictures::name(QUuid overlay)
{
    co_return fileStem(overlay) + QStringLiteral(".png");
}

} // namespace editordemo

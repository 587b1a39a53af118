#include "YDVideoEditor/testing/FolderMediaProvider.h"

#include "platform/runtime/Executor.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace YDVideoEditor::testing {

namespace {

QString fileStem(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

} // namespace

FolderMediaProvider::FolderMediaProvider(QString folder) : folder_(std::move(folder)) {}

QString FolderMediaProvider::pathFor(const QUuid& id) const
{
    return QDir(folder_).filePath(fileStem(id) + QStringLiteral(".mp4"));
}

runtime::Task<YDVideoEditorCore::MediaAssets> FolderMediaProvider::loadAssets(std::vector<QUuid> ids,
                                                                             Progress progress)
{
    requests.push_back(ids);
    const std::exception_ptr failing = failure;
    const QDir folder(folder_);
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    if (failing) {
        if (progress)
            progress(0);
        std::rethrow_exception(failing);
    }
    YDVideoEditorCore::MediaAssets assets;
    for (std::size_t index = 0; index < ids.size(); ++index) {
        runtime::checkCancellation();
        for (const char* extension : {".mp4", ".mov", ".m4a"}) {
            const QFileInfo file(folder.filePath(fileStem(ids[index]) + QLatin1String(extension)));
            if (file.exists() && file.isFile() && !file.isSymLink()) {
                assets[ids[index]] = media::Asset::make(QUrl::fromLocalFile(file.absoluteFilePath()));
                break;
            }
        }
        if (progress)
            progress(double(index + 1) / double(ids.size()));
    }
    co_return assets;
}

} // namespace YDVideoEditor::testing

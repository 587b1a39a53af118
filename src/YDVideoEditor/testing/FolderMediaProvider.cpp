#include "YDVideoEditor/testing/FolderMediaProvider.h"

#include "platform/runtime/Executor.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <utility>

namespace YDVideoEditor::testing {

namespace {

QString fileStem(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

// Looks for the files on the thread pool; the hop ends when this returns.
runtime::Task<YDVideoEditorCore::MediaAssets> findAssets(QDir folder, std::vector<QUuid> ids, std::exception_ptr failing,
                                                         YDVideoEditorCore::EditorMediaProviding::Progress progress)
{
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

} // namespace

FolderMediaProvider::FolderMediaProvider(QString folder) : folder_(std::move(folder)) {}

QString FolderMediaProvider::pathFor(const QUuid& id) const
{
    return QDir(folder_).filePath(fileStem(id) + QStringLiteral(".mp4"));
}

void FolderMediaProvider::letGo()
{
    holding = false;
    for (auto waiting : std::exchange(held_, {}))
        waiting.resume();
}

runtime::Task<YDVideoEditorCore::MediaAssets> FolderMediaProvider::loadAssets(std::vector<QUuid> ids,
                                                                             Progress progress)
{
    requests.push_back(ids);
    const std::exception_ptr failing = failure;
    if (holding)
        co_await runtime::withContinuation<void>(
            [this](runtime::Continuation<void> waiting) { held_.push_back(std::move(waiting)); });
    try {
        co_return co_await findAssets(QDir(folder_), std::move(ids), failing, std::move(progress));
    } catch (...) {
        ++failedLoads;
        throw;
    }
}

} // namespace YDVideoEditor::testing

#pragma once
// The demo's media from one folder: a source's movie is "<source id>.<ext>" (.mp4, .mov,
// .m4v or .m4a, the id in lower case without braces) and an overlay's picture is
// "<overlay id>.png". Only regular files are read; pictures are bounded in size.
//
//     configuration.media = std::make_shared<FolderMedia>(dir);
//     configuration.images = std::make_shared<FolderPictures>(dir);

#include "YDVideoEditorCore/host/EditorImageProviding.h"
#include "YDVideoEditorCore/render/EditorMediaProviding.h"

#include <QString>

namespace editordemo {

// The file name stem of an id: lower case, no braces.
QString fileStem(const QUuid& id);

class FolderMedia : public YDVideoEditorCore::EditorMediaProviding {
public:
    explicit FolderMedia(QString folder) : folder_(std::move(folder)) {}
    runtime::Task<YDVideoEditorCore::MediaAssets> loadAssets(std::vector<QUuid> ids, Progress progress) override;

private:
    QString folder_;
};

class FolderPictures : public YDVideoEditorCore::EditorImageProviding {
public:
    explicit FolderPictures(QString folder) : folder_(std::move(folder)) {}
    runtime::Task<QImage> image(QUuid overlay) override;
    runtime::Task<std::optional<QString>> name(QUuid overlay) override;

private:
    QString folder_;
};

} // namespace editordemo

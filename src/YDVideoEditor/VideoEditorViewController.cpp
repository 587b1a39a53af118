#include "YDVideoEditor/VideoEditorViewController.h"

namespace YDVideoEditor {

QString videoLayerRefusalMessage(VideoLayerRefusal refusal)
{
    switch (refusal) {
    case VideoLayerRefusal::videosAtOnce:
        return QStringLiteral("Up to ") + QString::number(3) + QStringLiteral(" videos can show at once.");
    case VideoLayerRefusal::lockedVideo:
        return QStringLiteral("That video is locked while its background is removed");
    }
    return {};
}

VideoEditorViewController::VideoEditorViewController(VideoEditorConfiguration configuration)
    : configuration_(std::move(configuration)),
      theme_{configuration_.appearance, configuration_.haptics}
{
}

VideoEditorViewController::~VideoEditorViewController() = default;

void VideoEditorViewController::setTitle(std::optional<QString> title) { title_ = std::move(title); }

YDVideoEditModel::EditProject VideoEditorViewController::project() const { return configuration_.project; }

bool VideoEditorViewController::applyChange(const Step&, bool) { return false; }

std::optional<VideoLayerRefusal> VideoEditorViewController::videoLayerRefusal(const YDVideoEditModel::EditProject&,
                                                                              const YDVideoEditModel::EditProject&) const
{
    return std::nullopt;
}

void VideoEditorViewController::checkLockedClips(const YDVideoEditModel::EditProject&,
                                                 const YDVideoEditModel::EditProject&) const
{
}

std::optional<QString> VideoEditorViewController::editRefusalMessage(const std::exception_ptr&) const
{
    return std::nullopt;
}

void VideoEditorViewController::requestClose() {}
void VideoEditorViewController::letGo() {}
void VideoEditorViewController::run(EditorCommand) {}
bool VideoEditorViewController::canRun(EditorCommand) const { return false; }
bool VideoEditorViewController::findsOriginals() const { return false; }
void VideoEditorViewController::findOriginals() {}
void VideoEditorViewController::showHostWork(const std::optional<QString>&) {}
void VideoEditorViewController::showExportProgress(const EditorExportProgress&) {}
bool VideoEditorViewController::followsExports() const { return configuration_.exportDestination.has_value(); }
void VideoEditorViewController::addOverlayReplacingUnmatched(const QUuid&) {}
void VideoEditorViewController::playingDidChange(bool) {}
void VideoEditorViewController::cutoutMasksDidChange() {}
void VideoEditorViewController::cutoutsDidFinish(const QSet<QUuid>&) {}
void VideoEditorViewController::markOpened() {}
void VideoEditorViewController::seekExactly(double) {}
void VideoEditorViewController::seekExactlyAndRebuild(double) {}
void VideoEditorViewController::recheckCloudCopies() {}

} // namespace YDVideoEditor

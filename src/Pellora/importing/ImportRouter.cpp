/*
 * Runs one video pick at a time through a Qt file dialog and hands the chosen files to the
 * caller's closure. Both pick methods go through open, which numbers the request and stores its
 * closure, then show, whose finished handler builds the videos and queues answer. The request
 * number ties these steps together: a result whose number is no longer current is dropped.
 */
#include "Pellora/importing/ImportRouter.h"

#include "Pellora/desktop/MacPlatformParts.h"
#include "Pellora/desktop/MovieFiles.h"
#include "PelloraCore/picked/DocumentPickerVideo.h"
#include "platform/photos/VideoPicker.h"

#include <QFileInfo>
#include <QTimer>

namespace Pellora {

ImportRouter::ImportRouter(std::optional<QString> projectId, Picks picks, QString photosFolder)
    : projectId_(std::move(projectId)), picks_(picks), photosFolder_(std::move(photosFolder))
{
}

// deleteLater leaves the deletion to the event loop, so the router can go away while the dialog is
// still handling an event.
ImportRouter::~ImportRouter()
{
    if (dialog_)
        dialog_->deleteLater();
}

quint64 ImportRouter::open(std::function<void(PickedVideos)> picked)
{
    // The request before is over: its closure is dropped and its dialog answers nobody.
    const quint64 request = ++request_;
    // The number must be raised before this reject, which runs the old dialog's finished handler
    // at once. With request 1 open and request_ already 2, that handler can neither clear nor
    // answer the new request.
    if (dialog_) {
        QPointer<QFileDialog> stale = std::exchange(dialog_, nullptr);
        stale->reject();
    }
    picked_ = std::move(picked);
    return request;
}

void ImportRouter::pickFromPhotos(std::function<void(PickedVideos)> picked)
{
    // Returns before open, so a request already under way keeps its dialog and closure, and this
    // closure is never called.
    if (picks_ == Picks::several) {
        // No camera roll here to pick several from: only the log line says so.
        if (controller)
            MacTakes::logNoCamera();
        return;
    }
    const quint64 request = open(std::move(picked));
    if (!controller)
        return;
    QFileDialog* dialog = photos::makeVideoPicker(controller->view(), photosFolder_);
    dialog->setFileMode(QFileDialog::ExistingFile);
    show(dialog, request, true, true);
}

void ImportRouter::pickFromFiles(std::function<void(PickedVideos)> picked)
{
    const quint64 request = open(std::move(picked));
    if (!controller)
        return;
    auto* dialog = new QFileDialog(controller->view());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setMimeTypeFilters(movieMimeTypes());
    show(dialog, request, false, false);
}

// With cancelAnswersEmpty, a cancel reaches the closure as an empty list; without it, a cancel
// just drops the closure.
void ImportRouter::show(QFileDialog* dialog, quint64 request, bool cancelAnswersEmpty, bool fromPhotos)
{
    dialog_ = dialog;
    QPointer<QFileDialog> guard(dialog);
    const photos::VideoFolder folder(photosFolder_);
    connect(dialog, &QDialog::finished, this, [this, guard, request, cancelAnswersEmpty, fromPhotos, folder](int result) {
        const bool accepted = result == QDialog::Accepted;
        PickedVideos videos;
        if (accepted && guard) {
            for (const QString& path : guard->selectedFiles()) {
                if (fromPhotos) {
                    const QFileInfo info(path);
                    videos.push_back(std::make_shared<DAVuvuvoziz::PhotoPickerVideo>(
                        DAVuvuvoziz::PhotoPickerVideo::Provider{.file = path, .suggestedName = info.completeBaseName()},
                        folder.identifierFor(path)));
                } else {
                    videos.push_back(std::make_shared<PelloraCore::DocumentPickerVideo>(QUrl::fromLocalFile(path)));
                }
            }
        }
        if (!accepted && !cancelAnswersEmpty) {
            // A cancelled file request only ends: nobody hears of it.
            if (request == request_)
                picked_.reset();
            return;
        }
        // Answered once the dialog has left the screen, and only while this router lives.
        QTimer::singleShot(0, this, [this, request, videos = std::move(videos)]() mutable { answer(request, std::move(videos)); });
    });
    dialog->open();
}

void ImportRouter::answer(quint64 request, PickedVideos videos)
{
    // Checked again because another pick may have begun between the dialog's finish and this
    // queued call.
    if (request != request_ || !picked_)
        return;
    // Emptied before the call, so that the closure can never run twice.
    auto picked = std::move(*picked_);
    // Clearing after the call instead would wipe the closure of a new pick started from inside it.
    picked_.reset();
    picked(std::move(videos));
}

} // namespace Pellora

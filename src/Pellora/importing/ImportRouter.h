#pragma once
// Taking videos in from Photos or from files for the screen that owns the router: the
// Photos picker is the Videos folder (the desktop's Photos stand-in) shown in a file
// dialog filtered to videos; the document picker is a file dialog of movie files, several
// at once. What was picked goes, as PickedVideo values in the dialog's order, to the
// closure that came with the request; the router never reads or copies the media.
//
//   auto router = std::make_shared<ImportRouter>(videoId, ImportRouter::Picks::one);
//   router->controller = sheet;                // the pickers open over it
//   router->pickFromPhotos([](PickedVideos picked) { /* empty: cancelled */ });
//
// Main thread only. Dialogs never block (no exec()): an answer comes on the loop turn
// after its dialog has closed, and only while the router lives. At most one request is
// open: a newer request drops the older closure uncalled and closes its dialog, so a
// closure runs at most once. Cancelling Photos answers an empty list; cancelling files
// answers nothing.

#include "DAVuvuvoziz/photos/PhotoLibrary.h"
#include "platform/ui/ViewController.h"

#include <QFileDialog>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Pellora {

using PickedVideos = std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>>;

class ImportRouting {
public:
    using Completion = std::function<void(PickedVideos)>;

    virtual ~ImportRouting() = default;
    // The Photos picker for one video; `picked` runs once, with an empty list on cancel.
    virtual void pickFromPhotos(std::function<void(PickedVideos)> picked) = 0;
    // Movie files, several at once; `picked` runs once, or never when cancelled.
    virtual void pickFromFiles(std::function<void(PickedVideos)> picked) = 0;
};

class ImportRouter final : public QObject, public ImportRouting {
public:
    // How many videos a Photos request may give; every screen asks for `one`.
    enum class Picks { several, one };

    // `photosFolder` is the Photos stand-in's root (the user's Videos folder).
    ImportRouter(std::optional<QString> projectId, Picks picks, QString photosFolder = photos::VideoFolder::standardRoot());
    ~ImportRouter() override;

    void pickFromPhotos(std::function<void(PickedVideos)> picked) override;
    void pickFromFiles(std::function<void(PickedVideos)> picked) override;

    // The screen the dialogs open over; never kept alive by the router.
    QPointer<ui::ViewController> controller;

    const std::optional<QString>& projectId() const { return projectId_; }
    Picks picks() const { return picks_; }
    bool isWaiting() const { return picked_.has_value(); }
    // The dialog of the open request while it shows.
    QFileDialog* dialog() const { return dialog_; }

private:
    // Starts a request: drops the pending one (and closes its dialog) and keeps `picked`.
    quint64 open(std::function<void(PickedVideos)> picked);
    void show(QFileDialog* dialog, quint64 request, bool cancelAnswersEmpty, bool fromPhotos);
    void answer(quint64 request, PickedVideos videos);

    std::optional<QString> projectId_;
    Picks picks_;
    QString photosFolder_;
    std::optional<std::function<void(PickedVideos)>> picked_;
    QPointer<QFileDialog> dialog_;
    quint64 request_ = 0;
};

} // namespace Pellora

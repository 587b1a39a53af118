#pragma once
// The camera-roll picker's model: the photo library's access, albums and videos as the
// picker sees them, the picks in the order they were made, and the picker's two seams:
// CameraRollLibrary (the photo library, passed in by whoever builds the picker) and
// CameraRollRouting (previews, the delivery of the picks and the screen's own controls,
// implemented by the host). A picker delivers at most once.
//
//   auto model = std::make_shared<CameraRollViewModel>(library, router);
//   model->reload();
//   model->tap(videoId);   // picks, or in single selection delivers at once
//
// Main thread only; the library calls made here are synchronous.

#include "Pellora/common/PreviewItem.h"
#include "DAVuvuvoziz/photos/PhotoLibrary.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace Pellora {

enum class RollAccess { notAsked, denied, limited, full };

inline bool isAllowed(RollAccess access)
{
    return access == RollAccess::limited || access == RollAccess::full;
}

struct RollAlbum {
    std::optional<QString> id; // none for the album of all videos
    QString name;
    qint64 count = 0;
    std::optional<QString> newest; // the id of its newest video

    bool operator==(const RollAlbum&) const = default;
};

struct RollVideo {
    QString id;
    double duration = 0;

    // -0 and 0 are one duration.
    bool operator==(const RollVideo& other) const { return id == other.id && duration == other.duration; }
};

struct CameraRollState {
    RollAccess access = RollAccess::notAsked;
    std::optional<RollAlbum> album;
    std::vector<RollAlbum> albums;
    std::vector<RollVideo> videos;
    std::vector<RollVideo> picks;
    bool selectsMultiple = true;
    bool showsAlbums = false;

    static CameraRollState initial() { return {}; }
    // "Next", or "Next (3)" with three picks.
    QString nextTitle() const;

    bool operator==(const CameraRollState&) const = default;
};

class CameraRollLibrary {
public:
    virtual ~CameraRollLibrary() = default;
    virtual RollAccess access() const = 0;
    virtual runtime::Task<RollAccess> requestAccess() = 0;
    // The videos of an album in the library's order; none: the default list of all videos.
    virtual std::vector<RollVideo> videos(const std::optional<QString>& albumId) = 0;
    virtual std::vector<RollAlbum> albums() = 0;
    // At that size in pixels; none when the library has no picture.
    virtual runtime::Task<std::optional<QImage>> thumbnail(QString videoId, int width, int height) = 0;
    // One picked video for each id the library still finds.
    virtual std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>> pickedVideos(const std::vector<QString>& ids) = 0;
};

class CameraRollRouting {
public:
    virtual ~CameraRollRouting() = default;
    virtual void preview(std::vector<PreviewItem> items) = 0;
    // The videos and, in the same order, their durations.
    virtual void deliver(std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>> videos,
                         std::vector<std::optional<double>> durations) = 0;
    // The screen's own controls.
    virtual void close() = 0;
    virtual void manageSharedVideos() = 0;
    virtual void openSettings() = 0;
};

class CameraRollViewModel {
public:
    CameraRollViewModel(std::shared_ptr<CameraRollLibrary> library, std::shared_ptr<CameraRollRouting> router);

    CameraRollState state() const { return subject_.value(); }
    // The current state at once, then every change.
    runtime::Publisher<CameraRollState> statePublisher() const { return subject_.publisher(); }
    bool isSent() const { return sent_; }

    void reload();
    void toggleAlbums();
    void toggleMultiple();
    void choose(const std::optional<RollAlbum>& album);
    void tap(const QString& videoId);
    void preview(const QString& videoId);
    void previewPicks();
    void send(const std::vector<RollVideo>& videos);

    const std::shared_ptr<CameraRollLibrary> library;
    const std::shared_ptr<CameraRollRouting> router;

private:
    template <typename F>
    void change(F&& edit)
    {
        CameraRollState next = subject_.value();
        edit(next);
        subject_.send(std::move(next));
    }
    void show(const std::vector<RollVideo>& videos);

    runtime::CurrentValueSubject<CameraRollState> subject_{CameraRollState::initial()};
    bool sent_ = false;
};

} // namespace Pellora

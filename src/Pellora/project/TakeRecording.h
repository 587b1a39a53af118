#pragma once
// Filming new takes for a video with the camera screen: opens the screen full screen over
// the video's page (the video's name as its title, its script on the teleprompter) and,
// when the user finishes, hands every kept take to the upload queue as a take of that
// video and keeps the file as the take's original, as a take that replaces a clip is
// kept. Closing the screen keeps nothing. On a computer without a camera the screen
// itself says so. A take that cannot be queued or kept is dropped (its upload stopped
// again, so no take goes up without its original), and the user is told.
//
//   auto recording = TakeRecording::open(dependencies, video, page);   // none: nothing opened
//
// Main thread only. The screen holds the recording weakly: its owner (the page's router)
// keeps it while it runs; once the screen is gone it does nothing.

#include "DAVuvuvoziz/stores/OriginalsStore.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "YDVideoCapture/screen/RecordingViewController.h"
#include "YDVideoCapture/session/CaptureSessionControlling.h"
#include "YDVideoCapture/settings/RecordingDelegate.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "service-contract/PelloraAPIContract/SyncSchemas.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace defaults {
class Store;
}

namespace Pellora {

class TakeRecording final : public YDVideoCapture::RecordingDelegate,
                            public std::enable_shared_from_this<TakeRecording> {
    struct Private {};

public:
    using Project = PelloraAPIContract::Components::Schemas::Project;

    struct Dependencies {
        std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads;
        std::shared_ptr<DAVuvuvoziz::OriginalsStoreProtocol> originals;
        // Where the screen writes its takes (made owner-only); each screen uses a folder
        // of its own inside it.
        QString folder;
        // Where the screen keeps the user's camera choices.
        std::shared_ptr<defaults::Store> keptChoices;
        // A camera of the build's own (a build with tests stands a movie in); none, or
        // none answered: the computer's camera.
        std::function<std::shared_ptr<YDVideoCapture::CaptureSessionControlling>()> cameraSession;
        YDDesignSystem::ComponentTheme theme;
    };

    // The folder a video page's camera screens film into, under the caches folder.
    static QString takesFolder(const QString& caches);

    // Opens the camera screen over `over` for `video` (none: takes of no video); none
    // when `over` presents something already or is gone.
    static std::shared_ptr<TakeRecording> open(Dependencies dependencies, std::optional<Project> video,
                                               ui::ViewController* over);
    TakeRecording(Private, Dependencies dependencies, std::optional<Project> video, ui::ViewController* over);

    // The camera screen while it shows.
    YDVideoCapture::RecordingViewController* screen() const { return screen_; }

    void recordingFinished(const std::vector<YDVideoCapture::RecordedTake>& takes) override;
    void recordingCancelled() override;

private:
    // Queues and keeps one take; false when it could not be.
    bool keep(const YDVideoCapture::RecordedTake& take, int number);
    void close(bool tellKeepFailed);

    Dependencies dependencies_;
    std::optional<Project> video_;
    QPointer<ui::ViewController> over_;
    QPointer<YDVideoCapture::RecordingViewController> screen_;
};

} // namespace Pellora

#pragma once
// What the welcome intro's real screens are fed with, so that the intro never touches
// the user's library, camera, files or the service: the stills (compiled-in pictures,
// looked up by name; a missing one is simply absent), the hook's caption picture, and
// canned stand-ins for the camera roll, the camera, the take posters, the edit
// documents and the two routers the screens call. Every answer is fixed.
//
//   auto roll = std::make_shared<WelcomeCameraRoll>();
//   auto posters = std::make_shared<WelcomePosters>(WelcomePosters::forTakes(WelcomeSample::takes(entry)));
//   auto camera = std::make_shared<WelcomeCaptureSession>(WelcomeStill::talk);
//
// Main thread only; the asynchronous answers come back on the main thread.

#include "Pellora/autoedit/CameraRollViewModel.h"
#include "Pellora/welcome/WelcomeScript.h"
#include "Pellora/services/PosterStore.h"
#include "Pellora/versions/ExportPackViewModel.h"
#include "PelloraUI/intro/PelloraVideoFrameView.h"
#include "YDAutoEdits/EditsClientProtocol.h"
#include "YDVideoCapture/session/CaptureSessionControlling.h"

#include <QHash>
#include <QImage>

#include <optional>

namespace Pellora {

namespace WelcomeSample {
// The still's picture; none when the resource is missing.
std::optional<QImage> image(WelcomeStill still);
// "Bloated by 3pm?" drawn as the default project captions draw it on a 1080 × 1920
// frame; none when drawing fails. Made once.
const std::optional<PelloraUI::PelloraVideoFrameView::Caption>& hookCaption();
// The sample's name, "Debloat ad".
QString name();
} // namespace WelcomeSample

// The camera roll: full access, the fifteen sample videos in one "Recents" album.
class WelcomeCameraRoll final : public CameraRollLibrary {
public:
    RollAccess access() const override { return RollAccess::full; }
    runtime::Task<RollAccess> requestAccess() override;
    std::vector<RollVideo> videos(const std::optional<QString>& albumId) override;
    std::vector<RollAlbum> albums() override;
    // None at once for an identifier outside the roll or a missing still.
    runtime::Task<std::optional<QImage>> thumbnail(QString videoId, int width, int height) override;
    std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>> pickedVideos(const std::vector<QString>& ids) override;
};

// The camera: access granted, one front camera, the still as its picture; takes never
// start and never stop.
class WelcomeCaptureSession final : public YDVideoCapture::CaptureSessionControlling {
public:
    explicit WelcomeCaptureSession(WelcomeStill still) : still(still) {}

    const WelcomeStill still;

    void setEventHandler(YDVideoCapture::CaptureEventHandler) override {}
    runtime::Task<YDVideoCapture::CaptureAccess> requestAccess() override;
    bool hasAccess() const override { return true; }
    runtime::Task<YDVideoCapture::CaptureCapabilities> capabilities() override;
    runtime::Task<void> configure(YDVideoCapture::RecordingSettings settings) override;
    runtime::Task<void> start() override;
    runtime::Task<void> firstFrame() override;
    runtime::Task<void> stop() override;
    // Throws `unavailable`.
    runtime::Task<void> startTake(QUrl url, double at) override;
    // Throws `notRecording`.
    runtime::Task<YDVideoCapture::CaptureTakeResult> stopTake(QUrl url, double at) override;
    runtime::Task<std::optional<QImage>> poster(QUrl url) override;
    runtime::Task<std::optional<QImage>> freezeFrame() override;
    runtime::Task<void> setTorch(bool on) override;
    runtime::Task<void> setZoom(double factor) override;
    std::shared_ptr<YDVideoCapture::CapturePreviewLayer> makePreviewLayer() override;
};

// The take posters: the still of each known clip, from memory or not; never a file or a
// link.
class WelcomePosters final : public PosterStoreProtocol {
public:
    explicit WelcomePosters(QHash<QString, WelcomeStill> stills) : stills(std::move(stills)) {}
    // A repeated clip keeps its first still.
    static QHash<QString, WelcomeStill> forTakes(const std::vector<WelcomeSample::Take>& takes);

    const QHash<QString, WelcomeStill> stills;

    void pause() override {}
    void resume() override {}
    void wipe() override {}
    std::optional<QImage> cachedPoster(const QString& clipId) const override;
    runtime::Task<std::optional<QImage>> poster(PelloraAPIContract::Components::Schemas::Clip clip) override;
    runtime::Task<std::optional<QImage>> poster(QString clipId) override;
    runtime::Task<std::optional<QImage>> localPoster(QString clipId) override;
};

// The sample edit's document; saving always fails as offline.
class WelcomeEdits final : public YDAutoEdits::EditDocumentStoring {
public:
    // The ready sample edit for any identifier, with an empty 9:16 project.
    static PelloraCore::Edit sampleEdit(const QString& editId);

    runtime::Task<PelloraCore::Edit> document(QString editId) override;
    runtime::Task<PelloraCore::EditSaveResult> save(QString editId, std::int64_t version, std::optional<QString> name,
                                                    YDVideoEditModel::EditProject project) override;
    runtime::Task<std::optional<PelloraCore::Edit>> rename(QString editId, QString name) override;
};

// The export pack inside the intro never leaves its screen.
class WelcomeExportRouting final : public ExportPackRouting {
public:
    void close() override {}
    void finish(QString, YDAutoEdits::EditorNoticeTone) override {}
    void showNewerEdit() override {}
};

// The intro's camera roll is never asked to go anywhere.
class WelcomeCameraRollRouting final : public CameraRollRouting {
public:
    void preview(std::vector<PreviewItem>) override {}
    void deliver(std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>>, std::vector<std::optional<double>>) override {}
    void close() override {}
    void manageSharedVideos() override {}
    void openSettings() override {}
};

} // namespace Pellora

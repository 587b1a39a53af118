/*
 * Stands in for the camera roll, camera, poster store and edit store with fixed sample data, so
 * the welcome intro needs no device or server. WelcomeSample loads the bundled stills and builds
 * the hook caption once, and the other types look their pictures up there by WelcomeStill. The
 * asynchronous methods hop to the main thread before they answer, even where the answer is fixed.
 * Reads give sample values or nothing, while copying a file, recording a take and saving an edit
 * throw.
 */
#include "Pellora/welcome/WelcomeSamples.h"

#include "RUZadedaDUR/APIFailure.h"
#include "YDVideoEditorCore/drawing/CaptionSample.h"
#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"
#include "edit-model/YDVideoEditModel/EditCaptions.h"
#include "platform/runtime/Executor.h"

#include <QObject>

#include <cerrno>
#include <system_error>

// Outside any namespace: the resource's initializer is a global function.
static void initWelcomeStills() { Q_INIT_RESOURCE(welcome_stills); }

namespace Pellora {

namespace {

using namespace YDVideoCapture;

// A sample video handed on by the picker; it has no file behind it.
class WelcomeRollVideo final : public DAVuvuvoziz::PickedVideo {
public:
    explicit WelcomeRollVideo(std::optional<QString> assetIdentifier) : assetIdentifier_(std::move(assetIdentifier)) {}
    QString name() const override { return WelcomeSample::name(); }
    std::optional<QString> assetIdentifier() const override { return assetIdentifier_; }
    // Throws from inside the coroutine, after the hop, so the error reaches whoever awaits the
    // task and not the code that merely calls copyFile().
    runtime::Task<QUrl> copyFile(QUrl) override
    {
        co_await runtime::resumeOnMain();
        throw std::system_error(ENOENT, std::generic_category(), "welcome sample");
    }

private:
    std::optional<QString> assetIdentifier_;
};

// An identifier that isn't in the roll gives nullopt, which thumbnail() passes on as no picture.
std::optional<WelcomeStill> rollStill(const QString& videoId)
{
    for (const auto& video : WelcomeSample::roll())
        if (video.identifier == videoId)
            return video.still;
    return std::nullopt;
}

} // namespace

std::optional<QImage> WelcomeSample::image(WelcomeStill still)
{
    // Loaded together on the first call and kept for the life of the process. The array is indexed
    // by the enum's value, so a still has to lie between 0 and 7; adding one beyond that means
    // raising the size in both places.
    static const std::array<std::optional<QImage>, 8> images = [] {
        // The resource has to be registered before the first ":/welcome/" path is opened, or the
        // pictures could come out null when it is linked in from a static library.
        initWelcomeStills();
        std::array<std::optional<QImage>, 8> loaded;
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            // A picture that can't be loaded leaves its slot empty, so image() returns nullopt for
            // that still and the others keep working.
            QImage picture(QStringLiteral(":/welcome/%1.png").arg(imageName(WelcomeStill(i))));
            if (!picture.isNull())
                loaded[i] = picture;
        }
        return loaded;
    }();
    return images[std::size_t(still)];
}

const std::optional<PelloraUI::PelloraVideoFrameView::Caption>& WelcomeSample::hookCaption()
{
    // Built on the first call and cached, failures included: if the sample or its snapshot can't
    // be made, later calls get nullopt without another try. The words also stay in the language
    // that was active then.
    static const std::optional<PelloraUI::PelloraVideoFrameView::Caption> caption
        = []() -> std::optional<PelloraUI::PelloraVideoFrameView::Caption> {
        const auto& captions = YDVideoEditModel::EditCaptions::defaults();
        const QString words = QObject::tr("Bloated by 3pm?");
        const auto sample = YDVideoEditorCore::CaptionSample::build(captions.look, captions.preset, words,
                                                                     captions.size * 70.2, 1080, 1920, captions.position);
        if (!sample)
            return std::nullopt;
        // The layer is drawn as it looks at the sample's rest time, which gives one still picture
        // in place of a running animation.
        const auto picture = YDVideoEditorCore::OverlayLayerBuilder::snapshot(*sample->layer, sample->restTime);
        if (!picture || picture->isNull())
            return std::nullopt;
        return PelloraUI::PelloraVideoFrameView::Caption{*picture, words};
    }();
    return caption;
}

QString WelcomeSample::name() { return QObject::tr("Debloat ad"); }

// The camera roll.

runtime::Task<RollAccess> WelcomeCameraRoll::requestAccess()
{
    co_await runtime::resumeOnMain();
    co_return RollAccess::full;
}

// The album argument is ignored, so whatever album is asked for gives the whole roll, in the
// roll's order.
std::vector<RollVideo> WelcomeCameraRoll::videos(const std::optional<QString>&)
{
    std::vector<RollVideo> videos;
    for (const auto& video : WelcomeSample::roll())
        videos.push_back({video.identifier, double(video.seconds)});
    return videos;
}

std::vector<RollAlbum> WelcomeCameraRoll::albums()
{
    const auto& roll = WelcomeSample::roll();
    // The single album has no identifier and takes its cover from the first video, so the roll
    // must not be empty.
    return {RollAlbum{std::nullopt, QObject::tr("Recents"), qint64(roll.size()), roll.front().identifier}};
}

// The still is looked up on the main thread, and only the scaling runs on the pool. An unknown
// video or an unloaded picture ends the task early with nullopt, before any change of thread.
runtime::Task<std::optional<QImage>> WelcomeCameraRoll::thumbnail(QString videoId, int width, int height)
{
    const auto still = rollStill(videoId);
    if (!still)
        co_return std::nullopt;
    const auto picture = WelcomeSample::image(*still);
    if (!picture)
        co_return std::nullopt;
    // Scaled on the pool, handed back on the main thread, once.
    QImage source = *picture;
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    // The asked size exactly: filled, then the overflow cut off evenly.
    QImage scaled;
    // A 200 by 400 picture asked for at 100 by 100 is first scaled to 100 by 200, then copied from
    // y = 50, which drops 50 rows above and below. A width or height of zero or less skips this
    // and leaves the result null.
    if (width > 0 && height > 0) {
        const QImage filled = source.scaled(width, height, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        scaled = filled.copy((filled.width() - width) / 2, (filled.height() - height) / 2, width, height);
    }
    // The hop back comes before the null check, so the empty answer is also handed over on the
    // main thread.
    co_await runtime::resumeOnMain();
    if (scaled.isNull())
        co_return std::nullopt;
    co_return scaled;
}

// Gives one video for each id, in the order asked. Ids aren't checked against the roll, so unknown
// and repeated ones get an entry too.
std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>> WelcomeCameraRoll::pickedVideos(const std::vector<QString>& ids)
{
    std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>> picked;
    for (const QString& id : ids)
        picked.push_back(std::make_shared<WelcomeRollVideo>(id));
    return picked;
}

// The camera.

runtime::Task<CaptureAccess> WelcomeCaptureSession::requestAccess()
{
    co_await runtime::resumeOnMain();
    co_return CaptureAccess::granted;
}

// Describes a single front camera with 1080p at 30 frames, one wide lens, no torch and no zoom
// beyond 1. There is no entry for a back camera, so callers have to look a position up before
// using it.
runtime::Task<CaptureCapabilities> WelcomeCaptureSession::capabilities()
{
    co_await runtime::resumeOnMain();
    CaptureCapabilities capabilities;
    CaptureCapabilities::Camera front;
    front.formats = {{CaptureResolution::p1080, {30}}};
    front.lenses = {CaptureLens::wide()};
    front.hasTorch = false;
    front.maximumZoom = 1;
    capabilities.cameras = {{CameraPosition::front, front}};
    capabilities.supportsHEVC = true;
    capabilities.supportsStereoAudio = false;
    co_return capabilities;
}

// This and the next five calls succeed without touching any device; the settings, torch and zoom
// values passed in are dropped.
runtime::Task<void> WelcomeCaptureSession::configure(RecordingSettings) { co_await runtime::resumeOnMain(); }
runtime::Task<void> WelcomeCaptureSession::start() { co_await runtime::resumeOnMain(); }
runtime::Task<void> WelcomeCaptureSession::firstFrame() { co_await runtime::resumeOnMain(); }
runtime::Task<void> WelcomeCaptureSession::stop() { co_await runtime::resumeOnMain(); }
runtime::Task<void> WelcomeCaptureSession::setTorch(bool) { co_await runtime::resumeOnMain(); }
runtime::Task<void> WelcomeCaptureSession::setZoom(double) { co_await runtime::resumeOnMain(); }

// No take can begin: the call throws once it is on the main thread, and nothing is written to the
// URL. stopTake() matches this by reporting that nothing is being recorded.
runtime::Task<void> WelcomeCaptureSession::startTake(QUrl, double)
{
    co_await runtime::resumeOnMain();
    throw CaptureError(CaptureError::Code::unavailable);
}

runtime::Task<CaptureTakeResult> WelcomeCaptureSession::stopTake(QUrl, double)
{
    co_await runtime::resumeOnMain();
    throw CaptureError(CaptureError::Code::notRecording);
}

runtime::Task<std::optional<QImage>> WelcomeCaptureSession::poster(QUrl)
{
    co_await runtime::resumeOnMain();
    co_return std::nullopt;
}

runtime::Task<std::optional<QImage>> WelcomeCaptureSession::freezeFrame()
{
    co_await runtime::resumeOnMain();
    co_return std::nullopt;
}

// Each call makes a new layer showing the session's current still; changing still later doesn't
// alter layers already handed out. If the picture can't be loaded, the layer is returned without
// one.
std::shared_ptr<CapturePreviewLayer> WelcomeCaptureSession::makePreviewLayer()
{
    // The layer fills its bounds, cropped, like a live camera's.
    auto layer = std::make_shared<CapturePreviewLayer>();
    if (const auto picture = WelcomeSample::image(still))
        layer->show(*picture);
    return layer;
}

// The posters.

QHash<QString, WelcomeStill> WelcomePosters::forTakes(const std::vector<WelcomeSample::Take>& takes)
{
    QHash<QString, WelcomeStill> stills;
    for (const auto& take : takes)
        if (!stills.contains(take.clipId))
            stills.insert(take.clipId, take.still);
    return stills;
}

// Both an unknown clip and a still that failed to load come back as nullopt. The three
// asynchronous lookups below go through here as well, so they give the same picture as this one.
std::optional<QImage> WelcomePosters::cachedPoster(const QString& clipId) const
{
    const auto found = stills.constFind(clipId);
    if (found == stills.constEnd())
        return std::nullopt;
    return WelcomeSample::image(*found);
}

runtime::Task<std::optional<QImage>> WelcomePosters::poster(PelloraAPIContract::Components::Schemas::Clip clip)
{
    co_await runtime::resumeOnMain();
    co_return cachedPoster(clip.id);
}

runtime::Task<std::optional<QImage>> WelcomePosters::poster(QString clipId)
{
    co_await runtime::resumeOnMain();
    co_return cachedPoster(clipId);
}

runtime::Task<std::optional<QImage>> WelcomePosters::localPoster(QString clipId)
{
    co_await runtime::resumeOnMain();
    co_return cachedPoster(clipId);
}

// The edit documents.

PelloraCore::Edit WelcomeEdits::sampleEdit(const QString& editId)
{
    PelloraCore::Edit edit;
    edit.id = editId;
    edit.name = WelcomeSample::name();
    edit.state = PelloraCore::EditState::ready;
    edit.options._auto = true;
    edit.options.overlapAudio = true;
    edit.options.removeFillers = true;
    edit.options.reorder = false;
    edit.options.captions = true;
    edit.durationSeconds = 28;
    edit.progress = {3, 3};
    edit.version = 1;
    YDVideoEditModel::EditProject project;
    project.aspect = YDVideoEditModel::EditAspect::ratio9x16;
    project.captions = YDVideoEditModel::EditCaptions::defaults();
    edit.document = PelloraCore::EditDocument{project};
    return edit;
}

runtime::Task<PelloraCore::Edit> WelcomeEdits::document(QString editId)
{
    co_await runtime::resumeOnMain();
    co_return sampleEdit(editId);
}

// Reports being offline for every save, so nothing is stored and document() goes on returning
// version 1.
runtime::Task<PelloraCore::EditSaveResult> WelcomeEdits::save(QString, std::int64_t, std::optional<QString>,
                                                              YDVideoEditModel::EditProject)
{
    co_await runtime::resumeOnMain();
    throw RUZadedaDUR::APIFailure::offline();
}

// Completes without an error but with no edit, and the new name isn't kept.
runtime::Task<std::optional<PelloraCore::Edit>> WelcomeEdits::rename(QString, QString)
{
    co_await runtime::resumeOnMain();
    co_return std::nullopt;
}

} // namespace Pellora

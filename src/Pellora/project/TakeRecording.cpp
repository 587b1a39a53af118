/*
 * Runs one filming session, from presenting the camera screen to handing its takes on. open builds
 * the recording, makes it the screen's delegate and presents; the screen answers through
 * recordingFinished or recordingCancelled, and both end in close. keep moves one file through the
 * upload queue and then the originals store under the id the queue gave out. The page and the
 * screen are held by QPointer, so either may be destroyed before the recording.
 */
#include "Pellora/project/TakeRecording.h"

#include "Pellora/camera/CameraScreen.h"
#include "Pellora/camera/look/PelloraCameraLook.h"
#include "Pellora/editing/EditorAdapters.h"
#include "PelloraUI/presentation/PelloraCardPresentation.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/Logger.h"
#include "platform/sql/FileProtection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace Pellora {

namespace {

const runtime::Logger& recordingLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("project"));
    return log;
}

QString recordingText(const char* text) { return QCoreApplication::translate("TakeRecording", text); }

} // namespace

std::shared_ptr<TakeRecording> TakeRecording::open(Dependencies dependencies, std::optional<Project> video,
                                                   ui::ViewController* over)
{
    // These checks come before construction, so a refused call creates neither a folder nor a
    // screen.
    if (!over || over->presentedViewController() || !over->isViewLoaded())
        return nullptr;
    auto recording = std::make_shared<TakeRecording>(Private{}, std::move(dependencies), std::move(video), over);
    // The delegate is set here and not in the constructor, because no shared_ptr to the recording
    // exists until make_shared returns.
    recording->screen_->setDelegate(recording);
    recording->screen_->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    over->present(recording->screen_, true);
    return recording;
}

QString TakeRecording::takesFolder(const QString& caches)
{
    return QDir(caches).filePath(QStringLiteral("tmp/Record"));
}

TakeRecording::TakeRecording(Private, Dependencies dependencies, std::optional<Project> video, ui::ViewController* over)
    : dependencies_(std::move(dependencies)), video_(std::move(video)), over_(over)
{
    // The takes are the user's own, whatever folder the caller gave.
    try {
        sql::createDirectories(dependencies_.folder);
        sql::protectDirectory(dependencies_.folder);
    } catch (const std::exception& failure) {
        // The failure is logged and goes no further, so the camera screen is still built with this
        // folder.
        recordingLog().error("The takes' folder cannot be made: {}", runtime::pub(QString::fromUtf8(failure.what())));
    }
    YDVideoCapture::RecordingConfiguration configuration;
    configuration.appearance = PelloraCameraLook::appearance(dependencies_.theme.provider->state().colors);
    configuration.directory = QUrl::fromLocalFile(dependencies_.folder);
    if (video_) {
        configuration.title = video_->name;
        // Trimming serves the test alone: a script of blanks and line breaks counts as none, while
        // a real one is passed on with its own spacing.
        if (video_->script && !video_->script->trimmed().isEmpty())
            configuration.teleprompterScript = *video_->script;
    }
    configuration.keptChoices = dependencies_.keptChoices;
    // The camera's dialogs get the light palette, whatever theme the page uses.
    configuration.dialogs = std::make_shared<PelloraUI::PelloraDialogStyle>(
        YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light)));
    configuration.haptics = std::make_shared<PelloraVideoHaptics>();
    auto* screen = cameraScreen(configuration, dependencies_.cameraSession);
    screen->setObjectName(QStringLiteral("recording.camera"));
    screen_ = screen;
}

void TakeRecording::recordingFinished(const std::vector<YDVideoCapture::RecordedTake>& takes)
{
    // With no takes this stays true, so the screen closes without an alert.
    bool allKept = true;
    int number = 0;
    for (const YDVideoCapture::RecordedTake& take : takes)
        allKept = keep(take, ++number) && allKept;
    // Every take moved on, or is not kept: the screen's folder goes with the screen.
    if (!takes.empty())
        QDir(QFileInfo(takes.front().url.toLocalFile()).absolutePath()).removeRecursively();
    close(!allKept);
}

void TakeRecording::recordingCancelled() { close(false); }

bool TakeRecording::keep(const YDVideoCapture::RecordedTake& take, int number)
{
    // Without both stores no take can be kept, so each one counts as failed and the user gets the
    // alert.
    if (!dependencies_.uploads || !dependencies_.originals)
        return false;
    // The second take of a video named "Morning vlog" becomes "Morning vlog · Take 2"; without a
    // video it is "Take 2".
    const QString name = video_ ? recordingText("%1 · Take %2").arg(video_->name).arg(number)
                                : recordingText("Take %1").arg(number);
    const std::optional<QString> videoId = video_ ? std::optional<QString>(video_->id) : std::nullopt;
    QString clipId;
    try {
        clipId = dependencies_.uploads->enqueueFile(take.url, name, videoId);
    } catch (const std::exception& failure) {
        recordingLog().error("A filmed take could not be queued: {}", runtime::pub(QString::fromUtf8(failure.what())));
        return false;
    }
    // Text that is no UUID parses to a null QUuid. The take then counts as not kept, and no
    // original is filed under that id.
    if (QUuid::fromString(clipId).isNull())
        return false;
    try {
        // Adopting comes second because the id exists only once the queue has accepted the file.
        // It must also come before recordingFinished removes the folder that holds the take.
        dependencies_.originals->adopt(take.url, clipId);
    } catch (const std::exception& failure) {
        // Not kept on this computer: the upload would leave a take without its original.
        recordingLog().error("A filmed take could not be kept: {}", runtime::pub(QString::fromUtf8(failure.what())));
        dependencies_.uploads->cancel(clipId);
        return false;
    }
    return true;
}

void TakeRecording::close(bool tellKeepFailed)
{
    // A screen that is destroyed or no longer presented makes this a no-op, so a second call does
    // nothing.
    if (!screen_ || !screen_->presentingViewController())
        return;
    // The completion gets its own copies and does not touch the recording, which its owner may
    // release before the dismissal ends. The alert waits for that completion because it is
    // presented over the same page as the camera screen.
    QPointer<ui::ViewController> over = over_;
    const YDDesignSystem::ComponentTheme theme = dependencies_.theme;
    screen_->dismiss(true, [over, theme, tellKeepFailed] {
        if (!tellKeepFailed || !over)
            return;
        YDPresentationUI::YDAlert alert{
            .title = recordingText("Couldn't keep that take"),
            .message = recordingText("Free up some space and try again."),
            .field = std::nullopt,
            .actions = {{.title = recordingText("OK"),
                         .role = YDPresentationUI::YDAlert::Role::cancel,
                         .accessibilityIdentifier = QStringLiteral("prompt.ok"),
                         .handler = YDPresentationUI::YDAlert::Action::Run{[] {}}}},
            .accessibilityIdentifier = QStringLiteral("recording.notKept")};
        over->present(PelloraUI::PelloraDialogStyle(theme).controller(alert), true);
    });
}

} // namespace Pellora

/*
 * Runs the replacement of a clip: it presents a recording screen, waits, and returns either a
 * freshly recorded window or a stretch of existing footage. `run` suspends on a stored
 * continuation, and the callbacks of the camera and the clip window resume it through `deliver`,
 * where the first answer wins. A recorded window still has to go through `keepRecording`, which
 * exports it, queues its upload and files it with the originals. That comes before `closeCamera`,
 * which deletes the folder the camera was told to record into.
 */
#include "YDAutoEdits/host/ReplaceClipFlow.h"

#include "YDAutoEdits/host/EditorHostViewModel.h"
#include "platform/sql/FileProtection.h"
#include "platform/ui/View.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace YDAutoEdits {

namespace {

using YDVideoCapture::RecordedWindow;
using YDVideoEditor::ClipReplacementPick;

// The take's handle of context on either side of the chosen window, in seconds.
constexpr double kHandle = 1.0;

// Made owner-only: the takes are the user's own, whatever folder the caller gave.
void makePrivateFolder(const QString& path)
{
    try {
        sql::createDirectories(path);
        sql::protectDirectory(path);
    } catch (const std::exception&) {
        // The export that follows fails on its own when the folder is not there.
    }
}

} // namespace

ReplaceClipFlow::ReplaceClipFlow(YDVideoEditor::ClipReplacement request, QSet<QString> used,
                                 ReplaceClipDependencies dependencies, std::shared_ptr<EditorHostRouting> router,
                                 std::shared_ptr<EditorSourceCatalog> sources)
    : request(std::move(request))
    , used(std::move(used))
    , dependencies(std::move(dependencies))
    , router_(std::move(router))
    , sources_(std::move(sources))
{
}

QString ReplaceClipFlow::recordingsFolder() const { return recordingsFolder(dependencies.directory); }

QString ReplaceClipFlow::recordingsFolder(const QString& directory)
{
    return QDir(directory).filePath(QStringLiteral("Recordings"));
}

QString ReplaceClipFlow::keptFolder() const
{
    return QDir(dependencies.directory).filePath(QStringLiteral("Kept"));
}

YDVideoCapture::RecordingConfiguration ReplaceClipFlow::configuration() const
{
    using YDVideoCapture::RecordingFeatures;
    YDVideoCapture::RecordingConfiguration config;
    // The teleprompter scrolls on its own here: following the voice would need the words
    // the take is meant to replace to be spoken exactly.
    config.features = RecordingFeatures::all.subtracting(RecordingFeatures::voiceFollow);
    config.appearance = dependencies.appearance;
    config.directory = QUrl::fromLocalFile(recordingsFolder());
    // With no words to replace, the configuration keeps the script it came with.
    if (!request.words.isEmpty())
        config.teleprompterScript = request.words;
    config.keptChoices = dependencies.keptChoices;
    config.dialogs = dependencies.dialogs;
    if (dependencies.haptics)
        config.haptics = dependencies.haptics;
    config.defaults = YDVideoCapture::RecordingSettings::standard();
    config.replacement = YDVideoCapture::RecordingReplacement{.length = request.length,
                                                              .showsFootage = dependencies.showsFootage};
    return config;
}

// Gives none without showing anything when `over` is not on screen, already presents something, or
// no screen can be made. The flow does not hold itself while it waits here and gives the screen a
// weak reference, so the caller has to keep it alive until this resumes.
runtime::Task<std::optional<ReplaceClipFlow::Outcome>> ReplaceClipFlow::run(ui::ViewController* over)
{
    if (!over || over->presentedViewController() || !over->isViewLoaded() || !over->view()->window()->isVisible() ||
        !dependencies.recordingScreen)
        co_return std::nullopt;
    makePrivateFolder(dependencies.directory);
    ui::ViewController* screen = dependencies.recordingScreen(configuration(), weak_from_this());
    if (!screen)
        co_return std::nullopt;
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    camera_ = screen;
    // Guards against the presenter being destroyed before the block below uses it.
    QPointer<ui::ViewController> presenter(over);
    co_return co_await runtime::withContinuation<std::optional<Outcome>>(
        [this, screen, presenter](runtime::Continuation<std::optional<Outcome>> continuation) {
            // Stored before presenting, so an answer from the screen finds something to resume.
            continuation_ = std::move(continuation);
            if (presenter)
                presenter->present(screen, true);
        });
}

// Later answers, or one that comes before `run` waits, find no continuation and are dropped.
void ReplaceClipFlow::deliver(std::optional<Outcome> outcome)
{
    if (!continuation_)
        return;
    // Taken out and cleared before resuming, so whatever the resume sets off already sees the flow
    // as answered.
    auto continuation = std::move(*continuation_);
    continuation_.reset();
    continuation.resume(std::move(outcome));
}

void ReplaceClipFlow::closeCamera()
{
    // Copied into the completion below by value, because the dismissal can end after the flow is
    // gone. The folder is removed only then, not while the screen is still closing.
    const QString folder = recordingsFolder();
    if (!camera_ || !camera_->presentingViewController())
        return;
    camera_->dismiss(true, [folder] { QDir(folder).removeRecursively(); });
}

void ReplaceClipFlow::recordingCancelled()
{
    // An empty outcome is how `run` reports a cancel; the waiting caller is answered before the
    // screen starts to close.
    deliver(std::nullopt);
    closeCamera();
}

void ReplaceClipFlow::recordingUsedWindow(ui::ViewController& screen, const std::vector<QUrl>& files, double start,
                                          double length)
{
    // The camera stays up after this answer, so its input is switched off to stop a second tap
    // while the take is being processed.
    if (auto* view = dynamic_cast<ui::View*>(screen.view()))
        view->setUserInteractionEnabled(false);
    deliver(Outcome{RecordedWindow{.files = files, .start = start, .length = length}});
}

void ReplaceClipFlow::recordingWantsFootage(ui::ViewController& screen)
{
    // Held weakly until the task starts, so a request for footage does not keep a dropped flow
    // alive; `pickFootage` then holds it for its own length.
    runtime::spawnOnMain([weak = weak_from_this(), over = QPointer<ui::ViewController>(&screen)]() -> runtime::Task<void> {
        if (auto self = weak.lock())
            co_await self->pickFootage(over);
    });
}

runtime::Task<std::optional<ClipReplacementPick>> ReplaceClipFlow::keepRecording(RecordedWindow window, QString name,
                                                                                 std::optional<QString> groupId)
{
    // Keeps the flow, and with it the dependencies used below, alive across the export.
    const auto self = shared_from_this();
    const QString kept = keptFolder();
    makePrivateFolder(kept);
    // A fresh UUID per export keeps two kept takes from sharing a file name.
    const QString target = QDir(kept).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                                               QStringLiteral(".mov"));
    // Stays empty on each failure below, so the caller sees one result for a failed export, upload
    // or adoption.
    std::optional<ClipReplacementPick> pick;
    try {
        const auto exported = co_await window.exportTo(QUrl::fromLocalFile(target), kHandle);
        if (dependencies.uploads && dependencies.originals) {
            const QString clipId = dependencies.uploads->enqueueFile(exported.file, name, groupId);
            // The upload's id doubles as the id of the editor source, which needs a UUID; an id
            // that does not parse gives no pick.
            const QUuid id = QUuid::fromString(clipId);
            if (!id.isNull()) {
                try {
                    // The pick is made only after the file is adopted, so a source is not returned
                    // without its original. Its start is the one the export reports, as the
                    // exported file also holds up to a second of handle before the window.
                    dependencies.originals->adopt(exported.file, clipId);
                    pick = ClipReplacementPick{.source = YDVideoEditModel::EditorSource(id, name, exported.duration, {}),
                                               .start = exported.start};
                } catch (const std::exception&) {
                    // Not kept on this computer: the upload would leave a clip without it.
                    dependencies.uploads->cancel(clipId);
                }
            }
        }
    } catch (const runtime::CancellationError&) {
        // The throw skips the removal at the end, so the exported file is deleted here too.
        QFile::remove(target);
        throw;
    } catch (const std::exception&) {
        // Export or queueing failed: no pick; the host tells the user.
    }
    // Moved into the originals when kept; otherwise it goes.
    QFile::remove(target);
    co_return pick;
}

runtime::Task<void> ReplaceClipFlow::pickFootage(QPointer<ui::ViewController> over)
{
    const auto self = shared_from_this();
    if (!router_ || !sources_)
        co_return;
    const std::optional<QString> picked = co_await router_->pickReplacementTake(request);
    // No choice and an id that is not a UUID both become a null id and end the pick, leaving the
    // camera as it was.
    const QUuid id = picked ? QUuid::fromString(*picked) : QUuid();
    if (id.isNull())
        co_return;
    const auto found = co_await sources_->sources({id}, std::nullopt);
    if (found.empty())
        co_return;
    const YDVideoEditModel::EditorSource source = found.front();
    // Stays null when there is no media service, the load fails or the clip is not in the result;
    // all three lead to the alert below.
    std::shared_ptr<media::Asset> asset;
    try {
        if (dependencies.media) {
            const auto assets = co_await dependencies.media->loadAssets({source.id}, [](double) {});
            if (const auto it = assets.find(source.id); it != assets.end())
                asset = it->second;
        }
    } catch (const runtime::CancellationError&) {
        throw;
    } catch (const std::exception&) {
    }
    // The camera may have closed during the waits above, which leaves nothing to present on.
    if (!over)
        co_return;
    // An asset that is not a local file counts as not opened as well.
    if (!asset || !asset->url().isLocalFile()) {
        if (!dependencies.dialogs)
            co_return;
        YDPresentationUI::YDAlert alert;
        alert.title = QCoreApplication::translate("ReplaceClip", "Couldn't open that clip. Try again.");
        alert.accessibilityIdentifier = QStringLiteral("replace.openFailed");
        alert.actions.push_back({.title = QCoreApplication::translate("ReplaceClip", "OK"),
                                 .role = YDPresentationUI::YDAlert::Role::cancel,
                                 .accessibilityIdentifier = QStringLiteral("replace.openFailed.ok"),
                                 .handler = YDPresentationUI::YDAlert::Action::Run{[] {}}});
        if (ui::ViewController* shown = dependencies.dialogs->controller(alert))
            over->present(shown, true);
        co_return;
    }
    if (!dependencies.clipWindowScreen)
        co_return;
    // The window opens 0.1 s ahead of the first spoken word, but not before the clip: a word at
    // 2.4 s gives 2.3, one at 0.05 s gives 0, and so does a clip without words.
    const double firstWord = source.words.empty() ? 0 : source.words.front().start;
    const double start = std::max(0.0, firstWord - 0.1);
    // The callbacks are built before the screen exists, so they share this holder, which is filled
    // once the screen is returned. It reads as null again if the screen is destroyed.
    auto clipWindow = std::make_shared<QPointer<ui::ViewController>>();
    ui::ViewController* screen = dependencies.clipWindowScreen(
        asset->url(), start, request.length,
        [weak = weak_from_this(), clipWindow, source](double chosen) {
            if (*clipWindow)
                if (auto* view = dynamic_cast<ui::View*>((*clipWindow)->view()))
                    view->setUserInteractionEnabled(false);
            // Answers the same continuation as the camera does. The source was copied into the
            // callback, so it outlasts this coroutine.
            if (auto flow = weak.lock())
                flow->deliver(Outcome{ClipReplacementPick{.source = source, .start = chosen}});
        },
        [clipWindow] {
            // Backing out closes just this window and delivers nothing, so `run` goes on waiting
            // and the user is back at the camera.
            if (*clipWindow)
                (*clipWindow)->dismiss(true);
        });
    if (!screen)
        co_return;
    *clipWindow = screen;
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    over->present(screen, true);
}

} // namespace YDAutoEdits

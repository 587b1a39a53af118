/*
 * Carries the preview from absent footage to a playing item and then keeps that item current.
 * loadMedia fetches sources and ends in mediaReady, which calls rebuild to swap the player's item
 * and run the follow-ups. Later edits enter at projectDidChange, which patches the item in place,
 * queues a rebuild through startTaskAfterLines, or returns to loadMedia when a source is absent.
 * isLoadingMedia_ gates this path: while it is set, changes and rebuilds are ignored, so it has to
 * be cleared before mediaReady runs. Work that outlives a call holds the pipeline weakly and
 * checks it again on resuming.
 */
#include "YDVideoEditor/playback/PreviewPipeline.h"

#include "YDVideoEditor/store/EditorContext.h"

#include "YDVideoEditorCore/render/CompositionBuilder.h"
#include "edit-model/YDVideoEditModel/ExportSettings.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"
#include "platform/net/URLError.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/ThreadSafety.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Traits.h"

#include <algorithm>
#include <chrono>

namespace YDVideoEditor {

using YDVideoEditModel::EditProject;
using namespace std::chrono_literals;

namespace {

// Shared by the first display and the progress reports, so the label stays the same while the
// fraction moves.
const QString kPreparingFootage = QStringLiteral("Preparing footage");

} // namespace

// The store is held weakly by the closures made from it here, so these do not keep it alive. Once
// it is gone they answer with an empty project, not open, no interactive edits and no caption
// selected.
PlaybackSeams PlaybackSeams::fromContext(const EditorContext& context)
{
    PlaybackSeams seams;
    std::weak_ptr<EditorStore> store = context.store;
    seams.project = [store] {
        auto held = store.lock();
        return held ? held->project() : EditProject{};
    };
    seams.isOpen = [store] {
        auto held = store.lock();
        return held && !held->isDead();
    };
    seams.hasInteractiveEdits = [store] {
        auto held = store.lock();
        return held && held->hasInteractiveEdits();
    };
    seams.selectionIsCaption = [store] {
        auto held = store.lock();
        return held && held->selection().kind() == EditorSelection::Kind::caption;
    };
    // Captures a copy of the context, because the reference passed in need not outlive the seams.
    seams.learnDurations = [context](const std::vector<QUuid>& ids) { context.learnDurations(ids); };
    seams.features = context.configuration.features;
    return seams;
}

// With no feature set configured, the stored project is shown whole; otherwise it is cut down on
// each call, so the result is a fresh copy and never written back.
EditProject PlaybackSeams::shownProject() const
{
    EditProject stored = storedProject();
    return features ? stored.limitedToFeatures(*features) : stored;
}

// An unset seam counts as no cutouts, so callers can pass the result on without testing for it.
YDVideoEditorCore::CutoutMasks PlaybackSeams::currentMasks() const
{
    return masks ? masks() : YDVideoEditorCore::CutoutMasks::empty();
}

// clock_ may read parts_.clock because parts_ is declared, and therefore initialised, before it.
// Keep that order in the class.
PreviewPipeline::PreviewPipeline(Parts parts, std::weak_ptr<PreviewPipelineHost> host)
    : parts_(std::move(parts)), host_(std::move(host)),
      clock_(parts_.clock ? parts_.clock : runtime::continuousClock()),
      overlayBuilder_(YDVideoEditorCore::OverlayLayerBuilder::emptyCache()),
      captionPictures_(std::make_shared<YDVideoEditorCore::CaptionPictureCache>())
{
    // Joined in the body because overlayBuilder_ is declared before captionPictures_: in the
    // initialiser list the cache would not exist yet when the builder is made.
    overlayBuilder_.pictures = captionPictures_;
}

PreviewPipeline::~PreviewPipeline()
{
    cancelAll();
    // cancelAll leaves the still-frame task out, so it is cancelled separately here.
    if (stillTask_)
        stillTask_->cancel();
}

EditProject PreviewPipeline::shownProject() const
{
    return parts_.seams.shownProject();
}

QSizeF PreviewPipeline::renderSize() const
{
    return QSizeF(YDVideoEditModel::renderSize(parts_.seams.storedProject().aspect,
                                               YDVideoEditModel::ExportSettings::Resolution::p720));
}

// Asks about the project as shown, while loadMedia asks about the stored one, which still has what
// the feature limit takes out.
bool PreviewPipeline::sourcesMissing(const EditProject& shown) const
{
    return !parts_.library->missingSourceIDs(shown).empty();
}

QString PreviewPipeline::loadFailureMessage(std::exception_ptr error)
{
    // An exception_ptr can be inspected only by throwing it again. A null one, an error of another
    // type and a URL error outside the list below all fall through to the general text at the end.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const net::URLError& urlError) {
        using Code = net::URLError::Code;
        // The system's "data not allowed" (cellular data off) has no named case.
        constexpr long kDataNotAllowed = -1020;
        // Compared as plain numbers because one of the codes has no enumerator to compare with.
        const long code = urlError.code();
        const long offlineCodes[] = {long(Code::notConnectedToInternet), long(Code::networkConnectionLost),
                                     kDataNotAllowed, long(Code::timedOut), long(Code::cannotConnectToHost)};
        for (const long offline : offlineCodes) {
            if (code == offline)
                return QStringLiteral("You're offline. Connect to the internet and try again.");
        }
    } catch (...) {
    }
    return QStringLiteral("Some clips didn't download. Check your connection and try again.");
}

const QString PreviewPipeline::pastFootageMessage =
    QStringLiteral("Some clips of this edit start or end past the end of their footage, so they can't play.");

std::optional<QUuid> PreviewPipeline::clipPastItsFootage(const EditProject& project,
                                                         const YDVideoEditorCore::LoadedSources& sources)
{
    // Lengths measured from the container and from the streams may differ a little.
    constexpr double tolerance = 0.25;
    // A source that is not loaded, or whose duration is zero or less, is not judged. For a source
    // of 10 s, an out point of 10.2 passes, since the limit is 10.25, while 10.3 counts as past
    // the end.
    const auto past = [&](const QUuid& source, double outPoint) {
        const auto found = sources.find(source);
        return found != sources.end() && found->second.duration > 0 && outPoint > found->second.duration + tolerance;
    };
    // Main clips are searched before video layers, so when both reach too far the clip's id is the
    // one returned.
    for (const auto& clip : project.clips)
        if (past(clip.source, clip.outPoint))
            return clip.id;
    for (const auto& layer : project.videos)
        if (past(layer.source, layer.outPoint))
            return layer.id;
    return std::nullopt;
}

// MARK: Loading

void PreviewPipeline::showLoadingView()
{
    auto* view = parts_.loadingView.data();
    if (!view)
        return;
    // A fade started by hideLoadingView may still be running under this key; left alone, it would
    // go on lowering the alpha set next.
    ui::stopAnimation(view, "editor.loading.fade");
    view->setAlpha(1);
    view->setUserInteractionEnabled(true);
    view->setAccessibilityElementsHidden(false);
    // Keeps assistive technology inside the loading view while it covers the editor;
    // hideLoadingView undoes this.
    view->setAccessibilityViewIsModal(true);
    view->showProgress(kPreparingFootage, 0);
}

void PreviewPipeline::hideLoadingView()
{
    auto* view = parts_.loadingView.data();
    if (!view)
        return;
    if (view->spinner())
        view->spinner()->stopAnimating();
    // Starts from the current alpha instead of 1, so a view that is already partly faded does not
    // flash back to full. From 0.6, the halfway point is 0.3.
    const double from = view->alpha();
    const double seconds = ui::isReduceMotionEnabled() ? 0.15 : 0.25;
    // The view can be destroyed while the animation runs; the guarded pointer then turns null and
    // both callbacks do nothing.
    QPointer<EditorLoadingView> guarded(view);
    ui::animate(view, "editor.loading.fade", ui::Animation{.duration = seconds, .label = QStringLiteral("loading")},
                [guarded, from](double t) {
                    if (guarded)
                        guarded->setAlpha(ui::lerp(from, 0, t));
                },
                // Faded out it still lay over the whole editor, painted again under every
                // change beneath it: it goes until it is shown again.
                [guarded](bool finished) {
                    // A fade reported as cut short must not hide the view, as it may have been
                    // stopped to show the view again.
                    if (finished && guarded)
                        guarded->hide();
                });
    // Done at once and not when the fade ends, so the editor beneath takes touches and
    // accessibility focus while the view is still fading.
    view->setUserInteractionEnabled(false);
    view->setAccessibilityViewIsModal(false);
    view->setIsAccessibilityElement(false);
    view->setAccessibilityElementsHidden(true);
}

void PreviewPipeline::loadMedia()
{
    runtime::assertMainThread("PreviewPipeline::loadMedia");
    // Comes before any load starts, so thumbnail requests made meanwhile wait as well. Later loads
    // do not hold them again.
    holdThumbnailsUntilFirstFrame();
    const std::vector<QUuid> missing = parts_.library->missingSourceIDs(parts_.seams.storedProject());
    // A newer load replaces the running one. The old task sees its cancellation when it resumes
    // and leaves the state to its successor.
    if (loadTask_)
        loadTask_->cancel();
    loadTask_.reset();
    // With nothing to fetch, the whole opening runs within this call, without a loading task and
    // without mediaDidLoad.
    if (missing.empty()) {
        // Must precede mediaReady: rebuild returns early while this flag is set.
        isLoadingMedia_ = false;
        if (showsMediaPastFootage())
            return;
        hideLoadingView();
        mediaReady();
        if (auto host = host_.lock())
            host->editorDidOpen();
        return;
    }
    isLoadingMedia_ = true;
    showLoadingView();
    std::weak_ptr<PreviewPipeline> weak = weak_from_this();
    // The task owns the library itself, so the awaited load has a valid object even if the
    // pipeline goes away.
    const auto library = parts_.library;
    loadTask_ = runtime::spawnOnMain([weak, library, missing]() -> runtime::Task<void> {
        std::exception_ptr failure;
        try {
            co_await library->loadSources(missing, [weak](double fraction) {
                // The callback may run on another thread, so the fraction is carried over to the
                // main thread before the pipeline is touched.
                runtime::mainExecutor()->enqueue([weak, fraction] {
                    if (auto self = weak.lock())
                        self->reportLoadProgress(fraction);
                });
            });
        } catch (...) {
            // Kept for after the cancellation check below, so an error thrown by a cancelled load
            // is not shown over the load that replaced it.
            failure = std::current_exception();
        }
        auto self = weak.lock();
        if (!self || runtime::isCancelled())
            co_return;
        if (failure) {
            // Clearing the flag also makes a retry possible: the next project change finds the
            // sources still missing and calls loadMedia again.
            self->isLoadingMedia_ = false;
            if (self->parts_.loadingView)
                self->parts_.loadingView->showFailure(loadFailureMessage(failure));
            if (self->parts_.theme.haptics)
                self->parts_.theme.haptics->play(YDVideoEditorCore::VideoFeel::failure);
            co_return;
        }
        if (!self->parts_.seams.editorIsOpen())
            co_return;
        // Runs before the footage check, which reads the stored project afresh.
        if (self->parts_.seams.learnDurations)
            self->parts_.seams.learnDurations(missing);
        self->isLoadingMedia_ = false;
        if (self->showsMediaPastFootage())
            co_return;
        self->hideLoadingView();
        auto host = self->host_.lock();
        if (host)
            host->mediaDidLoad();
        // Timeline and selection are refreshed before mediaReady, so they do not wait for the
        // composition to be built.
        if (self->parts_.seams.reloadTimelineMedia)
            self->parts_.seams.reloadTimelineMedia();
        if (self->parts_.seams.refreshSelection)
            self->parts_.seams.refreshSelection();
        if (host)
            host->refreshTools();
        self->mediaReady();
        if (host)
            host->editorDidOpen();
    });
}

bool PreviewPipeline::showsMediaPastFootage()
{
    if (!clipPastItsFootage(parts_.seams.storedProject(), parts_.library->sources()))
        return false;
    // Brings back full alpha and modality first, in case the view has faded; the failure text then
    // takes the place of the progress just shown. Returning true makes loadMedia stop before the
    // editor opens.
    showLoadingView();
    if (parts_.loadingView)
        parts_.loadingView->showLastingFailure(pastFootageMessage);
    if (parts_.theme.haptics)
        parts_.theme.haptics->play(YDVideoEditorCore::VideoFeel::failure);
    return true;
}

void PreviewPipeline::reportLoadProgress(double fraction)
{
    // A report queued before the load ended can arrive after it. Without the flag test it would
    // write progress over a failure text.
    if (isLoadingMedia_ && parts_.loadingView)
        parts_.loadingView->showProgress(kPreparingFootage, fraction);
}

void PreviewPipeline::mediaReady()
{
    const auto& seams = parts_.seams;
    // Cutouts are started before the build, and only when the configuration names the feature; an
    // absent feature set does not start them.
    if (seams.editorIsOpen() && seams.features
        && seams.features->contains(YDVideoEditModel::VideoEditorFeatures::removeBackground) && seams.startCutouts)
        seams.startCutouts();
    // The first build does not wait for overlay images. They are loaded below, and the overlays
    // are redrawn once that pass ends.
    rebuild();
    loadPreviewProxies();
    if (seams.requestOverlayNames)
        seams.requestOverlayNames();
    const EditProject stored = seams.storedProject();
    if (stored.images.empty())
        return;
    std::weak_ptr<PreviewPipeline> weak = weak_from_this();
    const auto library = parts_.library;
    // This task's handle is not kept, so cancelAll does not reach it; the test for a living
    // pipeline and an open editor is what stops its effects.
    runtime::spawnOnMain([weak, library, stored]() -> runtime::Task<void> {
        const std::vector<QUuid> failed = co_await library->loadOverlayImages(stored);
        auto self = weak.lock();
        if (!self || !self->parts_.seams.editorIsOpen())
            co_return;
        // Both are needed: the overlay tree and the compositor's layers are separate pictures of
        // the same project, and each was made before the images had loaded.
        self->rebuildOverlays();
        self->refreshCompositor();
        if (self->parts_.seams.refreshSelection)
            self->parts_.seams.refreshSelection();
        if (!failed.empty())
            self->showToast(QStringLiteral("Some images couldn't load"), EditorIcon::image, QStringLiteral("photo"));
    });
}

void PreviewPipeline::loadPreviewProxies()
{
    // A pass under way is left to finish instead of being restarted; a finished one does not block
    // the next.
    if (proxyTask_ && !proxyTask_->isFinished())
        return;
    std::weak_ptr<PreviewPipeline> weak = weak_from_this();
    const auto library = parts_.library;
    proxyTask_ = runtime::spawnOnMain([weak, library]() -> runtime::Task<void> {
        co_await library->loadPreviewProxies([weak, library] {
            auto self = weak.lock();
            // Hands the player the library's whole current set each time, not just the proxy that
            // landed.
            if (self && self->parts_.seams.editorIsOpen())
                self->parts_.playback->player()->setPictureStandIns(library->pictureStandIns());
        });
    });
}

void PreviewPipeline::showToast(const QString& text, EditorIcon icon, const QString& fallbackSymbol)
{
    if (!parts_.toast)
        return;
    parts_.toast->show(text, templateImage(parts_.theme.image(icon, 14, fallbackSymbol, ui::SymbolWeight::regular)));
}

// MARK: Changes

void PreviewPipeline::projectDidChange(bool interactive)
{
    runtime::assertMainThread("PreviewPipeline::projectDidChange");
    // A change during a load needs no work of its own: mediaReady rebuilds from the project as it
    // stands when the load ends.
    if (isLoadingMedia_)
        return;
    const EditProject shown = shownProject();
    // An edit can bring in a source that was never loaded, such as a newly added clip; building
    // waits until loadMedia has fetched it.
    if (sourcesMissing(shown)) {
        loadMedia();
        return;
    }
    auto& playback = *parts_.playback;
    const bool needs = playback.needsRebuild(shown, parts_.seams.currentMasks());
    if (interactive) {
        if (needs) {
            // Volumes, positions and looks reach the item at once; a change of timing
            // keeps the old item until it is committed.
            playback.applyCompositor(shown, makeCompositorLayers(shown));
        } else if (playback.mediaNow() - playback.compositorChangedAt >= 0.030) {
            // Reached when 30 ms have passed since the last compositor change. With that change at
            // 10.000 s, an edit at 10.020 s is skipped and one at 10.031 s is applied. A skipped
            // step is made good by a later one or by the committed change.
            refreshCompositor();
        }
        if (!overlayProject_ || !overlaysMatch(*overlayProject_, shown))
            scheduleLiveOverlays();
        return;
    }
    // Each committed change drops the task of the one before, so a burst ends in one run. Commits
    // at 0 and 25 ms that both need a rebuild give a single one, due at 65 ms.
    if (rebuildTask_)
        rebuildTask_->cancel();
    rebuildTask_.reset();
    if (needs) {
        // Shows at once what the old item can show, so the edit is visible during the delay before
        // the rebuild.
        playback.applyCompositor(shown, makeCompositorLayers(shown));
        startRebuildTask();
    } else if (overlaysWaitForWorker(shown)) {
        // The overlays once a worker has the lines and has found whether they changed (a
        // look changed, a clip's sound).
        refreshCompositor();
        // No deadline: the delay is there to gather rebuilds, and this path waits only for the
        // worker.
        startTaskAfterLines(std::nullopt, [](PreviewPipeline& self) { self.refreshOverlaysIfNeeded(); });
    } else {
        refreshOverlaysIfNeeded();
        refreshCompositor();
    }
}

bool PreviewPipeline::overlaysWaitForWorker(const EditProject& shown) const
{
    // Short transcripts are cheap enough to lay out and compare directly on the main thread.
    if (!YDVideoEditModel::captionLinesTakeLong(shown))
        return false;
    if (shown.captions.enabled && !YDVideoEditModel::captionLinesAtHand(shown))
        return true;
    // The negation tests for an unknown answer, not for a mismatch: a known mismatch needs no
    // worker either. A partial or absent tree has no full comparison to wait for.
    return !overlayIsPartial_ && overlayProject_ && !overlaysMatchWithoutWords(*overlayProject_, shown);
}

void PreviewPipeline::startRebuildTask()
{
    // Measured from the change, not from when the task first runs.
    const auto deadline = clock_->now() + std::chrono::duration_cast<runtime::Clock::Duration>(40ms);
    startTaskAfterLines(deadline, [](PreviewPipeline& self) { self.rebuild(); });
}

// Sleeps if asked to, hops to the thread pool when long captions need it, and returns to the main
// thread to run `then`. Cancellation is tested after each wait, because a newer change may have
// replaced this task meanwhile.
void PreviewPipeline::startTaskAfterLines(std::optional<runtime::Clock::Instant> deadline,
                                          std::function<void(PreviewPipeline&)> then)
{
    std::weak_ptr<PreviewPipeline> weak = weak_from_this();
    rebuildTask_ = runtime::spawnOnMain([weak, clock = clock_, deadline, then = std::move(then)]() -> runtime::Task<void> {
        if (deadline)
            co_await runtime::sleepUntil(*deadline, clock);
        if (runtime::isCancelled())
            co_return;
        // With a long transcript, the caption lines the timeline may still be laying out
        // on a worker are waited for there, so the caption track finds them made; and
        // whether the overlays shown still match is found there too (it walks every
        // word of both).
        std::optional<EditProject> linesFor;
        std::optional<EditProject> overlaysOf;
        // The strong reference ends with this block. Only project copies go to the worker, so the
        // pipeline can be destroyed while that work runs.
        if (auto self = weak.lock()) {
            EditProject shown = self->shownProject();
            if (self->overlaysWaitForWorker(shown)) {
                if (!self->overlayIsPartial_)
                    overlaysOf = self->overlayProject_;
                linesFor = std::move(shown);
            }
        }
        if (linesFor) {
            co_await runtime::resumeOn(runtime::threadPoolExecutor());
            // Stays empty when the task was cancelled or there was no full tree to compare; no
            // verdict is stored then.
            std::optional<bool> match;
            if (!runtime::isCancelled()) {
                // The return value is dropped because the call is made for its effect of having
                // the shared lines ready.
                if (linesFor->captions.enabled)
                    YDVideoEditModel::sharedCaptionLines(*linesFor);
                if (overlaysOf)
                    match = overlaysMatch(*overlaysOf, *linesFor);
            }
            co_await runtime::resumeOnMain();
            if (runtime::isCancelled())
                co_return;
            // Both projects are stored with the verdict, so it can be tied to the exact pair it
            // was found for.
            if (auto self = weak.lock(); self && overlaysOf && match)
                self->overlaysMatchFound_ = OverlaysMatchFound{std::move(*overlaysOf), std::move(*linesFor), *match};
        }
        if (auto self = weak.lock()) {
            // Cleared before `then` runs: if that call starts another task, clearing afterwards
            // would throw away the new task's handle.
            self->rebuildTask_.reset();
            then(*self);
            // The verdict is good for this one call; a later edit must not meet it.
            self->overlaysMatchFound_.reset();
        }
    });
}

void PreviewPipeline::rebuild()
{
    runtime::assertMainThread("PreviewPipeline::rebuild");
    const auto& seams = parts_.seams;
    const EditProject shown = shownProject();
    // Checked again here because the debounced task may run after the editor closed, a load began
    // or a source went missing.
    if (!seams.editorIsOpen() || isLoadingMedia_ || sourcesMissing(shown))
        return;
    auto& playback = *parts_.playback;
    const QSizeF size = renderSize();
    // Made once and used for both the build and the playback record, so the new item and the
    // stored layers agree.
    const CompositorLayers layers = makeCompositorLayers(shown);
    const YDVideoEditorCore::CutoutMasks masks = seams.currentMasks();
    // Position and playing state are read before the item is replaced, as they describe the old
    // one.
    const double savedPosition = playback.position();
    const bool wasPlaying = playback.isPlaying();
    // An edit made before the first build's frame came replaces the item that frame was
    // decoding for: the editor is in use by then, and its filmstrips wait no longer.
    const bool replacesAwaitedItem = thumbnailHold_ == ThumbnailHold::holding && playback.item != nullptr;

    // Stays empty when the build throws; the install block is then skipped and the old item
    // remains, while the follow-ups below still run.
    std::optional<YDVideoEditorCore::BuiltComposition> built;
    try {
        built = YDVideoEditorCore::CompositionBuilder::build(shown, parts_.library->sources(), 30, audioRoom,
                                                              seams.cleanedAudio ? seams.cleanedAudio()
                                                                                 : YDVideoEditorCore::CleanedAudio{},
                                                              layers.elements, masks, size);
    } catch (...) {
        showToast(QStringLiteral("Couldn't update the preview"), EditorIcon::warning,
                  QStringLiteral("exclamationmark.triangle"));
    }
    const bool installed = built.has_value();
    if (built) {
        playback.built = std::move(*built);
        playback.compositor = layers;
        playback.compositorChangedAt = playback.mediaNow();
        std::shared_ptr<media::PlayerItem> item;
        // A timeline without placements leaves the item null, which clears the player and still
        // counts as installed.
        if (!playback.built->timeline.placements.empty()) {
            item = playback.built->makePlayerItem();
            // Gives the new item the proxies that have landed already; later ones reach it through
            // loadPreviewProxies.
            item->setPictureStandIns(parts_.library->pictureStandIns());
        }
        playback.item = item;
        playback.player()->replaceCurrentItem(item);
        if (playback.onItemChange)
            playback.onItemChange(item);
        if (item) {
            // Limits the old position to just inside the new length. A position of 12 s in an edit
            // cut to 8 s becomes 7.999 s, and a duration of 0 gives 0 instead of a negative time.
            playback.seek(std::min(savedPosition, std::max(playback.duration() - 0.001, 0.0)), true);
            if (wasPlaying)
                playback.player()->play();
        }
    }
    if (thumbnailHold_ == ThumbnailHold::holding) {
        // The hold goes on only if a frame is really expected. A failed build, an empty timeline
        // or a replaced first item ends it at once, or the thumbnails would wait for nothing.
        if (installed && playback.item && !replacesAwaitedItem) {
            // The seek above shows the item's first frame, then completes.
            std::weak_ptr<PreviewPipeline> weak = weak_from_this();
            playback.onSeekFinish = [weak] {
                auto self = weak.lock();
                // If another seek is already under way, the hold lasts until a finish with none
                // pending.
                if (self && !self->parts_.playback->isSeeking())
                    self->releaseThumbnails();
            };
        } else {
            releaseThumbnails();
        }
    }
    refreshOverlaysIfNeeded();
    // While the user is moving the timeline, writing the playhead back would pull against the
    // gesture.
    if (seams.setPlayheadTime && !(seams.timelineIsInteracting && seams.timelineIsInteracting()))
        seams.setPlayheadTime(playback.position());
    if (seams.refreshTransport)
        seams.refreshTransport();
    showStillFrame();
    if (seams.refreshAudioCleaning)
        seams.refreshAudioCleaning();
    // Left out during interactive edits, whose project is still changing.
    if (seams.updateCutouts && !(seams.hasInteractiveEdits && seams.hasInteractiveEdits()))
        seams.updateCutouts(shown);
    if (seams.handOverPreview)
        seams.handOverPreview();
    // Comes last because it seeks and plays: the new item has to be installed and its saved
    // position restored first, or the rebuild would override the request.
    playPendingPreview();
}

void PreviewPipeline::playPendingPreview()
{
    auto& playback = *parts_.playback;
    if (!playback.pendingPreview)
        return;
    // Copied and cleared before acting, so one request plays once even if the calls below lead to
    // another rebuild.
    const PlaybackPreview preview = *playback.pendingPreview;
    playback.pendingPreview.reset();
    const auto& seams = parts_.seams;
    if (const auto* clip = std::get_if<PlaybackPreview::Clip>(&preview.request)) {
        // Looked up now because edits may have moved the clip since the request. A clip starting
        // at 4 s and lasting 3 s plays from 4 to 7; one that is gone plays nothing.
        const auto placement = YDVideoEditModel::timeline(shownProject()).placement(clip->id);
        if (placement)
            playback.playRange(placement->start, placement->start + placement->duration);
    } else if (const auto* from = std::get_if<PlaybackPreview::From>(&preview.request)) {
        playback.seek(from->time, true);
        if (seams.setPlayheadTime)
            seams.setPlayheadTime(from->time);
        playback.play();
    } else if (const auto* range = std::get_if<PlaybackPreview::Range>(&preview.request)) {
        if (seams.setPlayheadTime)
            seams.setPlayheadTime(range->range.lowerBound);
        playback.playRange(range->range.lowerBound, range->range.upperBound);
    }
}

void PreviewPipeline::showStillFrame()
{
    const auto& seams = parts_.seams;
    // Without a canvas that shows it, a still would only be decoded beside the player's
    // own frame.
    if (!seams.setStillFrame)
        return;
    const double position = parts_.playback->position();
    const auto placement = YDVideoEditModel::timeline(shownProject()).placementAt(position);
    // A newer request supersedes every older one, so a slow old picture never replaces
    // the current one.
    const std::uint64_t request = ++stillRequest_;
    if (stillTask_)
        stillTask_->cancel();
    stillTask_.reset();
    // With no clip under the playhead the still is cleared. The request number was raised already,
    // so an older picture cannot come back afterwards.
    if (!placement) {
        if (seams.setStillFrame)
            seams.setStillFrame(std::nullopt);
        return;
    }
    // Converts timeline time to source time. At position 8, with the clip starting at 5, its in
    // point at 2 and speed 2, the picture is taken at 2 + 3 * 2 = 8 s of the source.
    const double sourceTime = placement->clip.inPoint + (position - placement->start) * placement->clip.speed;
    std::weak_ptr<PreviewPipeline> weak = weak_from_this();
    const auto library = parts_.library;
    const QUuid source = placement->clip.source;
    stillTask_ = runtime::spawnOnMain([weak, library, source, sourceTime, request]() -> runtime::Task<void> {
        const std::optional<QImage> picture = co_await library->thumbnail(source, sourceTime);
        auto self = weak.lock();
        // The number is tested besides cancellation, so a picture that arrives late is dropped by
        // either sign.
        if (!self || runtime::isCancelled() || self->stillRequest_ != request)
            co_return;
        if (self->parts_.seams.setStillFrame)
            self->parts_.seams.setStillFrame(picture);
    });
}

void PreviewPipeline::cancelAll()
{
    // Cancelling only asks the tasks to stop; dropping the handles makes loadTask and
    // liveOverlaysPending report none at once.
    for (auto* task : {&loadTask_, &rebuildTask_, &liveOverlayTask_, &proxyTask_}) {
        if (*task)
            (*task)->cancel();
        task->reset();
    }
    // Held requests would otherwise wait for a frame that no longer comes.
    releaseThumbnails();
}

void PreviewPipeline::holdThumbnailsUntilFirstFrame()
{
    // The state moves one way, from notYet through holding to done, so a load later in the session
    // does not hold thumbnails back again.
    if (thumbnailHold_ != ThumbnailHold::notYet)
        return;
    thumbnailHold_ = ThumbnailHold::holding;
    parts_.library->holdThumbnails();
}

void PreviewPipeline::releaseThumbnails()
{
    // Several paths end the hold: the first frame, a rebuild without one, and cancelAll. This test
    // lets the first of them release and turns the rest into no-ops.
    if (thumbnailHold_ != ThumbnailHold::holding)
        return;
    thumbnailHold_ = ThumbnailHold::done;
    // Takes away the callback rebuild set for the first frame, so later seeks do not run it.
    parts_.playback->onSeekFinish = nullptr;
    parts_.library->releaseThumbnails();
}

} // namespace YDVideoEditor

/*
 * A replacement runs in three stages: a trial edit on a copy, a main-thread task that waits for
 * the host's pick, and the change itself. The clip's length measured in the first stage travels
 * with the task and is measured again after the wait, since the edit may have moved on meanwhile.
 * The host and timeline are held weakly and locked at each use. The pending-caption methods are
 * separate from that path and only read pendingWordSources, which is set from outside.
 */
#include "YDVideoEditor/features/ReplaceController.h"

#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/edits/ClipReplacement.h"
#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"
#include "platform/runtime/ThreadSafety.h"

#include <QStringList>

namespace YDVideoEditor {

using YDVideoEditModel::EditorSource;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::VideoEditorFeatures;
using YDVideoEditorCore::VideoFeel;

ReplaceController::ReplaceController(EditorContext context, std::weak_ptr<ReplaceHost> host,
                                     std::weak_ptr<PendingCaptionsTimeline> timeline)
    : context(std::move(context)), host(std::move(host)), timeline_(std::move(timeline))
{
}

void ReplaceController::replaceClip(const QUuid& clip)
{
    runtime::assertMainThread("ReplaceController::replaceClip");
    const auto& configuration = context.configuration;
    // The feature has to be both offered and not hidden; otherwise the call does nothing, without
    // a toast.
    if (!configuration.features.contains(VideoEditorFeatures::replaceClip) ||
        configuration.hiddenFeatures.contains(VideoEditorFeatures::replaceClip))
        return;
    const std::shared_ptr<ReplaceHost> screen = host.lock();
    const std::shared_ptr<EditorStore> store = context.store;
    if (!screen || !store)
        return;

    double length = 0;
    try {
        length = YDVideoEditModel::clipDuration(store->stored(), clip, store->features());
        // A dry run with a stand-in take of exactly that length: the host is asked only
        // when a take could be put in place.
        const EditorSource placeholder(QUuid::createUuid(), QString(), length, {});
        const EditProject& stored = store->stored();
        // The proposed project is only checked and then dropped; the store is not changed here.
        const EditProject proposed = YDVideoEditModel::replacingClip(
            stored, clip, placeholder, QUuid::createUuid(), store->features(), clipsInBackgroundRemoval(),
            [] { return QUuid::createUuid(); }, 0);
        // A refusal is thrown so that it reaches the same catch as a missing clip, an invalid edit
        // or a locked clip, and gets its text from reportFailure.
        if (const auto refusal = screen->videoLayerRefusal(proposed, stored))
            throw VideoLayerRefusalError(*refusal);
        (void)proposed.validate();
        screen->checkLockedClips(stored, proposed);
    } catch (...) {
        reportFailure(std::current_exception());
        return;
    }

    // Comes after the trial, so a refused replacement leaves playback running.
    screen->stopPlayback();
    ClipReplacement request{clip, length, clipWords(clip)};
    std::weak_ptr<ReplaceController> weak = weak_from_this();
    // The task holds the controller weakly: awaitPick keeps only a weak reference while
    // the host answers.
    (void)runtime::spawnOnMain([weak, request, store, clip, length]() -> runtime::Task<void> {
        auto self = weak.lock();
        if (!self)
            co_return;
        runtime::Task<void> pick = self->awaitPick(request, store, clip, length);
        // The strong reference goes before the wait, so this task doesn't keep the controller
        // alive until the host answers.
        self.reset();
        co_await std::move(pick);
    });
}

// Collects the sources the captions draw on in the edit, limited to the configured features, and
// looks for one that is still pending. With captions off the answer is false even while words are
// on their way.
bool ReplaceController::captionsStillComing() const
{
    if (!context.store || pendingWordSources.isEmpty())
        return false;
    const EditProject limited = context.store->project().limitedToFeatures(context.configuration.features);
    if (!limited.captions.enabled)
        return false;
    QSet<QUuid> sources;
    for (const auto& item : limited.audio)
        sources.insert(item.source);
    for (const auto& layer : limited.videos)
        sources.insert(layer.source);
    // Where an audio item supplies the words, the clip's own source is left out. If only such a
    // clip uses pending source A, A doesn't count.
    for (const auto& placement : YDVideoEditModel::timeline(limited).placements)
        if (!YDVideoEditModel::hasAudioItemWords(limited, placement))
            sources.insert(placement.clip.source);
    return sources.intersects(pendingWordSources);
}

void ReplaceController::showPendingCaptions()
{
    const auto target = timeline_.lock();
    // An unchanged set is skipped, which spares the timeline a needless layout.
    if (!target || target->pendingCaptionSources() == pendingWordSources)
        return;
    target->showPendingCaptionSources(pendingWordSources);
}

// Once the host is gone the set is empty, so no clip counts as being in background removal.
QSet<QUuid> ReplaceController::clipsInBackgroundRemoval() const
{
    const auto screen = host.lock();
    return screen ? screen->clipsInBackgroundRemoval() : QSet<QUuid>{};
}

QString ReplaceController::clipWords(const QUuid& clip) const
{
    if (!context.store)
        return {};
    QStringList words;
    for (const auto& word : YDVideoEditModel::timelineWords(context.store->project()))
        if (word.clipID == clip)
            words << word.text;
    return words.join(QLatin1Char(' '));
}

void ReplaceController::reportFailure(const std::exception_ptr& error)
{
    if (context.theme.haptics)
        context.theme.haptics->play(VideoFeel::failure);
    std::optional<QString> text;
    // A null error, as awaitPick passes, skips the host and gets the plain text below.
    if (error)
        if (const auto screen = host.lock())
            text = screen->editRefusalMessage(error);
    if (context.toast)
        context.toast->show(text.value_or(QStringLiteral("Couldn't replace that clip")),
                            context.theme.image(EditorIcon::notice, 14, QStringLiteral("exclamationmark.circle"),
                                                ui::SymbolWeight::regular));
}

// The arguments are taken by value because they have to outlive the suspension; references could
// dangle by the time the host answers.
runtime::Task<void> ReplaceController::awaitPick(ClipReplacement request, std::shared_ptr<EditorStore> store,
                                                 QUuid clip, double length)
{
    // Taken before the wait: the controller may be destroyed during it, so afterwards members are
    // reached only through the locked `self`.
    std::weak_ptr<ReplaceController> weak = weak_from_this();
    const EditorHostAsks asks = context.asks;
    const std::optional<ClipReplacementPick> pick = co_await asks.ask<std::optional<ClipReplacementPick>>(
        std::nullopt, [request](VideoEditorDelegate& delegate, VideoEditorViewController& editor) {
            return EditorHostAsks::replaceClip(request, delegate, editor);
        });
    auto self = weak.lock();
    // No pick ends the task quietly, without a failure toast.
    if (!self || !pick)
        co_return;
    try {
        // The host was asked for a take of the old length. If the request said 4.0 and the clip
        // now lasts 3.5, the pick is turned down with the plain toast. An unchanged edit repeats
        // the same calculation, so comparing the doubles exactly works. A clip that has been
        // removed meanwhile throws and ends the same way.
        if (YDVideoEditModel::clipDuration(store->stored(), clip, store->features()) != length) {
            self->reportFailure(nullptr);
            co_return;
        }
    } catch (...) {
        self->reportFailure(nullptr);
        co_return;
    }
    self->applyPick(*pick, clip);
}

void ReplaceController::applyPick(const ClipReplacementPick& pick, const QUuid& clip)
{
    const std::shared_ptr<EditorStore> store = context.store;
    if (!store)
        return;
    // The source stays registered even when the change below is refused.
    store->addSources({pick.source});
    // Made outside the step so that the clip the step creates can be selected by the same id
    // afterwards.
    const QUuid newID = QUuid::createUuid();
    // Has to be asked before the change, while the old clip is still in the project. It only
    // chooses the toast's wording, so a failure here counts as no and doesn't stop the
    // replacement.
    bool soundStays = false;
    try {
        soundStays = YDVideoEditModel::clipSoundStays(store->stored(), clip, store->features());
    } catch (...) {
        soundStays = false;
    }
    const std::shared_ptr<ReplaceHost> screen = host.lock();
    if (!screen)
        return;
    const QSet<QUuid> kept = clipsInBackgroundRemoval();
    std::weak_ptr<EditorStore> weakStore = store;
    const bool changed = screen->applyChange(
        [pick, clip, newID, kept, weakStore](const EditProject& stored) {
            const auto held = weakStore.lock();
            const VideoEditorFeatures features = held ? held->features() : VideoEditorFeatures::all;
            return YDVideoEditModel::replacingClip(stored, clip, pick.source, newID, features, kept,
                                                   [] { return QUuid::createUuid(); }, pick.start);
        },
        true);
    // The host has already reported the refusal, so there is no second toast, and selection and
    // playhead stay put.
    if (!changed)
        return;
    store->select(EditorSelection::clip(newID));
    if (const auto placement = YDVideoEditModel::timeline(store->project()).placement(newID)) {
        screen->stopPlayback();
        // A new clip at 5.2 is previewed from 4.2; one at 0.4 from 0, as the time can't go below
        // the start.
        const double t = std::max(placement->start - 1, 0.0);
        if (context.playback) {
            context.playback->seek(t, true);
            context.playback->pendingPreview = PlaybackPreview{PlaybackPreview::From{t}};
        }
        if (context.timeline)
            context.timeline->setPlayheadTime(t);
    }
    if (context.theme.haptics)
        context.theme.haptics->play(VideoFeel::done);
    if (context.toast)
        context.toast->show(soundStays ? QStringLiteral("Clip replaced, its sound stays") : QStringLiteral("Clip replaced"),
                            context.theme.image(EditorIcon::replace, 14,
                                                QStringLiteral("arrow.triangle.2.circlepath.camera"),
                                                ui::SymbolWeight::regular));
}

} // namespace YDVideoEditor

/*
 * Turns the phases of three timeline gestures into steps on the store's project and gives haptic,
 * hud and toast feedback on how each step turned out. Trim, move and drag each hold their own open
 * change (`trim_`, `clipMove_`, `drag_`), set on `began`, tested with isOpen before a `changed`
 * step, and cleared on `ended`. Trim and drag also keep a copy of the starting state, add the
 * pointer's whole travel to it, then read the store's project again to see whether the edge got
 * there. Move instead hands the store a step and catches its exception, so that the host can show
 * it once the gesture ends.
 */
#include "YDVideoEditor/timeline-gestures/ClipGestureSession.h"

#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "edit-model/YDVideoEditModel/OverlayEdits.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/edits/ClipReplacement.h"
#include "edit-model/YDVideoEditModel/edits/VideoLayerEdits.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"
#include "platform/runtime/ThreadSafety.h"

#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

using YDVideoEditModel::EditProject;
using YDVideoEditorCore::VideoFeel;
using Phase = TimelineGesturePhase;

namespace {

// An edge counts as having followed the pointer this close to where it was sent.
constexpr double followTolerance = 1e-4;

// Points into `project.audio`, so the result is valid only while that project lives and its list
// is unchanged. Null when no item has the id.
const YDVideoEditModel::EditAudioItem* audioItem(const EditProject& project, const QUuid& id)
{
    const auto found = std::find_if(project.audio.begin(), project.audio.end(),
                                    [&id](const auto& item) { return item.id == id; });
    return found == project.audio.end() ? nullptr : &*found;
}

// Like audioItem, this lends a pointer into the project's own list; trim copies the clip out
// before it starts changing the project.
const YDVideoEditModel::EditClip* findClip(const EditProject& project, const QUuid& id)
{
    const auto found = std::find_if(project.clips.begin(), project.clips.end(),
                                    [&id](const auto& clip) { return clip.id == id; });
    return found == project.clips.end() ? nullptr : &*found;
}

// An absent duration stays nullopt rather than becoming zero, so the trim functions can tell "not
// known" from a source of no length.
std::optional<double> knownDuration(const QHash<QUuid, double>& durations, const QUuid& source)
{
    const auto found = durations.constFind(source);
    return found == durations.constEnd() ? std::nullopt : std::optional(*found);
}

} // namespace

ClipGestureSession::ClipGestureSession(EditorContext context) : context_(std::move(context)) {}

// Also false when there is no store, which lets callers test a change without checking the store
// first.
bool ClipGestureSession::isOpen(const InteractiveChange& change) const
{
    return context_.store && context_.store->isOpen(change);
}

void ClipGestureSession::pausePlayback() const
{
    if (context_.playback)
        context_.playback->pause();
}

// Haptics are optional in the theme; without them the gesture logic runs the same, just silently.
void ClipGestureSession::play(VideoFeel feel) const
{
    if (context_.theme.haptics)
        context_.theme.haptics->play(feel);
}

// Searches audio, texts, images and video layers in that order and returns the first match as
// start and end in timeline seconds.
std::optional<std::pair<double, double>> ClipGestureSession::itemSpan(const QUuid& item, const EditProject& project)
{
    if (const auto* audio = audioItem(project, item))
        return std::pair{audio->start, audio->end()};
    for (const auto& text : project.texts)
        if (text.id == item)
            return std::pair{text.start, text.end};
    for (const auto& image : project.images)
        if (image.id == item)
            return std::pair{image.start, image.end};
    // A layer stores its in and out points in source seconds, so its length on the timeline is
    // divided by speed: start 2, in 1, out 7 and speed 2 give the span 2 to 5.
    for (const auto& layer : project.videos)
        if (layer.id == item)
            return std::pair{layer.start, layer.start + (layer.outPoint - layer.inPoint) / layer.speed};
    return std::nullopt;
}

// MARK: Trim

void ClipGestureSession::trim(const QUuid& clip, TrimHandleView::Edge edge, Phase phase, double delta)
{
    runtime::assertMainThread("ClipGestureSession::trim");
    if (!context_.store)
        return;
    EditorStore& store = *context_.store;
    switch (phase) {
    case Phase::began: {
        pausePlayback();
        const InteractiveChange change = store.beginInteractiveChange();
        if (const auto* found = findClip(store.project(), clip)) {
            // The clip is copied because every later step measures from this state, while the
            // store's own clip changes under the gesture.
            trim_ = Trim{change, *found, false};
        } else {
            // The change was opened before the lookup, so an unknown clip must close it again
            // here; otherwise it would stay open with no `trim_` left to end it.
            trim_.reset();
            if (isOpen(change))
                store.commitInteractiveChange();
        }
        return;
    }
    case Phase::changed: {
        if (!trim_ || !isOpen(trim_->change))
            return;
        const YDVideoEditModel::EditClip origin = trim_->origin;
        const std::optional<double> sourceDuration = knownDuration(store.sourceDurations(), origin.source);
        const bool trailing = edge == TrimHandleView::Edge::trailing;
        // `delta` is timeline seconds and the in and out points are source seconds, hence the
        // factor. With an out point of 8, speed 2 and a delta of -1.5, the target is 5. Starting
        // from `origin` keeps the travel from being added twice on successive steps.
        const double target = (trailing ? origin.outPoint : origin.inPoint) + origin.speed * delta;
        store.updateInteractiveChange(trim_->change, [&](const EditProject& project) {
            return trailing ? project.trimClipEnd(origin.id, target, sourceDuration)
                            : project.trimClipStart(origin.id, target, sourceDuration);
        });
        // Looked up again after the update, since the trim may have been clamped or not accepted.
        // A clip that is no longer found counts as not having followed.
        const auto* now = findClip(store.project(), origin.id);
        const bool followed =
            now && std::abs((trailing ? now->outPoint : now->inPoint) - target) <= followTolerance;
        if (!followed && !trim_->atLimit)
            play(VideoFeel::limit);
        // Remembering the state makes the haptic play on reaching the limit, not on each step
        // beyond it; once the edge follows again, the next limit can be felt anew.
        trim_->atLimit = !followed;
        return;
    }
    case Phase::ended: {
        if (trim_ && isOpen(trim_->change))
            store.commitInteractiveChange();
        trim_.reset();
        // The placement is read after the commit, so the seek uses the clip's final position.
        const auto placement = YDVideoEditModel::timeline(store.project()).placement(clip);
        if (placement && context_.playback) {
            // A trailing trim shows a point 0.01 s before the clip's end, so that the playhead
            // stays inside this clip: start 4 and duration 3 give 6.99. The max keeps clips
            // shorter than 0.01 s from seeking ahead of their own start.
            const double time = edge == TrimHandleView::Edge::leading
                                    ? placement->start
                                    : std::max(placement->start, placement->start + placement->duration - 0.01);
            context_.playback->seek(time, true);
        }
        return;
    }
    }
}

// MARK: Move

void ClipGestureSession::move(const QUuid& clip, Phase phase, int target, bool cancelled)
{
    runtime::assertMainThread("ClipGestureSession::move");
    if (!context_.store)
        return;
    EditorStore& store = *context_.store;
    // A new box for each call, so on `ended` it can hold only an error from the final step, not
    // one from a position the pointer passed on the way.
    auto errorBox = std::make_shared<std::exception_ptr>();
    std::weak_ptr<ClipGestureHost> weakHost = host;
    // Everything is captured by value, with the box shared and the host weak, so the step does not
    // depend on this call's locals and does not keep the screen alive.
    const EditorStore::Step step = [clip, target, cancelled, weakHost, errorBox](const EditProject& project) {
        const auto screen = weakHost.lock();
        // Returning the project unchanged is how a cancelled move undoes the reordering held so
        // far. The same happens when the host is gone, as its rules could not be checked.
        if (cancelled || !screen)
            return project;
        try {
            EditProject proposed = project.moveClip(clip, target);
            if (const auto refusal = screen->videoLayerRefusal(proposed, project))
                throw VideoLayerRefusalError(*refusal);
            proposed.validate();
            screen->checkLockedClips(project, proposed);
            return proposed;
        } catch (...) {
            *errorBox = std::current_exception();
            throw;
        }
    };
    switch (phase) {
    case Phase::began:
        clipMove_ = store.beginInteractiveChange();
        return;
    case Phase::changed:
        if (clipMove_ && isOpen(*clipMove_))
            store.holdStep(*clipMove_, step);
        return;
    case Phase::ended: {
        // Takes the change out of the session first, so `clipMove_` is empty on every path out of
        // this branch.
        const std::optional<InteractiveChange> change = std::exchange(clipMove_, std::nullopt);
        if (!change)
            return;
        const bool open = isOpen(*change);
        // The step is held once more with the final `target` and `cancelled`, which may differ
        // from those of the last `changed`.
        if (open)
            store.holdStep(*change, step);
        if (open && store.commitInteractiveChange()) {
            // If nothing was committed, the host is told only when the step itself threw; a change
            // that was already closed ends without any message.
            play(VideoFeel::snap);
        } else if (*errorBox) {
            if (const auto screen = host.lock())
                screen->showRefusal(*errorBox);
        }
        return;
    }
    }
}

// MARK: Drag

EditProject ClipGestureSession::dragStep(const EditProject& project, const QUuid& item, TimelineHandle handle,
                                         const QHash<QUuid, double>& durations, double delta) const
{
    if (const auto layer = YDVideoEditModel::videoLayer(project, item)) {
        switch (handle) {
        case TimelineHandle::body:
            return YDVideoEditModel::moveVideoLayer(project, item, layer->start + delta);
        // Video layers are trimmed by timeline position, so `delta` is added unscaled, unlike the
        // audio edges below. A layer ending at 5 with a delta of 1 is asked to end at 6.
        case TimelineHandle::trailing:
            return YDVideoEditModel::trimVideoLayerEnd(
                project, item, layer->start + (layer->outPoint - layer->inPoint) / layer->speed + delta,
                knownDuration(durations, layer->source));
        case TimelineHandle::leading:
            return YDVideoEditModel::trimVideoLayerStart(project, item, layer->start + delta);
        }
    }
    if (const auto* audio = audioItem(project, item)) {
        switch (handle) {
        case TimelineHandle::body:
            return YDVideoEditModel::setAudioItemStart(project, item, audio->start + delta);
        // Audio edges are given as source points, so the travel is scaled by speed, and the
        // opposite point is passed through unchanged. At speed 2, a delta of 0.5 moves the out
        // point from 6 to 7.
        case TimelineHandle::trailing:
            return YDVideoEditModel::trimAudioItem(project, item, knownDuration(durations, audio->source), audio->inPoint,
                                                   audio->outPoint + audio->speed * delta);
        case TimelineHandle::leading:
            return YDVideoEditModel::trimAudioItem(project, item, knownDuration(durations, audio->source),
                                                   audio->inPoint + audio->speed * delta, audio->outPoint);
        }
    }
    // Video layers and audio items have returned above, so what gets here is a text or an image,
    // or an id that matches nothing and throws.
    const auto span = itemSpan(item, project);
    if (!span)
        throw YDVideoEditModel::EditError::unknownItem(item);
    auto [start, end] = *span;
    switch (handle) {
    case TimelineHandle::body: {
        // The item keeps its length and stops at the timeline's start.
        const double moved = std::max(delta, -start);
        start += moved;
        end += moved;
        break;
    }
    case TimelineHandle::trailing:
        end += delta;
        break;
    case TimelineHandle::leading:
        // The leading edge stops 0.1 s before the end, so it cannot cross it.
        start = std::min(end - 0.1, start + delta);
        break;
    }
    start = std::max(start, 0.0);
    // Enforces the same 0.1 s minimum for the trailing edge: start 2, end 4 and a delta of -9
    // would put the end at -5, and it becomes 2.1.
    return YDVideoEditModel::retimeOverlay(project, item, start, std::max(end, start + 0.1));
}

// `edge` is a source point, the upper bound applying to the out point and the lower to the in
// point. A missing bound on that side means there is nothing to hit, so the answer is false.
bool ClipGestureSession::isAtUsedBound(bool trailing, double edge) const
{
    if (!drag_ || !drag_->bounds)
        return false;
    const std::optional<double> bound = trailing ? drag_->bounds->upper : drag_->bounds->lower;
    return bound && std::abs(edge - *bound) < followTolerance;
}

// Requires an open drag and a store; `drag` checks both before calling. It compares in source
// seconds and does nothing for a body drag or an item that is not audio.
void ClipGestureSession::audioEdgeFeedback(const QUuid& item, TimelineHandle handle, double delta)
{
    const auto* origin = audioItem(drag_->origin, item);
    const auto* now = audioItem(context_.store->project(), item);
    if (handle == TimelineHandle::body || !origin || !now)
        return;
    const bool trailing = handle == TimelineHandle::trailing;
    const double target = (trailing ? origin->outPoint : origin->inPoint) + origin->speed * delta;
    const double edge = trailing ? now->outPoint : now->inPoint;
    const bool followed = std::abs(edge - target) <= followTolerance;
    if (!followed && !drag_->atLimit)
        play(VideoFeel::limit);
    drag_->atLimit = !followed;
    // The hud text needs both conditions: the pointer has gone past the edge, and the edge rests
    // on a used bound. An edge stopped by something else gives just the haptic.
    if (!followed && isAtUsedBound(trailing, edge)) {
        if (!drag_->atUsed && context_.preview)
            context_.preview->showHud(QStringLiteral("Already used in another clip"));
        drag_->atUsed = true;
        return;
    }
    // Reached once the edge has left the used bound; `atUsed` makes sure a hide is scheduled only
    // for a hud this drag brought up.
    if (drag_->atUsed && context_.preview)
        context_.preview->scheduleHudHide();
    drag_->atUsed = false;
}

void ClipGestureSession::reportRefusal(VideoLayerRefusal refusal)
{
    if (refused)
        return;
    // Set before the feedback and cleared when a drag begins or ends, so a pointer that stays over
    // a refused spot gives one toast, not one per step.
    refused = true;
    play(VideoFeel::limit);
    if (context_.toast) {
        const bool locked = refusal == VideoLayerRefusal::lockedVideo;
        context_.toast->show(videoLayerRefusalMessage(refusal),
                             context_.theme.image(locked ? EditorIcon::lockedVideo : EditorIcon::video, 14,
                                                  locked ? QStringLiteral("lock.fill") : QStringLiteral("video"),
                                                  ui::SymbolWeight::regular));
    }
}

void ClipGestureSession::drag(const QUuid& item, TimelineHandle handle, Phase phase,
                              std::optional<TimelineLayerDrop> drop, double delta)
{
    runtime::assertMainThread("ClipGestureSession::drag");
    if (!context_.store)
        return;
    EditorStore& store = *context_.store;
    std::weak_ptr<ClipGestureHost> weakHost = host;
    // The host's video-layer rule over a step's result; the refusal is written to `out`.
    const auto checked = [weakHost](const EditProject& before, EditProject result,
                                     std::optional<VideoLayerRefusal>& out) {
        if (const auto screen = weakHost.lock()) {
            if (const auto refusal = screen->videoLayerRefusal(result, before)) {
                out = refusal;
                throw VideoLayerRefusalError(*refusal);
            }
        }
        return result;
    };
    switch (phase) {
    case Phase::began: {
        pausePlayback();
        const InteractiveChange change = store.beginInteractiveChange();
        Drag opened{change, store.project(), std::nullopt, false, false};
        // Items for which no bounds can be worked out are still draggable: the drag simply has
        // none, and isAtUsedBound then answers false for its whole length.
        try {
            opened.bounds = YDVideoEditModel::audioItemTrimBounds(opened.origin, item);
        } catch (...) {
            opened.bounds.reset();
        }
        drag_ = std::move(opened);
        refused = false;
        return;
    }
    case Phase::changed: {
        if (!drag_ || !isOpen(drag_->change))
            return;
        const QHash<QUuid, double> durations = store.sourceDurations();
        std::optional<VideoLayerRefusal> refusal;
        store.updateInteractiveChange(drag_->change, [&](const EditProject& project) {
            return checked(project, dragStep(project, item, handle, durations, delta), refusal);
        });
        // reportRefusal plays its own `limit` haptic, so returning here keeps the checks below
        // from playing a second one for the same step.
        if (refusal) {
            reportRefusal(*refusal);
            return;
        }
        audioEdgeFeedback(item, handle, delta);
        // audioEdgeFeedback has already judged an audio edge and set `atLimit`; going on would
        // judge it twice. An audio body drag does continue, since that function skips it.
        if (handle != TimelineHandle::body && audioItem(drag_->origin, item))
            return;
        const auto before = itemSpan(item, drag_->origin);
        const auto now = itemSpan(item, store.project());
        if (!before || !now)
            return;
        const bool byEnd = handle == TimelineHandle::trailing;
        // Where the dragged edge would be if nothing held it back; a body drag is judged by its
        // start. A text at 1.5 dragged by -3 is sent to -1.5 but stops at 0, so it has not
        // followed.
        const double sent = (byEnd ? before->second : before->first) + delta;
        const bool followed = std::abs((byEnd ? now->second : now->first) - sent) <= followTolerance;
        if (!followed && !drag_->atLimit)
            play(VideoFeel::limit);
        drag_->atLimit = !followed;
        return;
    }
    case Phase::ended: {
        // Must come before `drag_` is reset, since that is where the shown hud is remembered.
        if (drag_ && drag_->atUsed && context_.preview)
            context_.preview->scheduleHudHide();
        const auto& features = context_.configuration.features;
        if (drag_ && features.contains(YDVideoEditModel::VideoEditorFeatures::layers) &&
            store.project().layerItem(item)) {
            const QHash<QUuid, double> durations = store.sourceDurations();
            std::optional<VideoLayerRefusal> refusal;
            store.updateInteractiveChange(drag_->change, [&](const EditProject& project) {
                // Steps apply to the change's start, so the final movement is worked out again
                // here together with the row; a step that set only the row would lose the
                // movement.
                EditProject moved = dragStep(project, item, handle, durations, delta);
                if (!drop)
                    moved = moved.normalizedLayerTracks(item);
                else if (drop->kind == TimelineLayerDrop::Kind::newTrack)
                    moved = moved.moveLayerToNewTrack(item, drop->track);
                else
                    moved = moved.moveLayerToTrack(item, drop->track);
                return checked(project, std::move(moved), refusal);
            });
            // A refusal of the final step gives up the drag instead of keeping the last accepted
            // position. The commit below tests isOpen again, so it runs only if the change is
            // still open after this.
            if (refusal) {
                store.revertInteractiveChange(drag_->change);
                reportRefusal(*refusal);
            }
        }
        if (drag_ && isOpen(drag_->change))
            store.commitInteractiveChange();
        // `refused` is cleared after the refusal above has been reported, so one already shown
        // during this drag is not shown again on letting go.
        drag_.reset();
        refused = false;
        if (drop)
            play(VideoFeel::snap);
        return;
    }
    }
}

} // namespace YDVideoEditor

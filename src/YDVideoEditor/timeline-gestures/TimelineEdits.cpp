/*
 * Carries out editing commands as project steps: an edit locks the weak host, checks whatever else
 * it needs, and hands applyChange a lambda that maps one EditProject to the next. The lambdas
 * capture ids, times and features by value, so a step reads nothing from this object while it
 * runs. Ids for new pieces are made before the step, which lets the code after it select them.
 * Success feedback and selection wait until applyChange returns true. Adding clips is the one path
 * that suspends: addClips fixes the time, and insertPicked locks the object and host again after
 * the pick.
 */
#include "YDVideoEditor/timeline-gestures/TimelineEdits.h"

#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "edit-model/YDVideoEditModel/OverlayEdits.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "platform/runtime/ThreadSafety.h"
#include "platform/ui/Accessibility.h"

#include <algorithm>

namespace YDVideoEditor {

using YDVideoEditModel::EditorSource;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::VideoEditorFeatures;
using YDVideoEditorCore::VideoFeel;

namespace {

// Whether any item of the project (clip, audio item, text, image or video layer) has the id.
bool projectHasItem(const EditProject& project, const QUuid& id)
{
    // Generic over the list, because the five collections hold different item types and only `id`
    // is needed.
    const auto has = [&id](const auto& list) {
        return std::any_of(list.begin(), list.end(), [&id](const auto& item) { return item.id == id; });
    };
    return has(project.clips) || has(project.audio) || has(project.texts) || has(project.images) ||
           has(project.videos);
}

} // namespace

TimelineEdits::TimelineEdits(EditorContext context) : context_(std::move(context)) {}

TimelineEdits::~TimelineEdits() = default;

// Comes from the timeline view, not from playback; without a timeline the edits work with time 0.
double TimelineEdits::playheadTime() const
{
    return context_.timeline ? context_.timeline->playheadTime() : 0;
}

void TimelineEdits::play(VideoFeel feel) const
{
    if (context_.theme.haptics)
        context_.theme.haptics->play(feel);
}

void TimelineEdits::toast(const QString& text, EditorIcon icon, const QString& symbol) const
{
    if (context_.toast)
        context_.toast->show(text, context_.theme.image(icon, 14, symbol, ui::SymbolWeight::regular));
}

void TimelineEdits::deleteItems(const QSet<QUuid>& ids)
{
    runtime::assertMainThread("TimelineEdits::deleteItems");
    const auto screen = host.lock();
    if (!screen || !context_.store)
        return;
    // Runs before the step, so the panel closes even when the step then changes nothing.
    screen->closeActivePanel();
    // A copy, not a reference: the count at the end compares this state with the store's project
    // after the step.
    const EditProject before = context_.store->project();
    // Built from the project before the removal, since the removed clips have no start time
    // afterwards.
    const auto timeline = YDVideoEditModel::timeline(before.limitedToFeatures(context_.configuration.features));
    std::optional<double> earliest;
    // Ids without a placement add nothing, so if none of them has one, `earliest` stays empty and
    // the playhead is left alone.
    for (const QUuid& id : ids)
        if (const auto placement = timeline.placement(id))
            earliest = earliest ? std::min(*earliest, placement->start) : placement->start;
    // Read before the step, so that it is compared with starts from the same, old layout.
    const double playhead = playheadTime();
    if (!screen->applyChange([ids](const EditProject& project) { return project.removeItems(ids); }, false))
        return;
    // With removed clips starting at 4 and 9, a playhead at 6 goes back to 4, while one at 3 stays
    // where it is.
    if (earliest && playhead >= *earliest)
        screen->seek(*earliest);
    play(VideoFeel::cut);
    // Ids that named nothing any more are not counted: the count is what went away.
    const EditProject& after = context_.store->project();
    // An id counts only if it was there before and is gone after, so an item that the step kept is
    // left out too. Three ids of which one was stale give 2.
    const auto removed = std::count_if(ids.begin(), ids.end(), [&](const QUuid& id) {
        return projectHasItem(before, id) && !projectHasItem(after, id);
    });
    ui::postAccessibilityAnnouncement(removed == 1 ? QStringLiteral("Deleted")
                                                   : QString::number(removed) + QStringLiteral(" items deleted"));
}

void TimelineEdits::splitClip(const QUuid& clip)
{
    runtime::assertMainThread("TimelineEdits::splitClip");
    const auto screen = host.lock();
    if (!screen || !context_.store)
        return;
    const double time = playheadTime();
    const auto placement = YDVideoEditModel::timeline(context_.store->project()).placementAt(time);
    // The model step splits by time, not by id, so without this check it would cut whichever clip
    // lies under the playhead.
    if (!placement || placement->clip.id != clip) {
        play(VideoFeel::failure);
        toast(QStringLiteral("Move the playhead over the clip"), EditorIcon::split, QStringLiteral("scissors"));
        return;
    }
    const QUuid second = QUuid::createUuid();
    // Uses the same `time` as the check above, so the clip that was checked is the one at the
    // split point.
    if (!screen->applyChange([time, second](const EditProject& project) { return project.splitClip(time, second); },
                             false))
        return;
    play(VideoFeel::cut);
    ui::postAccessibilityAnnouncement(QStringLiteral("Clip split"));
}

void TimelineEdits::splitOverlay(const QUuid& item)
{
    runtime::assertMainThread("TimelineEdits::splitOverlay");
    const auto screen = host.lock();
    if (!screen || !context_.store)
        return;
    const double time = playheadTime();
    const VideoEditorFeatures features = context_.store->features();
    const auto& texts = context_.store->project().texts;
    // Decided before the step, while `texts` still shows the project as it was; it later picks the
    // selection kind and the announcement.
    const bool isText = std::any_of(texts.begin(), texts.end(), [&item](const auto& text) { return text.id == item; });
    const QUuid second = QUuid::createUuid();
    // Applied to the stored project (`onStored` is true), matching the features and texts read
    // from the store above; the other edits here pass false.
    if (!screen->applyChange(
            [item, second, features, time](const EditProject& project) {
                return YDVideoEditModel::splitOverlay(project, item, second, time, features);
            },
            true))
        return;
    context_.store->select(isText ? EditorSelection::text(second) : EditorSelection::image(second));
    play(VideoFeel::cut);
    ui::postAccessibilityAnnouncement(isText ? QStringLiteral("Text split") : QStringLiteral("Image split"));
}

// Leans towards true: only a zero volume or a loaded source without sound gives false.
// extractAudio uses this as its gate, so an undecided clip still reaches the model step.
bool TimelineEdits::clipHasSound(const QUuid& clip) const
{
    if (!context_.store)
        return true;
    const auto& clips = context_.store->project().clips;
    const auto found = std::find_if(clips.begin(), clips.end(), [&clip](const auto& c) { return c.id == clip; });
    if (found == clips.end())
        return true;
    // Tested before the library, so a muted clip counts as silent even when its source has sound
    // or no library exists.
    if (found->volume <= 0)
        return false;
    if (!context_.library)
        return true;
    const auto& sources = context_.library->sources();
    const auto loaded = sources.find(found->source);
    return loaded == sources.end() || loaded->second.audible.has_value();
}

void TimelineEdits::extractAudio(const QUuid& clip)
{
    runtime::assertMainThread("TimelineEdits::extractAudio");
    const auto screen = host.lock();
    if (!screen || !context_.store)
        return;
    // Comes before the panel is closed, so a refused extraction leaves the panel open.
    if (!clipHasSound(clip)) {
        play(VideoFeel::failure);
        toast(QStringLiteral("This clip has no sound to extract"), EditorIcon::notice,
              QStringLiteral("exclamationmark.circle"));
        return;
    }
    screen->closeActivePanel();
    const QUuid audio = QUuid::createUuid();
    const VideoEditorFeatures features = context_.configuration.features;
    if (!screen->applyChange(
            [clip, audio, features](const EditProject& project) { return project.extractAudio(clip, audio, features); },
            false))
        return;
    play(VideoFeel::done);
    context_.store->select(EditorSelection::audio(audio));
    toast(QStringLiteral("Audio extracted"), EditorIcon::audio, QStringLiteral("waveform"));
}

void TimelineEdits::mute(const QSet<QUuid>& ids)
{
    runtime::assertMainThread("TimelineEdits::mute");
    const auto screen = host.lock();
    if (!screen)
        return;
    // Volume 0 is what clipHasSound treats as silent, so extractAudio refuses a clip once it is
    // muted.
    if (!screen->applyChange([ids](const EditProject& project) { return project.setVolume(ids, 0); }, false))
        return;
    play(VideoFeel::snap);
    toast(ids.size() == 1 ? QStringLiteral("Clip muted") : QString::number(ids.size()) + QStringLiteral(" clips muted"),
          EditorIcon::muted, QStringLiteral("speaker.slash.fill"));
}

void TimelineEdits::addClips(AddClipsPlace place)
{
    runtime::assertMainThread("TimelineEdits::addClips");
    const auto& configuration = context_.configuration;
    // The feature must be both enabled and not hidden; either condition alone stops the request
    // without feedback.
    if (!configuration.features.contains(VideoEditorFeatures::addClips) ||
        configuration.hiddenFeatures.contains(VideoEditorFeatures::addClips))
        return;
    // The stop time is cleared even when playback is already paused; pausing keeps the video from
    // running on while the host's pick is open.
    if (context_.playback) {
        context_.playback->clearStopTime();
        if (context_.playback->isPlaying())
            context_.playback->pause();
    }
    // Fixed now, because the playhead may move before the pick returns.
    const double time = playheadTime();
    std::weak_ptr<TimelineEdits> weak = weak_from_this();
    (void)runtime::spawnOnMain([weak, place, time]() -> runtime::Task<void> {
        auto self = weak.lock();
        if (!self)
            co_return;
        runtime::Task<void> insertion = self->insertPicked(place, time);
        // Dropped before the wait, so that a pick left open does not keep this object alive.
        self.reset();
        co_await std::move(insertion);
    });
}

runtime::Task<void> TimelineEdits::insertPicked(AddClipsPlace place, double time)
{
    std::weak_ptr<TimelineEdits> weak = weak_from_this();
    // A copy in the coroutine's own frame, so the request does not depend on this object during
    // the wait.
    const EditorHostAsks asks = context_.asks;
    if (host.expired())
        co_return;
    const std::vector<EditorSource> sources = co_await asks.addClips({});
    // The object may have gone during the wait, so from here on members are reached through
    // `self`, never through `this`.
    auto self = weak.lock();
    if (!self)
        co_return;
    const auto screen = self->host.lock();
    // An empty pick ends here without feedback, which also guarantees that `ids->front()` below
    // exists.
    if (!screen || sources.empty() || !self->context_.store)
        co_return;
    EditorStore& store = *self->context_.store;
    // Done ahead of the step, so the sources are already in the store when clips that use them
    // appear.
    store.addSources(sources);
    auto ids = std::make_shared<std::vector<QUuid>>();
    for (std::size_t index = 0; index < sources.size(); ++index)
        ids->push_back(QUuid::createUuid());
    const bool changed = screen->applyChange(
        [sources, ids, place, time](const EditProject& project) {
            // Worked out from the project the step receives, not from an earlier reading: with
            // three clips, `end` gives index 3, just after the last one.
            const int index = place == AddClipsPlace::end ? int(project.clips.size())
                                                           : YDVideoEditModel::timeline(project).insertionIndex(time);
            // Starts at 0 on each run, so running the step again hands out the same ids in the
            // same order; a fresh id is made only if more are asked for than there are sources.
            std::size_t next = 0;
            return project.insertClips(sources, index, [&]() {
                return next < ids->size() ? (*ids)[next++] : QUuid::createUuid();
            });
        },
        false);
    if (!changed)
        co_return;
    self->play(VideoFeel::done);
    // A selection of kind `clips` is left as it is; any other is replaced by the first new clip.
    if (store.selection().kind() != EditorSelection::Kind::clips)
        store.select(EditorSelection::clip(ids->front()));
    self->toast(sources.size() == 1 ? QStringLiteral("Clip added")
                                    : QString::number(sources.size()) + QStringLiteral(" clips added"),
                EditorIcon::addClips, QStringLiteral("plus.rectangle.on.rectangle"));
}

// Both ids come from the caller, so repeating the step gives the copy the same id.
EditorStore::Step TimelineEdits::duplicateClipChange(const QUuid& clip, const QUuid& copy)
{
    return [clip, copy](const EditProject& project) { return project.duplicateClip(clip, copy); };
}

void TimelineEdits::duplicateClip(const QUuid& clip)
{
    runtime::assertMainThread("TimelineEdits::duplicateClip");
    const auto screen = host.lock();
    if (!screen)
        return;
    if (screen->applyChange(duplicateClipChange(clip, QUuid::createUuid()), false))
        play(VideoFeel::snap);
}

void TimelineEdits::moveClip(const QUuid& clip, int step)
{
    runtime::assertMainThread("TimelineEdits::moveClip");
    const auto screen = host.lock();
    if (!screen || !context_.store)
        return;
    const auto& clips = context_.store->project().clips;
    const auto found = std::find_if(clips.begin(), clips.end(), [&clip](const auto& c) { return c.id == clip; });
    if (found == clips.end())
        return;
    // Current position plus step: a clip at index 2 moved by −1 asks for index 1. The sum goes to
    // the model's moveClip as it is, so the first clip moved by −1 asks for −1.
    const int index = int(found - clips.begin()) + step;
    screen->applyChange([clip, index](const EditProject& project) { return project.moveClip(clip, index); }, false);
}

} // namespace YDVideoEditor

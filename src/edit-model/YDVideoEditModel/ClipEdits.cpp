// Edits of the main track's clips and a few project-wide settings.

#include <cmath>

#include "edit-model/YDVideoEditModel/AudioRoom.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/KeyframedItem.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel {

namespace {

constexpr double editTolerance = EditLimits::timeTolerance;
constexpr double shortestPiece = EditLimits::minSourceSeconds;

// Linear search that returns the position of the first clip with this id. Edits that target one
// clip call it before they build a result, so an unknown id ends in an exception and no partly
// edited project.
std::size_t requireClip(const EditProject& project, const QUuid& id)
{
    for (std::size_t i = 0; i < project.clips.size(); ++i) {
        if (project.clips[i].id == id)
            return i;
    }
    throw EditError::unknownItem(id);
}

// Fits a clip's keyframes to a piece that now ends (`before`) or begins (`after`) at
// source time `time`; a list that already fits is left as it is, zoom included.
EditClip cuttingKeyframes(const EditClip& clip, KeyframeSide side, double time)
{
    // Two cases call for work: a keyframe lying past the cut by more than the tolerance, and one
    // within the tolerance but not exactly on the cut. The second counts so that a nearly matching
    // keyframe is also handed to `replacing`.
    const bool needed = std::any_of(clip.keyframes.begin(), clip.keyframes.end(), [&](const EditKeyframe& keyframe) {
        const bool farSide = side == KeyframeSide::before ? keyframe.time > time + editTolerance
                                                          : keyframe.time < time - editTolerance;
        return farSide || (std::abs(keyframe.time - time) <= editTolerance && keyframe.time != time);
    });
    if (!needed)
        return clip;
    return clip.withKeyframes(EditKeyframe::replacing(clip.keyframes, side, time, editTolerance, clip.basePose()));
}

// Removes the items of `list` whose id is in `ids`. The search comes first so that mutate() is
// reached only when something will really go.
template <typename List>
void removeIDs(List& list, const QSet<QUuid>& ids)
{
    if (std::none_of(list.begin(), list.end(), [&](const auto& item) { return ids.contains(item.id); }))
        return;
    std::erase_if(list.mutate(), [&](const auto& item) { return ids.contains(item.id); });
}

// Changes the items of `list` whose id is in `ids`.
template <typename List, typename Change>
void changeIDs(List& list, const QSet<QUuid>& ids, Change&& change)
{
    if (std::none_of(list.begin(), list.end(), [&](const auto& item) { return ids.contains(item.id); }))
        return;
    for (auto& item : list.mutate()) {
        if (ids.contains(item.id))
            change(item);
    }
}

} // namespace

// Splits the clip under timeline position `time` into two neighbours. The first piece keeps the id
// and the early sound, the second takes `newID` and the late sound. Speed, volume and the other
// settings are copied to both.
EditProject EditProject::splitClip(double time, const QUuid& newID) const
{
    if (clips.size() >= static_cast<std::size_t>(EditLimits::maxClips))
        throw EditError::limitReached(EditItemKind::clip);
    const auto placement = timeline(*this).placementAt(time);
    if (!placement)
        throw EditError::noClipAtTime();
    const EditClip& clip = placement->clip;
    // Timeline seconds become source seconds by multiplying with the speed. A clip that starts at
    // 10 on the timeline with inPoint 2 and speed 2, split at 11.5, is cut at 2 + 1.5 * 2 = 5.
    const double at = clip.inPoint + (time - placement->start) * clip.speed;
    // Written so that NaN fails too.
    if (!(at - clip.inPoint >= shortestPiece) || !(clip.outPoint - at >= shortestPiece))
        throw EditError::splitTooCloseToEdge();

    EditClip first = clip;
    // At the new cut the two pieces continue each other directly, so the first loses its late
    // sound here and the second its early sound below; the outer overlaps stay.
    first.outPoint = at;
    first.audioTail = 0;
    first = cuttingKeyframes(first, KeyframeSide::before, at);
    EditClip second = clip;
    second.id = newID;
    second.inPoint = at;
    second.audioLead = 0;
    second = cuttingKeyframes(second, KeyframeSide::after, at);

    EditProject result = *this;
    const auto index = static_cast<std::size_t>(placement->index);
    // The first piece takes the old place before the second is inserted behind it, so `index`
    // stays valid for both steps.
    result.clips.set(index, std::move(first));
    result.clips.insert(index + 1, std::move(second));
    return result;
}

// Places a copy directly behind its original. Only the id differs; keyframes, trims and audio
// overlaps come along unchanged.
EditProject EditProject::duplicateClip(const QUuid& id, const QUuid& newID) const
{
    if (clips.size() >= static_cast<std::size_t>(EditLimits::maxClips))
        throw EditError::limitReached(EditItemKind::clip);
    const std::size_t index = requireClip(*this, id);
    EditClip copy = clips[index];
    copy.id = newID;
    EditProject result = *this;
    result.clips.insert(index + 1, std::move(copy));
    return result;
}

// Moves a clip so that it ends up at position `index` of the resulting list. The position counts
// after the clip has been taken out: moving A to 2 in A B C D gives B C A D.
EditProject EditProject::moveClip(const QUuid& id, int index) const
{
    const std::size_t from = requireClip(*this, id);
    EditProject result = *this;
    auto& list = result.clips.mutate();
    EditClip moved = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    // The clip is already out of the list, so its size is the last allowed position and means the
    // end. With three clips left, an index of 9 becomes 3 and a negative one becomes 0.
    const int target = ClosedRange<int>{0, static_cast<int>(list.size())}.clamp(index);
    list.insert(list.begin() + target, std::move(moved));
    return result;
}

// One id set serves all five kinds of item, and ids that match nothing are ignored. Transcripts
// are pruned last, because only then is it known which sources are still in use.
EditProject EditProject::removeItems(const QSet<QUuid>& ids) const
{
    EditProject result = *this;
    removeIDs(result.clips, ids);
    removeIDs(result.audio, ids);
    removeIDs(result.texts, ids);
    removeIDs(result.images, ids);
    removeIDs(result.videos, ids);
    return result.prunedTranscripts();
}

// Drops transcripts whose source is no longer used by a clip, audio item, video layer or line. A
// source needs just one of these users to keep its words. When nothing is unused the project is
// returned as it is.
EditProject EditProject::prunedTranscripts() const
{
    QSet<QUuid> used;
    for (const auto& clip : clips)
        used.insert(clip.source);
    for (const auto& item : audio)
        used.insert(item.source);
    for (const auto& layer : videos)
        used.insert(layer.source);
    for (const auto& line : lines)
        used.insert(line.source);
    const bool unused = std::any_of(transcripts.begin(), transcripts.end(),
                                    [&](const Transcripts::Entry& entry) { return !used.contains(entry.first); });
    if (!unused)
        return *this;
    EditProject result = *this;
    result.transcripts.keepOnly([&](const QUuid& source, const TranscriptWords&) { return used.contains(source); });
    return result;
}

// Moves the clip's in point, limited to the range from 0 to one shortest piece before the end.
// With outPoint 10 and a source of 8 seconds, the end counts as 8. The outPoint itself is not
// changed.
EditProject EditProject::trimClipStart(const QUuid& id, double inPoint, std::optional<double> sourceDuration) const
{
    const std::size_t index = requireClip(*this, id);
    EditClip clip = clips[index];
    const double end = sourceDuration ? std::min(clip.outPoint, *sourceDuration) : clip.outPoint;
    // The floor of 0 keeps the range below valid when the end lies closer to 0 than the shortest
    // piece.
    const double latest = std::max(end - shortestPiece, 0.0);
    clip.inPoint = ClosedRange<double>{0, latest}.clamp(inPoint);
    // The early sound never starts before the source does.
    clip.audioLead = std::min(clip.audioLead, clip.inPoint);
    // Runs after inPoint has its final value, since the keyframes must fit the clamped time and
    // not the requested one.
    clip = cuttingKeyframes(clip, KeyframeSide::after, clip.inPoint);
    EditProject result = *this;
    result.clips.set(index, std::move(clip));
    return clampingAudioRoom(result, *this);
}

// Moves the clip's out point. The source's end limits it only when the duration is known, and the
// clip never gets shorter than the shortest piece.
EditProject EditProject::trimClipEnd(const QUuid& id, double outPoint, std::optional<double> sourceDuration) const
{
    const std::size_t index = requireClip(*this, id);
    EditClip clip = clips[index];
    const double requested = sourceDuration ? std::min(outPoint, *sourceDuration) : outPoint;
    // The shortest piece wins over the source's end.
    clip.outPoint = std::max(requested, clip.inPoint + shortestPiece);
    // The late sound must fit in what the source has left: a 10 second source cut at 9 leaves at
    // most 1 second. Without a duration the tail is kept here as it is.
    if (sourceDuration)
        clip.audioTail = std::min(clip.audioTail, std::max(*sourceDuration - clip.outPoint, 0.0));
    clip = cuttingKeyframes(clip, KeyframeSide::before, clip.outPoint);
    EditProject result = *this;
    result.clips.set(index, std::move(clip));
    return clampingAudioRoom(result, *this);
}

// Sets the speed of clips and audio items alike. In points, out points and keyframes are source
// times, so they need no change.
EditProject EditProject::setSpeed(const QSet<QUuid>& ids, double speed) const
{
    const double value = EditLimits::speedRange.clamp(speed);
    EditProject result = *this;
    changeIDs(result.clips, ids, [&](EditClip& clip) { clip.speed = value; });
    changeIDs(result.audio, ids, [&](EditAudioItem& item) { item.speed = value; });
    return result;
}

EditProject EditProject::setVolume(const QSet<QUuid>& ids, double volume) const
{
    const double value = EditLimits::volumeRange.clamp(volume);
    EditProject result = *this;
    changeIDs(result.clips, ids, [&](EditClip& clip) { clip.volume = value; });
    changeIDs(result.audio, ids, [&](EditAudioItem& item) { item.volume = value; });
    return result;
}

// Reaches main track clips only; ids of audio items are ignored here, unlike in setVolume.
EditProject EditProject::setDenoise(const QSet<QUuid>& ids, double amount) const
{
    const double value = EditLimits::denoiseRange.clamp(amount);
    EditProject result = *this;
    changeIDs(result.clips, ids, [&](EditClip& clip) { clip.denoise = value; });
    return result;
}

EditProject EditProject::setFit(EditFit fit, const QSet<QUuid>& ids) const
{
    EditProject result = *this;
    changeIDs(result.clips, ids, [&](EditClip& clip) { clip.fit = fit; });
    return result;
}

// Sets the zoom of clips and carries it into their keyframes. The old base pose is read before the
// zoom is written, because settingPose gets the poses from both sides of the change.
EditProject EditProject::setZoom(const QSet<QUuid>& ids, double zoom) const
{
    const double value = EditLimits::zoomRange.clamp(zoom);
    EditProject result = *this;
    changeIDs(result.clips, ids, [&](EditClip& clip) {
        const KeyframePose before = clip.basePose();
        clip.zoom = value;
        // The whole animation follows the zoom.
        if (!clip.keyframes.empty())
            clip = clip.settingPose(true, clip.basePose(), before);
    });
    return result;
}

// Sets how much sound plays before the picture, limited for each clip by its own room. The room is
// measured on the unchanged project, so the result doesn't depend on the order in which the clips
// are visited.
EditProject EditProject::setAudioLead(const QSet<QUuid>& ids, const QHash<QUuid, double>& sourceDurations,
                                      double lead) const
{
    EditProject result = *this;
    changeIDs(result.clips, ids, [&](EditClip& clip) {
        // Stays 0 when audioRoom throws an EditError; the clip then gets no early sound, and the
        // other clips are still edited.
        double room = 0;
        try {
            room = audioRoom(*this, clip.id, sourceDurations).lead;
        } catch (const EditError&) {
        }
        clip.audioLead = ClosedRange<double>{0, room}.clamp(lead);
    });
    return result;
}

// Counterpart of setAudioLead for the sound after the picture, with the same limits and the same
// fallback to 0.
EditProject EditProject::setAudioTail(const QSet<QUuid>& ids, const QHash<QUuid, double>& sourceDurations,
                                      double tail) const
{
    EditProject result = *this;
    changeIDs(result.clips, ids, [&](EditClip& clip) {
        double room = 0;
        try {
            room = audioRoom(*this, clip.id, sourceDurations).tail;
        } catch (const EditError&) {
        }
        clip.audioTail = ClosedRange<double>{0, room}.clamp(tail);
    });
    return result;
}

// Copies a clip's sound into a new audio item and mutes the clip, so the sound isn't heard twice.
// The item takes over the clip's source, speed and volume.
EditProject EditProject::extractAudio(const QUuid& clipID, const QUuid& audioID, VideoEditorFeatures features) const
{
    if (audio.size() >= static_cast<std::size_t>(EditLimits::maxAudioItems))
        throw EditError::limitReached(EditItemKind::audioItem);
    const std::size_t index = requireClip(*this, clipID);
    // The sound as the editor shows it: folded when J and L cuts are hidden.
    const auto placement = timeline(limitedToFeatures(features)).placement(clipID);
    if (!placement)
        throw EditError::unknownItem(clipID);
    const EditClip& clip = placement->clip;
    // The lead is in source seconds, so it is divided by the speed to give timeline seconds. With
    // start 1, inPoint 5, lead 3 and speed 2, the sound starts at -0.5 from source time 2; the
    // step below turns that into start 0 and source time 3.
    double start = placement->start - clip.audioLead / clip.speed;
    double inPoint = clip.inPoint - clip.audioLead;
    if (start < 0) {
        // Sound before the timeline's start is skipped.
        inPoint += clip.speed * -start;
        start = 0;
    }
    EditProject result = *this;
    result.audio.push_back(EditAudioItem(audioID, clip.source, start, std::max(inPoint, 0.0),
                                         clip.outPoint + clip.audioTail, clip.speed, clip.volume));
    // Only the clip in the result is muted; the item above took its volume from the placement's
    // clip, which still holds the old value.
    result.clips.mutate()[index].volume = 0;
    return result;
}

// Inserts one clip per source, in the given order, each spanning its whole source. An index
// outside the list means its nearest end.
EditProject EditProject::insertClips(const std::vector<EditorSource>& sources, int index,
                                     const std::function<QUuid()>& makeID) const
{
    if (clips.size() + sources.size() > static_cast<std::size_t>(EditLimits::maxClips))
        throw EditError::limitReached(EditItemKind::clip);
    const int count = static_cast<int>(clips.size());
    const int at = index <= 0 ? 0 : std::min(index, count);
    EditProject result = *this;
    // True only strictly between two clips. With three clips and index 1, clip 0 loses its tail
    // and clip 1 its lead; at either end of the list no cut is opened.
    if (!sources.empty() && count > 0 && index > 0 && index < count) {
        // The cut the new clips split open loses its overlap.
        auto& list = result.clips.mutate();
        list[static_cast<std::size_t>(at - 1)].audioTail = 0;
        list[static_cast<std::size_t>(at)].audioLead = 0;
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const EditorSource& source = sources[i];
        // Also catches NaN. Clips inserted by earlier rounds are lost with the local result, so a
        // failure adds none of the sources.
        if (!(source.duration >= shortestPiece))
            throw EditError::sourceHasNoDuration(source.id);
        result.clips.insert(static_cast<std::size_t>(at) + i,
                            EditClip{.id = makeID(), .source = source.id, .inPoint = 0, .outPoint = source.duration});
        // Words already stored for a source win over the ones passed in, so inserting a source
        // again doesn't overwrite its transcript.
        if (!result.transcripts.contains(source.id) && !source.words.empty())
            result.transcripts.set(source.id, source.words);
    }
    return result;
}

// Position `size` lies behind the last clip, so that clip keeps its late sound.
EditProject EditProject::appendClips(const std::vector<EditorSource>& sources,
                                     const std::function<QUuid()>& makeID) const
{
    return insertClips(sources, static_cast<int>(clips.size()), makeID);
}

EditProject EditProject::settingAspect(EditAspect value) const
{
    EditProject result = *this;
    result.aspect = value;
    return result;
}

EditProject EditProject::settingAudioCleanup(AudioCleanup value) const
{
    EditProject result = *this;
    result.audioCleanup = std::move(value);
    return result;
}

// Changes the flag only; the leads and tails stored in the clips remain and count again once it is
// back on.
EditProject EditProject::settingJLCuts(bool value) const
{
    EditProject result = *this;
    result.jlCuts = value;
    return result;
}

// The cuts show only when both the feature set and the project's own flag allow them.
bool EditProject::hidesJLCuts(VideoEditorFeatures features) const
{
    return !(features.contains(VideoEditorFeatures::jlCuts) && jlCuts);
}

} // namespace YDVideoEditModel

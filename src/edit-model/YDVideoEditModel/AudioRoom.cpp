#include "edit-model/YDVideoEditModel/AudioRoom.h"

#include <algorithm>
#include <limits>

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel {

namespace {

constexpr double roomCap = 2;
constexpr double roomTolerance = EditLimits::timeTolerance;
constexpr double unbounded = std::numeric_limits<double>::infinity();

int clipIndex(const EditProject& project, const QUuid& id)
{
    const auto& clips = project.clips.vector();
    const auto found = std::find_if(clips.begin(), clips.end(), [&](const EditClip& clip) { return clip.id == id; });
    return found == clips.end() ? -1 : static_cast<int>(found - clips.begin());
}

// The room left between `clip` and the footage other clips of its source show: up to
// the nearest later-reaching clip's in point, back to the nearest earlier-reaching
// clip's out point. Unbounded without such clips; may be negative where they overlap.
LeadAndTail neighbourRoom(const EditClip& clip, const std::vector<EditClip>& clips)
{
    LeadAndTail room{unbounded, unbounded};
    for (const EditClip& other : clips) {
        if (other.id == clip.id || other.source != clip.source)
            continue;
        if (other.outPoint > clip.outPoint + roomTolerance)
            room.tail = std::min(room.tail, other.inPoint - clip.outPoint);
        if (other.inPoint < clip.inPoint - roomTolerance)
            room.lead = std::min(room.lead, clip.inPoint - other.outPoint);
    }
    return room;
}

LeadAndTail roomOf(const EditProject& project, const EditClip& clip, const SourceDurations& durations)
{
    LeadAndTail room{std::min(clip.inPoint, roomCap), roomCap};
    if (const auto duration = durations.constFind(clip.source); duration != durations.constEnd())
        room.tail = std::min(roomCap, *duration - clip.outPoint);
    const LeadAndTail neighbours = neighbourRoom(clip, project.clips.vector());
    room.lead = std::min(room.lead, neighbours.lead);
    room.tail = std::min(room.tail, neighbours.tail);
    // Words the clip cut away must not leak back in: the lead stops at the end of the
    // last one before the picture, the tail at the start of the first one after it.
    if (const TranscriptWords* words = project.transcripts.find(clip.source)) {
        for (const EditWord& word : *words) {
            const double midpoint = (word.start + word.end) / 2;
            if (midpoint < clip.inPoint)
                room.lead = std::min(room.lead, clip.inPoint - word.end);
            else if (midpoint > clip.outPoint)
                room.tail = std::min(room.tail, word.start - clip.outPoint);
        }
    }
    return {std::max(room.lead, 0.0), std::max(room.tail, 0.0)};
}

EditProject withOverlap(const EditProject& project, CutClipIndices indices, TailAndLead room, TailAndLead wanted)
{
    EditProject result = project;
    auto& clips = result.clips.mutate();
    clips[static_cast<std::size_t>(indices.earlier)].audioTail = std::min(room.tail, std::max(wanted.tail, 0.0));
    clips[static_cast<std::size_t>(indices.later)].audioLead = std::min(room.lead, std::max(wanted.lead, 0.0));
    return result;
}

TailAndLead cutRoom(const EditProject& project, CutClipIndices indices, const SourceDurations& durations)
{
    const auto& clips = project.clips.vector();
    return {roomOf(project, clips[static_cast<std::size_t>(indices.earlier)], durations).tail,
            roomOf(project, clips[static_cast<std::size_t>(indices.later)], durations).lead};
}

} // namespace

LeadAndTail audioRoom(const EditProject& project, const QUuid& clipID, const SourceDurations& durations)
{
    const int index = clipIndex(project, clipID);
    if (index < 0)
        throw EditError::unknownItem(clipID);
    return roomOf(project, project.clips[static_cast<std::size_t>(index)], durations);
}

CutClipIndices cutClipIndices(const EditProject& project, const EditCut& cut)
{
    const int earlier = clipIndex(project, cut.earlierClipID);
    if (earlier < 0)
        throw EditError::unknownItem(cut.earlierClipID);
    const int later = clipIndex(project, cut.laterClipID);
    if (later != earlier + 1)
        throw EditError::unknownItem(cut.laterClipID);
    return {earlier, later};
}

TailAndLead cutAudioRoom(const EditProject& project, const EditCut& cut, const SourceDurations& durations)
{
    return cutRoom(project, cutClipIndices(project, cut), durations);
}

TailAndLead cutOverlap(const EditProject& project, const EditCut& cut)
{
    const CutClipIndices indices = cutClipIndices(project, cut);
    return {project.clips[static_cast<std::size_t>(indices.earlier)].audioTail,
            project.clips[static_cast<std::size_t>(indices.later)].audioLead};
}

EditProject setCutOverlap(const EditProject& project, const EditCut& cut, const SourceDurations& durations,
                          double tail, double lead)
{
    const CutClipIndices indices = cutClipIndices(project, cut);
    return withOverlap(project, indices, cutRoom(project, indices, durations), {tail, lead});
}

EditProject setCutOverlapTotal(const EditProject& project, const EditCut& cut, const SourceDurations& durations,
                               double total)
{
    const CutClipIndices indices = cutClipIndices(project, cut);
    const TailAndLead room = cutRoom(project, indices, durations);
    const double amount = total <= 0 ? 0 : total > maxCutOverlap ? maxCutOverlap : total;
    const double firstTail = std::min(room.tail, amount / 2);
    const double lead = std::min(room.lead, amount - firstTail);
    const double tail = std::min(room.tail, amount - lead);
    return withOverlap(project, indices, room, {tail, lead});
}

EditProject setAllCutOverlaps(const EditProject& project, const SourceDurations& durations, double tail, double lead)
{
    EditProject result = project;
    for (const TimelineCut& cut : timeline(project).cuts()) {
        try {
            result = setCutOverlap(result, cut.cut, durations, tail, lead);
        } catch (const EditError&) {
            // Clips whose id repeats are not the adjacent pair the cut names: left alone.
        }
    }
    return result;
}

EditProject clampingAudioRoom(const EditProject& edited, const EditProject& previous)
{
    const auto& clips = edited.clips.vector();
    const auto& previousClips = previous.clips.vector();
    QHash<QUuid, std::size_t> previousIndex;
    previousIndex.reserve(static_cast<qsizetype>(previousClips.size()));
    for (std::size_t i = previousClips.size(); i-- > 0;)
        previousIndex.insert(previousClips[i].id, i); // the first clip with an id wins

    EditProject result = edited;
    const auto pullBack = [&](std::size_t index, bool lead, double room) {
        const double limit = std::max(room, 0.0);
        const EditClip& clip = clips[index];
        if ((lead ? clip.audioLead : clip.audioTail) <= limit)
            return;
        EditClip& changed = result.clips.mutate()[index];
        (lead ? changed.audioLead : changed.audioTail) = limit;
    };
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const LeadAndTail room = neighbourRoom(clips[i], clips);
        const auto old = previousIndex.constFind(clips[i].id);
        if (old == previousIndex.constEnd()) {
            if (room.lead != unbounded)
                pullBack(i, true, room.lead);
            if (room.tail != unbounded)
                pullBack(i, false, room.tail);
            continue;
        }
        // Only room the edit took away counts, so a lead or tail the user set beyond
        // its room before stays as it was.
        const LeadAndTail oldRoom = neighbourRoom(previousClips[*old], previousClips);
        if (room.lead < oldRoom.lead - roomTolerance)
            pullBack(i, true, room.lead);
        if (room.tail < oldRoom.tail - roomTolerance)
            pullBack(i, false, room.tail);
    }
    return result;
}

} // namespace YDVideoEditModel

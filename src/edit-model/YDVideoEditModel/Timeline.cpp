/*
 * Lays a project's clips end to end in time and answers questions about the result. timeline()
 * keeps a running sum, so placements come out in ascending start order as long as no clip has
 * negative length, and placementAt relies on that order for its binary search. insertionIndex
 * builds on placementAt, while cuts pairs up neighbouring placements. Separately, sourceIDs
 * gathers the media in use and TimelineSnap::find picks the snap for a dragged edge; neither needs
 * a Timeline.
 */
#include "edit-model/YDVideoEditModel/Timeline.h"

#include <cmath>

#include <QSet>

#include "edit-model/YDVideoEditModel/EditProject.h"

namespace YDVideoEditModel {

Timeline timeline(const EditProject& project)
{
    Timeline result;
    result.placements.reserve(project.clips.size());
    double start = 0;
    int index = 0;
    for (const EditClip& clip : project.clips) {
        // Source seconds become timeline seconds here: a clip from 2 to 8 at speed 2 takes 3
        // seconds, so the next one starts 3 later.
        const double duration = (clip.outPoint - clip.inPoint) / clip.speed;
        result.placements.push_back(ClipPlacement{index++, clip, start, duration});
        start += duration;
    }
    result.duration = start;
    return result;
}

std::optional<ClipPlacement> Timeline::placementAt(double time) const
{
    if (placements.empty())
        return std::nullopt;
    const ClipPlacement& last = placements.back();
    // The last clip is settled first because it alone has a tolerance past its end; the search
    // below then only meets times before its start, or NaN.
    if (last.start <= time)
        return time <= last.start + last.duration + EditLimits::timeTolerance ? std::optional(last) : std::nullopt;
    // The last placement starting at or before the time; ties go to the later placement,
    // so a clip of zero length is never found at a time another clip starts at.
    std::size_t lo = 0;
    std::size_t hi = placements.size() - 1;
    while (lo < hi) {
        // Rounding up makes the loop end: with lo 2 and hi 3, mid is 3 and either branch shrinks
        // the range, while rounding down would give 2 and could repeat forever.
        const std::size_t mid = (lo + hi + 1) / 2;
        if (placements[mid].start > time)
            hi = mid - 1;
        else
            lo = mid;
    }
    // Only a time at or after 0 has a placement; a NaN time has none.
    if (!(time >= 0))
        return std::nullopt;
    return placements[lo];
}

std::optional<ClipPlacement> Timeline::placement(const QUuid& clipID) const
{
    for (const ClipPlacement& placement : placements)
        if (placement.clip.id == clipID)
            return placement;
    return std::nullopt;
}

int Timeline::insertionIndex(double time) const
{
    const std::optional<ClipPlacement> found = placementAt(time);
    // No placement means before the start, past the end or an empty timeline.
    if (!found)
        return time <= 0 ? 0 : static_cast<int>(placements.size());
    // For a clip at 4 lasting 2 seconds, 4.9 inserts before it and 5 after it.
    return time < found->start + found->duration * 0.5 ? found->index : found->index + 1;
}

std::vector<TimelineCut> Timeline::cuts() const
{
    std::vector<TimelineCut> result;
    // Returning early also keeps size() - 1 from wrapping round on an empty list.
    if (placements.size() < 2)
        return result;
    result.reserve(placements.size() - 1);
    for (std::size_t i = 0; i + 1 < placements.size(); ++i) {
        const ClipPlacement& earlier = placements[i];
        const ClipPlacement& later = placements[i + 1];
        result.push_back(TimelineCut{EditCut{earlier.clip.id, later.clip.id}, static_cast<int>(i), later.start,
                                     earlier.clip.audioTail + later.clip.audioLead});
    }
    return result;
}

std::vector<QUuid> sourceIDs(const EditProject& project)
{
    std::vector<QUuid> result;
    // The set only answers whether a source was seen; the vector keeps the order of first use.
    QSet<QUuid> seen;
    const auto add = [&](const QUuid& source) {
        if (!seen.contains(source)) {
            seen.insert(source);
            result.push_back(source);
        }
    };
    for (const EditClip& clip : project.clips)
        add(clip.source);
    for (const EditAudioItem& item : project.audio)
        add(item.source);
    for (const EditVideoLayer& layer : project.videos)
        add(layer.source);
    return result;
}

std::optional<TimelineSnap> TimelineSnap::find(const std::vector<double>& edges, const std::vector<double>& targets,
                                               const std::optional<TimelineSnap>& held, double offset,
                                               const Position& position)
{
    std::optional<TimelineSnap> best;
    double bestDistance = 0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const int edge = static_cast<int>(i);
        for (const double target : targets) {
            const double distance = std::abs(position(edge, edges[i] + offset) - position(edge, target));
            // Strictly nearer only: on equal distances the earliest pair stays.
            if (distance <= snapDistance && (!best || distance < bestDistance)) {
                // The delta replaces the raw offset: an edge at 2 dragged by 2.9 towards a target
                // at 5 gets a delta of 3.
                best = TimelineSnap{target, edge, target - edges[i]};
                bestDistance = distance;
            }
        }
    }
    // The held index may come from an earlier set of edges, so it is checked before it is used.
    if (!held || held->edge < 0 || static_cast<std::size_t>(held->edge) >= edges.size())
        return best;
    const double edgeTime = edges[static_cast<std::size_t>(held->edge)];
    const double distance = std::abs(position(held->edge, edgeTime + offset) - position(held->edge, held->target));
    // A held snap wins ties, so the edge does not flicker between two equally near times.
    if (distance <= holdDistance && (!best || distance <= bestDistance))
        return TimelineSnap{held->target, held->edge, held->target - edgeTime};
    return best;
}

} // namespace YDVideoEditModel

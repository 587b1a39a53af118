/*
 * Deals video layers into lanes whose layers do not overlap, gives each lane a composition track,
 * and lays cutout masks on parallel tracks. Layers without a loaded video are dropped first, then
 * the rest are trimmed, sorted and dealt. A lane's segments are placed before its masks, because
 * the masks need the slots worked out there. Clips and lanes share the same mask placement, which
 * walks forward along the track with a cursor.
 */
#include "YDVideoEditorCore/composition/VideoLanes.h"

#include <algorithm>

namespace YDVideoEditorCore::CompositionBuilder {

using YDVideoEditModel::EditVideoLayer;
using media::MediaTime;
using media::MediaTimeRange;

namespace {

// Source length divided by speed gives timeline length: start 2, in 1, out 5 at speed 2 ends at 4.
// The speed must not be zero.
MediaTime layerEnd(const EditVideoLayer& layer)
{
    return timeOf(layer.start + (layer.outPoint - layer.inPoint) / layer.speed);
}

MediaTimeRange layerSlot(const EditVideoLayer& layer)
{
    return MediaTimeRange::fromTimeToTime(timeOf(layer.start), layerEnd(layer));
}

// Null both for an unknown source and for one without a video track; otherwise it points into
// `sources`, which must outlive the result.
const LoadedSource* withVideo(const LoadedSources& sources, const QUuid& id)
{
    const auto found = sources.find(id);
    return found != sources.end() && found->second.videoTrack ? &found->second : nullptr;
}

// `id` names the clip or layer that gets the mask, while `picture.source` finds the mask files.
struct WantedPicture {
    QUuid id;
    PlacedPicture picture;
};

// One mask track for the wanted pictures, or none (and no track left behind) when no
// piece could be placed.
std::optional<MaskTrack> addMaskTrack(const std::vector<WantedPicture>& wanted, const CutoutMasks& masks,
                                      media::Composition& composition)
{
    if (wanted.empty())
        return std::nullopt;
    const auto track = composition.addMutableTrack(media::MediaType::video);
    if (!track)
        throw CompositionError::cannotAddTrack();
    MaskTrack result{track->trackID(), {}};
    // One cursor runs through all the pictures, so they must come in timeline order.
    MediaTime cursor = MediaTime::zero();
    for (const WantedPicture& want : wanted) {
        // `at` throws for a source without an entry; both callers filter with `hasMasks`
        // beforehand.
        if (placeMaskPicture(want.picture, masks.loaded.at(want.picture.source), *track, cursor))
            result.pictures.insert(want.id);
    }
    if (result.pictures.empty()) {
        composition.removeTrack(track);
        return std::nullopt;
    }
    return result;
}

bool hasMasks(const CutoutMasks& masks, const QUuid& source)
{
    const auto found = masks.loaded.find(source);
    return found != masks.loaded.end() && !found->second.empty();
}

} // namespace

// First fit in order of start time. A layer that finds no free lane once `maxVideoLanes` are open
// is left out of the result.
std::vector<std::vector<EditVideoLayer>> laneGroups(std::span<const EditVideoLayer> layers, double duration)
{
    std::vector<EditVideoLayer> kept;
    kept.reserve(layers.size());
    for (const EditVideoLayer& layer : layers) {
        EditVideoLayer copy = layer;
        // Trims the layer to the edit's end, in source seconds: starting at 8 of 10 with speed 2
        // leaves 4 source seconds. A layer starting past the end gets an out point before its in
        // point and is dropped below.
        copy.outPoint = std::min(layer.outPoint, layer.inPoint + (duration - layer.start) * layer.speed);
        // Compared as media times, so a layer that rounds to no length is dropped as well.
        if (layerEnd(copy) > timeOf(copy.start))
            kept.push_back(std::move(copy));
    }
    // Sorting by the id's text keeps the dealing the same whatever order the document has.
    std::vector<std::pair<QString, std::size_t>> keys;
    keys.reserve(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
        keys.emplace_back(kept[i].id.toString(QUuid::WithoutBraces).toUpper(), i);
    // Start time decides first and the id's text only breaks ties. Sorting keys leaves `kept` in
    // place, so the indexes stay valid.
    std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        const double sa = kept[a.second].start;
        const double sb = kept[b.second].start;
        if (sa != sb)
            return sa < sb;
        return a.first < b.first;
    });

    std::vector<std::vector<EditVideoLayer>> lanes;
    for (const auto& key : keys) {
        EditVideoLayer& layer = kept[key.second];
        const MediaTime start = timeOf(layer.start);
        // Starts ascend, so checking a lane's last layer is enough. Touching layers may share a
        // lane: 0–4, 2–6 and 4–8 need two, with the third following the first.
        auto lane = std::find_if(lanes.begin(), lanes.end(),
                                 [&](const auto& l) { return l.empty() || layerEnd(l.back()) <= start; });
        if (lane != lanes.end())
            lane->push_back(std::move(layer));
        else if (lanes.size() < maxVideoLanes)
            lanes.push_back({std::move(layer)});
    }
    return lanes;
}

VideoLanes videoLanes(std::span<const EditVideoLayer> layers, const LoadedSources& sources, const CutoutMasks& masks,
                      media::Composition& composition, double duration)
{
    // Filtered before dealing, so that a layer with no picture cannot take a lane from one that
    // has it.
    std::vector<EditVideoLayer> usable;
    for (const EditVideoLayer& layer : layers)
        if (withVideo(sources, layer.source))
            usable.push_back(layer);

    VideoLanes places;
    for (const auto& lane : laneGroups(usable, duration)) {
        const auto track = composition.addMutableTrack(media::MediaType::video);
        if (!track)
            throw CompositionError::cannotAddTrack();
        std::map<QUuid, MediaTimeRange> slots;
        MediaTime cursor = MediaTime::zero();
        for (const EditVideoLayer& layer : lane) {
            const LoadedSource* source = withVideo(sources, layer.source);
            if (!source)
                continue;
            const MediaTimeRange slot = layerSlot(layer);
            // The gap since the previous layer goes in as empty time.
            if (slot.start > cursor)
                track->insertEmptyTimeRange(MediaTimeRange::fromTimeToTime(cursor, slot.start));
            const MediaTimeRange window = MediaTimeRange::fromTimeToTime(timeOf(layer.inPoint), timeOf(layer.outPoint));
            // The source may be shorter than the trim: a window of 3–8 over video of 0–6 leaves
            // 3–6. The window's start is passed along too, as the available part may begin later.
            const MediaTimeRange available = source->videoTimeRange.intersection(window);
            if (available.duration > MediaTime::zero())
                placeSegment(*track, source->videoTrack, available, window.start, layer.speed, slot);
            else
                track->insertEmptyTimeRange(slot);
            // Advances by the whole slot even when no picture was available, as the slot was then
            // filled with empty time.
            cursor = slot.end();
            slots[layer.id] = slot;
        }
        const auto laneMask = laneMaskTrack(lane, slots, masks, composition);
        for (const auto& [id, slot] : slots) {
            VideoLanePlace place{track->trackID(), std::nullopt, slot};
            // A layer whose mask could not be placed keeps an empty `maskTrackID`, even if others
            // in its lane have one.
            if (laneMask && laneMask->pictures.count(id))
                place.maskTrackID = laneMask->trackID;
            places[id] = place;
        }
    }
    return places;
}

// Considers the clips that want their background removed and have masks loaded, each at its slot
// from `slotRanges`.
std::optional<MaskTrack> clipMaskTrack(const std::vector<YDVideoEditModel::ClipPlacement>& placements,
                                       const CutoutMasks& masks, media::Composition& composition, double duration)
{
    const auto slots = slotRanges(placements, duration);
    std::vector<WantedPicture> wanted;
    for (std::size_t k = 0; k < placements.size() && k < slots.size(); ++k) {
        const YDVideoEditModel::EditClip& clip = placements[k].clip;
        if (!clip.removeBackground || !hasMasks(masks, clip.source))
            continue;
        wanted.push_back({clip.id, {clip.source, clip.inPoint, clip.outPoint, clip.speed, slots[k]}});
    }
    return addMaskTrack(wanted, masks, composition);
}

// The lane's counterpart of `clipMaskTrack`; a layer missing from `slots` is skipped.
std::optional<MaskTrack> laneMaskTrack(std::span<const EditVideoLayer> layers,
                                       const std::map<QUuid, MediaTimeRange>& slots, const CutoutMasks& masks,
                                       media::Composition& composition)
{
    std::vector<WantedPicture> wanted;
    for (const EditVideoLayer& layer : layers) {
        const auto slot = slots.find(layer.id);
        if (!layer.removeBackground || slot == slots.end() || !hasMasks(masks, layer.source))
            continue;
        wanted.push_back({layer.id, {layer.source, layer.inPoint, layer.outPoint, layer.speed, slot->second}});
    }
    return addMaskTrack(wanted, masks, composition);
}

// Lays the masks that overlap the picture's trim into its slot and moves `cursor` to the end of
// the last piece. Returns whether at least one piece was placed. `loaded` is expected in ascending
// source time, since `covered` only moves forward.
bool placeMaskPicture(const PlacedPicture& picture, std::span<const CutoutMasks::Loaded> loaded,
                      media::CompositionTrack& track, MediaTime& cursor)
{
    const MediaTime snap = timeOf(edgeSnap);
    double covered = picture.inPoint;
    bool placed = false;
    for (const CutoutMasks::Loaded& mask : loaded) {
        const double segStart = mask.segment.start;
        const double hi = std::min(mask.coveredTo(), picture.outPoint);
        // Starting at `covered` keeps overlapping masks from showing the same source stretch
        // twice.
        const double lo = std::max(covered, mask.coveredFrom());
        if (!(hi - lo > 1e-6))
            continue;
        // Mask files count from their segment's start: source 12–15 in a segment starting at 10 is
        // 2–5 in the file.
        const MediaTimeRange fileTimes =
            MediaTimeRange::fromTimeToTime(timeOf(lo - segStart), timeOf(hi - segStart)).intersection(mask.fileRange);
        const MediaTime floor = MediaTime::maximum(picture.slot.start, cursor);
        // With in point 10, speed 2 and a slot at 4, source second 12 lands at 5. A start before
        // the floor, or less than `edgeSnap` after it, moves onto it, closing hairline gaps
        // between pieces.
        MediaTime start = picture.slot.start + timeOf((lo - picture.inPoint) / picture.speed);
        if (start < floor || start - floor < snap)
            start = floor;
        MediaTime end = MediaTime::minimum(picture.slot.start + timeOf((hi - picture.inPoint) / picture.speed),
                                           picture.slot.end());
        // The same snap at the slot's end, so that no sliver of the picture is left without its
        // mask.
        if (picture.slot.end() - end < snap)
            end = picture.slot.end();
        if (fileTimes.duration > MediaTime::zero() && end > start) {
            track.insertTimeRange(fileTimes, mask.track, start);
            // Inserted at file length, then stretched to the timeline length, which covers both
            // speed and snapping: 3 seconds at speed 2 become 1.5.
            track.scaleTimeRange({start, fileTimes.duration}, end - start);
            cursor = end;
            placed = true;
            // Moves only after a placement, so a skipped mask leaves its stretch open to the next
            // one.
            covered = hi;
        }
    }
    return placed;
}

} // namespace YDVideoEditorCore::CompositionBuilder

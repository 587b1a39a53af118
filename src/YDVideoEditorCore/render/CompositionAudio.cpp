#include "YDVideoEditorCore/render/CompositionAudio.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace YDVideoEditorCore {

namespace CompositionBuilder {

using YDVideoEditModel::AudioSegment;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::GainPoint;
using media::MediaTime;
using media::MediaTimeRange;

namespace {

struct Lane {
    media::CompositionTrackPtr track;
    MediaTime end = MediaTime::zero();
    std::vector<AudioSlot> slots;
};

// The file a segment plays and how its seconds relate to the source's.
struct Chosen {
    media::AssetTrackPtr track;
    const CleanedAudioTrack* cleaned = nullptr;
    double factor = 1;        // file second t is source second t × factor
    bool speedFile = false;   // the file already carries the segment's speed
};

Chosen chooseAudio(const EditProject& project, const AudioSegment& segment, const LoadedSource& source,
                   const CleanedAudio& cleanedAudio)
{
    const AudioCleanupSettings settings = cleanupSettings(project, segment.owner);
    if (segment.speed != 1 && !cleanedAudio.empty()) {
        const auto found = cleanedAudio.find({segment.source, settings, segment.speed});
        if (found != cleanedAudio.end())
            return {found->second.track, &found->second, segment.speed, true};
    }
    if (settings.denoise != 0 || settings.lowCut || settings.level) {
        const auto found = cleanedAudio.find({segment.source, settings, 1.0});
        if (found != cleanedAudio.end())
            return {found->second.track, &found->second, 1, false};
    }
    return {source.audioTrack, nullptr, 1, false};
}

} // namespace

YDVideoEditModel::SourceAudio sourceAudio(const LoadedSources& sources, const CleanedAudio& cleanedAudio)
{
    YDVideoEditModel::SourceAudio result;
    for (const auto& [id, source] : sources) {
        if (!source.audible)
            continue;
        const double lo = source.audible->lowerBound;
        double hi = source.audible->upperBound;
        for (const auto& [variant, cleaned] : cleanedAudio)
            if (variant.source == id)
                hi = std::min(hi, cleaned.timeRange.end().seconds() * variant.speed);
        if (lo < hi)
            result[id] = {lo, hi};
    }
    return result;
}

std::vector<AudioTrackPlan> audioTracks(const EditProject& project, const LoadedSources& sources,
                                        const CleanedAudio& cleanedAudio,
                                        const YDVideoEditModel::SourceAudio& sourceAudio,
                                        media::Composition& composition)
{
    std::vector<Lane> lanes;
    if (!sources.empty()) {
        for (const AudioSegment& segment : YDVideoEditModel::audioSegments(project, sourceAudio)) {
            const auto loaded = sources.find(segment.source);
            if (loaded == sources.end() || !loaded->second.audioTrack)
                continue;
            const LoadedSource& source = loaded->second;
            const Chosen chosen = chooseAudio(project, segment, source, cleanedAudio);
            const double k = segment.speed;

            const MediaTimeRange wanted =
                MediaTimeRange::fromTimeToTime(timeOf(segment.sourceStart), timeOf(segment.sourceEnd));
            MediaTimeRange usable = source.audioTimeRange.intersection(wanted);
            if (chosen.cleaned) {
                const MediaTimeRange inSource = MediaTimeRange::fromTimeToTime(
                    timeOf(chosen.factor * chosen.cleaned->timeRange.start.seconds()),
                    timeOf(chosen.factor * chosen.cleaned->timeRange.end().seconds()));
                usable = usable.intersection(inSource);
            }
            if (!(usable.duration.seconds() > 0))
                continue;
            const MediaTime t0 = timeOf(segment.timelineStart + (usable.start - wanted.start).seconds() / k);
            const MediaTime t1 = timeOf(segment.timelineEnd - (wanted.end() - usable.end()).seconds() / k);

            const MediaTime segmentStart = timeOf(segment.timelineStart);
            auto lane = std::find_if(lanes.begin(), lanes.end(), [&](const Lane& l) { return l.end <= segmentStart; });
            if (lane == lanes.end()) {
                auto track = composition.addMutableTrack(media::MediaType::audio);
                if (!track)
                    throw CompositionError::cannotAddTrack();
                lanes.push_back({std::move(track), MediaTime::zero(), {}});
                lane = std::prev(lanes.end());
            }

            if (k == 1) {
                const MediaTime length = MediaTime::minimum(timeOf(segment.timelineEnd) - t0, usable.duration);
                lane->track->insertTimeRange({usable.start, length}, chosen.track, t0);
            } else if (chosen.speedFile) {
                const MediaTime position = timeOf(usable.start.seconds() / k);
                const MediaTime length = MediaTime::minimum(chosen.cleaned->timeRange.end() - position, t1 - t0);
                lane->track->insertTimeRange({position, length}, chosen.track, t0);
            } else {
                lane->track->insertTimeRange(usable, chosen.track, t0);
                lane->track->scaleTimeRange({t0, usable.duration}, t1 - t0);
            }
            lane->slots.push_back({segment.owner, segment.timelineStart, segment.timelineEnd});
            lane->end = timeOf(segment.timelineEnd);
        }
    }
    std::vector<AudioTrackPlan> plans;
    plans.reserve(lanes.size());
    for (Lane& lane : lanes)
        plans.push_back({lane.track->trackID(), std::move(lane.slots)});
    return plans;
}

std::shared_ptr<media::AudioMix> audioMix(const EditProject& project, const std::vector<AudioTrackPlan>& plans,
                                          const YDVideoEditModel::SourceAudio& sourceAudio)
{
    std::unordered_map<AudioSegment::Owner, AudioSegment> byOwner;
    for (AudioSegment& segment : YDVideoEditModel::audioSegments(project, sourceAudio))
        byOwner.insert_or_assign(segment.owner, std::move(segment));

    auto mix = std::make_shared<media::AudioMix>();
    std::vector<media::AudioMixInputParameters> parameters;
    parameters.reserve(plans.size());
    for (const AudioTrackPlan& plan : plans) {
        media::AudioMixInputParameters input(plan.trackID);
        input.setAudioTimePitchAlgorithm(media::AudioTimePitchAlgorithm::spectral);
        input.setVolume(0, MediaTime::zero());
        for (const AudioSlot& slot : plan.slots) {
            const auto segment = byOwner.find(slot.owner);
            applyVolumeRamps(slotGainPoints(slot, segment == byOwner.end() ? nullptr : &segment->second), input);
        }
        parameters.push_back(std::move(input));
    }
    mix->setInputParameters(std::move(parameters));
    return mix;
}

std::vector<GainPoint> slotGainPoints(const AudioSlot& slot, const AudioSegment* segment)
{
    const std::vector<GainPoint> silent{{slot.timelineStart, 0}, {slot.timelineEnd, 0}};
    if (!segment)
        return silent;
    const double a = std::max(slot.timelineStart, segment->timelineStart);
    const double b = std::min(slot.timelineEnd, segment->timelineEnd);
    if (!(a < b))
        return silent;
    std::vector<GainPoint> points;
    if (slot.timelineStart < a) {
        points.push_back({slot.timelineStart, 0});
        points.push_back({a, 0});
    }
    for (const GainPoint& point : GainPoint::trimmed(segment->envelope, a, b))
        points.push_back(point);
    if (segment->timelineEnd < slot.timelineEnd) {
        points.push_back({segment->timelineEnd, 0});
        points.push_back({slot.timelineEnd, 0});
    }
    return points;
}

void applyVolumeRamps(const std::vector<GainPoint>& points, media::AudioMixInputParameters& parameters)
{
    for (std::size_t i = 1; i < points.size(); ++i) {
        const MediaTime t0 = timeOf(points[i - 1].time);
        const MediaTime t1 = timeOf(points[i].time);
        if (t1 > t0)
            parameters.setVolumeRamp(static_cast<float>(points[i - 1].gain), static_cast<float>(points[i].gain),
                                     MediaTimeRange::fromTimeToTime(t0, t1));
    }
}

} // namespace CompositionBuilder

} // namespace YDVideoEditorCore

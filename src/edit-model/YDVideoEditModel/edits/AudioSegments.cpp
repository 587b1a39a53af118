/*
 * Works out which sounds an edit plays, from its clips, audio items and video layers.
 * audioSegments lays out the timeline, lets bridgedClips widen leads and tails on copies of the
 * clips, then describes each owner as a Candidate that segmentOf cuts to the playable source range
 * and the timeline. Clips and placements stay matched index by index, and both functions rely on
 * that. In and out points, leads and tails are source seconds while windows, fades and envelopes
 * are timeline seconds, so speed enters wherever one becomes the other.
 */
#include "edit-model/YDVideoEditModel/edits/AudioSegments.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "edit-model/YDVideoEditModel/AudioRoom.h"
#include "edit-model/YDVideoEditModel/EditProject.h"

namespace YDVideoEditModel {

namespace {

// A stretch has to be longer than this to count as sound, both for a Window and in segmentOf.
constexpr double segmentTolerance = EditLimits::timeTolerance;
// Gaps this small are inaudible; bridged sounds overlap by `bridgeOverlap`.
constexpr double audibleGap = 0.002;
// Also the longest fade at a plain clip edge and at the edges of audio items and video layers.
constexpr double bridgeOverlap = 0.01;

} // namespace

double GainPoint::gainAt(std::span<const GainPoint> envelope, double time)
{
    if (envelope.empty() || time < envelope.front().time || time > envelope.back().time)
        return 0;
    // Starting at the second point means `next - 1` exists even when `time` is the first point's
    // own time.
    const auto next = std::find_if(envelope.begin() + 1, envelope.end(),
                                   [time](const GainPoint& point) { return point.time >= time; });
    if (next == envelope.end())
        return envelope.back().gain;
    const GainPoint& previous = *(next - 1);
    // The first two points can share a time, as when a fade has no length; without this check the
    // fraction would divide by zero.
    if (!(next->time > previous.time))
        return next->gain;
    const double fraction = (time - previous.time) / (next->time - previous.time);
    // Between {1, 0} and {3, 0.8}, time 2.5 gives a fraction of 0.75 and a gain of 0.6.
    return previous.gain + (next->gain - previous.gain) * fraction;
}

std::vector<GainPoint> GainPoint::trimmed(std::span<const GainPoint> envelope, double from, double to)
{
    std::vector<GainPoint> result{{from, gainAt(envelope, from)}};
    // The strict comparisons skip points exactly at `from` and `to`, which the two sampled ends
    // already cover.
    for (const GainPoint& point : envelope)
        if (point.time > from && point.time < to)
            result.push_back(point);
    result.push_back({to, gainAt(envelope, to)});
    return result;
}

std::vector<GainPoint> GainPoint::fadingIn(std::span<const GainPoint> envelope, double at, double length)
{
    const double end = at + length;
    // The ramp's upper end is read from the old curve, so the two join without a jump; whatever
    // the curve did in between is dropped.
    std::vector<GainPoint> result{{at, 0}, {end, gainAt(envelope, end)}};
    for (const GainPoint& point : envelope)
        if (point.time > end)
            result.push_back(point);
    return result;
}

std::vector<GainPoint> GainPoint::fadingOut(std::span<const GainPoint> envelope, double at, double length)
{
    // With `at` 5 and `length` 0.01, the curve is kept up to 4.99 and then falls straight to 0 at
    // 5.
    const double begin = at - length;
    std::vector<GainPoint> result;
    for (const GainPoint& point : envelope)
        if (point.time < begin)
            result.push_back(point);
    result.push_back({begin, gainAt(envelope, begin)});
    result.push_back({at, 0});
    return result;
}

AudioSegment::AudioSegment(Owner owner, QUuid source, double sourceStart, double sourceEnd, double timelineStart,
                           double timelineEnd, double speed, std::vector<GainPoint> envelope)
    : owner(owner)
    , source(source)
    , sourceStart(sourceStart)
    , sourceEnd(sourceEnd)
    , timelineStart(timelineStart)
    , timelineEnd(timelineEnd)
    , speed(speed)
    , envelope(std::move(envelope))
{
}

AudioGaps sameSourceAudioGaps(std::size_t position, std::span<const EditClip> clips)
{
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    const EditClip& clip = clips[position];
    AudioGaps gaps{unbounded, unbounded};
    for (std::size_t j = 0; j < clips.size(); ++j) {
        const EditClip& other = clips[j];
        if (j == position || other.source != clip.source)
            continue;
        const double soundStart = other.inPoint - other.audioLead;
        const double soundEnd = other.outPoint + other.audioTail;
        // A sound counts as after the clip once it ends beyond the out point, even if it starts
        // earlier. For an out point of 10 and a sound from 8 to 12 the gap is -2, which the return
        // turns into 0.
        if (soundStart - clip.outPoint < gaps.after && clip.outPoint < soundEnd)
            gaps.after = soundStart - clip.outPoint;
        if (clip.inPoint - soundEnd < gaps.before && soundStart < clip.inPoint)
            gaps.before = clip.inPoint - soundEnd;
    }
    return {std::max(gaps.before, 0.0), std::max(gaps.after, 0.0)};
}

namespace {

// Timeline seconds. The cuts can leave `end` before `start`; audible() is then false.
struct Window {
    double start = 0;
    double end = 0;
    bool audible() const { return end - start > segmentTolerance; }
};

// Where a clip's sound can be heard: its lead-to-tail stretch cut to the playable source
// range and the timeline.
Window soundWindow(const EditClip& clip, const ClipPlacement& placement, ClosedRange<double> playable,
                   double duration)
{
    // The lead is source time, so at speed 2 a lead of 1 s starts the sound 0.5 s before the
    // picture.
    const double soundStart = placement.start - clip.audioLead / clip.speed;
    const double sourceStart = clip.inPoint - clip.audioLead;
    // The playable limit is carried to the timeline by the same line: sound starting at 4 from
    // source time 10 at speed 2, playable to 16, ends at 7.
    const double end = std::min(soundStart + (playable.upperBound - sourceStart) / clip.speed,
                                std::min(duration, placement.end() + clip.audioTail / clip.speed));
    const double start =
        std::max({soundStart, 0.0, soundStart + (playable.lowerBound - sourceStart) / clip.speed});
    return {start, end};
}

// A clip whose room can't be worked out gives no value, and bridgedClips then leaves that side of
// the cut as it is.
std::optional<LeadAndTail> roomOf(const EditProject& project, const QUuid& clipID, const SourceDurations& durations)
{
    try {
        return audioRoom(project, clipID, durations);
    } catch (const EditError&) {
        return std::nullopt;
    }
}

// One owner's sound before it is cut to what can play: from `a` (source time `s`) to
// `b`, with its envelope.
struct Candidate {
    AudioSegment::Owner owner;
    QUuid source;
    double a = 0;
    // Source time at timeline time t is `s + speed * (t - a)`; segmentOf uses this line in both
    // directions, so `a` and `s` must describe the same instant.
    double s = 0;
    double b = 0;
    double speed = 1;
    std::vector<GainPoint> envelope;
};

std::optional<AudioSegment> segmentOf(Candidate candidate, const SourceAudio& sourceAudio, double duration)
{
    const double startFloor = std::max(candidate.a, 0.0);
    const double limit = std::min(duration, candidate.b);
    double start = 0;
    double end = limit;
    bool startCut = false;
    bool endCut = false;
    const auto playable = sourceAudio.constFind(candidate.source);
    const double lo = playable != sourceAudio.constEnd() ? playable->lowerBound : 0.0;
    // The timeline time at which the source reaches its first playable second. It lies before `a`
    // when the candidate already starts inside the playable range, and then cuts nothing.
    const double t0 = candidate.a + (lo - candidate.s) / candidate.speed;
    start = std::max(startFloor, t0);
    // True only when the source, not the timeline's zero, decides the start, because just that
    // edge needs a fade.
    startCut = startFloor < t0;
    if (playable != sourceAudio.constEnd()) {
        const double t1 = candidate.a + (playable->upperBound - candidate.s) / candidate.speed;
        if (t1 < limit) {
            end = t1;
            endCut = true;
        }
    }
    // Written as a negation so that a NaN length is turned away too.
    if (!(end - start > segmentTolerance))
        return std::nullopt;

    // Where playable sound cuts the curve, a short fade keeps the edge from clicking; the
    // timeline's own edges keep the curve as it is.
    std::vector<GainPoint> envelope = GainPoint::trimmed(candidate.envelope, start, end);
    // At most half the segment, so the two fades can't cross: a segment of 0.012 s gets 0.006 s
    // for each.
    const double edge = std::min((end - start) / 2, AudioSegment::edgeFade);
    if (startCut)
        envelope = GainPoint::fadingIn(envelope, start, edge);
    if (endCut)
        envelope = GainPoint::fadingOut(envelope, end, edge);
    return AudioSegment(candidate.owner, candidate.source, candidate.s + candidate.speed * (start - candidate.a),
                        candidate.s + candidate.speed * (end - candidate.a), start, end, candidate.speed,
                        std::move(envelope));
}

template <typename Item>
Candidate placedItemCandidate(AudioSegment::Owner owner, const Item& item)
{
    const double a = item.start;
    const double b = item.start + (item.outPoint - item.inPoint) / item.speed;
    // An item shorter than twice the overlap fades in and out around its middle, which keeps the
    // envelope's points in ascending time.
    const double fade = std::min((b - a) / 2, bridgeOverlap);
    return {owner,
            item.source,
            a,
            item.inPoint,
            b,
            item.speed,
            {{a, 0}, {a + fade, item.volume}, {b - fade, item.volume}, {b, 0}}};
}

} // namespace

std::vector<EditClip> bridgedClips(const EditProject& project, std::span<const ClipPlacement> placements,
                                   const SourceAudio& sourceAudio, double duration)
{
    std::vector<EditClip> clips;
    clips.reserve(placements.size());
    for (const ClipPlacement& placement : placements)
        clips.push_back(placement.clip);
    if (placements.size() < 2 || sourceAudio.isEmpty())
        return clips;
    SourceDurations durations;
    durations.reserve(sourceAudio.size());
    for (auto it = sourceAudio.constBegin(); it != sourceAudio.constEnd(); ++it)
        durations.insert(it.key(), it->upperBound);

    // Cuts go from left to right, and a lead added at one cut is already in the clip when it
    // becomes `earlier` at the next.
    for (std::size_t i = 1; i < clips.size(); ++i) {
        EditClip& earlier = clips[i - 1];
        EditClip& later = clips[i];
        const ClipPlacement& earlierPlacement = placements[i - 1];
        const ClipPlacement& laterPlacement = placements[i];
        if (!(earlier.volume > 0 && later.volume > 0))
            continue;
        const auto earlierAudio = sourceAudio.constFind(earlier.source);
        const auto laterAudio = sourceAudio.constFind(later.source);
        if (earlierAudio == sourceAudio.constEnd() || laterAudio == sourceAudio.constEnd())
            continue;
        const Window earlierWindow = soundWindow(earlier, earlierPlacement, *earlierAudio, duration);
        const Window laterWindow = soundWindow(later, laterPlacement, *laterAudio, duration);
        if (!earlierWindow.audible() || !laterWindow.audible())
            continue;
        double earlierEnd = earlierWindow.end;
        const double laterStart = laterWindow.start;
        double gap = laterStart - earlierEnd;

        if (gap > audibleGap) {
            if (const auto room = roomOf(project, earlier.id, durations)) {
                // Measured from the picture's end, where a tail begins, then turned into source
                // time. If the picture ends at 5, the later sound starts at 5.3 and speed is 2,
                // the need is 0.62 s.
                const double need = (laterStart + bridgeOverlap - earlierPlacement.end()) * earlier.speed;
                // Keeps the longer tail from running into source sound that another clip plays.
                const double after = sameSourceAudioGaps(i - 1, clips).after;
                // The outer max means a tail the user already has is never shortened.
                earlier.audioTail = std::max(earlier.audioTail, std::min({after, room->tail, need}));
                // The playable range may stop the tail short of the need, so the gap is measured
                // again and the later lead covers only what is left.
                const Window widened = soundWindow(earlier, earlierPlacement, *earlierAudio, duration);
                if (widened.audible()) {
                    earlierEnd = widened.end;
                    gap = laterStart - earlierEnd;
                }
            }
        }
        if (gap > audibleGap) {
            if (const auto room = roomOf(project, later.id, durations)) {
                const double need = (laterPlacement.start - earlierEnd + bridgeOverlap) * later.speed;
                const double before = sameSourceAudioGaps(i, clips).before;
                // The distance to the playable start also limits the lead, as source time before
                // it would add no sound.
                later.audioLead = std::max(
                    later.audioLead, std::min({before, later.inPoint - laterAudio->lowerBound, room->lead, need}));
            }
        }
    }
    return clips;
}

std::vector<AudioSegment> audioSegments(const EditProject& project, const SourceAudio& sourceAudio)
{
    const Timeline laid = timeline(project);
    const double duration = laid.duration;
    const std::vector<EditClip> clips = bridgedClips(project, laid.placements, sourceAudio, duration);
    std::vector<AudioSegment> segments;
    segments.reserve(clips.size() + project.audio.size() + project.videos.size());
    const auto add = [&](Candidate candidate) {
        if (auto segment = segmentOf(std::move(candidate), sourceAudio, duration))
            segments.push_back(std::move(*segment));
    };

    // Placements still hold the unwidened clips, so positions come from `placement` and leads,
    // tails and volume from `clip`.
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const ClipPlacement& placement = laid.placements[i];
        const EditClip& clip = clips[i];
        const double a = placement.start - clip.audioLead / clip.speed;
        const double pictureEnd = placement.end();
        const double b = pictureEnd + clip.audioTail / clip.speed;
        const double v = clip.volume;
        // Half the placement at most, so fade-in and fade-out points stay in order on a very short
        // clip.
        const double fade = std::min(placement.duration / 2, bridgeOverlap);
        // A lead fades in over its whole length and a tail out over its whole length, so
        // the sounds of a J or L cut cross-fade; plain edges get a short fade.
        std::vector<GainPoint> envelope;
        if (clip.audioLead > 0)
            envelope = {{a, 0}, {placement.start, v}};
        else
            envelope = {{placement.start, 0}, {placement.start + fade, v}};
        if (clip.audioTail > 0) {
            envelope.push_back({pictureEnd, v});
            envelope.push_back({b, 0});
        } else {
            envelope.push_back({pictureEnd - fade, v});
            envelope.push_back({pictureEnd, 0});
        }
        // The source start goes back by the full lead, matching `a`, which went back by the lead
        // divided by speed.
        add({AudioSegment::Owner::clip(clip.id), clip.source, a, clip.inPoint - clip.audioLead, b, clip.speed,
             std::move(envelope)});
    }
    for (const EditAudioItem& item : project.audio)
        add(placedItemCandidate(AudioSegment::Owner::audioItem(item.id), item));
    for (const EditVideoLayer& layer : project.videos)
        add(placedItemCandidate(AudioSegment::Owner::videoLayer(layer.id), layer));
    return segments;
}

} // namespace YDVideoEditModel

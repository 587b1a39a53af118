#pragma once
// The audio plan of an edit: every piece of sound that plays, whose it is, which stretch
// of which source it reads, where it lands on the timeline and its volume curve. The
// composition builder lays these on tracks and turns the envelopes into volume ramps.

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include <QHash>
#include <QUuid>

#include "edit-model/YDVideoEditModel/EditClip.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel {

struct EditProject;

// Source id to the closed range of source seconds in which the loaded media can play
// sound. A source missing from it plays from 0 with no upper limit.
using SourceAudio = QHash<QUuid, ClosedRange<double>>;

// One point of a volume envelope. An envelope lists points in ascending time, with the
// gain linear between them.
struct GainPoint {
    double time = 0; // timeline seconds
    double gain = 0; // linear; 0 is silent

    // 0 outside the envelope's first and last point.
    static double gainAt(std::span<const GainPoint> envelope, double time);
    // The envelope from `from` to `to`, with points at both ends.
    static std::vector<GainPoint> trimmed(std::span<const GainPoint> envelope, double from, double to);
    // Silent at `at`, back on the curve `length` later.
    static std::vector<GainPoint> fadingIn(std::span<const GainPoint> envelope, double at, double length);
    // On the curve until `length` before `at`, silent at `at`.
    static std::vector<GainPoint> fadingOut(std::span<const GainPoint> envelope, double at, double length);

    bool operator==(const GainPoint&) const = default;
};

struct AudioSegment {
    // Whose sound a segment is; other parts key per-owner data with it.
    struct Owner {
        enum class Kind { clip, audioItem, videoLayer };
        Kind kind = Kind::clip;
        QUuid id;

        static Owner clip(const QUuid& id) { return {Kind::clip, id}; }
        static Owner audioItem(const QUuid& id) { return {Kind::audioItem, id}; }
        static Owner videoLayer(const QUuid& id) { return {Kind::videoLayer, id}; }

        bool operator==(const Owner&) const = default;
    };

    // The longest fade a segment's edge gets where its sound is cut.
    static constexpr double edgeFade = 0.01;

    Owner owner;
    QUuid source;
    double sourceStart = 0; // source time at timelineStart
    double sourceEnd = 0;   // source time at timelineEnd
    double timelineStart = 0;
    double timelineEnd = 0; // always more than 1e-6 s after timelineStart
    double speed = 1;       // sourceEnd - sourceStart = speed * (timelineEnd - timelineStart)
    std::vector<GainPoint> envelope; // from timelineStart to timelineEnd

    AudioSegment() = default;
    AudioSegment(Owner owner, QUuid source, double sourceStart, double sourceEnd, double timelineStart,
                 double timelineEnd, double speed, std::vector<GainPoint> envelope);

    double gainAt(double time) const { return GainPoint::gainAt(envelope, time); }

    bool operator==(const AudioSegment&) const = default;
};

inline size_t qHash(const AudioSegment::Owner& owner, size_t seed = 0) noexcept
{
    return qHashMulti(seed, static_cast<int>(owner.kind), owner.id);
}

// The sound of the clips (placement order, widened by their leads and tails), then of
// the audio items, then of the video layers, each cut to its source's playable sound
// and to the timeline. Owners with nothing left to play are left out.
std::vector<AudioSegment> audioSegments(const EditProject& project, const SourceAudio& sourceAudio);

// The placements' clips with the sound gaps at cuts bridged: where playable sound cuts a
// window short and two audible clips would leave silence at their cut, the earlier tail,
// or failing that the later lead, is widened within its room until the two sounds
// overlap by 0.01 s. The project itself is not changed.
std::vector<EditClip> bridgedClips(const EditProject& project, std::span<const ClipPlacement> placements,
                                   const SourceAudio& sourceAudio, double duration);

// Source seconds between a clip's picture and the sound of the nearest other clips of its
// source: before its in point and after its out point (0 where they overlap, infinite
// where there is no such clip).
struct AudioGaps {
    double before = 0;
    double after = 0;
    bool operator==(const AudioGaps&) const = default;
};
AudioGaps sameSourceAudioGaps(std::size_t position, std::span<const EditClip> clips);

} // namespace YDVideoEditModel

template <>
struct std::hash<YDVideoEditModel::AudioSegment::Owner> {
    size_t operator()(const YDVideoEditModel::AudioSegment::Owner& owner) const noexcept
    {
        return YDVideoEditModel::qHash(owner);
    }
};

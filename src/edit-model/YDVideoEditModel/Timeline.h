#pragma once
// Where the clips of an edit sit in time. The document stores clips as a plain list;
// the timeline lays them end to end from 0 and names the cuts between them. It is
// derived on demand and never stored, so it can never disagree with the clips.

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include <QHash>
#include <QUuid>

#include "edit-model/YDVideoEditModel/EditClip.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel {

struct EditProject;

// A clip as placed on the timeline (timeline seconds).
struct ClipPlacement {
    int index = 0; // the clip's position in the project's clips
    EditClip clip;
    double start = 0;
    double duration = 0; // (outPoint - inPoint) / speed

    double end() const { return start + duration; }
    // The timeline time at which `sourceTime` of the clip plays.
    double timelineTime(double sourceTime) const { return start + (sourceTime - clip.inPoint) / clip.speed; }
    // The stretch over which `sound`'s clip is heard when its picture sits here: widened
    // by its lead and tail (source seconds, so divided by its speed).
    ClosedRange<double> audioRange(const EditClip& sound) const
    {
        return {start - sound.audioLead / sound.speed, start + duration + sound.audioTail / sound.speed};
    }

    bool operator==(const ClipPlacement&) const = default;
};

// The cut between two adjacent clips, named by their ids so that it survives moves of
// the clips around it. The editor selects cuts by this key.
struct EditCut {
    QUuid earlierClipID;
    QUuid laterClipID;

    bool operator==(const EditCut&) const = default;
};

inline size_t qHash(const EditCut& cut, size_t seed = 0) noexcept
{
    return qHashMulti(seed, cut.earlierClipID, cut.laterClipID);
}

// A cut placed on the timeline.
struct TimelineCut {
    EditCut cut;
    int index = 0;       // the earlier placement's index
    double time = 0;     // where the later clip starts
    double overlap = 0;  // earlier audioTail + later audioLead, source seconds (not divided by speed)

    bool operator==(const TimelineCut&) const = default;
};

struct Timeline {
    std::vector<ClipPlacement> placements; // one per clip, in clip order, end to end from 0
    double duration = 0;

    // The placement playing at `time`: a time on a cut belongs to the later clip, the end
    // of the timeline (and up to 1e-6 s past it) to the last clip, a negative time to none.
    std::optional<ClipPlacement> placementAt(double time) const;
    // The first placement of the clip with `clipID`.
    std::optional<ClipPlacement> placement(const QUuid& clipID) const;
    // The clip index at which clips added at `time` go in: before the clip under the time
    // in its first half, after it from its middle on.
    int insertionIndex(double time) const;
    std::vector<TimelineCut> cuts() const;

    bool operator==(const Timeline&) const = default;
};

// The project's clips laid end to end from 0, exactly as the running sum of their
// durations (nothing clamped or rounded).
Timeline timeline(const EditProject& project);

// Every media source the edit uses, each once, in order of first use by the clips, then
// the audio items, then the video layers.
std::vector<QUuid> sourceIDs(const EditProject& project);

// A snap a moving edge found while a timeline gesture drags or trims.
struct TimelineSnap {
    // In screen points: a new snap is found only this close; a held one stays this close.
    static constexpr double snapDistance = 8;
    static constexpr double holdDistance = 14;

    double target = 0; // the time the edge snaps to
    int edge = 0;      // index of the edge among the moving edges
    double delta = 0;  // the drag offset that puts the edge exactly on the target

    // On-screen point of a time for a given edge.
    using Position = std::function<double(int edge, double time)>;

    // The nearest edge-target pair within `snapDistance` (the earliest pair on equal
    // distances), unless the snap held so far is still within `holdDistance` and no
    // farther than that pair. `edges` are the edges' times before the move and `offset`
    // the raw drag offset; distances are measured in points through `position`.
    static std::optional<TimelineSnap> find(const std::vector<double>& edges, const std::vector<double>& targets,
                                            const std::optional<TimelineSnap>& held, double offset,
                                            const Position& position);

    bool operator==(const TimelineSnap&) const = default;
};

} // namespace YDVideoEditModel

template <>
struct std::hash<YDVideoEditModel::EditCut> {
    size_t operator()(const YDVideoEditModel::EditCut& cut) const noexcept { return YDVideoEditModel::qHash(cut); }
};

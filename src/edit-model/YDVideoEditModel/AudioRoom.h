#pragma once
// How far a clip's sound may reach past its picture (J and L cuts), and the edits of
// the overlap at a cut. The room stops where the source ends, where another clip of the
// same source shows footage, and where a word the clip cut away would leak back in.
// Every edit returns a changed copy or throws EditError before changing anything.

#include <QHash>
#include <QUuid>

#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"

namespace YDVideoEditModel {

struct EditProject;

// Source id to the source's length in seconds; a missing source has no known end.
using SourceDurations = QHash<QUuid, double>;

// The most overlap one cut takes, earlier tail and later lead together (source seconds).
inline constexpr double maxCutOverlap = 4;

// Source seconds before a clip's picture (lead) and after it (tail).
struct LeadAndTail {
    double lead = 0;
    double tail = 0;
    bool operator==(const LeadAndTail&) const = default;
};

// The two sides of a cut: the earlier clip's tail and the later clip's lead.
struct TailAndLead {
    double tail = 0;
    double lead = 0;
    bool operator==(const TailAndLead&) const = default;
};

// Positions of a cut's clips in the project's clips; later = earlier + 1.
struct CutClipIndices {
    int earlier = 0;
    int later = 0;
    bool operator==(const CutClipIndices&) const = default;
};

// The room of the clip with `clipID`: each side 0 ... 2 source seconds. Throws
// EditError::unknownItem(clipID) when no clip has that id.
LeadAndTail audioRoom(const EditProject& project, const QUuid& clipID, const SourceDurations& durations);

// Throws unknownItem(earlier id) when the earlier clip is missing, and unknownItem(later
// id) when the later clip is missing or not right after the earlier one.
CutClipIndices cutClipIndices(const EditProject& project, const EditCut& cut);

// The earlier clip's tail room and the later clip's lead room.
TailAndLead cutAudioRoom(const EditProject& project, const EditCut& cut, const SourceDurations& durations);

// The earlier clip's audioTail and the later clip's audioLead.
TailAndLead cutOverlap(const EditProject& project, const EditCut& cut);

// Sets the cut's tail and lead, each held to 0 ... its room.
EditProject setCutOverlap(const EditProject& project, const EditCut& cut, const SourceDurations& durations,
                          double tail, double lead);

// Splits `total` (held to 0 ... maxCutOverlap) evenly between tail and lead; a side short
// of room leaves the rest to the other side, up to that side's room.
EditProject setCutOverlapTotal(const EditProject& project, const EditCut& cut, const SourceDurations& durations,
                               double total);

// Sets every cut of the timeline as setCutOverlap does; never throws.
EditProject setAllCutOverlaps(const EditProject& project, const SourceDurations& durations, double tail,
                              double lead);

// `edited` with the leads and tails pulled back whose room among the other clips of
// their source an edit shrank (measured against `previous`); a clip new to the edit is
// held to its room. Leads and tails never grow here. Never throws.
EditProject clampingAudioRoom(const EditProject& edited, const EditProject& previous);

} // namespace YDVideoEditModel

#pragma once
// Cutting script lines out of an edit and putting them back. Whether a line is kept
// follows from the clips alone (a line plays while one of its words plays), so these
// edits change only the clip list; lines, transcripts and overlays stay as they are.
// Every edit returns a changed copy or throws EditError; the project passed in is never
// changed.

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <QHash>
#include <QUuid>

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/edits/ScriptRows.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel {

// Makes the id of each new item, called once per item in the order they are made.
using MakeID = std::function<QUuid()>;

// Source seconds, lower bound at most the upper bound.
using SourceRange = ClosedRange<double>;

// Per source, the ranges that clips already show.
using UsedFootage = QHash<QUuid, std::vector<SourceRange>>;

// The shortest piece of footage an edit keeps (the document's 0.05 s minimum).
inline constexpr double minimumPieceLength = 0.049999;

UsedFootage usedFootage(const EditProject& project);

// From the earlier of the line's start and its pieces' in points to the later of its
// end and its pieces' out points.
SourceRange footageSpan(const ProjectLine& line);

// What is left of `range` once every cut is taken away, in order. Ranges that only
// touch do not overlap.
std::vector<SourceRange> subtractRanges(const SourceRange& range, std::span<const SourceRange> cuts);

// The line's pieces that no clip shows yet (at least minimumPieceLength long), each
// marked used at once so that no later piece or line gets the same footage again.
std::vector<SourceRange> unshownPieces(const ProjectLine& line, UsedFootage& used);

// The clip index where a removed line's footage goes back: after the clips of the
// nearest earlier line that plays, else at the first clip of the nearest later one,
// else at the end.
int restoreSlot(int readingIndex, const std::vector<LineReading>& readings, int clipCount);

// The clip whose settings new clips at `slot` take: the one before the slot, the first
// clip for slot 0, none without clips.
std::optional<EditClip> neighbourClip(const EditProject& project, int slot);

struct LinesCut {
    EditProject project;
    int slot = 0; // where the first cut happened
};

// Takes the lines' footage out of every clip of their sources; remainders too short or
// without a word go with it. None when no clip overlaps the footage. Throws
// limitReached(clip) when the splits would make more than 500 clips.
std::optional<LinesCut> cuttingLines(const EditProject& project, std::span<const ProjectLine> lines,
                                     const MakeID& makeID);

// New clips for the lines' footage that no clip shows, inserted before the clip at
// `slot` with the neighbour's speed, volume, fit and clean-up. None when nothing is left
// to add. Throws limitReached(clip) past 500 clips.
std::optional<EditProject> restoringLines(const EditProject& project, std::span<const ProjectLine> lines, int slot,
                                          const std::optional<EditClip>& neighbour, const MakeID& makeID);

// Cuts a playing line (the same project when it does not play). Throws unknownItem for
// an id that names no line.
EditProject cutLine(const EditProject& project, const QUuid& lineID, const MakeID& makeID);

// Restores a removed line where the script puts it (the same project when it plays,
// has no words or is a spoken overlay cue). Throws unknownItem for an unknown id.
EditProject restoreLine(const EditProject& project, const QUuid& lineID, const MakeID& makeID);

// Puts another take of the opening line in its place. Throws unknownItem with the take
// id when there is no opening line, the id is not one of its unused takes, or nothing
// can be cut or restored.
EditProject swappingHook(const EditProject& project, const QUuid& takeID, const MakeID& makeID);

} // namespace YDVideoEditModel

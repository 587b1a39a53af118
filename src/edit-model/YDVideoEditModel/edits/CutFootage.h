#pragma once
// The footage of removed script lines that no clip shows: what show-cuts mode lays
// between the clips and what the cut piece panel can bring back. Each restorable item
// is what restoring its line alone would put back: the same pieces, slot and speed.

#include <vector>

#include <QUuid>

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/edits/LineCuts.h"
#include "edit-model/YDVideoEditModel/edits/ScriptRows.h"

namespace YDVideoEditModel {

struct CutFootage {
    ProjectLine line;
    ScriptRow::Removal removal;
    int slot = 0;                    // the clip index the footage would go back at
    std::vector<SourceRange> pieces; // never empty, each at least minimumPieceLength
    double speed = 1;                // of the neighbour clip of the slot

    const QUuid& id() const { return line.id; }
    // Timeline seconds the footage plays for at its speed.
    double duration() const;
    // A spoken overlay cue is listed but never put back.
    bool isRestorable() const { return line.cut != LineCutReason::spokenOverlay; }

    bool operator==(const CutFootage&) const = default;
};

// Every removed line with words and footage outside the clips, by slot, then in script
// order. Lines are measured against the clips only, not against each other.
std::vector<CutFootage> cutFootage(const EditProject& project);

} // namespace YDVideoEditModel

#pragma once
// Punch-in zoom: with a punch-in set, the clips cut from one take alternate between the
// plain frame and the punch-in zoom wherever the take was cut and the talking goes on.
// The script edits derive the zooms again after every change of the clip list.
//
// The rule reads each clip and what it left of the clip before, left to right, so after
// an edit that changed a few clips of a list whose zooms already follow the rule, only
// the changed clips and the ones after them that the change reaches need deriving:
//
//     EditProject cut = ...;  // `project` with clips [4, 6) made anew
//     return applyingPunchIn(cut, project, std::array{ClipRange{4, 2}});

#include <cstddef>
#include <span>

#include "edit-model/YDVideoEditModel/EditProject.h"

namespace YDVideoEditModel {

// Two clips of one source meeting within this many source seconds are one stretch.
inline constexpr double punchInContinuity = 0.001;

// The project with every clip's zoom derived from the punch-in; unchanged without one.
// Clips with keyframes or a zoom of the person's own keep it, and the alternation
// starts over after them.
EditProject applyingPunchIn(const EditProject& project);

// Clips [first, first + count) of an edited list; count 0 marks where clips were removed.
struct ClipRange {
    std::size_t first = 0;
    std::size_t count = 0;
};

// applyingPunchIn(project), for a project whose clips are `before`'s but for the
// `changed` ranges (ascending, apart), with the same punch-in and transcripts. When
// `before` is known to follow the rule (it is a result of these functions on this
// thread, kept for the last few edits), only the changed clips and those after them
// whose zoom the change reaches are derived; otherwise every clip is.
EditProject applyingPunchIn(EditProject project, const EditProject& before, std::span<const ClipRange> changed);

} // namespace YDVideoEditModel

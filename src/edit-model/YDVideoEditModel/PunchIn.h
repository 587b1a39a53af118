#pragma once
// Punch-in zoom: with a punch-in set, the clips cut from one take alternate between the
// plain frame and the punch-in zoom wherever the take was cut and the talking goes on.
// The script edits derive the zooms again after every change of the clip list.

#include "edit-model/YDVideoEditModel/EditProject.h"

namespace YDVideoEditModel {

// Two clips of one source meeting within this many source seconds are one stretch.
inline constexpr double punchInContinuity = 0.001;

// The project with every clip's zoom derived from the punch-in; unchanged without one.
// Clips with keyframes or a zoom of the person's own keep it, and the alternation
// starts over after them.
EditProject applyingPunchIn(const EditProject& project);

} // namespace YDVideoEditModel

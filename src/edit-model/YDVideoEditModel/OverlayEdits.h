#pragma once
// The editor's edits of text and image overlays: adding, moving, resizing, retiming,
// changing through a function, splitting, and finding a free place for a new one. Every
// edit returns a changed copy of the project or throws EditError; the project passed in
// is never changed. An overlay's keyframe times count from its start, so the edits that
// change its length cut or shift the keyframes to keep the motion where it was.

#include <cmath>
#include <functional>

#include <QUuid>

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/Overlays.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"
#include "edit-model/YDVideoEditModel/values/VideoEditorFeatures.h"

namespace YDVideoEditModel {

// Where a new overlay goes: its time span and its place in the frame.
struct OverlaySlot {
    double start = 0;
    double end = 0;
    double x = 0;
    double y = 0;
    double width = 0;

    bool operator==(const OverlaySlot&) const = default;
};

// Appended sanitized; throws limitReached(text / image) when the list is full. The text
// may be empty and the id is not checked.
EditProject addingText(const EditProject& project, const EditText& text);
EditProject addingImage(const EditProject& project, const EditImage& image);

// The updates find the first overlay of their kind with the id (else unknownItem), change
// a copy, sanitize it, and carry untouched keyframes along with the moved base pose. The
// text ones throw emptyText when the text was emptied.
EditProject moveText(const EditProject& project, const QUuid& id, double x, double y);
EditProject setTextSize(const EditProject& project, const QUuid& id, double size);
EditProject retimeText(const EditProject& project, const QUuid& id, double start, double end);
EditProject updateText(const EditProject& project, const QUuid& id, const std::function<void(EditText&)>& change);
EditProject moveImage(const EditProject& project, const QUuid& id, double x, double y);
EditProject setImageWidth(const EditProject& project, const QUuid& id, double width);
EditProject retimeImage(const EditProject& project, const QUuid& id, double start, double end);
EditProject updateImage(const EditProject& project, const QUuid& id, const std::function<void(EditImage&)>& change);

// The text operation when a text has the id, else the image one.
EditProject moveOverlay(const EditProject& project, const QUuid& id, double x, double y);
EditProject resizeOverlay(const EditProject& project, const QUuid& id, double value);
// The span is first pulled to start at 0 or later and to last at least 0.1 s.
EditProject retimeOverlay(const EditProject& project, const QUuid& id, double start, double end);

// Cuts the overlay in two at `time` on the timeline the editor shows (as stored, or with
// J/L cuts folded when they are off or not offered); the second piece takes `newID` and
// follows the first in its list. A folded time with no stored time of its own (in sound
// the fold adds to a clip) throws splitInsideCut.
EditProject splitOverlay(const EditProject& project, const QUuid& id, const QUuid& newID, double time,
                         VideoEditorFeatures features);
// Throws as splitOverlay would on this project's own timeline; splitInsideCut aside.
void checkOverlaySplit(const EditProject& project, const QUuid& id, double time);
// The split at a stored time, without the checks; throws only unknownItem.
EditProject splittingOverlay(const EditProject& project, const QUuid& id, const QUuid& newID, double time);

// The height at which a new overlay centred at `x` over start ... end covers no other
// overlay: preferredY, or the first of the steps below it that is free; preferredY when
// none is.
double overlaySlot(const EditProject& project, double x, double preferredY, double start, double end);
// A default 3 s overlay at `time`, starting no later than 0.5 s before the edit's end.
OverlaySlot newOverlaySlot(const EditProject& project, double time);

// The overlay on start ... end. The keyframes stay when the length does not change
// (their times count from the start); otherwise each keeps its timeline place and the
// list is cut to the new span.
template <typename Overlay>
Overlay retimedOverlay(const Overlay& overlay, double start, double end)
{
    const double oldStart = overlay.start;
    const double oldLength = overlay.end - overlay.start;
    Overlay result = overlay;
    result.start = start;
    result.end = end;
    if (std::abs((end - start) - oldLength) <= EditLimits::timeTolerance)
        return result;
    return result.shiftingKeyframes(oldStart - start).keepingKeyframes(0, end - start);
}

} // namespace YDVideoEditModel

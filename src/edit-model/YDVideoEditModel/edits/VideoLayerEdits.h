#pragma once
// The editor's edits of video layers (footage shown over the main clips): adding,
// duplicating, splitting, moving, trimming and retiming them, and their frame, crop,
// volume, opacity, full-frame and background settings. Every edit returns a changed copy
// of the project or throws EditError; the project passed in is never changed. Out of
// range values are clamped, never refused.

#include <optional>
#include <vector>

#include <QUuid>

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/Overlays.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"
#include "edit-model/YDVideoEditModel/values/VideoEditorFeatures.h"

namespace YDVideoEditModel {

// The first layer with the id.
std::optional<EditVideoLayer> videoLayer(const EditProject& project, const QUuid& id);
// The layers playing at timeline `time`, in document order.
std::vector<EditVideoLayer> videoLayersAt(const EditProject& project, double time);

// A new layer of `source` at `at` (kept inside the edit), from the source's start for as
// much of it as fits before the edit's end; full frame, or a small picture in the upper
// right. It goes on top of the overlays it overlaps. Throws limitReached(video) with 20
// layers or when the tracks would run past their limit, noClipAtTime when the edit is
// shorter than 0.05 s and sourceHasNoDuration when the source is.
EditProject addVideoLayer(const EditProject& project, const QUuid& source, const QUuid& id, bool fillsFrame,
                          bool withSound, double sourceDuration, double at);
// A copy right after the layer, on top of what it overlaps.
EditProject duplicateVideoLayer(const EditProject& project, const QUuid& id, const QUuid& newID);

// Cuts the layer in two at `at` on the timeline the editor shows (as stored, or with J/L
// cuts folded when they are off or not offered); the second piece takes `newID`, follows
// the first and keeps every other property. Tracks stay as they are. Throws unknownItem,
// limitReached(video) with 20 layers, noOverlayAtTime and overlaySplitTooCloseToEdge.
EditProject splitVideoLayer(const EditProject& project, const QUuid& id, double at, const QUuid& newID,
                            VideoEditorFeatures features);

// Moves keep the layer inside the edit; trims keep at least 0.05 source seconds and stay
// inside the source; a faster speed never lets the layer run past the edit's end.
EditProject moveVideoLayer(const EditProject& project, const QUuid& id, double to);
EditProject trimVideoLayerStart(const EditProject& project, const QUuid& id, double to);
// `sourceDuration`: the source's length; none when it is not known.
EditProject trimVideoLayerEnd(const EditProject& project, const QUuid& id, double to,
                              std::optional<double> sourceDuration);
EditProject setVideoLayerSpeed(const EditProject& project, const QUuid& id, double speed);

EditProject setVideoLayerFrame(const EditProject& project, const QUuid& id, double x, double y, double width);
// Stored as given: the crop view keeps its sides in range.
EditProject setVideoLayerCrop(const EditProject& project, const QUuid& id, const VideoCrop& crop);
EditProject setVideoLayerVolume(const EditProject& project, const QUuid& id, double volume);
EditProject setVideoLayerOpacity(const EditProject& project, const QUuid& id, double opacity);
// Turning it on centres the picture at full width; turning it off keeps that frame.
EditProject setVideoLayerFillsFrame(const EditProject& project, const QUuid& id, bool fills);
EditProject setVideoLayerRemovesBackground(const EditProject& project, const QUuid& id, bool removes);

} // namespace YDVideoEditModel

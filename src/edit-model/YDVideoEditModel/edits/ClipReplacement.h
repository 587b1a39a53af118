#pragma once
// Replacing a clip's footage with a stretch of another source, the timing edits of audio
// items, and adding and dropping transcripts. Every edit returns a changed copy of the
// project (or a value computed from it) or throws EditError; the project passed in is
// never changed.
//
// The editor shows an edit as stored when its J/L cuts are on and offered, else with
// them folded into the clips; clip lengths and the replacement follow what it shows,
// since that is the footage the user sees and picks.

#include <optional>
#include <vector>

#include <QSet>
#include <QUuid>

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/EditorSource.h"
#include "edit-model/YDVideoEditModel/edits/LineCuts.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"
#include "edit-model/YDVideoEditModel/values/VideoEditorFeatures.h"

namespace YDVideoEditModel {

// The source seconds the clip's sound uses, lead and tail included (the footage its
// folded picture shows).
ClosedRange<double> soundRange(const EditClip& clip);

// The clip's length in timeline seconds as the editor shows it. Throws unknownItem.
double clipDuration(const EditProject& project, const QUuid& id, VideoEditorFeatures features);

// Whether the muted clip's sound lives on in an audio item that plays over its middle,
// so that replacing its picture leaves the sound alone. Needs the extract-audio tool.
bool clipSoundStays(const EditProject& project, const QUuid& id, VideoEditorFeatures features);
// Whether the clip is muted and an audio item of its source plays some of its sound.
bool clipSoundWasExtracted(const EditProject& project, const EditClip& clip);
// The audio items with clip `index`'s footage cut out of its time (the shown time when
// `folded`). Throws limitReached(audioItem) past 50 items.
SharedList<EditAudioItem> audioCutAroundClip(const EditProject& project, int index, bool folded,
                                             const MakeID& makeID);

// The clip replaced by `source` from source second `start`, as long as the clip shows
// (less at most a frame at 30 fps). Folded, the new clip takes the old one's J/L shape;
// as stored, the neighbours' overlaps into it are dropped unless `keptNeighbours` names
// them. Unless its sound stays, the clip's footage is cut out of the audio items of its
// source. Throws unknownItem, sourceTooShort and limitReached(audioItem).
EditProject replacingClip(const EditProject& project, const QUuid& id, const EditorSource& source, const QUuid& newID,
                          VideoEditorFeatures features, const QSet<QUuid>& keptNeighbours, const MakeID& makeID,
                          double start);

// Throws unknownItem; a negative start becomes 0.
EditProject setAudioItemStart(const EditProject& project, const QUuid& id, double start);
// Trims the item to newIn ... newOut (source seconds) without running into another item
// of its source, past the source's end (when `sourceDuration` is known) or before the
// timeline's start, keeping at least 0.05 s. The edge the gesture did not move is passed
// as stored. Throws unknownItem.
EditProject trimAudioItem(const EditProject& project, const QUuid& id, std::optional<double> sourceDuration,
                          double newIn, double newOut);

// Stores a transcript that arrived for a source the edit uses and has none for yet.
EditProject addingTranscript(const EditProject& project, const SharedList<EditWord>& words, const QUuid& source);
// Drops the transcripts of sources that no clip, audio item, video layer or script line
// uses any more.
EditProject droppingStaleTranscripts(const EditProject& project);

} // namespace YDVideoEditModel

#pragma once
// TimelineEdits: the one-shot edits of the toolbar, the timeline's clip actions, its add
// button and the clip-audio panel: delete, split a clip or an overlay at the playhead,
// extract a clip's sound, mute, add clips picked by the host, duplicate and move a clip.
// The document change is always one model step that the host applies as one undo step
// (it reports a step's refusal itself); this class decides whether to try at all, which
// fresh ids the step takes, and what follows a change: a haptic, the new selection, a
// toast or a spoken announcement. A step that changes nothing gives no feedback.
//
// Main thread only. Every edit does nothing once the host is gone. addClips returns at
// once: the host's pick is awaited on a main-thread task that holds this object weakly.
//
//     auto edits = std::make_shared<TimelineEdits>(context);
//     edits->host = screen;                 // weak
//     edits->splitClip(clipID);             // refused with a toast off the playhead

#include "YDVideoEditor/host/EditorIcon.h"
#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/timeline-gestures/EditorTools.h"
#include "YDVideoEditorCore/host/VideoHaptics.h"
#include "platform/runtime/Task.h"

#include <QSet>
#include <QUuid>
#include <memory>

namespace YDVideoEditor {

// What the edits need of the editor screen.
class TimelineEditsHost {
public:
    virtual ~TimelineEditsHost() = default;
    // Runs `step` as one undoable change on the shown project, or on the stored one when
    // `onStored`; shows a refusal itself; true when the project changed.
    virtual bool applyChange(const EditorStore::Step& step, bool onStored) = 0;
    // Stops playback and moves playback and the timeline's playhead to `time`.
    virtual void seek(double time) = 0;
    // Closes the panel that shows, so no panel keeps an item an edit removes.
    virtual void closeActivePanel() = 0;
};

class TimelineEdits : public std::enable_shared_from_this<TimelineEdits> {
public:
    explicit TimelineEdits(EditorContext context);
    ~TimelineEdits();

    std::weak_ptr<TimelineEditsHost> host;

    // Removes the items; seeks to the earliest removed clip when the playhead stood at or
    // after it; announces how many items were removed.
    void deleteItems(const QSet<QUuid>& ids);
    // Splits the clip under the playhead; refused when another clip (or none) is there.
    void splitClip(const QUuid& clip);
    // Splits a text or image at the playhead and selects the second piece.
    void splitOverlay(const QUuid& item);
    // Moves the clip's sound to a new audio item and selects it; refused without sound.
    void extractAudio(const QUuid& clip);
    // True unless the clip is silent (volume 0) or its loaded source has no sound; a
    // missing clip or a source not loaded yet counts as having sound.
    bool clipHasSound(const QUuid& clip) const;
    void mute(const QSet<QUuid>& ids);
    // Asks the host for clips and inserts them at `place` (the playhead read now).
    void addClips(AddClipsPlace place);
    void duplicateClip(const QUuid& clip);
    // Moves the clip one place earlier (−1) or later (+1).
    void moveClip(const QUuid& clip, int step);

    // The duplicate step, shared with the toolbar's duplicate tool.
    static EditorStore::Step duplicateClipChange(const QUuid& clip, const QUuid& copy);

private:
    runtime::Task<void> insertPicked(AddClipsPlace place, double time);
    double playheadTime() const;
    void play(YDVideoEditorCore::VideoFeel feel) const;
    void toast(const QString& text, EditorIcon icon, const QString& symbol) const;

    EditorContext context_;
};

} // namespace YDVideoEditor

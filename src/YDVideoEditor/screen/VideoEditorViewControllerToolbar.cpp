// The editor screen's toolbar: the bridge's answers for the toolbar's tools, each reaching
// the part that does the work.

#include "YDVideoEditor/screen/VideoEditorViewController.h"

#include "YDVideoEditor/screen/VideoEditorBridge.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "YDVideoEditor/preview-gestures/CaptionEditing.h"
#include "YDVideoEditor/timeline-gestures/EditorTools.h"
#include "YDVideoEditor/timeline-gestures/TimelineEdits.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"
#include "YDVideoEditor/panels/ClipLevel.h"
#include "YDVideoEditor/panels/FramingController.h"
#include "YDVideoEditor/panels/KeyframeController.h"
#include "YDVideoEditor/panels/LevelController.h"
#include "YDVideoEditor/features/ReplaceController.h"
#include "YDVideoEditor/script-panels/ScriptController.h"

namespace YDVideoEditor {

// The bridge: the toolbar's tools. Parts this screen does not make yet offer nothing.
std::optional<EditorStrip> VideoEditorViewController::Bridge::progressStrip(const QUuid& item)
{
    // The test is written out because a missing part must give an empty optional, which means
    // there is no strip to show.
    return screen && screen->backgroundRemoval_ ? screen->backgroundRemoval_->strip(item) : std::nullopt;
}

void VideoEditorViewController::Bridge::setBackgroundRemoved(bool remove, const QSet<QUuid>& ids)
{
    // The wanted state is passed on for the whole set in one call, so several selected items are
    // handled together.
    if (screen && screen->backgroundRemoval_)
        screen->backgroundRemoval_->apply(remove, ids);
}

std::optional<EditorTool> VideoEditorViewController::Bridge::keyframeTool(const YDVideoEditModel::KeyframeTarget& target)
{
    // No keyframe controller means no tool: the empty optional lets the toolbar leave the entry
    // out.
    return screen && screen->keyframes_ ? screen->keyframes_->toolItem(target) : std::nullopt;
}

std::vector<EditorTool> VideoEditorViewController::Bridge::captionTools(int line, const QString& editTitle)
{
    // An empty list is the answer both without a screen and without captions, so the toolbar can
    // loop over it without a test.
    return screen && screen->captions_ ? screen->captions_->captionTools(line, editTitle)
                                       : std::vector<EditorTool>{};
}

// The toolbar's captions tool: the panel is not about one selected caption.
void VideoEditorViewController::Bridge::openCaptionsPanel()
{
    if (!screen || !screen->captions_)
        return;
    // The flag is set before the panel opens. Otherwise a true left by an earlier opening from a
    // caption would still hold for this one.
    screen->captions_->opensFromCaption = false;
    screen->captions_->openCaptionsPanel();
}

bool VideoEditorViewController::Bridge::hasScript() const
{
    // False covers a missing script and a missing script part alike.
    return screen && screen->script_ && screen->script_->hasScript();
}

void VideoEditorViewController::Bridge::showScriptPanel()
{
    if (screen && screen->script_)
        screen->script_->open();
}

void VideoEditorViewController::Bridge::replaceClip(const QUuid& clip)
{
    if (screen && screen->replace_)
        screen->replace_->replaceClip(clip);
}

// The methods below reach the edits through this one getter, so the screen test lives here and
// they test only the pointer. edits_ keeps ownership; the pointer is not for storing.
TimelineEdits* VideoEditorViewController::Bridge::edits() const { return screen ? screen->edits_.get() : nullptr; }

bool VideoEditorViewController::Bridge::clipHasSound(const QUuid& clip) const
{
    // Without edits the clip counts as having no sound, so tools that depend on sound are not
    // offered by mistake.
    return edits() && edits()->clipHasSound(clip);
}

void VideoEditorViewController::Bridge::addClips(AddClipsPlace place)
{
    // Only the place is passed; which clips are added is settled inside the edits part.
    if (edits())
        edits()->addClips(place);
}

void VideoEditorViewController::Bridge::splitClip(const QUuid& clip)
{
    if (edits())
        edits()->splitClip(clip);
}

void VideoEditorViewController::Bridge::deleteItems(const QSet<QUuid>& ids)
{
    // The set goes over in one call and not item by item, which leaves the edits part free to
    // treat it as one deletion.
    if (edits())
        edits()->deleteItems(ids);
}

void VideoEditorViewController::Bridge::extractAudio(const QUuid& clip)
{
    if (edits())
        edits()->extractAudio(clip);
}

void VideoEditorViewController::Bridge::splitOverlay(const QUuid& item)
{
    // Overlays have their own split, apart from splitClip, so the caller must know which kind of
    // item it holds.
    if (edits())
        edits()->splitOverlay(item);
}

void VideoEditorViewController::Bridge::mute(const QSet<QUuid>& clips)
{
    if (edits())
        edits()->mute(clips);
}

// This tells only whether the screen is there. It doesn't look at edits_, so a caller that needs
// the edits must still test edits().
bool VideoEditorViewController::Bridge::hasEditsHost() const { return screen; }

bool VideoEditorViewController::Bridge::hasClipAudioHost() const { return screen; }

void VideoEditorViewController::Bridge::showCleanAudio(const QSet<QUuid>& clips)
{
    // The controller shown here is the one that tearDown stops when the editor closes.
    if (screen && screen->audioCleaning_)
        screen->audioCleaning_->show(clips);
}

void VideoEditorViewController::Bridge::showLevels(LevelKind kind, const QSet<QUuid>& items)
{
    // Speed maps to speed and any other kind falls to volume, so a new LevelKind would open the
    // volume panel until it gets a case of its own.
    if (screen && screen->levels_)
        screen->levels_->showPanel(kind == LevelKind::speed ? ClipLevel::speed : ClipLevel::volume, items);
}

void VideoEditorViewController::Bridge::showClipAudio(const QUuid& clip)
{
    if (screen && screen->clipAudio_)
        screen->clipAudio_->showClipAudio(clip);
}

void VideoEditorViewController::Bridge::showOverlap(const YDVideoEditModel::EditCut& cut)
{
    // An overlap belongs to a cut between clips, not to a clip, so the cut itself is the key here.
    // The clip audio part serves both.
    if (screen && screen->clipAudio_)
        screen->clipAudio_->showOverlap(cut);
}

void VideoEditorViewController::Bridge::applyOverlapToAll(const YDVideoEditModel::EditCut& cut)
{
    // The cut given is the model: its overlap is what the clip audio part applies to the other
    // cuts.
    if (screen && screen->clipAudio_)
        screen->clipAudio_->applyToAllCuts(cut);
}

void VideoEditorViewController::Bridge::showFormat()
{
    // Format takes no clip because it concerns the whole picture; showFit below asks the same part
    // about a single clip.
    if (screen && screen->framing_)
        screen->framing_->showFormat();
}

void VideoEditorViewController::Bridge::showFit(const QUuid& clip)
{
    if (screen && screen->framing_)
        screen->framing_->showFit(clip);
}

void VideoEditorViewController::Bridge::showLayer(const QUuid& item)
{
    // This only opens the panel. A direct move of a layer goes through applyLayerAction.
    if (screen && screen->layers_)
        screen->layers_->showPanel(item);
}

} // namespace YDVideoEditor

// The editor screen's preview: the bridge's answers for the sheet host's surroundings, the
// preview's gestures and the caption controller.

#include "YDVideoEditor/screen/VideoEditorViewController.h"

#include "YDVideoEditor/screen/VideoEditorBridge.h"
#include "YDVideoEditor/script-panels/TakesController.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "YDVideoEditor/preview-gestures/CaptionEditing.h"
#include "YDVideoEditor/preview-gestures/PreviewGestures.h"
#include "YDVideoEditor/timeline/TimelineMedia.h"
#include "YDVideoEditor/screen/EditorCommands.h"
#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"
#include "platform/runtime/ThreadSafety.h"
#include "YDVideoEditor/script-panels/ScriptController.h"

namespace YDVideoEditor {

using YDVideoEditModel::EditError;
using YDVideoEditModel::EditProject;

// The bridge: the sheet host's surroundings.
bool VideoEditorViewController::Bridge::isInlineCaptionEditing() const
{
    // Without a screen or a caption controller the answer is false, so the caller needs no test
    // for either.
    return screen && screen->captions_ && screen->captions_->inlineEdit().has_value();
}

void VideoEditorViewController::Bridge::setTimelineVisibleHeight(std::optional<double>) {}

void VideoEditorViewController::Bridge::sheetLayoutChanged() {}

void VideoEditorViewController::Bridge::refreshSelectionBar()
{
    // The screen and the part are both tested on each call, because the part may not have been
    // made; without it the request is dropped silently.
    if (screen && screen->previewGestures_)
        screen->previewGestures_->refreshSelectionBar();
}

void VideoEditorViewController::Bridge::refreshCaptionHint(double time)
{
    if (screen && screen->previewGestures_)
        screen->previewGestures_->refreshCaptionHint(time);
}

void VideoEditorViewController::Bridge::previewCovered(bool covered)
{
    if (screen)
        screen->optionalFeatures_.panelsChanged(covered);
}

void VideoEditorViewController::Bridge::scheduleHudHide()
{
    // Three links can be missing here: the screen, its context and the context's preview. They are
    // tested from left to right, so none is read through a null.
    if (screen && screen->context_ && screen->context_->preview)
        screen->context_->preview->scheduleHudHide();
}

// The bridge: the preview's gestures and the caption controller.
void VideoEditorViewController::Bridge::rebuildOverlays()
{
    if (screen && screen->pipeline_)
        screen->pipeline_->rebuildOverlays();
}

void VideoEditorViewController::Bridge::replaceOverlayLayer(const QUuid& id, const EditProject& project)
{
    if (screen && screen->pipeline_)
        screen->pipeline_->replaceOverlayLayer(id, project);
}

void VideoEditorViewController::Bridge::reportRefusal(const YDVideoEditModel::EditError& error)
{
    // The typed error is wrapped in an exception pointer because showRefusal takes one. Caught
    // exceptions and refusals built by hand thus reach the user by the same way.
    if (screen)
        screen->showRefusal(std::make_exception_ptr(error));
}

// The pointer is lent: sheets_ keeps ownership. The caller must expect null when there is no
// screen.
EditorSheetHost* VideoEditorViewController::Bridge::sheets() { return screen ? screen->sheets_.get() : nullptr; }

bool VideoEditorViewController::Bridge::applyChange(const EditorStore::Step& step, bool toStored)
{
    // False also stands for a missing screen, so a caller can't take it as proof that the step
    // itself was refused.
    return screen && screen->applyChange(step, toStored);
}

bool VideoEditorViewController::Bridge::applyChange(const EditorStore::Step& step)
{
    // The short form is the long one with toStored set to false.
    return screen && screen->applyChange(step, false);
}

bool VideoEditorViewController::Bridge::saveCaptionLook(const YDVideoEditModel::CaptionLook& look, const QString& name)
{
    // The delegate is held weakly by the screen; the locked pointer keeps it alive until the call
    // below has returned.
    std::shared_ptr<VideoEditorDelegate> delegate = screen ? screen->delegate.lock() : nullptr;
    if (!delegate)
        return false;
    delegate->videoEditorSaveLook(*screen, look, name);
    // True means that the look was handed to the delegate. It says nothing about how the delegate
    // dealt with it.
    return true;
}

bool VideoEditorViewController::Bridge::makeDefaultCaptionLook(const YDVideoEditModel::CaptionLook& look)
{
    std::shared_ptr<VideoEditorDelegate> delegate = screen ? screen->delegate.lock() : nullptr;
    if (!delegate)
        return false;
    // This follows saveCaptionLook: false when nobody is there to take the look, true once it is
    // passed on.
    delegate->videoEditorMakeLookDefault(*screen, look);
    return true;
}

PreviewGestures* VideoEditorViewController::Bridge::previewGestures()
{
    return screen ? screen->previewGestures_.get() : nullptr;
}

// Dialogs go on top of whatever the screen presents (a panel shown as a sheet).
ui::ViewController* VideoEditorViewController::Bridge::dialogPresenter()
{
    // If the screen presents a panel and the panel presents a picker, the walk ends at the picker.
    // With nothing presented it returns the screen, and with no screen it returns null.
    ui::ViewController* top = screen;
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

} // namespace YDVideoEditor

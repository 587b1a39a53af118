// The editor screen's saving, export and closing: the bridge's answers for the saving part
// and the export panel, the export part made on first use, finding the originals of cloud
// copies before an export, and closing, from the request to letting the editor go.

#include "YDVideoEditor/screen/VideoEditorViewController.h"

#include "YDVideoEditor/screen/VideoEditorBridge.h"
#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "YDVideoEditor/preview-gestures/CaptionEditing.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/panels/ExportController.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"
#include "platform/runtime/ThreadSafety.h"
#include "YDVideoEditor/script-panels/ScriptController.h"
#include "YDVideoEditor/playback/AlonePlayer.h"
#include "YDVideoEditor/features/CutoutQueue.h"
#include "YDVideoEditor/host/EditorAudioSession.h"
#include "YDVideoEditor/features/VideoLayers.h"
#include "platform/ui/LifeToken.h"

namespace YDVideoEditor {

using YDVideoEditModel::EditProject;

// The bridge: saving.
runtime::Task<void> VideoEditorViewController::Bridge::save(EditProject project)
{
    // The screen and the delegate are taken into locals because this is a coroutine: the locals
    // live in its frame across the wait, and the shared pointer keeps the delegate alive until the
    // save has ended.
    QPointer<VideoEditorViewController> editor = screen;
    std::shared_ptr<VideoEditorDelegate> delegate = editor ? editor->delegate.lock() : nullptr;
    // A missing screen and a missing delegate end alike, in an exception. Returning quietly would
    // let the caller take the project as saved.
    if (!delegate)
        throw NoOneToSaveTo();
    // The project came in by value and is moved on, so the save doesn't depend on a project that
    // the caller may change or destroy meanwhile.
    co_await delegate->videoEditorSave(*editor, std::move(project));
}

void VideoEditorViewController::Bridge::reportDraft(const std::optional<EditProject>& draft)
{
    if (!screen)
        return;
    // An empty draft is passed on like a full one; the delegate has to handle both.
    if (auto delegate = screen->delegate.lock())
        delegate->videoEditorDraftChanged(*screen, draft);
}

void VideoEditorViewController::Bridge::discardDraft()
{
    if (!screen)
        return;
    if (auto delegate = screen->delegate.lock())
        delegate->videoEditorDidDiscardChanges(*screen);
}

void VideoEditorViewController::Bridge::closeEditor()
{
    // This goes straight to finishClose, which closes the store and tears down. requestClose below
    // is the polite way, which leaves the decision to the saving part.
    if (screen)
        screen->finishClose();
}

void VideoEditorViewController::Bridge::requestClose()
{
    if (screen)
        screen->requestClose();
}

ui::ViewController* VideoEditorViewController::Bridge::hostController() { return screen; }

std::optional<QString> VideoEditorViewController::Bridge::title() const
{
    return screen ? screen->title() : std::nullopt;
}

// The bridge: export.
QSet<QUuid> VideoEditorViewController::Bridge::cloudCopySources() const
{
    // The set is returned by value, so the caller's copy stays as it was when cloudCopySources_ is
    // worked out again.
    return screen ? screen->cloudCopySources_ : QSet<QUuid>{};
}

const VideoEditorConfiguration& VideoEditorViewController::Bridge::configuration() const
{
    return screen->configuration_;
}

bool VideoEditorViewController::Bridge::startExport(const EditProject& project,
                                                    const YDVideoEditModel::ExportSettings& settings)
{
    // False tells the export panel that no export was asked for, since there was no one to ask.
    // True means only that the request was delivered.
    std::shared_ptr<VideoEditorDelegate> delegate = screen ? screen->delegate.lock() : nullptr;
    if (!delegate)
        return false;
    delegate->videoEditorDidRequestExport(*screen, project, settings);
    return true;
}

void VideoEditorViewController::Bridge::cancelExport()
{
    // With no screen the conditional gives a null pointer, so one test covers both a missing
    // screen and a missing delegate.
    if (auto delegate = screen ? screen->delegate.lock() : nullptr)
        delegate->videoEditorWantsExportCancelled(*screen);
}

void VideoEditorViewController::Bridge::showExportedFile()
{
    if (auto delegate = screen ? screen->delegate.lock() : nullptr)
        delegate->videoEditorWantsExportShown(*screen);
}

void VideoEditorViewController::Bridge::findOriginals(EditorOriginalsMoment moment)
{
    if (screen)
        screen->askForOriginals(moment);
}

ExportController* VideoEditorViewController::exportPart()
{
    // Without a context nothing can be made and the result is null, so callers test the pointer.
    // Later calls return the same controller, which keeps a running export known to
    // findsOriginals.
    if (!export_ && context_) {
        // Made on first use; new captions of a replaced clip are not tracked here.
        export_ = std::make_shared<ExportController>(*context_, sheets_.get(), [] { return false; });
        // The host is set once, right after the making, so the controller has its bridge before
        // openExport or askForOriginals opens it.
        export_->host = bridge_;
    }
    return export_.get();
}

void VideoEditorViewController::openExport()
{
    if (isClosedOrGone())
        return;
    // This block is skipped when no cloud copies are configured: there is then no note to refresh
    // and no answer to forget.
    if (configuration_.cloudCopies) {
        // Files may have come down since the note was drawn: ask again.
        cloudCopyAnswers_.clear();
        // The cached answers must be cleared before this call, or the note would be drawn from the
        // old ones. The timeline is reloaded after it for the same reason.
        refreshCloudCopyNote();
        timeline_->reload(limitedProject(), store_->selection());
    }
    if (findsOriginals()) {
        // The panel isn't opened here. askForOriginals opens it once the delegate has answered, so
        // opening it now as well would come too early.
        askForOriginals(EditorOriginalsMoment::beforeExport);
        return;
    }
    if (ExportController* part = exportPart())
        part->open();
}

bool VideoEditorViewController::findsOriginals() const
{
    // Looking for originals is offered only if the configured remedy is FindOriginals; any other
    // remedy leads openExport directly to the panel.
    const auto& copies = configuration_.cloudCopies;
    if (!copies || !std::holds_alternative<EditorCloudCopyRemedy::FindOriginals>(copies->remedy.kind))
        return false;
    // While an export runs the answer is false, so openExport shows the panel of the running
    // export instead of starting a search.
    if (export_ && export_->running())
        return false;
    // isFindable is a callback that may be unset, and calling an empty function would throw, so it
    // is tested before the loop uses it.
    if (!copies->isFindable)
        return false;
    // One findable source is enough: with three sources of which one can be found, the answer is
    // true. An empty set gives false.
    return std::any_of(cloudCopySources_.begin(), cloudCopySources_.end(),
                       [&](const QUuid& id) { return copies->isFindable(id); });
}

void VideoEditorViewController::findOriginals()
{
    // The condition is checked again here because it may have changed since the note was drawn.
    if (findsOriginals())
        askForOriginals(EditorOriginalsMoment::fromExportNote);
}

void VideoEditorViewController::askForOriginals(EditorOriginalsMoment moment)
{
    // One search at a time: a second request is dropped while the first waits, even if it comes
    // from another moment. The handle is the flag for this, so it must be cleared when the search
    // ends.
    if (findingOriginals_)
        return;
    stopPlayback();
    // The task gets its own copy of the set, as cloudCopySources_ can change while the delegate is
    // looking.
    const QSet<QUuid> sources = cloudCopySources_;
    // The body starts on a later turn, after the handle is stored.
    findingOriginals_ = runtime::spawnOnMain([this, alive = ui::watch(this), sources, moment]() -> runtime::Task<void> {
        // Export is the starting answer, so a delegate that has gone away doesn't block the user:
        // the panel opens with the files that are there.
        EditorOriginalsAnswer answer = EditorOriginalsAnswer::export_;
        if (alive) {
            // The member is written with this-> because the new variable has the same name; a
            // plain name would refer to the variable being declared.
            if (auto delegate = this->delegate.lock())
                answer = co_await delegate->videoEditorWantsOriginals(*this, sources, moment);
        }
        // The screen can be destroyed during the wait. Nothing may be read through this until the
        // watch has been asked again.
        if (!alive)
            co_return;
        // Cleared before the follow-up work, so that a new search can start from here on and
        // tearDown finds no finished task to cancel.
        findingOriginals_.reset();
        // The search may have brought originals in, so the cloud copies are checked again before
        // the panel opens. This happens for every answer, not just for export.
        recheckCloudCopies();
        // An editor closed during the wait can still be alive as an object, so being alive isn't
        // enough to open a panel on it.
        if (answer == EditorOriginalsAnswer::export_ && !isClosedOrGone())
            if (ExportController* part = exportPart())
                part->open();
    });
}

// MARK: Closing

void VideoEditorViewController::stopPlayback()
{
    if (!playback_)
        return;
    // The stop time is cleared even if nothing plays; otherwise it would stay behind and could end
    // the next playback early.
    playback_->clearStopTime();
    if (playback_->isPlaying())
        playback_->pause();
}

void VideoEditorViewController::requestClose()
{
    runtime::assertMainThread("VideoEditorViewController::requestClose");
    stopPlayback();
    if (alonePlayer_)
        alonePlayer_->stop();
    // A change still in progress, such as a drag, is committed first, so that the saving part
    // decides about closing with that change included.
    store_->commitInteractiveChange();
    // The early steps run in any case; only the request itself needs an open editor and a saving
    // part.
    if (isClosedOrGone() || !saving_)
        return;
    saving_->requestClose();
}

void VideoEditorViewController::closeFromLoading()
{
    if (!saving_)
        return;
    // With a save under way the ordinary request takes over. Otherwise the draft is reported at
    // once and the editor closes without going through requestClose.
    if (saving_->isSaving()) {
        requestClose();
        return;
    }
    saving_->reportDraft();
    saving_->close();
}

void VideoEditorViewController::finishClose()
{
    // The panel is closed while the store is still open, so whatever it does on closing happens
    // before store_->close().
    if (sheets_ && sheets_->activePanel())
        sheets_->closeActivePanel();
    store_->close();
    tearDown();
    // The delegate is told last, after the teardown, and may let go of the screen in reply. The
    // watch is needed because the dismissal below can run this later, when the screen may be gone.
    const auto tell = [this, alive = ui::watch(this)] {
        if (!alive)
            return;
        if (auto delegate = this->delegate.lock())
            delegate->videoEditorDidClose(*this);
    };
    // With something still presented, the message waits for the dismissal; otherwise it goes out
    // at once.
    if (presentedViewController())
        dismiss(false, tell);
    else
        tell();
}

void VideoEditorViewController::tearDown()
{
    // Every part is tested before use, because the teardown can come when only some of them have
    // been made.
    if (cutoutQueue_)
        cutoutQueue_->stop();
    if (alonePlayer_)
        alonePlayer_->stop();
    // Dropping the handle alone wouldn't express the wish to stop, so the search is cancelled
    // first and then forgotten.
    if (findingOriginals_) {
        findingOriginals_->cancel();
        findingOriginals_.reset();
    }
    if (pipeline_)
        pipeline_->cancelAll();
    if (audioCleaning_)
        audioCleaning_->stop();
    // The filmstrips' pictures still queued would hold the low-priority decoding
    // threads from the next editor's.
    if (library_ && library_->thumbnails())
        library_->thumbnails()->stop();
    if (videoLayers_)
        videoLayers_->endCrop(std::nullopt);
    if (alonePlayer_)
        alonePlayer_->stop();
    // This drops a draft report that is still waiting, which is why a caller that wants it
    // delivered must report it before the teardown.
    if (saving_)
        saving_->cancelDraft();
    if (playback_)
        playback_->pendingPreview.reset();
    if (transport_)
        transport_->invalidateDisplayLink();
    // Playback is paused and the overlay clock detached before the player loses its item, so
    // neither is left working on an item that has been taken away.
    stopPlayback();
    if (preview_)
        preview_->detachOverlayClock();
    if (playback_)
        playback_->player()->replaceCurrentItem(nullptr);
    if (configuration_.audioSession) {
        try {
            configuration_.audioSession->deactivate();
        } catch (...) {
            // A session that cannot be let go of changes nothing for a closing editor.
        }
    }
    // The hook is optional and runs last, when the parts above have stopped and let go of what
    // they can.
    if (releaseFreedMemory)
        releaseFreedMemory();
}

void VideoEditorViewController::letGo()
{
    // The edits of the last second have not been reported yet: report them before the
    // teardown cancels the pending report. No save, prompt or dismissal here.
    if (saving_ && !isClosedOrGone())
        saving_->reportDraft();
    if (sheets_ && sheets_->activePanel())
        sheets_->closeActivePanel();
    // From here on it is the same as finishClose without the message to the delegate: the panel is
    // closed first, then the store, then the parts.
    store_->close();
    tearDown();
}

} // namespace YDVideoEditor

// The editor screen's change handling: the one entry of every one-shot edit, the refusals of
// video layer changes and locked clips with their messages, and the store's change notice
// fanned out to the parts in a fixed order.

#include "YDVideoEditor/screen/VideoEditorViewController.h"

#include "YDVideoEditor/screen/VideoEditorBridge.h"
#include "YDVideoEditor/features/AudioCleaning.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "YDVideoEditor/preview-gestures/CaptionEditing.h"
#include "YDVideoEditor/preview-gestures/PreviewGestures.h"
#include "YDVideoEditor/panels/TextsAndImages.h"
#include "YDVideoEditor/screen/EditorCommands.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/store/look/EditorToastView.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"
#include "platform/runtime/ThreadSafety.h"
#include "YDVideoEditor/features/VideoLayers.h"
#include "YDVideoEditor/features/EditorFeature.h"
#include "YDVideoEditor/script-panels/ScriptController.h"
#include "YDVideoEditor/store/look/EditorSuggestionCard.h"
#include "YDVideoEditor/playback/AlonePlayer.h"
#include "YDVideoEditor/features/EmptySpotsFeature.h"
#include "YDVideoEditor/panels/KeyframeController.h"
#include "YDVideoEditor/features/UnmatchedImagesFeature.h"
#include "platform/ui/LifeToken.h"

namespace YDVideoEditor {

using YDVideoEditModel::EditError;
using YDVideoEditModel::EditItemKind;
using YDVideoEditModel::EditProject;
using YDVideoEditorCore::VideoFeel;

bool VideoEditorViewController::applyChange(const Step& step, bool toStored)
{
    runtime::assertMainThread("VideoEditorViewController::applyChange");
    auto holder = std::make_shared<std::exception_ptr>();
    const Step guarded = [this, alive = ui::watch(this), step, holder](const EditProject& current) -> EditProject {
        EditProject proposed;
        try {
            proposed = step(current);
        } catch (...) {
            *holder = std::current_exception();
            throw;
        }
        try {
            if (alive) {
                if (auto refusal = videoLayerRefusal(proposed, current))
                    throw VideoLayerRefusalError(*refusal);
            }
            proposed.validate();
            if (alive)
                checkLockedClips(current, proposed);
        } catch (...) {
            *holder = std::current_exception();
            throw;
        }
        return proposed;
    };
    const bool changed = toStored ? store_->applyToStored(guarded) : store_->apply(guarded);
    if (*holder)
        showRefusal(*holder);
    return changed;
}

void VideoEditorViewController::showRefusal(const std::exception_ptr& error)
{
    if (theme_.haptics)
        theme_.haptics->play(VideoFeel::failure);
    const std::optional<QString> message = editRefusalMessage(error);
    if (message && toast_)
        toast_->show(*message, theme_.image(EditorIcon::notice, 14, QStringLiteral("exclamationmark.circle"),
                                            ui::SymbolWeight::regular));
}

std::optional<VideoLayerRefusal> VideoEditorViewController::videoLayerRefusal(const EditProject& proposed,
                                                                              const EditProject& current) const
{
    if (proposed.exceedsVideosAtOnce())
        return VideoLayerRefusal::videosAtOnce;
    for (const auto& before : current.videos) {
        if (!isUnderWay(cutoutState, before.id))
            continue;
        const auto after = std::find_if(proposed.videos.begin(), proposed.videos.end(),
                                        [&](const auto& v) { return v.id == before.id; });
        if (after == proposed.videos.end())
            return VideoLayerRefusal::lockedVideo;
        if (after->removeBackground
            && (after->source != before.source || after->inPoint != before.inPoint
                || after->outPoint != before.outPoint))
            return VideoLayerRefusal::lockedVideo;
    }
    return std::nullopt;
}

void VideoEditorViewController::checkLockedClips(const EditProject& current, const EditProject& proposed) const
{
    for (const auto& before : current.clips) {
        if (!isUnderWay(cutoutState, before.id))
            continue;
        const auto after = std::find_if(proposed.clips.begin(), proposed.clips.end(),
                                        [&](const auto& c) { return c.id == before.id; });
        if (after == proposed.clips.end())
            throw ClipLockedError();
        if (after->removeBackground
            && (after->source != before.source || after->inPoint != before.inPoint
                || after->outPoint != before.outPoint || after->audioLead != before.audioLead
                || after->audioTail != before.audioTail))
            throw ClipLockedError();
    }
}

std::optional<QString> VideoEditorViewController::editRefusalMessage(const std::exception_ptr& error) const
{
    try {
        std::rethrow_exception(error);
    } catch (const EditError& e) {
        using Code = EditError::Code;
        switch (e.code()) {
        case Code::keyframeOutsideItem:
            return QStringLiteral("Move the playhead over it first");
        case Code::limitReached:
            switch (e.itemKind().value_or(EditItemKind::clip)) {
            case EditItemKind::clip:
                return QStringLiteral("That's the most clips a video can have");
            case EditItemKind::audioItem:
                return QStringLiteral("That's the most audio tracks a video can have");
            case EditItemKind::text:
                return QStringLiteral("That's the most texts a video can have");
            case EditItemKind::image:
                return QStringLiteral("That's the most images a video can have");
            case EditItemKind::video:
                return QStringLiteral("That's the most videos an edit can have");
            case EditItemKind::keyframe:
                return QStringLiteral("Up to ") + QString::number(50) + QStringLiteral(" keyframes on one item");
            default:
                return std::nullopt;
            }
        case Code::sourceHasNoDuration:
            return QStringLiteral("Couldn't add those clips");
        case Code::splitTooCloseToEdge:
            return QStringLiteral("Too close to the clip's edge");
        case Code::noOverlayAtTime:
            return QStringLiteral("Move the playhead over the text or image");
        case Code::overlaySplitTooCloseToEdge:
            return QStringLiteral("Too close to the edge");
        case Code::splitInsideCut:
            return QStringLiteral("Can't split here, move the playhead a little");
        case Code::emptyText:
            return QStringLiteral("Type at least one word");
        case Code::sourceTooShort:
            return QStringLiteral("That footage is shorter than the clip");
        default:
            return std::nullopt;
        }
    } catch (const VideoLayerRefusalError& e) {
        return videoLayerRefusalMessage(e.refusal);
    } catch (const YDVideoEditModel::InvalidEditProject&) {
        return QStringLiteral("Couldn't make that change");
    } catch (const ClipLockedError&) {
        return QStringLiteral("That clip is locked while its background is removed");
    } catch (...) {
        return std::nullopt;
    }
}

void VideoEditorViewController::fanOut(const char* receiver)
{
    if (onFanOut)
        onFanOut(receiver);
}

void VideoEditorViewController::storeDidChange(const EditorStoreChange& change)
{
    if (!viewLoaded_)
        return;
    switch (change.kind) {
    case EditorStoreChange::Kind::selection:
        if (const auto& inline_ = captions_->inlineEdit();
            inline_
            && !(store_->selection().kind() == EditorSelection::Kind::caption
                 && store_->selection().captionIndex() == inline_->index))
            captions_->finishInlineEdit();
        fanOut("timeline");
        timeline_->reload(limitedProject(), store_->selection());
        fanOut("tools");
        tools_->refresh();
        fanOut("keyframes");
        keyframes_->refresh();
        fanOut("gestures");
        previewGestures_->refreshSelection();
        fanOut("transport");
        transport_->refresh();
        if (backgroundRemoval_) {
            fanOut("suggestion");
            backgroundRemoval_->refreshSuggestion();
        }
        fanOut("features");
        optionalFeatures_.selectionChanged();
        // The no-match panel's image and a spot's panel are not shown together.
        if (emptySpots_ && noMatch_ && noMatch_->panel()->image())
            emptySpots_->closePanel();
        break;
    case EditorStoreChange::Kind::history:
        fanOut("history");
        refreshHistoryButtons();
        break;
    case EditorStoreChange::Kind::project: {
        fanOut("alonePlayer");
        alonePlayer_->stop();
        if (!change.interactive) {
            refreshCloudCopyNote();
            fanOut("saving");
            saving_->refresh();
            saving_->noteChange();
        }
        fanOut("timeline");
        timeline_->reloadChanged(limitedProject(), store_->selection());
        if (!change.interactive) {
            fanOut("takes");
            takes_->refresh();
            // A picture added from the library, or made with Create, shows its name.
            loadImageOverlayNames();
        }
        fanOut("preview");
        const double aspect = aspectRatio(store_->project().aspect);
        if (preview_->aspect() != aspect)
            preview_->setAspect(aspect);
        fanOut("pipeline");
        pipeline_->projectDidChange(change.interactive);
        fanOut("tools");
        tools_->refresh();
        fanOut("keyframes");
        keyframes_->refresh();
        // A caption's selection marks follow its line's frame in the overlays: while those
        // of this change are still to be built, the refresh that follows them does it once.
        if (!(change.interactive && pipeline_->liveOverlaysPending() &&
              store_->selection().kind() == EditorSelection::Kind::caption)) {
            fanOut("gestures");
            previewGestures_->refreshSelection();
        }
        fanOut("transport");
        transport_->refresh();
        if (!change.interactive) {
            fanOut("script");
            script_->refresh();
        }
        // A suggestion about a clip that no longer qualifies goes.
        if (backgroundRemoval_ && suggestionCard_->subject()
            && !backgroundRemoval_->shouldSuggest(*suggestionCard_->subject()))
            suggestionCard_->setSubject(std::nullopt);
        fanOut("features");
        optionalFeatures_.projectChanged(change.interactive);
        break;
    }
    case EditorStoreChange::Kind::restored:
        fanOut("panel");
        if (EditorPanelController* panel = sheets_->activePanel(); panel && panel->refresh)
            panel->refresh();
        fanOut("captions");
        captions_->refreshWordsSheet();
        captions_->finishInlineEdit();
        captions_->cancelTimingDrag();
        break;
    }
}

} // namespace YDVideoEditor

#include "YDVideoEditor/screen/VideoEditorViewController.h"

#include "YDVideoEditor/playback/AlonePlayer.h"
#include "YDVideoEditor/features/AudioCleaning.h"
#include "YDVideoEditorCore/safezone/SafeZoneOverlay.h"
#include "YDVideoEditor/preview/SafeZonePreview.h"
#include "YDVideoEditor/script-panels/TakesController.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "YDVideoEditor/features/BackgroundRemoval.h"
#include "YDVideoEditor/features/CutoutQueue.h"
#include "YDVideoEditor/playback/EditorAudioSession.h"
#include "YDVideoEditor/captions/CaptionEditing.h"
#include "YDVideoEditor/panels/ClipAudioController.h"
#include "YDVideoEditor/panels/FramingController.h"
#include "YDVideoEditor/panels/KeyframeController.h"
#include "YDVideoEditor/panels/LayerController.h"
#include "YDVideoEditor/panels/LevelController.h"
#include "YDVideoEditor/panels/PanelTransport.h"
#include "YDVideoEditor/timeline-gestures/ClipGestureSession.h"
#include "YDVideoEditor/screen/EditorButton.h"
#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/store/EditorTools.h"
#include "YDVideoEditor/panels/ExportController.h"
#include "YDVideoEditor/preview/PreviewGestures.h"
#include "YDVideoEditor/playback/PreviewPipeline.h"
#include "YDVideoEditor/features/TextsAndImages.h"
#include "YDVideoEditor/timeline-gestures/TimelineEdits.h"
#include "YDVideoEditor/timeline-gestures/TimelineGestures.h"
#include "YDVideoEditor/timeline/TimelineMedia.h"
#include "platform/player/SinkAudioOutput.h"
#include "YDVideoEditor/store/EditorCommands.h"
#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/screen/EditorSaveChip.h"
#include "YDVideoEditor/store/EditorSaving.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/screen/EditorStatusViews.h"
#include "YDVideoEditor/screen/EditorSuggestionCard.h"
#include "YDVideoEditor/screen/EditorToastView.h"
#include "YDVideoEditor/screen/EditorToolbar.h"
#include "YDVideoEditor/screen/EditorTopBar.h"
#include "YDVideoEditor/timeline/TimelineHeaderView.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditor/playback/Transport.h"
#include "edit-model/YDVideoEditModel/EditError.h"
#include "platform/runtime/ThreadSafety.h"
#include "YDVideoEditor/features/VideoLayers.h"
#include "YDVideoEditor/features/ReplaceController.h"
#include "YDVideoEditor/playback/AlonePlayer.h"
#include "YDVideoEditor/features/EditorFeature.h"
#include "YDVideoEditor/script-panels/ScriptController.h"
#include "YDVideoEditor/script-panels/ShowCutsFeature.h"
#include "YDVideoEditor/features/EmptySpotsFeature.h"
#include "YDVideoEditor/features/UnmatchedImagesFeature.h"
#include "YDVideoEditor/script-panels/TakesController.h"
#include "platform/ui/Label.h"
#include "platform/ui/Traits.h"
#include "platform/ui/View.h"

#include <QEvent>
#include <QKeyEvent>
#include <QGuiApplication>
namespace YDVideoEditor {

QString videoLayerRefusalMessage(VideoLayerRefusal refusal)
{
    switch (refusal) {
    case VideoLayerRefusal::videosAtOnce:
        return QStringLiteral("Up to ") + QString::number(3) + QStringLiteral(" videos can show at once.");
    case VideoLayerRefusal::lockedVideo:
        return QStringLiteral("That video is locked while its background is removed");
    }
    return {};
}

using YDVideoEditModel::EditError;
using YDVideoEditModel::EditItemKind;
using YDVideoEditModel::EditProject;
using YDVideoEditorCore::VideoFeel;

namespace {

double aspectRatio(YDVideoEditModel::EditAspect aspect)
{
    switch (aspect) {
    case YDVideoEditModel::EditAspect::ratio9x16:
        return 0.5625;
    case YDVideoEditModel::EditAspect::ratio4x5:
        return 0.8;
    case YDVideoEditModel::EditAspect::ratio1x1:
        return 1.0;
    case YDVideoEditModel::EditAspect::ratio16x9:
        return 16.0 / 9.0;
    }
    return 0.5625;
}

bool isUnderWay(const std::function<std::optional<ClipCutoutState>(const QUuid&)>& states, const QUuid& id)
{
    if (!states)
        return false;
    const std::optional<ClipCutoutState> state = states(id);
    return state && state->isBusy();
}

} // namespace

// The screen as its parts' hosts see it; it holds the screen weakly, so a part that
// outlives the screen finds nothing to call.
class VideoEditorViewController::Bridge : public EditorSavingHost,
                                          public EditorCommandsHost,
                                          public EditorCommandParts,
                                          public EditorSheetSurroundings,
                                          public TransportParts,
                                          public PreviewPipelineHost,
                                          public PreviewGesturesHost,
                                          public CaptionEditingHost,
                                          public TimelineEditsHost,
                                          public ClipGestureHost,
                                          public TextsAndImagesHost,
                                          public ExportHost,
                                          public TimelineGestureParts,
                                          public EditorToolParts,
                                          public LayerHost,
                                          public ClipAudioHost,
                                          public AudioCleaningHost,
                                          public BackgroundRemovalHost,
                                          public TakesHost {
public:
    explicit Bridge(VideoEditorViewController* screen) : screen(screen) {}
    QPointer<VideoEditorViewController> screen;

    // Saving.
    runtime::Task<void> save(EditProject project) override
    {
        QPointer<VideoEditorViewController> editor = screen;
        std::shared_ptr<VideoEditorDelegate> delegate = editor ? editor->delegate.lock() : nullptr;
        if (!delegate)
            throw NoOneToSaveTo();
        co_await delegate->videoEditorSave(*editor, std::move(project));
    }
    void reportDraft(const std::optional<EditProject>& draft) override
    {
        if (!screen)
            return;
        if (auto delegate = screen->delegate.lock())
            delegate->videoEditorDraftChanged(*screen, draft);
    }
    void discardDraft() override
    {
        if (!screen)
            return;
        if (auto delegate = screen->delegate.lock())
            delegate->videoEditorDidDiscardChanges(*screen);
    }
    void closeEditor() override
    {
        if (screen)
            screen->finishClose();
    }
    void requestClose() override
    {
        if (screen)
            screen->requestClose();
    }
    ui::ViewController* hostController() override { return screen; }
    std::optional<QString> title() const override { return screen ? screen->title() : std::nullopt; }

    // Commands.
    bool hasOpened() const override { return screen && screen->hasOpened_; }
    bool isFindingOriginals() const override { return screen && screen->findingOriginals_.has_value(); }
    EditorTopBar* topBar() override { return screen ? screen->topBar_ : nullptr; }
    void startExport() override
    {
        if (screen)
            screen->openExport();
    }
    std::vector<QWidget*> keyViews() const override
    {
        std::vector<QWidget*> views;
        if (!screen)
            return views;
        views.push_back(screen->view());
        for (ui::ViewController* c = screen->presentedViewController(); c; c = c->presentedViewController())
            views.push_back(c->view());
        return views;
    }
    ui::ViewController* presentedViewController() const override
    {
        return screen ? screen->presentedViewController() : nullptr;
    }

    // What the commands drive.
    TimelineView* timeline() const { return screen ? screen->timeline_ : nullptr; }
    double pointsPerSecond() const override { return timeline() ? timeline()->pointsPerSecond : 0; }
    bool canZoomOut() const override { return timeline() && timeline()->canZoomOut(); }
    void setZoom(double pointsPerSecond) override
    {
        if (timeline())
            timeline()->setZoom(pointsPerSecond);
    }
    double playheadTime() const override { return timeline() ? timeline()->playheadTime() : 0; }
    void setPlayheadTime(double seconds) override
    {
        if (timeline())
            timeline()->setPlayheadTime(seconds);
    }
    bool hasActivePanel() const override { return screen && screen->sheets_ && screen->sheets_->activePanel(); }
    void closeActivePanel() override
    {
        if (hasActivePanel())
            screen->sheets_->closeActivePanel();
    }
    bool hasSafeZones() const override { return screen && screen->safeZones_; }
    std::optional<YDVideoEditModel::SafeZone::Platform> safeZonePlatform() const override
    {
        return screen ? YDVideoEditorCore::SafeZoneSetting(screen->configuration_.defaults).read() : std::nullopt;
    }
    void chooseSafeZone(std::optional<YDVideoEditModel::SafeZone::Platform> platform) override
    {
        if (!screen || !screen->safeZones_)
            return;
        YDVideoEditorCore::SafeZoneSetting(screen->configuration_.defaults).write(platform);
        if (platform) {
            screen->safeZones_->announceChoice(platform);
            return;
        }
        screen->safeZones_->refresh();
        if (screen->toast_)
            screen->toast_->show(QStringLiteral("Safe zone off"),
                                 screen->theme_.image(EditorIcon::safeZoneOff, 14,
                                                      QStringLiteral("rectangle.portrait.slash"),
                                                      ui::SymbolWeight::regular));
    }
    ShowCutsFeature* cuts() const { return screen ? screen->showCuts_.get() : nullptr; }
    bool hasShowCuts() const override { return cuts(); }
    // The header shows while the script has lines and no sheet covers the bottom.
    bool canToggleShowCuts() const override { return cuts() && cuts()->headerHeight() > 0; }
    bool isShowingCuts() const override { return cuts() && cuts()->isShowing(); }
    void toggleShowCuts() override
    {
        if (cuts())
            cuts()->toggle();
    }
    std::vector<QUuid> selectableClipIDs() const override
    {
        std::vector<QUuid> ids;
        if (screen)
            for (const auto& clip : screen->store_->project().clips)
                if (!isUnderWay(screen->cutoutState, clip.id))
                    ids.push_back(clip.id);
        return ids;
    }
    void togglePlayback() override
    {
        if (!screen || !screen->playback_)
            return;
        screen->store_->commitInteractiveChange();
        screen->playback_->togglePlayback();
    }
    void stopPlayback() override
    {
        if (screen)
            screen->stopPlayback();
    }
    void seekExact(double seconds) override
    {
        if (screen)
            screen->seekExactly(seconds);
    }
    void followPlayhead(double seconds) override
    {
        if (screen && screen->timelineGestures_)
            screen->timelineGestures_->followPlayhead(seconds);
    }

    // The sheet host's surroundings.
    bool isInlineCaptionEditing() const override
    {
        return screen && screen->captions_ && screen->captions_->inlineEdit().has_value();
    }
    void setTimelineVisibleHeight(std::optional<double>) override {}
    void sheetLayoutChanged() override {}
    void refreshSelectionBar() override
    {
        if (screen && screen->previewGestures_)
            screen->previewGestures_->refreshSelectionBar();
    }
    void refreshCaptionHint(double time) override
    {
        if (screen && screen->previewGestures_)
            screen->previewGestures_->refreshCaptionHint(time);
    }
    void previewCovered(bool covered) override
    {
        if (screen)
            screen->optionalFeatures_.panelsChanged(covered);
    }

    // The transport.
    EditorPlayback* playback() const { return screen ? screen->playback_.get() : nullptr; }
    bool hasItem() const override { return playback() && playback()->item; }
    double position() const override
    {
        const double time = playback() ? playback()->position() : 0;
        return std::isfinite(time) ? time : 0;
    }
    double rate() const override { return playback() ? playback()->player()->rate() : 0; }
    void tickPlayback() override
    {
        if (playback())
            playback()->tick();
    }
    bool isInteracting() const override { return timeline() && timeline()->isInteracting(); }
    void followPlayhead() override
    {
        if (timeline())
            timeline()->followPlayback();
    }
    void fadePlayBadge(bool playing) override
    {
        if (screen && screen->preview_)
            screen->preview_->setPlaying(playing);
    }
    void setPreviewAccessibilityValue(const QString& value) override
    {
        if (screen && screen->preview_)
            screen->preview_->setAccessibilityValue(value);
    }
    void setPill(const std::optional<QString>& text) override
    {
        if (screen && screen->preview_)
            screen->preview_->setPill(text);
    }
    void followPlayheadInPreview(double time) override
    {
        if (screen && screen->previewGestures_)
            screen->previewGestures_->followPlayhead(time);
    }
    void followPlayheadInScript(double seconds) override
    {
        if (screen && screen->script_)
            screen->script_->followPlayhead(seconds);
    }
    void stopAlonePlayer() override
    {
        if (screen && screen->alonePlayer_)
            screen->alonePlayer_->stop();
    }
    void finishInlineCaptionEdit() override
    {
        if (screen && screen->captions_)
            screen->captions_->finishInlineEdit();
    }
    bool hasCutoutNeeds() const override
    {
        return screen && screen->cutoutQueue_ && !screen->cutoutQueue_->needs().isEmpty();
    }
    std::optional<TransportWork> cutoutWork(const QUuid& itemID) const override
    {
        if (!screen || !screen->cutoutState)
            return std::nullopt;
        const auto state = screen->cutoutState(itemID);
        if (!state || !state->isBusy())
            return std::nullopt;
        return TransportWork{state->phase == ClipCutoutState::Phase::paused ? TransportWork::Kind::paused
                                                                            : TransportWork::Kind::working,
                             state->fraction};
    }

    // The preview pipeline.
    void mediaDidLoad() override
    {
        if (screen)
            screen->recheckCloudCopies();
        if (screen && screen->script_)
            screen->script_->loadSpokenOverlayNames();
    }
    void refreshTools() override
    {
        if (screen && screen->tools_)
            screen->tools_->refresh();
    }
    void editorDidOpen() override
    {
        if (screen)
            screen->markOpened();
    }

    // The preview's gestures and the caption controller.
    void rebuildOverlays() override
    {
        if (screen && screen->pipeline_)
            screen->pipeline_->rebuildOverlays();
    }
    void replaceOverlayLayer(const QUuid& id, const EditProject& project) override
    {
        if (screen && screen->pipeline_)
            screen->pipeline_->replaceOverlayLayer(id, project);
    }
    void reportRefusal(const YDVideoEditModel::EditError& error) override
    {
        if (screen)
            screen->showRefusal(std::make_exception_ptr(error));
    }
    EditorSheetHost* sheets() override { return screen ? screen->sheets_.get() : nullptr; }
    bool applyChange(const EditorStore::Step& step, bool toStored) override
    {
        return screen && screen->applyChange(step, toStored);
    }
    bool applyChange(const EditorStore::Step& step) override { return screen && screen->applyChange(step, false); }
    bool saveCaptionLook(const YDVideoEditModel::CaptionLook& look, const QString& name) override
    {
        std::shared_ptr<VideoEditorDelegate> delegate = screen ? screen->delegate.lock() : nullptr;
        if (!delegate)
            return false;
        delegate->videoEditorSaveLook(*screen, look, name);
        return true;
    }
    bool makeDefaultCaptionLook(const YDVideoEditModel::CaptionLook& look) override
    {
        std::shared_ptr<VideoEditorDelegate> delegate = screen ? screen->delegate.lock() : nullptr;
        if (!delegate)
            return false;
        delegate->videoEditorMakeLookDefault(*screen, look);
        return true;
    }
    PreviewGestures* previewGestures() override { return screen ? screen->previewGestures_.get() : nullptr; }
    // Dialogs go on top of whatever the screen presents (a panel shown as a sheet).
    ui::ViewController* dialogPresenter() override
    {
        ui::ViewController* top = screen;
        while (top && top->presentedViewController())
            top = top->presentedViewController();
        return top;
    }

    // Timeline edits and clip gestures.
    void seek(double time) override
    {
        if (screen)
            screen->seekExactly(time);
    }
    std::optional<VideoLayerRefusal> videoLayerRefusal(const EditProject& proposed,
                                                       const EditProject& before) const override
    {
        return screen ? screen->videoLayerRefusal(proposed, before) : std::nullopt;
    }
    void checkLockedClips(const EditProject& before, const EditProject& proposed) const override
    {
        if (screen)
            screen->checkLockedClips(before, proposed);
    }
    void showRefusal(const std::exception_ptr& error) override
    {
        if (screen)
            screen->showRefusal(error);
    }

    // Export.
    QSet<QUuid> cloudCopySources() const override { return screen ? screen->cloudCopySources_ : QSet<QUuid>{}; }
    const VideoEditorConfiguration& configuration() const override { return screen->configuration_; }
    bool startExport(const EditProject& project, const YDVideoEditModel::ExportSettings& settings) override
    {
        std::shared_ptr<VideoEditorDelegate> delegate = screen ? screen->delegate.lock() : nullptr;
        if (!delegate)
            return false;
        delegate->videoEditorDidRequestExport(*screen, project, settings);
        return true;
    }
    void cancelExport() override
    {
        if (auto delegate = screen ? screen->delegate.lock() : nullptr)
            delegate->videoEditorWantsExportCancelled(*screen);
    }
    void showExportedFile() override
    {
        if (auto delegate = screen ? screen->delegate.lock() : nullptr)
            delegate->videoEditorWantsExportShown(*screen);
    }
    void findOriginals(EditorOriginalsMoment moment) override
    {
        if (screen)
            screen->askForOriginals(moment);
    }

    // The timeline's gestures reaching other parts.
    void refreshTransport() override
    {
        if (screen && screen->transport_)
            screen->transport_->refresh();
    }
    void seekIntoSpan(double start, double end) override
    {
        if (screen && screen->transport_)
            screen->transport_->revealRange(start, end);
    }
    void previewFollowPlayhead(double time) override { followPlayheadInPreview(time); }
    void dragCaptionTiming(int line, TimelineHandle edge, TimelineGesturePhase phase, double delta) override
    {
        if (screen && screen->captions_)
            screen->captions_->dragTiming(line, edge, phase, delta);
    }

    // The toolbar's tools. Parts this screen does not make yet offer nothing.
    std::optional<EditorStrip> progressStrip(const QUuid& item) override
    {
        return screen && screen->backgroundRemoval_ ? screen->backgroundRemoval_->strip(item) : std::nullopt;
    }
    void setBackgroundRemoved(bool remove, const QSet<QUuid>& ids) override
    {
        if (screen && screen->backgroundRemoval_)
            screen->backgroundRemoval_->apply(remove, ids);
    }
    std::optional<EditorTool> keyframeTool(const YDVideoEditModel::KeyframeTarget& target) override
    {
        return screen && screen->keyframes_ ? screen->keyframes_->toolItem(target) : std::nullopt;
    }
    std::vector<EditorTool> captionTools(int line, const QString& editTitle) override
    {
        return screen && screen->captions_ ? screen->captions_->captionTools(line, editTitle)
                                           : std::vector<EditorTool>{};
    }
    // The toolbar's captions tool: the panel is not about one selected caption.
    void openCaptionsPanel() override
    {
        if (!screen || !screen->captions_)
            return;
        screen->captions_->opensFromCaption = false;
        screen->captions_->openCaptionsPanel();
    }
    bool hasScript() const override { return screen && screen->script_ && screen->script_->hasScript(); }
    void showScriptPanel() override
    {
        if (screen && screen->script_)
            screen->script_->open();
    }
    void replaceClip(const QUuid& clip) override
    {
        if (screen && screen->replace_)
            screen->replace_->replaceClip(clip);
    }
    TimelineEdits* edits() const { return screen ? screen->edits_.get() : nullptr; }
    bool clipHasSound(const QUuid& clip) const override { return edits() && edits()->clipHasSound(clip); }
    void addClips(AddClipsPlace place) override
    {
        if (edits())
            edits()->addClips(place);
    }
    void splitClip(const QUuid& clip) override
    {
        if (edits())
            edits()->splitClip(clip);
    }
    void deleteItems(const QSet<QUuid>& ids) override
    {
        if (edits())
            edits()->deleteItems(ids);
    }
    void extractAudio(const QUuid& clip) override
    {
        if (edits())
            edits()->extractAudio(clip);
    }
    void splitOverlay(const QUuid& item) override
    {
        if (edits())
            edits()->splitOverlay(item);
    }
    void mute(const QSet<QUuid>& clips) override
    {
        if (edits())
            edits()->mute(clips);
    }
    bool hasEditsHost() const override { return screen; }
    bool hasClipAudioHost() const override { return screen; }
    void showCleanAudio(const QSet<QUuid>& clips) override
    {
        if (screen && screen->audioCleaning_)
            screen->audioCleaning_->show(clips);
    }
    void showLevels(LevelKind kind, const QSet<QUuid>& items) override
    {
        if (screen && screen->levels_)
            screen->levels_->showPanel(kind == LevelKind::speed ? ClipLevel::speed : ClipLevel::volume, items);
    }
    void showClipAudio(const QUuid& clip) override
    {
        if (screen && screen->clipAudio_)
            screen->clipAudio_->showClipAudio(clip);
    }
    void showOverlap(const YDVideoEditModel::EditCut& cut) override
    {
        if (screen && screen->clipAudio_)
            screen->clipAudio_->showOverlap(cut);
    }
    void applyOverlapToAll(const YDVideoEditModel::EditCut& cut) override
    {
        if (screen && screen->clipAudio_)
            screen->clipAudio_->applyToAllCuts(cut);
    }
    void showFormat() override
    {
        if (screen && screen->framing_)
            screen->framing_->showFormat();
    }
    void showFit(const QUuid& clip) override
    {
        if (screen && screen->framing_)
            screen->framing_->showFit(clip);
    }
    void showLayer(const QUuid& item) override
    {
        if (screen && screen->layers_)
            screen->layers_->showPanel(item);
    }

    // The timeline's gestures reaching the panels.
    void applyLayerAction(const QUuid& item, TimelineLayerAction action) override
    {
        if (screen && screen->layers_)
            screen->layers_->move(item, action);
    }
    void showTakes(const QUuid& clip) override
    {
        if (screen && screen->takes_)
            screen->takes_->openTakes(clip);
    }
    void refreshKeyframes() override
    {
        if (screen && screen->keyframes_)
            screen->keyframes_->refresh();
    }
    void jumpToKeyframe(double time) override
    {
        if (screen && screen->keyframes_)
            screen->keyframes_->seek(time);
    }
    void stepKeyframe(bool forward) override
    {
        if (screen && screen->keyframes_)
            screen->keyframes_->step(forward ? KeyframeStep::next : KeyframeStep::previous);
    }

    // Clean audio.
    void cleanedAudioChanged() override
    {
        if (screen && screen->pipeline_)
            screen->pipeline_->rebuild();
    }
    TextsAndImages* texts() const { return screen ? screen->textsAndImages_.get() : nullptr; }
    void addText() override
    {
        if (texts())
            texts()->addText();
    }
    void addImage() override
    {
        if (texts())
            texts()->addImage();
    }
    void openTextPanel(const QUuid& item, bool typing) override
    {
        if (texts())
            texts()->openPanel(item, typing);
    }
    void duplicateText(const QUuid& text) override
    {
        if (texts())
            texts()->duplicateText(text);
    }
    void showImageSize(const QUuid& image) override
    {
        if (texts())
            texts()->openImagePanel(image);
    }
    VideoLayers* videoLayers() const { return screen ? screen->videoLayers_.get() : nullptr; }
    void addVideo() override
    {
        if (videoLayers())
            videoLayers()->addVideo();
    }
    void splitLayer(const QUuid& layer) override
    {
        if (videoLayers())
            videoLayers()->split(layer);
    }
    void showAdjust(const QUuid& layer) override
    {
        if (videoLayers())
            videoLayers()->openAdjust(layer);
    }
    void startCrop(const QUuid& layer) override
    {
        if (videoLayers())
            videoLayers()->openCrop(layer);
    }
    void showLayerSpeed(const QUuid& layer) override
    {
        if (videoLayers())
            videoLayers()->openSpeed(layer);
    }
    void duplicateLayer(const QUuid& layer) override
    {
        if (videoLayers())
            videoLayers()->duplicate(layer);
    }

    struct NoOneToSaveTo : std::exception {
        const char* what() const noexcept override { return "No one to save to"; }
    };
};

namespace {

// The video layers' host: the screen's own apply-change and refusal check.
class ScreenVideoLayersHost : public VideoLayersHost {
public:
    explicit ScreenVideoLayersHost(VideoEditorViewController* screen) : screen(screen) {}
    QPointer<VideoEditorViewController> screen;
    bool applyChange(const EditorStore::Step& step, bool toStored) override
    {
        return screen && screen->applyChange(step, toStored);
    }
    std::optional<VideoLayerRefusal> videoLayerRefusal(const EditProject& proposed,
                                                       const EditProject& current) const override
    {
        return screen ? screen->videoLayerRefusal(proposed, current) : std::nullopt;
    }
};

// The script panel's host: the screen's apply-change, its pipeline and transport.
class ScreenScriptHost : public ScriptHost {
public:
    explicit ScreenScriptHost(VideoEditorViewController* screen) : screen(screen) {}
    QPointer<VideoEditorViewController> screen;
    PreviewPipeline* pipeline() override { return screen ? screen->pipeline() : nullptr; }
    bool applyChange(const EditorStore::Step& step, bool toStored) override
    {
        return screen && screen->applyChange(step, toStored);
    }
    void jump(double time) override
    {
        if (screen)
            screen->seekExactlyAndRebuild(time);
    }
    void refreshTransport() override
    {
        if (screen && screen->transport())
            screen->transport()->refresh();
    }
};

// Replacing a clip: the screen's checks, its cutout states and apply-change.
class ScreenReplaceHost : public ReplaceHost {
public:
    explicit ScreenReplaceHost(VideoEditorViewController* screen) : screen(screen) {}
    QPointer<VideoEditorViewController> screen;
    std::optional<VideoLayerRefusal> videoLayerRefusal(const EditProject& proposed,
                                                       const EditProject& current) const override
    {
        return screen ? screen->videoLayerRefusal(proposed, current) : std::nullopt;
    }
    void checkLockedClips(const EditProject& current, const EditProject& proposed) const override
    {
        if (screen)
            screen->checkLockedClips(current, proposed);
    }
    std::optional<QString> editRefusalMessage(const std::exception_ptr& error) const override
    {
        return screen ? screen->editRefusalMessage(error) : std::nullopt;
    }
    QSet<QUuid> clipsInBackgroundRemoval() const override
    {
        QSet<QUuid> ids;
        if (!screen || !screen->cutoutState)
            return ids;
        for (const auto& clip : screen->store().stored().clips)
            if (isUnderWay(screen->cutoutState, clip.id))
                ids.insert(clip.id);
        return ids;
    }
    void stopPlayback() override
    {
        if (screen && screen->playback()) {
            screen->playback()->clearStopTime();
            if (screen->playback()->isPlaying())
                screen->playback()->pause();
        }
    }
    bool applyChange(const EditorStore::Step& step, bool toStored) override
    {
        return screen && screen->applyChange(step, toStored);
    }
};

// The timeline's pending-caption marks for the replacement's new takes.
class ScreenPendingCaptions : public PendingCaptionsTimeline {
public:
    explicit ScreenPendingCaptions(TimelineView* timeline) : timeline(timeline) {}
    QPointer<TimelineView> timeline;
    QSet<QUuid> pendingCaptionSources() const override { return timeline ? timeline->pendingCaptionSources : QSet<QUuid>{}; }
    void showPendingCaptionSources(const QSet<QUuid>& sources) override
    {
        if (!timeline)
            return;
        timeline->pendingCaptionSources = sources;
        timeline->refreshPendingCaptions();
        timeline->relayout();
        timeline->refreshAccessibility();
    }
};


} // namespace

// Keyframe edits run on the stored project, unlike the other panels' single-step hosts.
class VideoEditorViewController::KeyframeBridge : public KeyframeHost {
public:
    explicit KeyframeBridge(VideoEditorViewController* screen) : screen(screen) {}
    QPointer<VideoEditorViewController> screen;
    bool applyChange(const EditorStore::Step& step) override { return screen && screen->applyChange(step, true); }
    void refreshTools() override
    {
        if (screen && screen->tools_)
            screen->tools_->refresh();
    }
};

VideoEditorViewController::VideoEditorViewController(VideoEditorConfiguration configuration)
    : configuration_(std::move(configuration)),
      theme_{configuration_.appearance, configuration_.haptics},
      store_(std::make_shared<EditorStore>(configuration_.project, configuration_.sources, configuration_.features))
{
    bridge_ = std::make_shared<Bridge>(this);
    QPointer<VideoEditorViewController> self = this;
    store_->editorIsGone = [self] { return self.isNull(); };
}

VideoEditorViewController::~VideoEditorViewController()
{
    if (store_)
        store_->onChange = nullptr;
}

void VideoEditorViewController::setTitle(std::optional<QString> title)
{
    title_ = std::move(title);
    if (topBar_ && topBar_->saveChip()) {
        topBar_->saveChip()->name = title_.value_or(QString());
        topBar_->saveChip()->refresh();
    }
}

EditProject VideoEditorViewController::project() const { return store_->stored(); }

bool VideoEditorViewController::isClosedOrGone() const { return store_->isDead(); }

EditProject VideoEditorViewController::limitedProject() const
{
    return store_->project().limitedToFeatures(configuration_.features);
}

EditorCommands* VideoEditorViewController::commands()
{
    if (!commands_ && context_)
        commands_ = std::make_shared<EditorCommands>(*context_, toolsBar_, transport_, bridge_, bridge_);
    return commands_.get();
}

// MARK: View

void VideoEditorViewController::loadView()
{
    ui::ViewController::loadView();
    view()->installEventFilter(this);
}

void VideoEditorViewController::viewDidLoad()
{
    viewLoaded_ = true;
    if (auto* root = dynamic_cast<ui::View*>(view()))
        root->setBackgroundColor(theme_.appearance.colors.background);
    buildViews();
    setTitle(configuration_.title);
    wireCallbacks();
    saving_->noteOpened();
    refreshAll();
    if (emptySpots_)
        emptySpots_->offerCard(store_->project().emptySpots(), store_->project());
    // The edit counts as opened once its media has loaded (the pipeline reports it).
    pipeline_->loadMedia();
    if (!configuration_.keyCommands.empty()) {
        for (QAction* action : commands()->keyCommands())
            view()->addAction(action);
        commands_->takeKeysFirst(view());
    }
    placeFrames();
}

void VideoEditorViewController::buildViews()
{
    QWidget* root = view();
    const auto features = configuration_.effectiveFeatures();
    using F = YDVideoEditModel::VideoEditorFeatures;
    timeline_ = new TimelineView(theme_, root);
    // The timeline's switches follow the features; its layer rows follow the offered
    // features alone (hiding does not fold them).
    timeline_->showsCutMarkers = features.contains(F::jlCuts);
    timeline_->showsAddButton = features.contains(F::addClips);
    timeline_->showsLayers = configuration_.features.contains(F::layers);
    timeline_->selectsByDrag = features.contains(F::select);
    topBar_ = new EditorTopBar(theme_, root);
    topBar_->setUp(configuration_.title, features.contains(F::feedback), features.contains(F::recut));
    preview_ = new EditorPreviewView(theme_, root);
    playback_ = std::make_shared<EditorPlayback>(
        makePlayer ? makePlayer()
                   : std::make_shared<player::Player>(player::Player::Options{
                         .clock = nullptr, .audioOutput = player::SinkAudioOutput::make(), .framesAhead = 4}));
    library_ = EditorMediaLibrary::make(configuration_.media, configuration_.images);
    toast_ = new EditorToastView(theme_, root, clock ? clock : runtime::continuousClock());
    toast_->setUp();
    context_ = std::make_unique<EditorContext>(EditorContext{configuration_, theme_, store_, library_, playback_,
                                                             timeline_, preview_, toast_, EditorHostAsks{this, store_},
                                                             library_, {}});
    inspector_ = new EditorInspectorView(theme_, root);
    inspector_->hide();
    toolsBar_ = new EditorToolbar(theme_, root);
    toolsBar_->setUp();
    sheets_ = std::make_unique<EditorSheetHost>(*context_, this, topBar_, inspector_, toolsBar_, bridge_.get());
    loadingView_ = new EditorLoadingView(theme_, root);
    loadingView_->setUp();
    suggestionCard_ = new EditorSuggestionCard(theme_, root);
    suggestionCard_->hide();
    timelineHeader_ = new TimelineHeaderView(theme_);
    timelineSection_ = new ui::View(root);
    timelineSection_->hide();
    timelineHeader_->setParent(timelineSection_);
    timelineHeader_->setUp();
    saving_ = std::make_shared<EditorSaving>(*context_, topBar_, bridge_, clock ? clock : runtime::continuousClock());
    if (configuration_.cloudCopies) {
        cloudCopyNote_ = new CloudCopyNoteView(theme_, root);
        cloudCopyNote_->setUp();
        cloudCopyNote_->hide();
    }
    buildControlBar();
    transport_ = std::make_shared<Transport>(*context_, timeLabel_, playButton_, bridge_);
    buildParts();
    if (safeZones_)
        safeZones_->install(controlBar_);

    // Stacking: later views lie above earlier ones.
    for (QWidget* w : std::initializer_list<QWidget*>{topBar_, preview_, cloudCopyNote_, controlBar_, timeline_,
                                                      timelineSection_, toolsBar_, inspector_, suggestionCard_, toast_,
                                                      loadingView_})
        if (w)
            w->raise();
}

void VideoEditorViewController::buildParts()
{
    const EditorContext& context = *context_;
    preview_->configure(playback_->player());
    previewGestures_ = std::make_shared<PreviewGestures>(context, bridge_);
    safeZones_ = SafeZonePreview::make(context);
    captions_ = std::make_shared<CaptionEditing>(context, bridge_, safeZones_);
    previewGestures_->captions = captions_;
    QPointer<TimelineView> timeline = timeline_;
    previewGestures_->playheadTime = [timeline] { return timeline ? timeline->playheadTime() : 0.0; };
    preview_->setDelegate(previewGestures_);
    textsAndImages_ = std::make_shared<TextsAndImages>(context, sheets_.get());
    textsAndImages_->host = bridge_;
    previewGestures_->textsAndImages = textsAndImages_;

    audioCleaning_ = std::make_shared<AudioCleaning>(context, sheets_.get());
    audioCleaning_->host = bridge_;

    if (configuration_.cutouts) {
        cutoutQueue_ = std::make_shared<CutoutQueue>(configuration_.cutouts, library_, configuration_.backgroundWork);
        backgroundRemoval_ = std::make_shared<BackgroundRemoval>(context, cutoutQueue_, suggestionCard_, transport_);
        backgroundRemoval_->host = bridge_;
        if (!cutoutState) {
            std::weak_ptr<CutoutQueue> queue = cutoutQueue_;
            cutoutState = [queue](const QUuid& id) -> std::optional<ClipCutoutState> {
                auto q = queue.lock();
                return q ? std::optional(q->state(id)) : std::nullopt;
            };
        }
    }

    PlaybackSeams seams = PlaybackSeams::fromContext(context);
    if (cutoutQueue_) {
        std::weak_ptr<CutoutQueue> queue = cutoutQueue_;
        seams.masks = [queue] {
            auto q = queue.lock();
            return q ? q->masks() : YDVideoEditorCore::CutoutMasks::empty();
        };
        seams.startCutouts = [queue] {
            if (auto q = queue.lock())
                q->start();
        };
        seams.updateCutouts = [queue](const EditProject& project) {
            if (auto q = queue.lock())
                q->update(project);
        };
    }
    std::weak_ptr<AudioCleaning> cleaning = audioCleaning_;
    seams.cleanedAudio = [cleaning] {
        auto c = cleaning.lock();
        return c ? c->cleanedAudio() : YDVideoEditorCore::CleanedAudio{};
    };
    seams.refreshAudioCleaning = [cleaning] {
        if (auto c = cleaning.lock())
            c->refresh();
    };
    seams.handOverPreview = [cleaning] {
        if (auto c = cleaning.lock())
            c->handOverPreview();
    };
    QPointer<EditorPreviewView> preview = preview_;
    std::weak_ptr<PreviewGestures> gestures = previewGestures_;
    std::weak_ptr<CaptionEditing> captions = captions_;
    std::weak_ptr<Transport> transport = transport_;
    seams.installOverlayRoot = [preview](layers::LayerPtr root, QSizeF size) {
        if (preview)
            preview->installOverlayRoot(std::move(root), size);
    };
    seams.overlaysChanged = [preview] {
        if (preview)
            preview->overlaysChanged();
    };
    seams.showTakeLayer = [preview](std::shared_ptr<player::Player> player) {
        if (preview)
            preview->playTake(std::move(player));
    };
    seams.hideTakeLayer = [preview] {
        if (preview)
            preview->stopTake();
    };
    seams.refreshSelection = [gestures] {
        if (auto g = gestures.lock())
            g->refreshSelection();
    };
    seams.refreshSelectionBar = [gestures] {
        if (auto g = gestures.lock())
            g->refreshSelectionBar();
    };
    seams.refreshCaptionHint = [gestures](double time) {
        if (auto g = gestures.lock())
            g->refreshCaptionHint(time);
    };
    seams.overlaysRebuilt = [gestures](const EditProject& project, bool keepCaptions) {
        if (auto g = gestures.lock())
            g->overlaysRebuilt(project, keepCaptions);
    };
    seams.decorateOverlayTree = [captions](const layers::LayerPtr& root, const EditProject& project, QSizeF size) {
        if (auto c = captions.lock())
            c->addSampleCaption(root, project, size.width(), size.height());
    };
    seams.playheadTime = [timeline] { return timeline ? timeline->playheadTime() : 0.0; };
    seams.setPlayheadTime = [timeline](double time) {
        if (timeline)
            timeline->setPlayheadTime(time);
    };
    seams.timelineIsInteracting = [timeline] { return timeline && timeline->isInteracting(); };
    seams.reloadTimelineMedia = [timeline] {
        if (timeline)
            timeline->retryMissingMedia();
    };
    seams.refreshTransport = [transport] {
        if (auto t = transport.lock())
            t->refresh();
    };
    // The take and cut-piece player: heard like the main one unless the host makes players.
    alonePlayer_ = std::make_shared<AlonePlayer>(
        library_, seams,
        makePlayer ? makePlayer : std::function<std::shared_ptr<player::Player>()>([] {
            return std::make_shared<player::Player>(player::Player::Options{
                .clock = nullptr, .audioOutput = player::SinkAudioOutput::make(), .framesAhead = 4});
        }));
    takes_ = std::make_shared<TakesController>(context, sheets_.get(), alonePlayer_);
    takes_->host = bridge_;
    pipeline_ = std::make_shared<PreviewPipeline>(PreviewPipeline::Parts{.library = library_,
                                                                          .playback = playback_,
                                                                          .seams = seams,
                                                                          .theme = theme_,
                                                                          .loadingView = loadingView_,
                                                                          .toast = toast_,
                                                                          .clock = clock},
                                                  bridge_);

    edits_ = std::make_shared<TimelineEdits>(context);
    edits_->host = bridge_;
    clipGestures_ = std::make_shared<ClipGestureSession>(context);
    clipGestures_->host = bridge_;
    timelineGestures_ = std::make_shared<TimelineGestures>(context, edits_, clipGestures_, bridge_);
    timelineMedia_ = std::make_shared<TimelineMedia>(library_, store_);
    timeline_->delegate = timelineGestures_;
    timeline_->media = timelineMedia_;
    PanelTransport panelTransport;
    panelTransport.playheadTime = [timeline] { return timeline ? timeline->playheadTime() : 0.0; };
    panelTransport.setPlayheadTime = [timeline, transport](double time) {
        if (timeline)
            timeline->setPlayheadTime(time);
        if (auto t = transport.lock())
            t->refresh();
    };
    panelTransport.pointsPerSecond = [timeline] { return timeline ? timeline->pointsPerSecond : 64.0; };
    levels_ = std::make_shared<LevelController>(context, sheets_.get(), panelTransport);
    framing_ = std::make_shared<FramingController>(context, sheets_.get(), panelTransport);
    layers_ = std::make_shared<LayerController>(context, sheets_.get());
    layers_->host = bridge_;
    std::weak_ptr<TimelineEdits> edits = edits_;
    clipAudio_ = std::make_shared<ClipAudioController>(
        context, sheets_.get(),
        [edits](const QUuid& clip) {
            if (auto e = edits.lock())
                e->extractAudio(clip);
        },
        panelTransport, pipeline_);
    clipAudio_->host = bridge_;
    keyframeBridge_ = std::make_shared<KeyframeBridge>(this);
    keyframes_ = std::make_shared<KeyframeController>(
        context, sheets_.get(), panelTransport,
        KeyframeController::Followers{.highlightKeyframe =
                                          [timeline](std::optional<int> index) {
                                              if (timeline)
                                                  timeline->setHighlightedKeyframe(index);
                                          },
                                      .followPlayhead = [gestures](double time) {
                                          if (auto g = gestures.lock())
                                              g->followPlayhead(time);
                                      }});
    keyframes_->host = keyframeBridge_;
    tools_ = std::make_shared<EditorTools>(context, toolsBar_, bridge_);
    videoLayersHost_ = std::make_shared<ScreenVideoLayersHost>(this);
    videoLayers_ = std::make_shared<VideoLayers>(context, sheets_.get(), layers_, clipGestures_);
    videoLayers_->host = videoLayersHost_;
    buildScriptParts();
}

void VideoEditorViewController::buildScriptParts()
{
    const EditorContext& context = *context_;
    using F = YDVideoEditModel::VideoEditorFeatures;
    const auto features = configuration_.effectiveFeatures();
    scriptHost_ = std::make_shared<ScreenScriptHost>(this);
    script_ = std::make_shared<ScriptController>(context, sheets_.get(), takes_, textsAndImages_);
    script_->host = scriptHost_;

    EditorFeatureParts parts;
    QPointer<VideoEditorViewController> self = this;
    parts.alonePlayer = [self] { return self ? self->alonePlayer_.get() : nullptr; };
    parts.pipeline = [self] { return self ? self->pipeline_.get() : nullptr; };
    parts.script = [self] { return self ? self->script_.get() : nullptr; };
    parts.textsAndImages = [self] { return self ? self->textsAndImages_.get() : nullptr; };
    parts.sheets = [self] { return self ? self->sheets_.get() : nullptr; };
    // The plug-ins hear the editor's events in this order: safe zones, empty spots, show
    // cuts, unmatched images.
    if (safeZones_)
        optionalFeatures_.add(std::make_shared<SafeZoneFeature>(safeZones_));
    const auto bottomGuide = [self] {
        if (!self)
            return QRectF();
        const QRectF bounds(0, 0, self->view()->width(), self->view()->height());
        return columnFrames(bounds, QMarginsF()).at(EditorLayout::Item::bottomPanelGuide);
    };
    const auto refreshTransport = [self] {
        if (self && self->transport_)
            self->transport_->refresh();
    };
    if (features.contains(F::emptySpots) && features.contains(F::images)) {
        auto host = std::make_shared<EmptySpotsHost>(context, parts);
        host->refreshTransport = refreshTransport;
        emptySpots_ = std::make_shared<EmptySpotsFeature>(context, host);
        emptySpots_->install(view(), toast_, bottomGuide);
        optionalFeatures_.add(emptySpots_);
    }
    if (features.contains(F::script) && features.contains(F::showCuts)) {
        showCuts_ = std::make_shared<ShowCutsFeature>(context, alonePlayer_, std::make_shared<ShowCutsHost>(context, parts));
        CutsHeaderView* header = showCuts_->header();
        header->setParent(view());
        header->show();
        showCuts_->install(view(), toast_, bottomGuide);
        showCuts_->onHeaderHeightChange = [self] {
            if (self)
                self->placeFrames();
        };
        optionalFeatures_.add(showCuts_);
    }
    if ((noMatch_ = UnmatchedImagesFeature::make(context, parts))) {
        if (auto* host = dynamic_cast<UnmatchedImagesHost*>(noMatch_->host().get())) {
            host->refreshTransport = refreshTransport;
            host->inlineCaptionEditing = [self] {
                return self && self->captions_ && self->captions_->inlineEdit().has_value();
            };
        }
        noMatch_->install(view(), toast_);
        optionalFeatures_.add(noMatch_);
    }
    replaceHost_ = std::make_shared<ScreenReplaceHost>(this);
    pendingCaptionsTimeline_ = std::make_shared<ScreenPendingCaptions>(timeline_);
    replace_ = std::make_shared<ReplaceController>(context, replaceHost_, pendingCaptionsTimeline_);
}

// The cuts header sits on the timeline's top and pushes the timeline down by its height.
// In the wide layout the header is hidden and its pill sits in the timeline's header row
// (hidden while the header is folded); the column layout takes the pill back.
void VideoEditorViewController::placeCutsHeader(double timelineTop)
{
    if (!showCuts_)
        return;
    CutsHeaderView* header = showCuts_->header();
    CutsPillButton* pill = header->pill();
    if (layout_ == EditorLayout::Kind::column) {
        if (!header->holdsPill()) {
            timelineHeader_->place(nullptr, nullptr, nullptr);
            pill->setParent(header);
            pill->show();
            header->setNeedsLayout();
        }
        const double height = showCuts_->laidHeaderHeight();
        header->setParent(view());
        ui::setFrame(header, QRectF(0, timelineTop, view()->width(), height));
        QRectF timeline = ui::frame(timeline_);
        timeline.setTop(timelineTop + height);
        ui::setFrame(timeline_, timeline);
        header->setVisible(height > 0);
        header->raise();
    } else {
        if (header->holdsPill())
            timelineHeader_->place(nullptr, pill, nullptr);
        pill->setVisible(!header->isFolded());
        header->hide();
    }
    showCuts_->placePanel();
}

void VideoEditorViewController::buildControlBar()
{
    controlBar_ = new ui::View(view());
    timeLabel_ = new ui::Label(QString(), controlBar_);
    timeLabel_->setFont(theme_.uiFont(13, QFont::Medium));
    timeLabel_->setTextColor(theme_.appearance.colors.textSecondary);
    timeLabel_->setAccessibilityLabel(QStringLiteral("Time"));
    const auto makeButton = [this](EditorIcon icon, double points, const char* fallback, ui::SymbolWeight weight,
                                   const QString& label, ui::Color foreground) {
        auto* button = new EditorButton(controlBar_);
        EditorButton::Configuration look;
        look.image = theme_.image(icon, points, QString::fromLatin1(fallback), weight);
        look.imagePoints = points;
        look.foreground = foreground;
        button->setConfiguration(look);
        button->setAccessibilityLabel(label);
        return button;
    };
    const auto& colors = theme_.appearance.colors;
    playButton_ = makeButton(EditorIcon::play, 20, "play.fill", ui::SymbolWeight::semibold, QStringLiteral("Play"),
                             colors.textPrimary);
    fitButton_ = makeButton(EditorIcon::fitTimeline, 17, "arrow.left.and.right.square", ui::SymbolWeight::regular,
                            QStringLiteral("Fit timeline"), colors.textSecondary);
    undoButton_ = makeButton(EditorIcon::undo, 17, "arrow.uturn.backward", ui::SymbolWeight::medium,
                             QStringLiteral("Undo"), colors.textPrimary);
    redoButton_ = makeButton(EditorIcon::redo, 17, "arrow.uturn.forward", ui::SymbolWeight::medium,
                             QStringLiteral("Redo"), colors.textPrimary);
    // Enabled history buttons read primary, disabled ones tertiary.
    for (EditorButton* button : {undoButton_, redoButton_}) {
        button->configurationUpdateHandler = [primary = colors.textPrimary,
                                              tertiary = colors.textTertiary](EditorButton& b) {
            auto look = b.configuration();
            look.foreground = b.isEnabled() ? primary : tertiary;
            b.setConfiguration(look);
        };
    }
    QPointer<VideoEditorViewController> self = this;
    fitButton_->addAction(ui::ControlEvent::primaryActionTriggered, [self] {
        if (!self)
            return;
        if (self->theme_.haptics)
            self->theme_.haptics->play(VideoFeel::step);
        self->timeline_->zoomToFit();
    });
    undoButton_->addAction(ui::ControlEvent::primaryActionTriggered, [self] {
        if (self)
            self->undo();
    });
    redoButton_->addAction(ui::ControlEvent::primaryActionTriggered, [self] {
        if (self)
            self->redo();
    });
}

void VideoEditorViewController::wireCallbacks()
{
    QPointer<VideoEditorViewController> self = this;
    const auto guarded = [self](void (VideoEditorViewController::*member)()) {
        return [self, member] {
            if (self)
                (self.data()->*member)();
        };
    };
    topBar_->onClose = guarded(&VideoEditorViewController::requestClose);
    topBar_->onSave = guarded(&VideoEditorViewController::saveFromTopBar);
    topBar_->onExport = guarded(&VideoEditorViewController::openExport);
    topBar_->onFeedback = guarded(&VideoEditorViewController::sendFeedback);
    topBar_->onRecut = guarded(&VideoEditorViewController::askToRecut);
    topBar_->onTitle = [self] {
        if (!self)
            return;
        if (auto delegate = self->delegate.lock())
            delegate->videoEditorDidTapTitle(*self);
    };
    loadingView_->onClose = guarded(&VideoEditorViewController::closeFromLoading);
    std::weak_ptr<PreviewPipeline> pipeline = pipeline_;
    loadingView_->onRetry = [pipeline] {
        if (auto p = pipeline.lock())
            p->loadMedia();
    };
    playback_->onItemChange = [self](const std::shared_ptr<media::PlayerItem>& item) {
        if (self && self->preview_)
            self->preview_->setHasPlayerItem(item != nullptr);
    };
    if (cutoutQueue_) {
        cutoutQueue_->onChange = [self] {
            if (self && self->backgroundRemoval_)
                self->backgroundRemoval_->queueChanged();
        };
        cutoutQueue_->onMasksChange = guarded(&VideoEditorViewController::cutoutMasksDidChange);
        cutoutQueue_->onFinish = [self](const QSet<QUuid>& ids) {
            if (self)
                self->cutoutsDidFinish(ids);
        };
        suggestionCard_->onDismiss = [self] {
            if (self && self->backgroundRemoval_)
                self->backgroundRemoval_->declineSuggestion();
        };
        suggestionCard_->onAccept = [self] {
            if (self && self->backgroundRemoval_)
                self->backgroundRemoval_->acceptSuggestion();
        };
    }
    playback_->onPlayingChange = [self](bool playing) {
        if (self)
            self->playingDidChange(playing);
    };
    playButton_->addAction(ui::ControlEvent::primaryActionTriggered, [self] {
        if (self)
            self->bridge_->togglePlayback();
    });
    store_->onChange = [self](const EditorStoreChange& change) {
        if (self)
            self->storeDidChange(change);
    };
    timeline_->onTapEmptySpot = [self](const QUuid& lineID) {
        if (self)
            self->didTapEmptySpot(lineID);
    };
    timeline_->onTapCutPiece = [self](const QUuid& pieceID) {
        if (self)
            self->didTapCutPiece(pieceID);
    };
    timeline_->onTapNothing = [self] {
        if (self)
            self->didTapNothing();
    };
}

void VideoEditorViewController::didTapEmptySpot(const QUuid& lineID)
{
    if (showCuts_)
        showCuts_->closePanel();
    if (emptySpots_)
        emptySpots_->open(lineID);
}

void VideoEditorViewController::didTapCutPiece(const QUuid& pieceID)
{
    if (emptySpots_)
        emptySpots_->closePanel();
    if (showCuts_)
        showCuts_->selectPiece(pieceID);
}

void VideoEditorViewController::didTapNothing()
{
    // A panel listing the spots still to fill stays; one about a single spot goes.
    if (emptySpots_) {
        const auto& content = emptySpots_->panel()->content();
        if (content && content->kind == EmptySpotPanelView::Content::Kind::spot)
            emptySpots_->closePanel();
    }
    if (showCuts_)
        showCuts_->closePanel();
}

void VideoEditorViewController::refreshAll()
{
    refreshCloudCopyNote();
    const double aspect = aspectRatio(store_->project().aspect);
    if (preview_->aspect() != aspect)
        preview_->setAspect(aspect);
    timeline_->reload(limitedProject(), store_->selection());
    takes_->refresh();
    refreshHistoryButtons();
    saving_->refresh();
    tools_->refresh();
    transport_->refresh();
    optionalFeatures_.refresh();
}

void VideoEditorViewController::refreshCloudCopyNote()
{
    if (!configuration_.cloudCopies || !cloudCopyNote_)
        return;
    const EditorCloudCopies& copies = *configuration_.cloudCopies;
    QSet<QUuid> sources;
    for (const QUuid& id : YDVideoEditModel::sourceIDs(store_->project())) {
        auto known = cloudCopyAnswers_.find(id);
        if (known == cloudCopyAnswers_.end())
            known = cloudCopyAnswers_.emplace(id, copies.isCloudCopy && copies.isCloudCopy(id)).first;
        if (known->second)
            sources.insert(id);
    }
    if (sources == cloudCopySources_)
        return;
    cloudCopySources_ = sources;
    timeline_->cloudCopySources = sources;
    cloudCopyNote_->setHidden(sources.isEmpty());
    if (!sources.isEmpty()) {
        const QString text = copies.note ? copies.note(int(sources.size())) : QString();
        cloudCopyNote_->setText(text);
        cloudCopyNote_->setAccessibilityLabel(text);
    }
    if (viewLoaded_)
        placeFrames();
}

void VideoEditorViewController::refreshHistoryButtons()
{
    undoButton_->setEnabled(store_->history().canUndo());
    redoButton_->setEnabled(store_->history().canRedo());
}

void VideoEditorViewController::viewDidAppear(bool)
{
    if (isClosedOrGone())
        return;
    if (configuration_.audioSession) {
        try {
            configuration_.audioSession->activate();
        } catch (...) {
            // Without the session the editor still plays as the system lets it.
        }
    }
    transport_->startDisplayLink();
    if (configuration_.keyCommands.empty() || !view()->window())
        return;
    if (!commands()->textInputHasFocus())
        view()->setFocus(Qt::OtherFocusReason);
}

void VideoEditorViewController::viewDidDisappear(bool)
{
    if (presentedViewController())
        return;
    transport_->invalidateDisplayLink();
    stopPlayback();
}

bool VideoEditorViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        layoutNow();
    // A window's root controller is never presented, so its view being shown or hidden
    // is its appearing and disappearing.
    if (watched == view() && viewLoaded_ && event->type() == QEvent::Show)
        viewDidAppear(false);
    if (watched == view() && viewLoaded_ && event->type() == QEvent::Hide)
        viewDidDisappear(false);
    // A bound key that reached the view unhandled (the window delivered it to the focus
    // widget, which let it pass) runs its binding, as the window's shortcut would.
    if (watched == view() && event->type() == QEvent::KeyPress && commands_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        if (!commands_->textInputHasFocus()) {
            for (QAction* action : commands_->keyCommands()) {
                if (action->shortcut() == pressed && action->isEnabled()) {
                    action->trigger();
                    return true;
                }
            }
        }
    }
    return ui::ViewController::eventFilter(watched, event);
}

// MARK: Layout

EditorLayout::WideFrames VideoEditorViewController::columnFrames(const QRectF& bounds, const QMarginsF& safe)
{
    using Item = EditorLayout::Item;
    EditorLayout::WideFrames f;
    const double w = bounds.width();
    const double top = bounds.top() + safe.top();
    const double safeBottom = bounds.bottom() - safe.bottom();
    f[Item::topBar] = QRectF(bounds.left(), top, w, 48);
    // The toolbar's top is pinned 72 above the safe bottom; the timeline sits on it (750).
    const double toolbarTop = safeBottom - 72;
    f[Item::timeline] = QRectF(bounds.left(), toolbarTop - 214, w, 214);
    f[Item::controlBar] = QRectF(bounds.left(), toolbarTop - 214 - 44, w, 44);
    const double previewTop = f[Item::topBar].bottom() + 6;
    const double previewBottom = f[Item::controlBar].top() - 4;
    f[Item::preview] = QRectF(bounds.left() + 16, previewTop, w - 32, std::max(0.0, previewBottom - previewTop));
    f[Item::toast] = QRectF(bounds.left() + w / 2, f[Item::timeline].top() - 10, 0, 0);
    f[Item::bottomPanelGuide] = QRectF(bounds.left() + 12, safeBottom - 8, w - 24, 0);
    return f;
}

void VideoEditorViewController::layoutNow()
{
    if (!viewLoaded_)
        return;
    const EditorLayout::Kind wanted = EditorLayout::forWidth(view()->width());
    if (wanted != layout_)
        applyLayout(wanted);
    placeFrames();
}

void VideoEditorViewController::applyLayout(EditorLayout::Kind kind)
{
    sheets_->hide();
    layout_ = kind;
    sheets_->layout = kind;
    sheets_->panelsChanged();
    if (kind == EditorLayout::Kind::wide) {
        inspector_->show();
        timelineSection_->show();
        timeline_->setParent(timelineSection_);
        timeline_->show();
        toolsBar_->setParent(inspector_->toolSlot());
        toolsBar_->setStyle(EditorToolbar::Style::grid);
        toolsBar_->show();
        timeline_->setPlayheadMode(TimelinePlayheadMode::moving(68));
    } else {
        inspector_->hide();
        timelineSection_->hide();
        timeline_->setParent(view());
        timeline_->show();
        toolsBar_->setParent(view());
        toolsBar_->setStyle(EditorToolbar::Style::bar);
        toolsBar_->show();
        toolsBar_->stackUnder(suggestionCard_);
        timeline_->setPlayheadMode(TimelinePlayheadMode::centred());
    }
    placeFrames();
    if (kind == EditorLayout::Kind::wide && !hasFittedWide_ && !store_->project().clips.empty()) {
        hasFittedWide_ = true;
        timeline_->zoomToFit();
    }
    sheets_->panelsChanged();
}

void VideoEditorViewController::placeFrames()
{
    using Item = EditorLayout::Item;
    const QRectF bounds(0, 0, view()->width(), view()->height());
    const QMarginsF safe;
    ui::setFrame(loadingView_, bounds);
    if (layout_ == EditorLayout::Kind::column) {
        const auto f = columnFrames(bounds, safe);
        ui::setFrame(topBar_, f.at(Item::topBar));
        ui::setFrame(preview_, f.at(Item::preview));
        ui::setFrame(controlBar_, f.at(Item::controlBar));
        ui::setFrame(timeline_, f.at(Item::timeline));
        ui::setFrame(toolsBar_, QRectF(0, f.at(Item::timeline).bottom(), bounds.width(),
                                       bounds.height() - f.at(Item::timeline).bottom()));
        placeCutsHeader(f.at(Item::timeline).top());
    } else {
        const auto records = EditorLayout::wideConstraints({.hasCloudCopyNote = false, .hasCutsHeader = false});
        const auto f = EditorLayout::wideFrames(records, bounds, safe);
        ui::setFrame(topBar_, f.at(Item::topBar));
        // Without the note the preview ends 4 above the control bar.
        const QRectF preview = f.at(Item::preview);
        ui::setFrame(preview_, QRectF(preview.left(), preview.top(), preview.width(),
                                      std::max(0.0, f.at(Item::controlBar).top() - 4 - preview.top())));
        ui::setFrame(controlBar_, f.at(Item::controlBar));
        ui::setFrame(inspector_, f.at(Item::inspector));
        const QRectF section = f.at(Item::timelineSection);
        ui::setFrame(timelineSection_, section);
        ui::setFrame(timelineHeader_, QRectF(0, 0, section.width(), 44));
        ui::setFrame(timeline_, QRectF(0, 44, section.width(), std::max(0.0, section.height() - 44)));
        placeCutsHeader(44);
        if (QWidget* slot = inspector_->toolSlot())
            ui::setFrame(toolsBar_, QRectF(0, 0, slot->width(), slot->height()));
        timelineHeader_->update(*timeline_);
    }
    placeCloudCopyNote();
    const QRectF card = preview_->geometry();
    ui::setFrame(suggestionCard_, QRectF(card.left() + 12, card.bottom() - 12 - 96, card.width() - 24, 96));
    placeControlBar();
}

void VideoEditorViewController::placeCloudCopyNote()
{
    if (!cloudCopyNote_ || cloudCopySources_.isEmpty())
        return;
    // Column: the note hangs 8 under the preview, the control bar 4 under the note.
    // Wide: the note sits 4 above the control bar, the preview ends 8 above the note.
    // Either way the preview gives up the room.
    const QRectF preview = preview_->geometry();
    const double height = std::ceil(cloudCopyNote_->sizeThatFits(QSizeF(preview.width(), 1e6)).height());
    const QRectF note(preview.left(), controlBar_->geometry().top() - 4 - height, preview.width(), height);
    ui::setFrame(cloudCopyNote_, note);
    ui::setFrame(preview_, QRectF(preview.left(), preview.top(), preview.width(),
                                  std::max(0.0, note.top() - 8 - preview.top())));
}

void VideoEditorViewController::placeControlBar()
{
    const double w = controlBar_->width();
    const double h = controlBar_->height();
    const double mid = h / 2;
    const QSizeF time = timeLabel_->sizeHint();
    if (layout_ == EditorLayout::Kind::column) {
        ui::setFrame(playButton_, QRectF(w / 2 - 24, mid - 22, 48, 44));
        ui::setFrame(timeLabel_, QRectF(18, mid - time.height() / 2, std::min(time.width(), w / 2 - 24 - 18),
                                        time.height()));
        // Undo, redo, the safe-zone button when there is one, fit, from the trailing
        // edge; 38 each.
        std::vector<EditorButton*> row{undoButton_, redoButton_};
        if (safeZones_ && safeZones_->button())
            row.push_back(safeZones_->button());
        row.push_back(fitButton_);
        double x = w - 8 - double(row.size()) * 38;
        for (EditorButton* b : row) {
            ui::setFrame(b, QRectF(x, mid - 22, 38, 44));
            x += 38;
        }
    } else {
        ui::setFrame(undoButton_, QRectF(20, mid - 22, 38, 44));
        ui::setFrame(redoButton_, QRectF(58, mid - 22, 38, 44));
        // Play and time together are centred.
        const double group = 36 + 12 + time.width();
        const double left = w / 2 - group / 2;
        ui::setFrame(playButton_, QRectF(left, mid - 18, 36, 36));
        ui::setFrame(timeLabel_, QRectF(left + 48, mid - time.height() / 2, time.width(), time.height()));
        if (safeZones_ && safeZones_->button())
            ui::setFrame(safeZones_->button(), QRectF(w - 20 - 38, mid - 22, 38, 44));
        fitButton_->hide();
    }
    fitButton_->setVisible(layout_ == EditorLayout::Kind::column);
    auto look = playButton_->configuration();
    look.background = layout_ == EditorLayout::Kind::wide ? std::optional(theme_.appearance.colors.raised)
                                                          : std::nullopt;
    look.cornerRadius = layout_ == EditorLayout::Kind::wide ? 18 : 0;
    playButton_->setConfiguration(look);
}

// MARK: Change handling

bool VideoEditorViewController::applyChange(const Step& step, bool toStored)
{
    runtime::assertMainThread("VideoEditorViewController::applyChange");
    auto holder = std::make_shared<std::exception_ptr>();
    QPointer<VideoEditorViewController> self = this;
    const Step guarded = [self, step, holder](const EditProject& current) -> EditProject {
        EditProject proposed;
        try {
            proposed = step(current);
        } catch (...) {
            *holder = std::current_exception();
            throw;
        }
        try {
            if (self) {
                if (auto refusal = self->videoLayerRefusal(proposed, current))
                    throw VideoLayerRefusalError(*refusal);
            }
            proposed.validate();
            if (self)
                self->checkLockedClips(current, proposed);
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
        timeline_->reload(limitedProject(), store_->selection());
        if (!change.interactive) {
            fanOut("takes");
            takes_->refresh();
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
        fanOut("gestures");
        previewGestures_->refreshSelection();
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

// MARK: Commands

void VideoEditorViewController::undo() { stepHistory(false); }
void VideoEditorViewController::redo() { stepHistory(true); }

void VideoEditorViewController::stepHistory(bool forward)
{
    const auto& history = store_->history();
    if (forward ? !history.canRedo() : !history.canUndo())
        return;
    if (theme_.haptics)
        theme_.haptics->play(VideoFeel::step);
    forward ? store_->redo() : store_->undo();
    ui::postAccessibilityAnnouncement(forward ? QStringLiteral("Redone") : QStringLiteral("Undone"));
}

void VideoEditorViewController::run(EditorCommand command)
{
    if (canRun(command))
        commands()->perform(command);
}

bool VideoEditorViewController::canRun(EditorCommand command) const
{
    if (configuration_.keyCommands.empty() || !context_)
        return false;
    return const_cast<VideoEditorViewController*>(this)->commands()->canPerform(command);
}

void VideoEditorViewController::saveFromTopBar() { saving_->saveTapped(); }

void VideoEditorViewController::sendFeedback()
{
    if (presentedViewController())
        return;
    stopPlayback();
    auto delegate = this->delegate.lock();
    if (!delegate)
        return;
    EditorFeedbackMoment moment;
    // The preview paints its frame itself, so the picture holds what the user saw.
    moment.screenshot = view()->grab().toImage();
    const double playhead = playback_ ? playback_->position() : 0;
    moment.playheadSeconds = std::isfinite(playhead) ? playhead : 0;
    delegate->videoEditorWantsFeedback(*this, std::move(moment));
}

void VideoEditorViewController::askToRecut()
{
    if (presentedViewController())
        return;
    if (theme_.haptics)
        theme_.haptics->play(VideoFeel::tap);
    stopPlayback();
    if (auto delegate = this->delegate.lock())
        delegate->videoEditorWantsRecut(*this);
}

ExportController* VideoEditorViewController::exportPart()
{
    if (!export_ && context_) {
        // Made on first use; new captions of a replaced clip are not tracked here.
        export_ = std::make_shared<ExportController>(*context_, sheets_.get(), [] { return false; });
        export_->host = bridge_;
    }
    return export_.get();
}

void VideoEditorViewController::openExport()
{
    if (isClosedOrGone())
        return;
    if (configuration_.cloudCopies) {
        // Files may have come down since the note was drawn: ask again.
        cloudCopyAnswers_.clear();
        refreshCloudCopyNote();
        timeline_->reload(limitedProject(), store_->selection());
    }
    if (findsOriginals()) {
        askForOriginals(EditorOriginalsMoment::beforeExport);
        return;
    }
    if (ExportController* part = exportPart())
        part->open();
}

bool VideoEditorViewController::findsOriginals() const
{
    const auto& copies = configuration_.cloudCopies;
    if (!copies || !std::holds_alternative<EditorCloudCopyRemedy::FindOriginals>(copies->remedy.kind))
        return false;
    if (export_ && export_->running())
        return false;
    if (!copies->isFindable)
        return false;
    return std::any_of(cloudCopySources_.begin(), cloudCopySources_.end(),
                       [&](const QUuid& id) { return copies->isFindable(id); });
}

void VideoEditorViewController::findOriginals()
{
    if (findsOriginals())
        askForOriginals(EditorOriginalsMoment::fromExportNote);
}

void VideoEditorViewController::askForOriginals(EditorOriginalsMoment moment)
{
    if (findingOriginals_)
        return;
    stopPlayback();
    QPointer<VideoEditorViewController> self = this;
    const QSet<QUuid> sources = cloudCopySources_;
    // The body starts on a later turn, after the handle is stored.
    findingOriginals_ = runtime::spawnOnMain([self, sources, moment]() -> runtime::Task<void> {
        EditorOriginalsAnswer answer = EditorOriginalsAnswer::export_;
        if (self) {
            if (auto delegate = self->delegate.lock())
                answer = co_await delegate->videoEditorWantsOriginals(*self, sources, moment);
        }
        if (!self)
            co_return;
        self->findingOriginals_.reset();
        self->recheckCloudCopies();
        if (answer == EditorOriginalsAnswer::export_ && !self->isClosedOrGone())
            if (ExportController* part = self->exportPart())
                part->open();
    });
}

// MARK: Closing

void VideoEditorViewController::stopPlayback()
{
    if (!playback_)
        return;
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
    store_->commitInteractiveChange();
    if (isClosedOrGone() || !saving_)
        return;
    saving_->requestClose();
}

void VideoEditorViewController::closeFromLoading()
{
    if (!saving_)
        return;
    if (saving_->isSaving()) {
        requestClose();
        return;
    }
    saving_->reportDraft();
    saving_->close();
}

void VideoEditorViewController::finishClose()
{
    if (sheets_ && sheets_->activePanel())
        sheets_->closeActivePanel();
    store_->close();
    tearDown();
    QPointer<VideoEditorViewController> self = this;
    const auto tell = [self] {
        if (!self)
            return;
        if (auto delegate = self->delegate.lock())
            delegate->videoEditorDidClose(*self);
    };
    if (presentedViewController())
        dismiss(false, tell);
    else
        tell();
}

void VideoEditorViewController::tearDown()
{
    if (cutoutQueue_)
        cutoutQueue_->stop();
    if (alonePlayer_)
        alonePlayer_->stop();
    if (findingOriginals_) {
        findingOriginals_->cancel();
        findingOriginals_.reset();
    }
    if (pipeline_)
        pipeline_->cancelAll();
    if (audioCleaning_)
        audioCleaning_->stop();
    if (videoLayers_)
        videoLayers_->endCrop(std::nullopt);
    if (alonePlayer_)
        alonePlayer_->stop();
    if (saving_)
        saving_->cancelDraft();
    if (playback_)
        playback_->pendingPreview.reset();
    if (transport_)
        transport_->invalidateDisplayLink();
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
}

void VideoEditorViewController::letGo()
{
    // The edits of the last second have not been reported yet: report them before the
    // teardown cancels the pending report. No save, prompt or dismissal here.
    if (saving_ && !isClosedOrGone())
        saving_->reportDraft();
    if (sheets_ && sheets_->activePanel())
        sheets_->closeActivePanel();
    store_->close();
    tearDown();
}

// MARK: Host work and other parts

void VideoEditorViewController::showHostWork(const std::optional<QString>& title)
{
    view(); // loads the view when it is not loaded yet
    if (!preview_ || preview_->shownWork() == title)
        return;
    const bool appears = title && !preview_->shownWork();
    preview_->showWork(title, ui::isReduceMotionEnabled());
    // A screen reader hears work that starts, not every retitling of it.
    if (appears)
        ui::postAccessibilityAnnouncement(*title);
}
void VideoEditorViewController::showExportProgress(const EditorExportProgress& progress)
{
    if (!configuration_.exportDestination)
        return;
    if (ExportController* part = exportPart())
        part->progressChanged(progress);
}
bool VideoEditorViewController::followsExports() const { return configuration_.exportDestination.has_value(); }
void VideoEditorViewController::addOverlayReplacingUnmatched(const QUuid& imageID)
{
    if (noMatch_)
        noMatch_->addOverlay(imageID);
}
void VideoEditorViewController::playingDidChange(bool playing)
{
    if (transport_)
        transport_->setShowsPlaying(playing);
    if (keyframes_)
        keyframes_->refresh();
    optionalFeatures_.playingChanged(playing);
}
void VideoEditorViewController::cutoutMasksDidChange()
{
    // During a drag the commit rebuilds.
    if (pipeline_ && !store_->hasInteractiveEdits())
        pipeline_->rebuildOverlays();
}

void VideoEditorViewController::cutoutsDidFinish(const QSet<QUuid>& clipIDs)
{
    if (backgroundRemoval_)
        backgroundRemoval_->cutoutsFinished(clipIDs);
}

void VideoEditorViewController::markOpened()
{
    if (hasOpened_ || isClosedOrGone())
        return;
    hasOpened_ = true;
    if (captions_)
        captions_->loadProjectFonts();
    if (auto delegate = this->delegate.lock())
        delegate->videoEditorDidOpen(*this);
}

void VideoEditorViewController::seekExactly(double seconds)
{
    stopPlayback();
    if (playback_)
        playback_->seek(seconds, true);
    if (timeline_)
        timeline_->setPlayheadTime(seconds);
    if (transport_)
        transport_->refresh();
    if (pipeline_)
        pipeline_->showStillFrame();
}

void VideoEditorViewController::seekExactlyAndRebuild(double seconds)
{
    if (playback_)
        playback_->seek(seconds, true);
    if (pipeline_)
        pipeline_->rebuildOverlays();
}
void VideoEditorViewController::recheckCloudCopies()
{
    if (!configuration_.cloudCopies || !viewLoaded_)
        return;
    cloudCopyAnswers_.clear();
    refreshCloudCopyNote();
    timeline_->reload(limitedProject(), store_->selection());
}

} // namespace YDVideoEditor

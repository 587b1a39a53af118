#pragma once
// The editor screen: made by the host from a VideoEditorConfiguration, with a weakly
// held delegate. It makes and wires every part of the editor, lays them out in a column
// or a wide arrangement, lets every feature's one-shot edit in through applyChange,
// answers commands, saves and closes, and shows the editor's bars and status views.
//
// The screen makes its parts when its view loads, computes its frames on every layout
// pass (column below 900 points of width, wide from there), and forwards the keys the
// host bound to the commands part. Parts built elsewhere that do not exist yet (captions,
// script, takes, background removal, the cutout queue) are reached through seams that
// stay empty until they are set. Main thread.
//
//     auto* editor = new VideoEditorViewController(configuration);
//     editor->delegate = host;
//     editor->setTitle(QStringLiteral("Morning routine"));

#include "YDVideoEditor/store/EditRefusals.h"
#include "YDVideoEditor/host/EditorHostTypes.h"
#include "YDVideoEditor/timeline/ClipCutoutState.h"
#include "YDVideoEditor/store/EditorKeyCommand.h"
#include "YDVideoEditor/store/look/EditorLayout.h"
#include "YDVideoEditor/features/EditorFeature.h"
#include "YDVideoEditor/store/EditorStore.h"
#include "YDVideoEditor/host/EditorTheme.h"
#include "YDVideoEditor/store/VideoEditorConfiguration.h"
#include "YDVideoEditor/host/VideoEditorDelegate.h"
#include "platform/player/Player.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/FreedMemory.h"
#include "platform/runtime/Task.h"
#include "platform/ui/ViewController.h"

#include <QMarginsF>
#include <QRectF>
#include <QSet>
#include <map>
#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace ui {
class Label;
class View;
}

namespace YDVideoEditor {

class EditorTopBar;
class EditorPreviewView;
class TimelineView;
class TimelineHeaderView;
class EditorToolbar;
class EditorInspectorView;
class EditorLoadingView;
class EditorToastView;
class EditorSuggestionCard;
class EditorButton;
class EditorSaving;
class Transport;
class EditorCommands;
class EditorSheetHost;
class EditorMediaLibrary;
class EditorPlayback;
class PreviewPipeline;
class TimelineMedia;
class PreviewGestures;
class CaptionEditing;
class TimelineEdits;
class ClipGestureSession;
class TimelineGestures;
class TextsAndImages;
class EditorTools;
class ExportController;
class LevelController;
class FramingController;
class LayerController;
class ClipAudioController;
class KeyframeController;
class AudioCleaning;
class CutoutQueue;
class BackgroundRemoval;
class VideoLayers;
class VideoLayersHost;
class AlonePlayer;
class TakesController;
class ScriptController;
class ScriptHost;
class ReplaceController;
class ReplaceHost;
class PendingCaptionsTimeline;
class ShowCutsFeature;
class TimelineMagnet;
class EmptySpotsFeature;
class UnmatchedImagesFeature;
class SafeZonePreview;
class CloudCopyNoteView;
struct EditorContext;

class VideoEditorViewController : public ui::ViewController {
public:
    using Step = std::function<YDVideoEditModel::EditProject(const YDVideoEditModel::EditProject&)>;

    explicit VideoEditorViewController(VideoEditorConfiguration configuration);
    ~VideoEditorViewController() override;

    std::weak_ptr<VideoEditorDelegate> delegate;

    std::optional<QString> title() const { return title_; }
    void setTitle(std::optional<QString> title);
    // The stored project, as is.
    YDVideoEditModel::EditProject project() const;
    const VideoEditorConfiguration& configuration() const { return configuration_; }
    const EditorTheme& theme() const { return theme_; }

    // The one entry of every one-shot edit; true when the store took a new project.
    bool applyChange(const Step& step, bool toStored = false);
    // The refusal for a proposed project against the one it was made from; none allows it.
    std::optional<VideoLayerRefusal> videoLayerRefusal(const YDVideoEditModel::EditProject& proposed,
                                                       const YDVideoEditModel::EditProject& current) const;
    void checkLockedClips(const YDVideoEditModel::EditProject& current,
                          const YDVideoEditModel::EditProject& proposed) const;
    // The user text of a refused edit; none gives the failure haptic alone.
    std::optional<QString> editRefusalMessage(const std::exception_ptr& error) const;

    // Driven by the host.
    void requestClose();
    void letGo();
    void run(EditorCommand command);
    bool canRun(EditorCommand command) const;
    bool findsOriginals() const;
    void findOriginals();
    void showHostWork(const std::optional<QString>& title);
    void showExportProgress(const EditorExportProgress& progress);
    bool followsExports() const;
    void addOverlayReplacingUnmatched(const QUuid& imageID);

    // Driven by the editor's parts.
    void playingDidChange(bool playing);
    void cutoutMasksDidChange();
    void cutoutsDidFinish(const QSet<QUuid>& clipIDs);
    void markOpened();
    void seekExactly(double seconds);
    void seekExactlyAndRebuild(double seconds);
    void recheckCloudCopies();
    // Reads the names of the image overlays' pictures the editor has not asked for yet,
    // then shows them on the timeline's chips.
    void loadImageOverlayNames();

    // The frames of the column arrangement for a root of `bounds` with `safeArea` insets
    // (the wide one is EditorLayout::wideFrames). Items the column does not place are absent.
    static EditorLayout::WideFrames columnFrames(const QRectF& bounds, const QMarginsF& safeArea);
    static constexpr double wideLayoutMinimumWidth = EditorLayout::wideWidth;

    // Whether a clip or video layer's background removal is under way; set by the part
    // that runs the removals (none: nothing is under way).
    std::function<std::optional<ClipCutoutState>(const QUuid&)> cutoutState;

    // The clock of the draft report and the toast; set before the view loads (tests pass
    // a manual clock). Null: the continuous clock.
    std::shared_ptr<runtime::Clock> clock;
    // Makes the editor's player; set before the view loads (tests pass a silent one).
    // Null: a player on the system's sound device, or silent without one.
    std::function<std::shared_ptr<player::Player>()> makePlayer;
    // Asked once the editor is closed or let go: what it held (its pictures, filmstrip,
    // waveforms, caption layouts: tens of megabytes freed as its parts go) would otherwise
    // stay with the allocator until some later work gives memory back. Tests count it.
    std::function<void()> releaseFreedMemory = runtime::releaseFreedMemorySoon;

    // The parts, made when the view loads (null before).
    EditorStore& store() const { return *store_; }
    EditorLayout::Kind layout() const { return layout_; }
    bool hasOpened() const { return hasOpened_; }
    bool hasFittedWide() const { return hasFittedWide_; }
    EditorTopBar* topBar() const { return topBar_; }
    EditorPreviewView* preview() const { return preview_; }
    TimelineView* timeline() const { return timeline_; }
    TimelineHeaderView* timelineHeader() const { return timelineHeader_; }
    EditorToolbar* toolsBar() const { return toolsBar_; }
    EditorInspectorView* inspector() const { return inspector_; }
    EditorToastView* toast() const { return toast_; }
    ui::View* controlBar() const { return controlBar_; }
    ui::View* timelineSection() const { return timelineSection_; }
    EditorButton* undoButton() const { return undoButton_; }
    EditorButton* redoButton() const { return redoButton_; }
    EditorButton* playButton() const { return playButton_; }
    EditorButton* fitButton() const { return fitButton_; }
    ui::Label* timeLabel() const { return timeLabel_; }
    EditorSaving* saving() const { return saving_.get(); }
    EditorCommands* commands();
    EditorSheetHost* sheets() const { return sheets_.get(); }
    EditorMediaLibrary* library() const { return library_.get(); }
    EditorPlayback* playback() const { return playback_.get(); }
    PreviewPipeline* pipeline() const { return pipeline_.get(); }
    PreviewGestures* previewGestures() const { return previewGestures_.get(); }
    CaptionEditing* captions() const { return captions_.get(); }
    TimelineEdits* edits() const { return edits_.get(); }
    EditorTools* tools() const { return tools_.get(); }
    TextsAndImages* textsAndImages() const { return textsAndImages_.get(); }
    ExportController* exportController() const { return export_.get(); }
    Transport* transport() const { return transport_.get(); }
    VideoLayers* videoLayers() const { return videoLayers_.get(); }
    ScriptController* script() const { return script_.get(); }
    ReplaceController* replaceController() const { return replace_.get(); }
    AlonePlayer* alonePlayer() const { return alonePlayer_.get(); }
    TakesController* takes() const { return takes_.get(); }
    // None without the safe-zone feature.
    SafeZonePreview* safeZones() const { return safeZones_.get(); }
    // The optional plug-ins, made when the view loads: absent when their features are off.
    ShowCutsFeature* showCuts() const { return showCuts_.get(); }
    // The snapping switch: its button leads the timeline header in the wide layout and
    // sits over the timeline's ruler in the column.
    TimelineMagnet* magnet() const { return magnet_.get(); }
    EmptySpotsFeature* emptySpots() const { return emptySpots_.get(); }
    UnmatchedImagesFeature* noMatch() const { return noMatch_.get(); }
    // The plug-ins that exist, in the order they hear the editor's events.
    const EditorFeatureList& optionalFeatures() const { return optionalFeatures_; }
    // None without the configuration's cloud copies.
    CloudCopyNoteView* cloudCopyNote() const { return cloudCopyNote_; }
    // The shown project's sources that are cloud copies, as last shown.
    const QSet<QUuid>& cloudCopySources() const { return cloudCopySources_; }

    // The timeline's taps that open the optional plug-ins' panels; at most one of them is open.
    void didTapEmptySpot(const QUuid& lineID);
    void didTapCutPiece(const QUuid& pieceID);
    void didTapNothing();

    // Handles the store's change notice, fanning it out in a fixed order. Each receiver
    // names itself to `onFanOut` first (tests and the diagnostics read the order).
    void storeDidChange(const EditorStoreChange& change);
    std::function<void(const char* receiver)> onFanOut;

    // Undo and redo as the buttons and the menu run them.
    void undo();
    void redo();
    void openExport();
    void saveFromTopBar();
    // The top bar's feedback and re-cut: each stops playback and asks the host (nothing
    // while something is presented over the screen).
    void sendFeedback();
    void askToRecut();
    void closeFromLoading();
    // Runs a layout pass now (the view also runs one on every resize).
    void layoutNow();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Bridge;
    void buildViews();
    void buildControlBar();
    void wireCallbacks();
    void refreshAll();
    void applyLayout(EditorLayout::Kind kind);
    void placeFrames();
    void placeControlBar();
    void placeCloudCopyNote();
    void refreshHistoryButtons();
    void refreshCloudCopyNote();
    void askForOriginals(EditorOriginalsMoment moment);
    void stepHistory(bool forward);
    void fanOut(const char* receiver);
    void stopPlayback();
    void finishClose();
    void tearDown();
    bool isClosedOrGone() const;
    YDVideoEditModel::EditProject limitedProject() const;
    void showRefusal(const std::exception_ptr& error);

    VideoEditorConfiguration configuration_;
    EditorTheme theme_;
    std::optional<QString> title_;
    std::shared_ptr<EditorStore> store_;
    std::shared_ptr<Bridge> bridge_;
    std::unique_ptr<EditorContext> context_;
    EditorLayout::Kind layout_ = EditorLayout::Kind::column;
    bool hasOpened_ = false;
    bool hasFittedWide_ = false;
    bool viewLoaded_ = false;
    EditorTopBar* topBar_ = nullptr;
    EditorPreviewView* preview_ = nullptr;
    TimelineView* timeline_ = nullptr;
    TimelineHeaderView* timelineHeader_ = nullptr;
    EditorToolbar* toolsBar_ = nullptr;
    EditorInspectorView* inspector_ = nullptr;
    EditorLoadingView* loadingView_ = nullptr;
    EditorToastView* toast_ = nullptr;
    EditorSuggestionCard* suggestionCard_ = nullptr;
    ui::View* controlBar_ = nullptr;
    ui::View* timelineSection_ = nullptr;
    ui::Label* timeLabel_ = nullptr;
    EditorButton* playButton_ = nullptr;
    EditorButton* fitButton_ = nullptr;
    EditorButton* undoButton_ = nullptr;
    EditorButton* redoButton_ = nullptr;
    std::shared_ptr<Transport> transport_;
    std::shared_ptr<EditorSaving> saving_;
    std::shared_ptr<EditorCommands> commands_;
    std::unique_ptr<EditorSheetHost> sheets_;
    // The media and editing parts, made when the view loads (export on first use).
    void buildParts();
    ExportController* exportPart();
    std::shared_ptr<EditorMediaLibrary> library_;
    std::shared_ptr<EditorPlayback> playback_;
    std::shared_ptr<PreviewPipeline> pipeline_;
    std::shared_ptr<TimelineMedia> timelineMedia_;
    std::shared_ptr<PreviewGestures> previewGestures_;
    std::shared_ptr<CaptionEditing> captions_;
    std::shared_ptr<TimelineEdits> edits_;
    std::shared_ptr<ClipGestureSession> clipGestures_;
    std::shared_ptr<TimelineGestures> timelineGestures_;
    std::shared_ptr<TextsAndImages> textsAndImages_;
    std::shared_ptr<EditorTools> tools_;
    std::shared_ptr<ExportController> export_;
    std::shared_ptr<LevelController> levels_;
    std::shared_ptr<FramingController> framing_;
    std::shared_ptr<LayerController> layers_;
    std::shared_ptr<ClipAudioController> clipAudio_;
    std::shared_ptr<KeyframeController> keyframes_;
    std::shared_ptr<AudioCleaning> audioCleaning_;
    // Made only when the host gives a cutout maker.
    std::shared_ptr<CutoutQueue> cutoutQueue_;
    std::shared_ptr<BackgroundRemoval> backgroundRemoval_;
    class KeyframeBridge;
    std::shared_ptr<KeyframeBridge> keyframeBridge_;
    std::shared_ptr<VideoLayersHost> videoLayersHost_;
    std::shared_ptr<VideoLayers> videoLayers_;
    // The script and the optional plug-ins: made at the end of buildParts.
    void buildScriptParts();
    void placeCutsHeader(double timelineTop);
    // The header's zoom, the snapping switch and the cut pieces, once the parts exist.
    void setUpTimelineArea();
    // The wide header row: the snapping switch, the cuts pill (when there is one), fit.
    void placeTimelineHeaderRow();
    std::shared_ptr<AlonePlayer> alonePlayer_;
    std::shared_ptr<TakesController> takes_;
    std::shared_ptr<ScriptHost> scriptHost_;
    std::shared_ptr<ScriptController> script_;
    std::shared_ptr<SafeZonePreview> safeZones_;
    std::shared_ptr<ShowCutsFeature> showCuts_;
    std::shared_ptr<TimelineMagnet> magnet_;
    std::shared_ptr<EmptySpotsFeature> emptySpots_;
    std::shared_ptr<UnmatchedImagesFeature> noMatch_;
    EditorFeatureList optionalFeatures_;
    std::shared_ptr<ReplaceHost> replaceHost_;
    std::shared_ptr<PendingCaptionsTimeline> pendingCaptionsTimeline_;
    std::shared_ptr<ReplaceController> replace_;
    CloudCopyNoteView* cloudCopyNote_ = nullptr;
    QSet<QUuid> cloudCopySources_;
    std::map<QUuid, bool> cloudCopyAnswers_;
    std::optional<runtime::TaskHandle<void>> findingOriginals_;
};

} // namespace YDVideoEditor

/*
 * Builds the editor's views and parts when the view loads, wires them together, and then passes
 * events between the view, the store, playback and the preview pipeline. viewDidLoad sets the
 * order: buildViews makes the widgets, the context and, through buildParts, the editing parts;
 * wireCallbacks connects them; then come the first refresh and the media load. Parts reach each
 * other mostly through closures that hold weak pointers or a liveness watch, so a call that comes
 * after its target has gone does nothing or returns a neutral value. Qt events enter through
 * eventFilter, which turns them into layout passes, appearing, disappearing and key bindings. The
 * null checks in many public methods are there because those can be called before the view has
 * loaded.
 */
#include "YDVideoEditor/screen/VideoEditorViewController.h"

#include "YDVideoEditor/screen/VideoEditorBridge.h"
#include "YDVideoEditor/playback/AlonePlayer.h"
#include "YDVideoEditor/features/AudioCleaning.h"
#include "YDVideoEditorCore/safezone/SafeZoneOverlay.h"
#include "YDVideoEditor/preview/SafeZonePreview.h"
#include "YDVideoEditor/script-panels/TakesController.h"
#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "YDVideoEditor/features/BackgroundRemoval.h"
#include "YDVideoEditor/features/CutoutQueue.h"
#include "YDVideoEditor/host/EditorAudioSession.h"
#include "YDVideoEditor/preview-gestures/CaptionEditing.h"
#include "YDVideoEditor/panels/ClipAudioController.h"
#include "YDVideoEditor/panels/FramingController.h"
#include "YDVideoEditor/panels/KeyframeController.h"
#include "YDVideoEditor/panels/LayerController.h"
#include "YDVideoEditor/panels/LevelController.h"
#include "YDVideoEditor/panels/PanelTransport.h"
#include "YDVideoEditor/timeline-gestures/ClipGestureSession.h"
#include "YDVideoEditor/host/EditorButton.h"
#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/timeline-gestures/EditorTools.h"
#include "YDVideoEditor/panels/ExportController.h"
#include "YDVideoEditor/preview-gestures/PreviewGestures.h"
#include "YDVideoEditor/playback/PreviewPipeline.h"
#include "YDVideoEditor/panels/TextsAndImages.h"
#include "YDVideoEditor/timeline-gestures/TimelineEdits.h"
#include "YDVideoEditor/timeline-gestures/TimelineGestures.h"
#include "YDVideoEditor/timeline-gestures/TimelineMagnet.h"
#include "YDVideoEditor/timeline/TimelineMedia.h"
#include "platform/player/SinkAudioOutput.h"
#include "YDVideoEditor/screen/EditorCommands.h"
#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/store/look/EditorSaveChip.h"
#include "YDVideoEditor/store/EditorSaving.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/store/look/EditorStatusViews.h"
#include "YDVideoEditor/store/look/EditorSuggestionCard.h"
#include "YDVideoEditor/store/look/EditorToastView.h"
#include "YDVideoEditor/store/look/EditorToolbar.h"
#include "YDVideoEditor/store/look/EditorTopBar.h"
#include "YDVideoEditor/timeline/TimelineHeaderView.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditor/playback/Transport.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"
#include "platform/runtime/ThreadSafety.h"
#include "YDVideoEditor/features/VideoLayers.h"
#include "YDVideoEditor/features/ReplaceController.h"
#include "YDVideoEditor/features/EditorFeature.h"
#include "YDVideoEditor/script-panels/ScriptController.h"
#include "YDVideoEditor/features/ShowCutsFeature.h"
#include "YDVideoEditor/features/EmptySpotsFeature.h"
#include "YDVideoEditor/features/UnmatchedImagesFeature.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/Traits.h"
#include "platform/ui/View.h"

#include <QEvent>
#include <QKeyEvent>

namespace YDVideoEditor {

using YDVideoEditModel::EditProject;

namespace {

// The video layers' host: the screen's own apply-change and refusal check.
class ScreenVideoLayersHost : public VideoLayersHost {
public:
    explicit ScreenVideoLayersHost(VideoEditorViewController* screen) : screen(screen) {}
    // Turns null by itself when the screen is destroyed, so a part that still holds this host can
    // go on calling it.
    QPointer<VideoEditorViewController> screen;
    bool applyChange(const EditorStore::Step& step, bool toStored) override
    {
        // Answers false once the screen is gone, which a caller reads as "the store took nothing".
        return screen && screen->applyChange(step, toStored);
    }
    std::optional<VideoLayerRefusal> videoLayerRefusal(const EditProject& proposed,
                                                       const EditProject& current) const override
    {
        // No refusal means the change is allowed. With the screen gone this check lets everything
        // through, but applyChange above then answers false, so no edit is made through this host.
        return screen ? screen->videoLayerRefusal(proposed, current) : std::nullopt;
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
        // The check on tools_ matters during buildParts: this bridge and the keyframe controller
        // are made before the tools are.
        if (screen && screen->tools_)
            screen->tools_->refresh();
    }
};

// theme_ and store_ read configuration_ and not the parameter, which has already been moved from.
// Members are initialised in the order the header declares them, so configuration_ must stay
// declared ahead of both. No view is made here; that waits for loadView and viewDidLoad.
VideoEditorViewController::VideoEditorViewController(VideoEditorConfiguration configuration)
    : configuration_(std::move(configuration)),
      theme_{configuration_.appearance, configuration_.haptics},
      store_(std::make_shared<EditorStore>(configuration_.project, configuration_.sources, configuration_.features))
{
    bridge_ = std::make_shared<Bridge>(this);
    // The store is shared with the parts and may outlive the screen. The closure therefore holds
    // only the watch, never the screen itself, and starts answering true when the screen is
    // destroyed.
    store_->editorIsGone = [alive = ui::watch(this)] { return !alive; };
}

VideoEditorViewController::~VideoEditorViewController()
{
    // Another holder can keep the store alive after this point, so its notices to this screen are
    // cut off before the members go.
    if (store_)
        store_->onChange = nullptr;
    // The caption lines kept for the views of this edit go with it.
    YDVideoEditModel::forgetSharedCaptionLines();
}

void VideoEditorViewController::setTitle(std::optional<QString> title)
{
    title_ = std::move(title);
    if (topBar_ && topBar_->saveChip()) {
        // A missing title is shown as an empty name, while title() still reports it as absent.
        topBar_->saveChip()->name = title_.value_or(QString());
        topBar_->saveChip()->refresh();
    }
}

EditProject VideoEditorViewController::project() const { return store_->stored(); }

bool VideoEditorViewController::isClosedOrGone() const { return store_->isDead(); }

EditProject VideoEditorViewController::limitedProject() const
{
    // Starts from the store's project() and not from stored(), and limits it by the offered
    // features, not by effectiveFeatures(). The timeline reloads below all take this copy, so what
    // the timeline shows can hold less than the project does.
    return store_->project().limitedToFeatures(configuration_.features);
}

EditorCommands* VideoEditorViewController::commands()
{
    // Made on first use, and null until buildViews has made the context. The toolbar and the
    // transport are handed over as they are at that moment, so the first call has to come after
    // both exist; viewDidLoad keeps to this by asking only after buildViews.
    if (!commands_ && context_)
        commands_ = std::make_shared<EditorCommands>(*context_, toolsBar_, transport_, bridge_, bridge_);
    return commands_.get();
}

// MARK: View

void VideoEditorViewController::loadView()
{
    ui::ViewController::loadView();
    // From here on eventFilter sees the root view's resizes, shows, hides and key presses.
    view()->installEventFilter(this);
}

void VideoEditorViewController::viewDidLoad()
{
    // Set first because refreshAll, further down, runs refreshCloudCopyNote, which places the
    // frames only when this is true.
    viewLoaded_ = true;
    if (auto* root = dynamic_cast<ui::View*>(view()))
        root->setBackgroundColor(theme_.appearance.colors.background);
    buildViews();
    setTitle(configuration_.title);
    // Comes after buildViews because it uses the bars, the pipeline and the playback without null
    // checks, and before the media load so that a new player item or a change of play state
    // already has its receiver.
    wireCallbacks();
    saving_->noteOpened();
    refreshAll();
    if (emptySpots_)
        emptySpots_->offerCard(store_->project().emptySpots(), store_->project());
    // The edit counts as opened once its media has loaded (the pipeline reports it).
    pipeline_->loadMedia();
    // Without bound keys the commands part is not made here. eventFilter tests commands_ directly,
    // so key presses pass through it until something else asks for commands().
    if (!configuration_.keyCommands.empty()) {
        for (QAction* action : commands()->keyCommands())
            view()->addAction(action);
        // commands_ can be used directly here, since the commands() call in the loop above has
        // just filled it.
        commands_->takeKeysFirst(view());
    }
    // Needed even though refreshCloudCopyNote may have placed the frames already: that method
    // returns early when there are no cloud copies to show.
    placeFrames();
}

// The order follows what each constructor takes. The context needs the timeline, preview, toast,
// library and playback; the sheet host and the saving part need the context; the transport needs
// the time label and play button, so buildControlBar runs before it; buildParts needs nearly all
// of these.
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
    // makePlayer is read here for the main player and again in buildParts for the take player, so
    // setting it after the view has loaded changes neither of them.
    playback_ = std::make_shared<EditorPlayback>(
        makePlayer ? makePlayer()
                   : std::make_shared<player::Player>(player::Player::Options{
                         .clock = nullptr, .audioOutput = player::SinkAudioOutput::make(), .framesAhead = 4}));
    library_ = EditorMediaLibrary::make(configuration_.media, configuration_.images, configuration_.previewProxies);
    toast_ = new EditorToastView(theme_, root, clock ? clock : runtime::continuousClock());
    toast_->setUp();
    // The values are given by position, and library_ fills two of the places, so a reordering must
    // keep to the struct. Everything constructed from *context_ has to come after this line.
    context_ = std::make_unique<EditorContext>(EditorContext{configuration_, theme_, store_, library_, playback_,
                                                             timeline_, preview_, toast_, EditorHostAsks{this, store_},
                                                             library_, {}});
    inspector_ = new EditorInspectorView(theme_, root);
    inspector_->hide();
    toolsBar_ = new EditorToolbar(theme_, root);
    toolsBar_->setUp();
    // Takes the bridge as a raw pointer, unlike the saving part and the transport. bridge_ is
    // declared before sheets_ in the header, so the screen's destruction releases the sheets
    // first.
    sheets_ = std::make_unique<EditorSheetHost>(*context_, this, topBar_, inspector_, toolsBar_, bridge_.get());
    loadingView_ = new EditorLoadingView(theme_, root);
    loadingView_->setUp();
    suggestionCard_ = new EditorSuggestionCard(theme_, root);
    suggestionCard_->hide();
    timelineHeader_ = new TimelineHeaderView(theme_);
    timelineSection_ = new ui::View(root);
    timelineSection_->hide();
    // The header was made without a parent. From this call on the section owns it, and it is
    // moved, hidden and deleted together with the section.
    timelineHeader_->setParent(timelineSection_);
    timelineHeader_->setUp();
    saving_ = std::make_shared<EditorSaving>(*context_, topBar_, bridge_, clock ? clock : runtime::continuousClock());
    // The note stays null without cloud copies, which is why the stacking loop and
    // refreshCloudCopyNote test for it.
    if (configuration_.cloudCopies) {
        cloudCopyNote_ = new CloudCopyNoteView(theme_, root);
        cloudCopyNote_->setUp();
        cloudCopyNote_->hide();
    }
    buildControlBar();
    transport_ = std::make_shared<Transport>(*context_, timeLabel_, playButton_, bridge_);
    buildParts();
    // The stacking loop below calls magnet_->button() without a check, so the snapping switch must
    // exist by then. The loop's own null test covers only the widgets, such as a missing cloud
    // copy note.
    setUpTimelineArea();
    if (safeZones_)
        safeZones_->install(controlBar_);

    // Stacking: later views lie above earlier ones.
    for (QWidget* w : std::initializer_list<QWidget*>{topBar_, preview_, cloudCopyNote_, controlBar_, timeline_,
                                                      magnet_->button(), timelineSection_, toolsBar_, inspector_,
                                                      suggestionCard_, toast_, loadingView_})
        if (w)
            w->raise();
}

// Parts are made in the order they need each other: shared pointers go into constructors, while
// closures capture weak ones. A strong capture in a closure could tie two parts into a cycle that
// is never freed, so new closures should keep to the weak form.
void VideoEditorViewController::buildParts()
{
    const EditorContext& context = *context_;
    preview_->configure(playback_->player());
    previewGestures_ = std::make_shared<PreviewGestures>(context, bridge_);
    safeZones_ = SafeZonePreview::make(context);
    captions_ = std::make_shared<CaptionEditing>(context, bridge_, safeZones_);
    // Set after construction because the two are made in turn: the caption part needs the safe
    // zones first, and the gestures already exist by then.
    previewGestures_->captions = captions_;
    QPointer<TimelineView> timeline = timeline_;
    // The timeline is a widget owned by its Qt parent, so it is followed with a QPointer and not a
    // weak_ptr. After it is deleted the playhead reads as 0.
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
        // A function set from outside before the view loads is kept. Otherwise the queue answers,
        // and once the queue is gone the answer is none, meaning nothing is under way.
        if (!cutoutState) {
            std::weak_ptr<CutoutQueue> queue = cutoutQueue_;
            cutoutState = [queue](const QUuid& id) -> std::optional<ClipCutoutState> {
                auto q = queue.lock();
                return q ? std::optional(q->state(id)) : std::nullopt;
            };
        }
    }

    // Gathers the callbacks through which playback reaches the rest of the screen. Each seam must
    // be filled before the take player and the pipeline are made from this local value further
    // down.
    PlaybackSeams seams = PlaybackSeams::fromContext(context);
    if (cutoutQueue_) {
        std::weak_ptr<CutoutQueue> queue = cutoutQueue_;
        // The three cutout seams are replaced only when there is a queue; otherwise they stay as
        // fromContext left them. If the queue goes later, playback gets empty masks and carries on
        // without cutouts.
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
    // With the cleaning part gone this gives an empty result, so playback is told of no cleaned
    // audio.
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
    // The look preview puts the playhead back where it was when its loop ends; the label
    // beside the play button says that time, not the loop's last.
    captions_->setPlayheadTime = [timeline, transport](double time) {
        if (timeline)
            timeline->setPlayheadTime(time);
        if (auto t = transport.lock())
            t->refresh();
    };
    seams.installOverlayRoot = [preview](layers::LayerPtr root, QSizeF size,
                                         std::shared_ptr<YDVideoEditorCore::CaptionTrack> captions) {
        if (preview)
            preview->installOverlayRoot(std::move(root), size, std::move(captions));
    };
    seams.overlaysChanged = [preview] {
        if (preview)
            preview->overlaysChanged();
    };
    seams.captionsUnderField = [preview] { return preview ? preview->captionsUnderField() : std::vector<int>{}; };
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
    // Moves only the timeline. The versions given to the captions and to the panels also refresh
    // the transport; here the time label is left to the separate refreshTransport seam.
    seams.setPlayheadTime = [timeline](double time) {
        if (timeline)
            timeline->setPlayheadTime(time);
    };
    // A deleted timeline counts as not being touched, so nothing waits on a gesture that can no
    // longer end.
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
    // Comes after alonePlayer_, which it takes to play single takes apart from the main player.
    takes_ = std::make_shared<TakesController>(context, sheets_.get(), alonePlayer_);
    takes_->host = bridge_;
    // The clock is passed on as it is, null included, whereas the toast and the saving part above
    // get the continuous clock in place of a null one.
    pipeline_ = std::make_shared<PreviewPipeline>(PreviewPipeline::Parts{.library = library_,
                                                                          .playback = playback_,
                                                                          .seams = seams,
                                                                          .theme = theme_,
                                                                          .loadingView = loadingView_,
                                                                          .toast = toast_,
                                                                          .clock = clock},
                                                  bridge_);
    // The callback is stored in the preview widget, whose lifetime follows the view and not the
    // pipeline. It holds the pipeline weakly, so captions leaving the field after the pipeline is
    // gone draw nothing.
    preview_->onCaptionsLeaveField = [pipeline = std::weak_ptr(pipeline_)] {
        if (const auto p = pipeline.lock())
            p->drawFramedCaptions();
    };

    // The edits and the clip gesture session come first because the timeline gestures take both;
    // the edits are also used by the clip audio panel below.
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
    // Refreshes the transport after moving the playhead, so the time label follows when a panel
    // moves it.
    panelTransport.setPlayheadTime = [timeline, transport](double time) {
        if (timeline)
            timeline->setPlayheadTime(time);
        if (auto t = transport.lock())
            t->refresh();
    };
    // The fallback serves only once the timeline is deleted. Being above zero, it still lets a
    // caller turn points into seconds: 640 points would give 10 seconds.
    panelTransport.pointsPerSecond = [timeline] { return timeline ? timeline->pointsPerSecond : 64.0; };
    levels_ = std::make_shared<LevelController>(context, sheets_.get(), panelTransport);
    framing_ = std::make_shared<FramingController>(context, sheets_.get(), panelTransport);
    layers_ = std::make_shared<LayerController>(context, sheets_.get());
    layers_->host = bridge_;
    std::weak_ptr<TimelineEdits> edits = edits_;
    // Extracting audio is an edit of the timeline, so the panel gets it as a callback to the edits
    // part. It also takes the pipeline, which must therefore be made earlier.
    clipAudio_ = std::make_shared<ClipAudioController>(
        context, sheets_.get(),
        [edits](const QUuid& clip) {
            if (auto e = edits.lock())
                e->extractAudio(clip);
        },
        panelTransport, pipeline_);
    clipAudio_->host = bridge_;
    keyframeBridge_ = std::make_shared<KeyframeBridge>(this);
    // Works through two followers: one marks a keyframe on the timeline, the other makes the
    // preview's selection follow the playhead. Both quietly do nothing once their target is gone.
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
    // The member keeps the host alive for as long as the screen exists, however the video layers
    // part holds it.
    videoLayersHost_ = std::make_shared<ScreenVideoLayersHost>(this);
    videoLayers_ = std::make_shared<VideoLayers>(context, sheets_.get(), layers_, clipGestures_);
    videoLayers_->host = videoLayersHost_;
    buildScriptParts();
}

void VideoEditorViewController::wireCallbacks()
{
    // Wraps a member function without arguments in a liveness check. The closures carry the bare
    // this pointer, so the watch has to be tested before the call; a button pressed after the
    // screen is gone then does nothing.
    const auto guarded = [this, alive = ui::watch(this)](void (VideoEditorViewController::*member)()) {
        return ui::guarded(alive, [this, member] {
            (this->*member)();
        });
    };
    topBar_->onClose = guarded(&VideoEditorViewController::requestClose);
    topBar_->onSave = guarded(&VideoEditorViewController::saveFromTopBar);
    topBar_->onExport = guarded(&VideoEditorViewController::openExport);
    topBar_->onFeedback = guarded(&VideoEditorViewController::sendFeedback);
    topBar_->onRecut = guarded(&VideoEditorViewController::askToRecut);
    topBar_->onTitle = [this, alive = ui::watch(this)] {
        if (!alive)
            return;
        // The delegate is held weakly, so a tap on the title is dropped when the host's delegate
        // no longer exists. The local name hides the member, hence this->delegate.
        if (auto delegate = this->delegate.lock())
            delegate->videoEditorDidTapTitle(*this);
    };
    loadingView_->onClose = guarded(&VideoEditorViewController::closeFromLoading);
    std::weak_ptr<PreviewPipeline> pipeline = pipeline_;
    // Retrying makes the same loadMedia call as the opening, so a successful retry can still lead
    // to the editor being reported as opened.
    loadingView_->onRetry = [pipeline] {
        if (auto p = pipeline.lock())
            p->loadMedia();
    };
    playback_->onItemChange = [this, alive = ui::watch(this)](const std::shared_ptr<media::PlayerItem>& item) {
        if (alive && preview_)
            preview_->setHasPlayerItem(item != nullptr);
    };
    // backgroundRemoval_ is made under the same condition as the queue, so the suggestion card's
    // two answers are connected only when there is a part to take them.
    if (cutoutQueue_) {
        cutoutQueue_->onChange = [this, alive = ui::watch(this)] {
            if (alive && backgroundRemoval_)
                backgroundRemoval_->queueChanged();
        };
        cutoutQueue_->onMasksChange = guarded(&VideoEditorViewController::cutoutMasksDidChange);
        cutoutQueue_->onFinish = ui::guarded(this, [this](const QSet<QUuid>& ids) {
            cutoutsDidFinish(ids);
        });
        suggestionCard_->onDismiss = [this, alive = ui::watch(this)] {
            if (alive && backgroundRemoval_)
                backgroundRemoval_->declineSuggestion();
        };
        suggestionCard_->onAccept = [this, alive = ui::watch(this)] {
            if (alive && backgroundRemoval_)
                backgroundRemoval_->acceptSuggestion();
        };
    }
    playback_->onPlayingChange = ui::guarded(this, [this](bool playing) {
        playingDidChange(playing);
    });
    // The button only asks for the toggle. What it shows is set in playingDidChange, which hears
    // the player's state, so it also follows playback that starts or stops by other means.
    playButton_->addAction(ui::ControlEvent::primaryActionTriggered, ui::guarded(this, [this] {
        bridge_->togglePlayback();
    }));
    // Connected only now that the parts exist, since storeDidChange passes each notice on to them.
    // The destructor clears it again.
    store_->onChange = ui::guarded(this, [this](const EditorStoreChange& change) {
        storeDidChange(change);
    });
    timeline_->onTapEmptySpot = ui::guarded(this, [this](const QUuid& lineID) {
        didTapEmptySpot(lineID);
    });
    timeline_->onTapCutPiece = ui::guarded(this, [this](const QUuid& pieceID) {
        didTapCutPiece(pieceID);
    });
    timeline_->onTapNothing = ui::guarded(this, [this] {
        didTapNothing();
    });
}

void VideoEditorViewController::refreshAll()
{
    // Goes first so that the timeline already knows which sources are cloud copies when its lines
    // are laid out below.
    refreshCloudCopyNote();
    const double aspect = aspectRatio(store_->project().aspect);
    // Comparing doubles exactly works here as long as the preview hands back the value it was
    // given: the same project aspect yields the same number, and the preview is left alone.
    if (preview_->aspect() != aspect)
        preview_->setAspect(aspect);
    // The opening's: a long transcript's caption lines are laid out beside the screen's making.
    timeline_->reloadLinesAside(limitedProject(), store_->selection());
    takes_->refresh();
    refreshHistoryButtons();
    saving_->refresh();
    tools_->refresh();
    transport_->refresh();
    optionalFeatures_.refresh();
}

// Gathers the shown project's sources that are cloud copies, and touches the timeline, the note
// and the frames only when that set differs from the one last shown.
void VideoEditorViewController::refreshCloudCopyNote()
{
    if (!configuration_.cloudCopies || !cloudCopyNote_)
        return;
    const EditorCloudCopies& copies = *configuration_.cloudCopies;
    QSet<QUuid> sources;
    for (const QUuid& id : YDVideoEditModel::sourceIDs(store_->project())) {
        // The host is asked once per source and the answer is kept, a "no" as well. With A and B
        // answered, adding a clip from C asks about C alone; recheckCloudCopies empties the
        // answers so that all are asked again.
        auto known = cloudCopyAnswers_.find(id);
        // A configuration without the isCloudCopy function counts each source as not being a copy.
        if (known == cloudCopyAnswers_.end())
            known = cloudCopyAnswers_.emplace(id, copies.isCloudCopy && copies.isCloudCopy(id)).first;
        if (known->second)
            sources.insert(id);
    }
    // Compares the sets, not their sizes: swapping one cloud copy for another still updates the
    // note. On a first pass without copies both sets are empty, and the note stays hidden as it
    // was built.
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
    // The note appearing or going changes the space left for the other views, so the frames are
    // worked out again.
    if (viewLoaded_)
        placeFrames();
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
    // Paired with invalidateDisplayLink in viewDidDisappear, so the link runs only while the
    // screen is showing.
    transport_->startDisplayLink();
    // Focus matters only for bound keys, and a view outside a window cannot take it.
    if (configuration_.keyCommands.empty() || !view()->window())
        return;
    // Puts the focus on the root view so that key presses reach eventFilter, but leaves it where
    // it is while someone is typing in a text field.
    if (!commands()->textInputHasFocus())
        view()->setFocus(Qt::OtherFocusReason);
}

void VideoEditorViewController::viewDidDisappear(bool)
{
    // Something presented over the screen has only covered it, so playback and the display link
    // keep running.
    if (presentedViewController())
        return;
    transport_->invalidateDisplayLink();
    stopPlayback();
}

// Watches without consuming: events go on to the base class, except a key press that has run a
// binding.
bool VideoEditorViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        layoutNow();
    // Qt sends this request when a child's size hint changes, for example when the time label
    // grows by a digit, so the bar's contents are placed again without a full layout pass.
    if (watched == controlBar_ && event->type() == QEvent::LayoutRequest && timeLabel_)
        placeControlBar();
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
        // Drops the keypad flag before comparing: Ctrl and 0 on the numeric keypad arrives as
        // Ctrl+Keypad+0 and would otherwise not equal a shortcut bound to Ctrl+0.
        const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        // While a text field has the focus, the key is left to the text, even if it is bound.
        if (!commands_->textInputHasFocus()) {
            for (QAction* action : commands_->keyCommands()) {
                // A disabled action is passed over and the search goes on, so an enabled one with
                // the same key can still run. Returning true then keeps the key from being handled
                // a second time.
                if (action->shortcut() == pressed && action->isEnabled()) {
                    action->trigger();
                    return true;
                }
            }
        }
    }
    return ui::ViewController::eventFilter(watched, event);
}

// MARK: Host work and other parts

void VideoEditorViewController::showHostWork(const std::optional<QString>& title)
{
    view(); // loads the view when it is not loaded yet
    // Also covers repeated calls with the same title, and clearing when nothing is shown.
    if (!preview_ || preview_->shownWork() == title)
        return;
    // Has to be read before showWork changes what is shown. Going from none to "Rendering" counts
    // as appearing; "Rendering" to "Uploading", or back to none, does not.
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
    // exportPart makes the controller on first use, so progress can arrive before the export panel
    // was ever opened.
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
    // Needs no check, unlike the parts above: the list is a plain member and is simply empty when
    // there are no plug-ins.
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
    // Set before the delegate is called, so a call that comes back in from there, or a later media
    // load, returns at once and the host hears of the opening a single time.
    hasOpened_ = true;
    if (captions_)
        captions_->loadProjectFonts();
    if (auto delegate = this->delegate.lock())
        delegate->videoEditorDidOpen(*this);
}

// Stops playback first so the player cannot run on from the new time. The transport is refreshed
// after the playhead has moved, so the label shows the new time and not the old one.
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

// Unlike seekExactly, this neither stops playback nor moves the timeline's playhead or the time
// label. It suits callers that have those in place and need the overlays built anew at the given
// time.
void VideoEditorViewController::seekExactlyAndRebuild(double seconds)
{
    if (playback_)
        playback_->seek(seconds, true);
    if (pipeline_)
        pipeline_->rebuildOverlays();
}
void VideoEditorViewController::loadImageOverlayNames()
{
    if (!viewLoaded_ || !library_)
        return;
    std::vector<QUuid> overlays;
    for (const auto& image : store_->project().images)
        overlays.push_back(image.overlay);
    // Stops here when there are no image overlays or their names have been asked for already, so
    // calling this after each change does not start the same read again.
    if (overlays.empty() || library_->askedForNames(overlays))
        return;
    // The lambda captures nothing and takes everything as parameters on purpose. A coroutine keeps
    // its parameters in its own frame, while captures live in the lambda object, which is gone
    // after this statement although the task is still waiting.
    runtime::spawn(runtime::mainExecutor(),
                   [](VideoEditorViewController* screen, ui::OwnerWatch alive, std::shared_ptr<EditorMediaLibrary> library,
                      std::vector<QUuid> overlays) -> runtime::Task<void> {
                       co_await library->loadOverlayNames(std::move(overlays));
                       // The screen may have been destroyed during the wait, so the watch is
                       // tested before the bare pointer is used. The project is read only now,
                       // which brings in edits made while the names were loading.
                       if (alive && screen->viewLoaded_ && screen->timeline_)
                           screen->timeline_->reload(screen->limitedProject(), screen->store_->selection());
                   }(this, ui::watch(this), library_, std::move(overlays)));
}

void VideoEditorViewController::recheckCloudCopies()
{
    if (!configuration_.cloudCopies || !viewLoaded_)
        return;
    // Only the answers are dropped. cloudCopySources_ stays, so the refresh can still tell whether
    // the set on show has changed.
    cloudCopyAnswers_.clear();
    refreshCloudCopyNote();
    // Runs even when the set came out the same, because refreshCloudCopyNote hands the timeline
    // its sources but never reloads it.
    timeline_->reload(limitedProject(), store_->selection());
}

} // namespace YDVideoEditor
